#pragma once
// "SGNode_MathSubtractInt": writes A - B, wrapping on overflow into "Result", then continues.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_MathSubtractInt : public ScriptGraphNode
{
public:
    SGNode_MathSubtractInt();
    static constexpr ScriptNamePin NamePins[] = {{"A", ScriptNameKind::Plain}, {"B", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "Subtract Int"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
