/*
 * Declares the Objects-category node "Get Owner Transform", whose single output pin carries a
 * Transform pointer.
 */
#pragma once
// "GetOwnerTransform": the owner's transform.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetOwnerTransform : public ScriptGraphNode
{
public:
    SGNode_GetOwnerTransform();

    std::string_view GetDisplayName() const override { return "Get Owner Transform"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
