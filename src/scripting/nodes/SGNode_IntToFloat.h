/*
 * Declares the Casts-category node "Int to Float". NamePins lists its "Int" input with the Plain
 * name kind.
 */
#pragma once
// Cast "IntToFloat": Int to Float.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_IntToFloat : public ScriptGraphNode
{
public:
    SGNode_IntToFloat();
    static constexpr ScriptNamePin NamePins[] = {{"Int", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "Int to Float"; }
    std::string_view GetCategory() const override { return "Casts"; }
    void Evaluate(NodeResult& aResult) override;
};
