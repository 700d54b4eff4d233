/*
 * Both overloads look a name up with find on the string_view, so no std::string key is built; an
 * absent name gives null.
 */
#include "scripting/ScriptGraphArguments.h"

PinValue* FindArgumentValue(ScriptGraphArguments& someArguments, std::string_view aName)
{
    auto found = someArguments.find(aName);
    return found != someArguments.end() ? &found->second : nullptr;
}

const PinValue* FindArgumentValue(const ScriptGraphArguments& someArguments, std::string_view aName)
{
    auto found = someArguments.find(aName);
    return found != someArguments.end() ? &found->second : nullptr;
}
