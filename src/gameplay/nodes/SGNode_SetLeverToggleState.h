#pragma once
// "SGNode_SetLeverToggleState": sets a lever's toggle state; its handle turns by itself.

#include "scripting/ScriptGraphNode.h"

class SGNode_SetLeverToggleState : public ScriptGraphNode
{
public:
    SGNode_SetLeverToggleState();

    std::string_view GetDisplayName() const override { return "Set Lever Toggle State"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
