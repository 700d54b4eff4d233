#pragma once
// "GetParentTransform": an object's parent transform, null for a root.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetParentTransform : public ScriptGraphNode
{
public:
    SGNode_GetParentTransform();

    std::string_view GetDisplayName() const override { return "Get Parent Transform"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
