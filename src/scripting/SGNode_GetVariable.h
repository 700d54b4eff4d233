#pragma once
// GET: a pure node whose output is the bound variable's current value ("INTERNAL_GenericGetVariable").

#include "scripting/VariableNode.h"

class SGNode_GetVariable : public VariableNode
{
public:
    SGNode_GetVariable();

    std::string_view GetDisplayName() const override { return "GET"; }
    std::string_view GetTitle() const override { return ""; }
    void Evaluate(NodeResult& aResult) override;
};
