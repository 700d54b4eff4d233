#pragma once
// The element readers of the "Lists" category: the list input, "Index", and "List item" holding
// the element at the index. Each reader class names its pin, its display name and its messages.

#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

template <typename Element, typename Item = Element>
class ScriptListItemReader : public ScriptGraphNode
{
public:
    struct Texts
    {
        std::string_view myDisplayName;
        std::string_view myListPin;
        std::string_view myUnreadableList;
        std::string_view myInvalidIndex;
        std::string_view myUnwritableItem;
    };

    // An index into a list the graph builds, nothing of the scene.
    static constexpr ScriptNamePin NamePins[] = {{"Index", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return myTexts.myDisplayName; }
    std::string_view GetCategory() const override { return "Lists"; }

    void Evaluate(NodeResult& aResult) override
    {
        // Read in place: a loop over a long list must not copy it on every step.
        const std::vector<Element>* list = PeekPinValue<std::vector<Element>>(myTexts.myListPin);
        if (list == nullptr)
            return ReportError(aResult, myTexts.myUnreadableList);
        // The list object stays where it is while the index is read; its size is taken after.
        std::int32_t index = 0;
        if (!ReadPinValue("Index", index))
            return ReportError(aResult, "Unable to find index settings!");
        if (index < 0 || static_cast<std::size_t>(index) >= list->size())
            return ReportError(aResult, myTexts.myInvalidIndex);
        // A Boolean item is 1 for any byte other than 0.
        if (!WritePinValue("List item", static_cast<Item>((*list)[static_cast<std::size_t>(index)])))
            return ReportError(aResult, myTexts.myUnwritableItem);
        MakeFinishedResult(aResult);
    }

protected:
    explicit ScriptListItemReader(const Texts& someTexts) : myTexts(someTexts)
    {
        CreateDataPin(myTexts.myListPin, typeid(std::vector<Element>), PinDirection::Input);
        CreateDataPin("Index", typeid(std::int32_t), PinDirection::Input);
        CreateDataPin("List item", typeid(Item), PinDirection::Output);
    }

private:
    Texts myTexts;
};
