/*
 * Exec node that routes to one output by an integer. myPinByCase maps case numbers to output pin
 * ids, with DefaultCase holding the "Default case" pin. Added outputs named "Case<n>" register
 * under n. Other added outputs take the lowest free non-negative number and are renamed to match.
 * Removing an output drops its entry from the map.
 */
#include "scripting/nodes/SGNode_Switch.h"

#include <charconv>
#include <string>
#include <typeinfo>

#include <fmt/format.h>

#include "scripting/ScriptGraphOutput.h"

SGNode_Switch::SGNode_Switch()
{
    AddFlags(FlagDynamicExecOutputs);
    CreateExecPin("Input", PinDirection::Input);
    myPinByCase[DefaultCase] = CreateExecPin("Default case", PinDirection::Output).GetId();
    CreateDataPin("SwitchOn", typeid(std::int32_t), PinDirection::Input);
}

void SGNode_Switch::Evaluate(NodeResult& aResult)
{
    std::int32_t value = 0;
    if (!ReadPinValue("SwitchOn", value))
        return ReportError(aResult, "Switch node failed to read case to switch on!");
    // Negative values skip the lookup and go straight to the default case. A value such as 2 takes
    // Case2 when that case is registered and the default otherwise.
    auto found = value >= 0 ? myPinByCase.find(value) : myPinByCase.end();
    if (found == myPinByCase.end())
        found = myPinByCase.find(DefaultCase);
    aResult.myStatus = NodeResult::Status::Finished;
    aResult.myPin = found->second;
}

std::optional<std::int32_t> SGNode_Switch::ParseCaseNumber(std::string_view aText)
{
    std::size_t start = 0;
    // Leading whitespace is skipped, so "Case 7" parses as 7.
    while (start < aText.size() && std::string_view(" \t\n\v\f\r").find(aText[start]) != std::string_view::npos)
        ++start;
    // from_chars takes a '-' but not a '+'.
    if (start < aText.size() && aText[start] == '+' && start + 1 < aText.size() && aText[start + 1] != '-')
        ++start;
    std::int32_t value = 0;
    const char* first = aText.data() + start;
    // Only the error is checked, so trailing text is ignored: "Case7x" registers 7. "Case+",
    // "Case+-5", "CaseX" and values beyond 32 bits fail.
    const auto [end, error] = std::from_chars(first, aText.data() + aText.size(), value);
    if (error != std::errc{})
        return std::nullopt;
    return value;
}

void SGNode_Switch::OnDynamicPinAdded(ScriptGraphPin& aPin)
{
    const std::string name = aPin.GetName();
    // Size above 3 with the "Case" prefix still admits plain "Case", whose empty suffix fails to
    // parse and gets the warning.
    if (name.size() > 3 && name.starts_with("Case"))
    {
        const std::optional<std::int32_t> value = ParseCaseNumber(std::string_view(name).substr(4));
        if (!value)
        {
            ScriptGraphOutput::Write(fmt::format(
                "WARNING: Switch output '{}' names no 32-bit case number and is never entered. Node: {} (id {})", name,
                GetDisplayName(), GetId()));
            return;
        }
        // try_emplace keeps the first pin for a repeated number, so a second Case2 stays
        // unregistered and is never entered.
        myPinByCase.try_emplace(*value, aPin.GetId());
        return;
    }
    // For example, with 0 and 1 already taken, a new unnamed output becomes Case2.
    std::int32_t free = 0;
    while (myPinByCase.contains(free))
        ++free;
    RenamePin(aPin.GetId(), fmt::format("Case{}", free));
    myPinByCase[free] = aPin.GetId();
}

void SGNode_Switch::OnDynamicPinRemoved(ScriptGraphPin& aPin)
{
    // The search is by pin id because the map is keyed by case number, and only the first matching
    // entry is erased.
    for (auto entry = myPinByCase.begin(); entry != myPinByCase.end(); ++entry)
        if (entry->second == aPin.GetId())
        {
            myPinByCase.erase(entry);
            return;
        }
}
