#pragma once
// The list builders of the "Lists" category ("Internal ... List"): each owns a list that "Add to
// list" appends "Add this" to and "Clear list" empties; every successful run publishes the whole
// list on "Get list" and goes on through "Output". The list lives as long as the node.

#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "scripting/ScriptGraphNode.h"

template <typename Element>
class ScriptListBuilder : public ScriptGraphNode
{
public:
    std::string_view GetDisplayName() const override { return myDisplayName; }
    std::string_view GetCategory() const override { return "Lists"; }

    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override
    {
        NodeResult ignored;
        ScriptGraphNode::Execute(ignored, aInputPin, aResumed);
        const ScriptGraphPin* input = FindPin(aInputPin);
        const std::string_view inputName = input != nullptr ? std::string_view(input->GetName()) : std::string_view();
        if (inputName == "Add to list")
        {
            Element element{};
            if (!ReadPinValue("Add this", element))
                return ReportError(aResult, myUnreadableElement);
            myList.push_back(element);
        }
        else if (inputName == "Clear list")
        {
            myList.clear();
        }
        if (!Publish())
            return ReportError(aResult, myUnwritableList);
        ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
    }

    // Only the node's own Execute calls it; the work is there.
    void Evaluate(NodeResult& aResult) override
    {
        aResult.myStatus = NodeResult::Status::Error;
        aResult.myPin = -1;
    }

    const std::vector<Element>& GetList() const { return myList; }

protected:
    ScriptListBuilder(std::string_view aDisplayName, std::string_view aUnreadableElement,
                      std::string_view aUnwritableList)
        : myDisplayName(aDisplayName), myUnreadableElement(aUnreadableElement), myUnwritableList(aUnwritableList)
    {
        CreateExecPin("Input", PinDirection::Input);
        CreateExecPin("Add to list", PinDirection::Input);
        CreateExecPin("Clear list", PinDirection::Input);
        CreateExecPin("Output", PinDirection::Output);
        CreateDataPin("Add this", typeid(Element), PinDirection::Input);
        CreateDataPin("Get list", typeid(std::vector<Element>), PinDirection::Output);
    }

private:
    // Only this node writes "Get list", so when it holds the list less the last element, the
    // element is appended rather than the whole list copied again.
    bool Publish()
    {
        ScriptGraphPin* pin = FindPinByName("Get list");
        auto* published = pin != nullptr ? pin->GetValue().template Get<std::vector<Element>>() : nullptr;
        if (published == nullptr)
            return false;
        if (published->size() + 1 == myList.size())
            published->push_back(myList.back());
        else if (published->size() != myList.size() || myList.empty())
            return WritePinValue("Get list", myList);
        return true;
    }

    std::string_view myDisplayName;
    std::string_view myUnreadableElement;
    std::string_view myUnwritableList;
    std::vector<Element> myList;
};
