/*
 * Declares the Casts-category node "Int to String". NamePins lists its "Int" input with the Plain
 * name kind.
 */
#pragma once
// Cast "IntToString": Int to String.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_IntToString : public ScriptGraphNode
{
public:
    SGNode_IntToString();
    static constexpr ScriptNamePin NamePins[] = {{"Int", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "Int to String"; }
    std::string_view GetCategory() const override { return "Casts"; }
    void Evaluate(NodeResult& aResult) override;
};
