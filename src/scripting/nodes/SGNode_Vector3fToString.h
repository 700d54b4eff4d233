/*
 * Declares the cast node that formats a Vector3f as text under "Casts".
 */
#pragma once
// Cast "Vector3fToString": Vector3f to String.

#include "scripting/ScriptGraphNode.h"

class SGNode_Vector3fToString : public ScriptGraphNode
{
public:
    SGNode_Vector3fToString();

    std::string_view GetDisplayName() const override { return "Vector3f to String"; }
    std::string_view GetCategory() const override { return "Casts"; }
    void Evaluate(NodeResult& aResult) override;
};
