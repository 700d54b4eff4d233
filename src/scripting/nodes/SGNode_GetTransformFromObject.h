/*
 * Declares the Objects-category node "Get Transform From Object", which turns an object input into
 * a Transform pointer output.
 */
#pragma once
// "GetTransformFromObject": an object's transform.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetTransformFromObject : public ScriptGraphNode
{
public:
    SGNode_GetTransformFromObject();

    std::string_view GetDisplayName() const override { return "Get Transform From Object"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
