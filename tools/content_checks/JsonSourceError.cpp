/*
 * Turns a byte offset into a json source into a "file:line:column" report, followed by the source
 * line and a caret under the column. It builds such reports for parse errors, for the targets of
 * json pointers and for repeated keys. PlaceOf counts lines by scanning the text on each call, and
 * Describe, Where and DescribeAt all rest on it. DescribeAt parses the text again, keeping
 * positions, to map a pointer back to an offset, and RepeatedNames reads the repeats that this
 * parser records. Parse and ReadFile wrap nlohmann's parser so its errors come out in the same
 * form, while TooDeep counts nesting without parsing at all.
 */
#include "JsonSourceError.h"

#include "assets/JsonReader.h"
#include "assets/UnknownKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace JsonSourceError
{
namespace
{
// Line and column of a byte offset, both counted from 1, with the offset where that line begins.
struct Place
{
    std::size_t myLine = 1;
    std::size_t myLineStart = 0;
    std::size_t myColumn = 1;
};

Place PlaceOf(std::string_view someText, std::size_t anOffset)
{
    Place place;
    for (std::size_t i = 0; i < anOffset; ++i)
    {
        if (someText[i] == '\n')
        {
            ++place.myLine;
            place.myLineStart = i + 1;
        }
    }
    place.myColumn = anOffset - place.myLineStart + 1;
    return place;
}
} // namespace

std::string Describe(const std::filesystem::path& aPath, std::string_view someText, std::size_t anOffset,
                     std::string_view aReason)
{
    // Clamping lets an offset at or past the end, such as a parser's report at end of input, point
    // just after the last character.
    anOffset = std::min(anOffset, someText.size());
    const Place place = PlaceOf(someText, anOffset);
    // The line shown runs from its start to the next newline, or to the text's end on the last
    // line.
    std::size_t lineEnd = someText.find('\n', place.myLineStart);
    if (lineEnd == std::string_view::npos)
        lineEnd = someText.size();
    std::string_view shown = someText.substr(place.myLineStart, lineEnd - place.myLineStart);
    // A CRLF line keeps its '\r' up to here; dropping it stops the carriage return from printing.
    if (!shown.empty() && shown.back() == '\r')
        shown.remove_suffix(1);

    std::string text =
        Where(aPath, someText, anOffset) + ": " + std::string(aReason) + "\n    " + std::string(shown) + "\n    ";
    // The caret keeps the line's tabs so that it stands under the column in any tab width.
    for (std::size_t i = 0; i + 1 < place.myColumn && i < shown.size(); ++i)
        text += shown[i] == '\t' ? '\t' : ' ';
    return text + "^";
}

std::string Where(const std::filesystem::path& aPath, std::string_view someText, std::size_t anOffset)
{
    // Uses the same clamp and PlaceOf as Describe, so a Where text and a Describe text for one
    // offset name the same position.
    const Place place = PlaceOf(someText, std::min(anOffset, someText.size()));
    return aPath.generic_string() + ":" + std::to_string(place.myLine) + ":" + std::to_string(place.myColumn);
}

std::string DescribeAt(const std::filesystem::path& aPath, std::string_view someText, std::string_view aPointer,
                       std::string aReason, std::string_view aValue, const std::vector<std::string>& someCandidates)
{
    // The suggestion is added before the parse, so even the report without a position carries it.
    if (!someCandidates.empty())
    {
        const std::string nearest =
            UnknownKeys::Nearest(aValue, std::vector<std::string_view>(someCandidates.begin(), someCandidates.end()));
        if (!nearest.empty())
            aReason += "; did you mean \"" + nearest + "\"?";
    }
    rapidjson::Document document;
    JsonWrapper::Positions positions;
    // Text that does not parse with positions gives the report with the file name only, without
    // line and column.
    if (JsonWrapper::ParseKeepingPositions(someText, false, document, positions).IsError())
        return aPath.generic_string() + ": " + aReason;
    // Down the pointer's tokens, keeping the last place that has a position.
    const rapidjson::Value* value = &document;
    // Starts at offset 0, the start of the text, so a pointer whose first token names nothing
    // reports at the top.
    std::optional<std::size_t> offset = 0;
    // begin starts at 1 to step past the pointer's leading '/'. Each pass takes one token, and the
    // walk stops at the first one that does not resolve, keeping the deepest offset found. For
    // "/nodes/3", "nodes" moves to that member and its name's offset, and "3" then indexes the
    // array.
    for (std::size_t begin = 1; begin <= aPointer.size() && value != nullptr;)
    {
        const std::size_t end = std::min(aPointer.find('/', begin), aPointer.size());
        const std::string token(aPointer.substr(begin, end - begin));
        begin = end + 1;
        if (value->IsObject())
        {
            const auto member = value->FindMember(token.c_str());
            if (member == value->MemberEnd())
                break;
            // An object step takes the position of the member's name, or keeps the previous offset
            // when that name has none.
            offset = positions.Of(member->name).value_or(*offset);
            value = &member->value;
        }
        else if (value->IsArray() && !token.empty() &&
                 std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                 std::stoul(token) < value->Size())
            value = &(*value)[static_cast<rapidjson::SizeType>(std::stoul(token))];
        else
            break;
        // Only string values take their own position; a number, object or array reports at the
        // name of the member above it.
        if (value->IsString())
            offset = positions.Of(*value).value_or(*offset);
    }
    return Describe(aPath, someText, *offset, aReason);
}

std::size_t LineAt(std::string_view someText, std::size_t anOffset)
{
    anOffset = std::min(anOffset, someText.size());
    return 1 + std::count(someText.begin(), someText.begin() + anOffset, '\n');
}

std::vector<std::string> RepeatedNames(const std::filesystem::path& aPath, std::string_view someText,
                                       const JsonWrapper::Positions& somePositions)
{
    std::vector<std::string> reports;
    // Each repeat holds the second name, the first name and both values. The report points at the
    // second name and quotes the line of the first.
    for (const JsonWrapper::Positions::Repeat& repeat : somePositions.myRepeatedNames)
    {
        // An occurrence with no recorded position falls back to offset 0, the start of the text.
        const std::size_t at = somePositions.Of(*repeat.myName).value_or(0);
        const std::size_t firstLine = LineAt(someText, somePositions.Of(*repeat.myFirst).value_or(0));
        const std::string name(repeat.myName->GetString(), repeat.myName->GetStringLength());
        reports.push_back(Describe(aPath, someText, at,
                                   "key \"" + name + "\" given twice in one object: only the first, " +
                                       UnknownKeys::ValueText(*repeat.myFirstValue) + " on line " +
                                       std::to_string(firstLine) + ", is read, not " +
                                       UnknownKeys::ValueText(*repeat.myValue)));
    }
    return reports;
}

// Scans characters without parsing and counts open brackets and braces. Strings and both kinds of
// comment are skipped so that brackets inside them do not count. With aMaxDepth 2, "[[[" returns
// 2, the offset of the third '['.
std::optional<std::size_t> TooDeep(std::string_view someText, std::size_t aMaxDepth)
{
    std::size_t depth = 0;
    for (std::size_t i = 0; i < someText.size(); ++i)
    {
        const char c = someText[i];
        if (c == '"')
        {
            // To the closing quote, past escaped characters.
            for (++i; i < someText.size() && someText[i] != '"'; ++i)
                i += someText[i] == '\\' ? 1 : 0;
        }
        else if (c == '/' && i + 1 < someText.size() && someText[i + 1] == '/')
        {
            // Jumps to the newline that ends the comment, or to the end of the text; the loop's
            // ++i then moves past it.
            i = std::min(someText.find('\n', i), someText.size());
        }
        else if (c == '/' && i + 1 < someText.size() && someText[i + 1] == '*')
        {
            const std::size_t end = someText.find("*/", i + 2);
            i = end == std::string_view::npos ? someText.size() : end + 1;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > aMaxDepth)
                return i;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            // The depth > 0 test above ignores a closer that has no opener, so the unsigned count
            // never wraps.
            --depth;
        }
    }
    return std::nullopt;
}

