/*
 * Declares the Objects-category node "Get Owner Object", which has only one output pin and takes
 * no input.
 */
#pragma once
// "GetOwner": the graph's owner object.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetOwnerObject : public ScriptGraphNode
{
public:
    SGNode_GetOwnerObject();

    std::string_view GetDisplayName() const override { return "Get Owner Object"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
