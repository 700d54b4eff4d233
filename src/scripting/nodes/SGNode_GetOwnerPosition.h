/*
 * Declares the Objects-category node "Get Owner Position", which has only one output pin and reads
 * no input.
 */
#pragma once
// "GetOwnerPosition": the owner's world position.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetOwnerPosition : public ScriptGraphNode
{
public:
    SGNode_GetOwnerPosition();

    std::string_view GetDisplayName() const override { return "Get Owner Position"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
