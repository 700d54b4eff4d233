/*
 * Declares the flow node listed as "Destroy Object" under "Objects", with an object input and a
 * "Done" exec output.
 */
#pragma once
// "DestroyObject": destroys an object and its children.

#include "scripting/ScriptGraphNode.h"

class SGNode_DestroyObject : public ScriptGraphNode
{
public:
    SGNode_DestroyObject();

    std::string_view GetDisplayName() const override { return "Destroy Object"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
