/*
 * Declares the Objects-category node "Get Transform Matrix", which takes an object input and has
 * global and local matrix outputs.
 */
#pragma once
// "GetTransformMatrix": an object's global and local matrices.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetTransformMatrix : public ScriptGraphNode
{
public:
    SGNode_GetTransformMatrix();

    std::string_view GetDisplayName() const override { return "Get Transform Matrix"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
