#pragma once
// "SetParent": re-parents an object, keeping its place in the world.

#include "scripting/ScriptGraphNode.h"

class SGNode_SetParent : public ScriptGraphNode
{
public:
    SGNode_SetParent();

    std::string_view GetDisplayName() const override { return "Set Parent"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