bool Parse(const std::filesystem::path& aPath, std::string_view someText, nlohmann::json& outJson,
           std::string& outError, bool anAllowComments)
{
    try
    {
        // A null callback with exceptions on makes every syntax error arrive in the catch below,
        // and the last argument turns comment skipping on or off.
        outJson = nlohmann::json::parse(someText.begin(), someText.end(), nullptr, true, anAllowComments);
        return true;
    }
    catch (const nlohmann::json::parse_error& anError)
    {
        // The message repeats the position in the parser's words; the reason is what follows it.
        std::string_view reason = anError.what();
        if (const std::size_t at = reason.find(": "); at != std::string_view::npos)
            reason.remove_prefix(at + 2);
        // The parser's byte is taken as one past the failing character's offset; a byte of 0 maps
        // to offset 0.
        const std::size_t offset = anError.byte > 0 ? anError.byte - 1 : 0;
        outError = Describe(aPath, someText, offset, std::string("not valid json: ") + std::string(reason));
        // Resetting outJson means a failed parse leaves no partial value behind.
        outJson = nullptr;
        return false;
    }
}

bool ReadFile(const std::filesystem::path& aPath, nlohmann::json& outJson, std::string& outError, bool anAllowComments)
{
    // Binary mode keeps '\r' bytes, so offsets match what the parser counts, and Describe strips
    // '\r' itself.
    std::ifstream file(aPath, std::ios::binary);
    if (!file)
    {
        outError = aPath.generic_string() + ": cannot be read";
        outJson = nullptr;
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return Parse(aPath, text, outJson, outError, anAllowComments);
}
} // namespace JsonSourceError
