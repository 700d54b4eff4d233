#pragma once
// The input event node ("InputEvent"): entry point "Input_" followed by its input name. Nothing
// raises it, so running it is an error.

#include <string>
#include <string_view>

#include "scripting/ScriptGraphEventNode.h"

class KeyInputEvent : public ScriptGraphEventNode
{
public:
    KeyInputEvent();

    std::string_view GetDisplayName() const override { return myEventName; }
    std::string_view GetEventName() const override { return myEventName; }
    std::int32_t GetNodeKind() const override { return KindInputEvent; }
    void Evaluate(NodeResult& aResult) override;

    const std::string& GetInputName() const { return myInputName; }
    void SetInputName(std::string_view aName) { myInputName = aName; }
    void SetEventName(std::string_view aName) { myEventName = aName; }

private:
    std::string myInputName = "CLEAR";
    std::string myEventName;
};
