#include "foundation/FactoryTagRegex.h"

#include <regex>

namespace
{
// Tags from files take the hand-written matcher below, which gives the pattern's answer: libstdc++'s
// regex matcher recurses once per character (a long tag from a damaged file would overflow the
// stack) and costs thousands of instructions per tag, which a level of thousands of factory
// actors pays on every load.
constexpr std::string_view kFactoryPrefix = "factory:";

bool IsWordCharacter(char aChar)
{
    return (aChar >= '0' && aChar <= '9') || (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z') ||
           aChar == '_';
}

bool HasFactoryPrefix(std::string_view aTag)
{
    if (aTag.size() < kFactoryPrefix.size())
        return false;
    for (std::size_t i = 0; i < kFactoryPrefix.size(); ++i)
    {
        char c = aTag[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kFactoryPrefix[i])
            return false;
    }
    return true;
}

// ^Factory:\W*(.*)\W*$ without recursion: skip the non-word characters after the colon, take
// everything up to the first line break ('.' stops there), and accept when what is left is all
// non-word characters. Backtracking cannot change that answer: a shorter group only leaves more
// characters for the trailing \W*.
std::optional<std::string> ScanFactoryTag(std::string_view aTag)
{
    std::size_t begin = kFactoryPrefix.size();
    while (begin < aTag.size() && !IsWordCharacter(aTag[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < aTag.size() && aTag[end] != '\n' && aTag[end] != '\r')
        ++end;
    for (std::size_t i = end; i < aTag.size(); ++i)
    {
        if (IsWordCharacter(aTag[i]))
            return std::nullopt;
    }
    return std::string(aTag.substr(begin, end - begin));
}

const std::regex& Pattern()
{
    // Built on first use and only read afterwards; static initialisation is thread-safe.
    static const std::regex pattern(R"(^Factory:\W*(.*)\W*$)", std::regex::ECMAScript | std::regex::icase);
    return pattern;
}
} // namespace

namespace FactoryTagRegex
{
std::optional<std::string> MatchPattern(std::string_view aTag)
{
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(aTag.begin(), aTag.end(), match, Pattern()))
        return std::nullopt;
    return match[1].str();
}

std::optional<std::string> Match(std::string_view aTag)
{
    // Every match starts with "Factory:" in some case; most tags are turned away here for free.
    if (!HasFactoryPrefix(aTag))
        return std::nullopt;
    return ScanFactoryTag(aTag);
}
} // namespace FactoryTagRegex
