#pragma once
// "SetTransformMatrix": sets an object's global or local matrix by the entry pin.

#include "scripting/ScriptGraphNode.h"

class SGNode_SetTransformMatrix : public ScriptGraphNode
{
public:
    SGNode_SetTransformMatrix();

    std::string_view GetDisplayName() const override { return "Set Transform Matrix"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;
};
