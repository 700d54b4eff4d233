#pragma once
// "SGNode_MathAddInt": writes A + B, plus every added input in pin-id order, wrapping on
// overflow, into "Result", then continues. Added inputs are named "Pin <id>" and typed "Integer".

#include <cstdint>
#include <set>

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_MathAddInt : public ScriptGraphNode
{
public:
    SGNode_MathAddInt();
    static constexpr ScriptNamePin NamePins[] = {{"A", ScriptNameKind::Plain}, {"B", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "AddInt"; }
    std::string_view GetTitle() const override { return "+"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
    void OnDynamicPinAdded(ScriptGraphPin& aPin) override;
    void OnDynamicPinRemoved(ScriptGraphPin& aPin) override;

private:
    std::set<std::int32_t> myDynamicInputs;
};
