#pragma once
// SET: writes its input into the bound variable, shows the variable on its output and goes on
// through "Output" ("INTERNAL_GenericSetVariable").

#include "scripting/VariableNode.h"

class SGNode_SetVariable : public VariableNode
{
public:
    SGNode_SetVariable();

    std::string_view GetDisplayName() const override { return "SET"; }
    std::string_view GetTitle() const override { return "SET"; }
    void Evaluate(NodeResult& aResult) override;
};
