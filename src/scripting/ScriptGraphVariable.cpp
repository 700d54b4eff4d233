/*
 * Makes the current value and the default as two separate values of the variable's type; Reset
 * copies the default over the current one.
 */
#include "scripting/ScriptGraphVariable.h"

#include <utility>

ScriptGraphVariable::ScriptGraphVariable(std::string aName, std::type_index aType)
    : myValue(PinValue::CreateOfType(aType)), myDefaultValue(PinValue::CreateOfType(aType)), myName(std::move(aName))
{
}

void ScriptGraphVariable::Reset()
{
    myDefaultValue.CopyValueTo(myValue);
}
