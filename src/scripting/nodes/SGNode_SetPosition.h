/*
 * Declares the Objects-category node whose Evaluate override applies a position to a game object.
 */
#pragma once
// "SetPosition": sets an object's world position.

#include "scripting/ScriptGraphNode.h"

class SGNode_SetPosition : public ScriptGraphNode
{
public:
    SGNode_SetPosition();

    std::string_view GetDisplayName() const override { return "Set Position"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
