#pragma once
// The rule that picks a level object's factory from its actor tags, e.g. "Factory: Player": the
// pattern ^Factory:\W*(.*)\W*$ (ECMAScript, any case). The compiled pattern lives in one .cpp,
// so that <regex> is compiled once, not in every includer.

#include <optional>
#include <string>
#include <string_view>

namespace FactoryTagRegex
{
// The id the pattern captures, nullopt when the tag does not match; answered by a non-recursive
// scanner that agrees with the pattern, so any length of tag is safe.
std::optional<std::string> Match(std::string_view aTag);

// The pattern's own answer at any length; for tags from files, use Match.
std::optional<std::string> MatchPattern(std::string_view aTag);
} // namespace FactoryTagRegex
