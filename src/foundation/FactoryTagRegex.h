#pragma once
// The rule that picks a level object's factory from its actor tags, e.g. "Factory: Player".
// Internal linkage: each including file holds its own copy, built before main and only read.

#include <regex>

namespace
{
const std::regex globalFactoryTagRegex(R"(^Factory:\W*(.*)\W*$)", std::regex::ECMAScript | std::regex::icase);
} // namespace
