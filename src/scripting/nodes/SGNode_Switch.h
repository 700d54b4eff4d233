#pragma once
// "SGNode_Switch": continues through the output entered under the "SwitchOn" value ("Case" and
// the value), else through "Default case".

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "scripting/ScriptGraphFlowControlNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_Switch : public ScriptGraphFlowControlNode
{
public:
    SGNode_Switch();
    // A case of its own outputs; a value of none takes "Default case".
    static constexpr ScriptNamePin NamePins[] = {{"SwitchOn", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "Switch"; }
    void Evaluate(NodeResult& aResult) override;
    void OnDynamicPinAdded(ScriptGraphPin& aPin) override;
    void OnDynamicPinRemoved(ScriptGraphPin& aPin) override;

    // Decimal after optional blanks and sign, trailing text ignored; empty when there are no
    // digits or the value leaves the 32-bit range.
    static std::optional<std::int32_t> ParseCaseNumber(std::string_view aText);

private:
    static constexpr std::int32_t DefaultCase = -1;
    std::map<std::int32_t, std::int32_t> myPinByCase;
};
