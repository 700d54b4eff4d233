#pragma once
// A named value of a graph: its current value and the default it returns to on reset. Both hold
// the variable's type.

#include <string>
#include <string_view>
#include <typeindex>

#include "scripting/PinValue.h"

class ScriptGraphVariable
{
public:
    ScriptGraphVariable(std::string aName, std::type_index aType);

    std::string_view GetName() const { return myName; }
    std::type_index GetType() const { return myValue.GetType(); }
    // The current value becomes the default again.
    void Reset();

    PinValue& GetValue() { return myValue; }
    const PinValue& GetValue() const { return myValue; }
    PinValue& GetDefaultValue() { return myDefaultValue; }
    const PinValue& GetDefaultValue() const { return myDefaultValue; }

private:
    PinValue myValue;
    PinValue myDefaultValue;
    std::string myName;
};
