#pragma once
// Named values handed to a graph when an entry point starts.

#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/StringHash.h"
#include "scripting/PinValue.h"

using ScriptGraphArguments = std::unordered_map<std::string, PinValue, CommonUtilities::Fnv1aHash, std::equal_to<>>;

// The named value, or null.
PinValue* FindArgumentValue(ScriptGraphArguments& someArguments, std::string_view aName);
const PinValue* FindArgumentValue(const ScriptGraphArguments& someArguments, std::string_view aName);
