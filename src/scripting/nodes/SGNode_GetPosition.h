/*
 * Declares the Objects-category node "Get Position", which takes an object input and outputs that
 * object's position.
 */
#pragma once
// "GetPosition": an object's world position.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetPosition : public ScriptGraphNode
{
public:
    SGNode_GetPosition();

    std::string_view GetDisplayName() const override { return "Get Position"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
