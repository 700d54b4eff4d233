#pragma once
// The size readers of the "Lists" category: the list input, then "List size" and "Last index"
// (the size less one, so -1 for an empty list).

#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "scripting/ScriptGraphNode.h"

template <typename Element>
class ScriptListSizeReader : public ScriptGraphNode
{
public:
    std::string_view GetDisplayName() const override { return myDisplayName; }
    std::string_view GetCategory() const override { return "Lists"; }

    void Evaluate(NodeResult& aResult) override
    {
        // Read in place: a loop over a long list must not copy it on every step.
        const std::vector<Element>* list = PeekPinValue<std::vector<Element>>(myListPin);
        if (list == nullptr)
            return ReportError(aResult, "Unable to find valid list!");
        const auto size = static_cast<std::int32_t>(list->size());
        if (!WritePinValue("List size", size))
            return ReportError(aResult, "Unable to find list size!");
        if (!WritePinValue("Last index", static_cast<std::int32_t>(size - 1)))
            return ReportError(aResult, "Unable to find list size!");
        MakeFinishedResult(aResult);
    }

protected:
    ScriptListSizeReader(std::string_view aDisplayName, std::string_view aListPin)
        : myDisplayName(aDisplayName), myListPin(aListPin)
    {
        CreateDataPin(myListPin, typeid(std::vector<Element>), PinDirection::Input);
        CreateDataPin("List size", typeid(std::int32_t), PinDirection::Output);
        CreateDataPin("Last index", typeid(std::int32_t), PinDirection::Output);
    }

private:
    std::string_view myDisplayName;
    std::string_view myListPin;
};
