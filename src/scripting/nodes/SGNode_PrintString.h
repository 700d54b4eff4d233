#pragma once
// "PrintString": writes its text and a line feed to standard output.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_PrintString : public ScriptGraphNode
{
public:
    SGNode_PrintString();
    static constexpr ScriptNamePin NamePins[] = {{"String", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "Print String"; }
    std::string_view GetCategory() const override { return "Logging"; }
    void Evaluate(NodeResult& aResult) override;
};
