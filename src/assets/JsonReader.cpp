/*
 * Parses JSON text, with comments allowed, into a RapidJSON document and finds values in it by
 * slash-separated member paths. Parse takes one of two routes. The plain route is ParseStream.
 * When positions are kept, the route is ParseKeepingPositions: a PositionRecorder sits between the
 * SAX parser and the document and notes where each key and string begins, then MatchPositions
 * walks the finished tree in file order to tie each name and string to its offset and note
 * repeated names. Every path lookup goes through SplitValueChain, which rewrites the shared
 * myPathBuffer, so the components of one lookup last only until the next.
 */
#include "assets/JsonReader.h"

#include "assets/FileContents.h"
#include "foundation/AssetLogCategories.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <tuple>

using Logger::LogLevel;

namespace JsonWrapper
{
Reader::Reader()
{
    // Gives the path buffer defined contents before SplitValueChain first writes a terminated path
    // into it.
    std::memset(myPathBuffer, 0, sizeof(myPathBuffer));
}

Reader::~Reader() = default;

namespace
{
// Iterative parsing keeps deeply nested input from exhausting the call stack; it accepts the
// same documents and reports the same errors as the recursive parser.
constexpr unsigned ParseFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag;

// Hands every event on to the document, noting where each member name and string began: the
// stream stands just past its closing quote when the event comes.
struct PositionRecorder
{
    rapidjson::Document& myDocument;
    const rapidjson::MemoryStream& myStream;
    std::string_view myBytes;
    std::vector<std::size_t> myKeys;
    std::vector<std::size_t> myStrings;

    // Walks back from the closing quote to the nearest quote preceded by an even number of
    // backslashes. For `"a\"b"` Tell is 6 and the search starts at 5. Index 3 holds a quote after
    // one backslash, so it is skipped; index 0 has none and is returned. If no such quote exists,
    // the loop stops at 0.
    std::size_t OpeningQuote() const
    {
        std::size_t at = myStream.Tell() - 1; // the closing quote
        while (at > 0)
        {
            --at;
            if (myBytes[at] != '"')
                continue;
            std::size_t slashes = 0;
            while (slashes < at && myBytes[at - 1 - slashes] == '\\')
                ++slashes;
            if (slashes % 2 == 0)
                break;
        }
        return at;
    }

    bool Null() { return myDocument.Null(); }
    bool Bool(bool aValue) { return myDocument.Bool(aValue); }
    bool Int(int aValue) { return myDocument.Int(aValue); }
    bool Uint(unsigned aValue) { return myDocument.Uint(aValue); }
    bool Int64(std::int64_t aValue) { return myDocument.Int64(aValue); }
    bool Uint64(std::uint64_t aValue) { return myDocument.Uint64(aValue); }
    bool Double(double aValue) { return myDocument.Double(aValue); }
    bool RawNumber(const char* aText, rapidjson::SizeType aLength, bool aCopy)
    {
        return myDocument.RawNumber(aText, aLength, aCopy);
    }
    bool String(const char* aText, rapidjson::SizeType aLength, bool aCopy)
    {
        // The offset is pushed before the event is forwarded, so each list stays in the order the
        // parser met strings and keys.
        myStrings.push_back(OpeningQuote());
        return myDocument.String(aText, aLength, aCopy);
    }
    bool StartObject() { return myDocument.StartObject(); }
    bool Key(const char* aText, rapidjson::SizeType aLength, bool aCopy)
    {
        // Keys get their own list so that MatchPositions can match names and string values with
        // separate counters.
        myKeys.push_back(OpeningQuote());
        return myDocument.Key(aText, aLength, aCopy);
    }
    bool EndObject(rapidjson::SizeType aCount) { return myDocument.EndObject(aCount); }
    bool StartArray() { return myDocument.StartArray(); }
    bool EndArray(rapidjson::SizeType aCount) { return myDocument.EndArray(aCount); }
};

// Each name of anObject that an earlier member of it already has, with that first one.
void NoteRepeatedNames(const rapidjson::Value& anObject, Positions& outPositions)
{
    // An object with fewer than two members cannot repeat a name.
    if (anObject.MemberCount() < 2)
        return;
    // The views point into the document's own name storage and live as long as it does.
    // try_emplace keeps the first member for each name. For {"a":1,"b":2,"a":3,"a":4} this records
    // two repeats, both pointing back to the first "a".
    std::unordered_map<std::string_view, const rapidjson::Value::Member*> firsts;
    firsts.reserve(anObject.MemberCount());
    for (const auto& member : anObject.GetObject())
    {
        const auto [first, isNew] =
            firsts.try_emplace(std::string_view(member.name.GetString(), member.name.GetStringLength()), &member);
        if (!isNew)
            outPositions.myRepeatedNames.push_back(
                {&member.name, &member.value, &first->second->name, &first->second->value});
    }
}

// The document's member names and strings in file order, as the recorder met them. A stack of
// its own, as deep files parse.
void MatchPositions(const rapidjson::Value& aRoot, const PositionRecorder& aRecorder, Positions& outPositions)
{
    // The walk visits names and strings in the order the parser reported them, so the n-th name
    // visited takes the n-th recorded key offset. The size checks keep a mismatch in counts from
    // reading past either list.
    std::size_t key = 0, string = 0;
    // A member name (true) or a value (false), popped in file order.
    std::vector<std::pair<const rapidjson::Value*, bool>> pending{{&aRoot, false}};
    while (!pending.empty())
    {
        const auto [value, isName] = pending.back();
        pending.pop_back();
        if (isName)
        {
            if (key < aRecorder.myKeys.size())
                outPositions.myOffsets[value] = aRecorder.myKeys[key++];
        }
        else if (value->IsString())
        {
            if (string < aRecorder.myStrings.size())
            {
                outPositions.myOffsets[value] = aRecorder.myStrings[string++];
                outPositions.myStringsInOrder.push_back(value);
            }
        }
        else if (value->IsArray())
        {
            // Elements are pushed last to first, so the stack pops them first to last.
            for (auto element = value->End(); element != value->Begin();)
                pending.emplace_back(&*--element, false);
        }
        else if (value->IsObject())
        {
            // Objects are popped in file order, so repeats are recorded in file order too.
            NoteRepeatedNames(*value, outPositions);
            for (auto member = value->MemberEnd(); member != value->MemberBegin();)
            {
                --member;
                pending.emplace_back(&member->value, false);
                // The name is pushed after its value so that it pops first. For {"k":"v"}, "k"
                // takes key offset 0 and then "v" takes string offset 0.
                pending.emplace_back(&member->name, true);
            }
        }
    }
}

// The flags are a template argument because RapidJSON's Reader::Parse takes them that way.
template <unsigned Flags>
rapidjson::ParseResult ParseRecording(std::string_view someBytes, rapidjson::Document& aDocument,
                                      Positions& outPositions)
{
    rapidjson::MemoryStream stream(someBytes.data(), someBytes.size());
    PositionRecorder recorder{aDocument, stream, someBytes, {}, {}};
    rapidjson::ParseResult result;
    // The generator ignores its argument: the recorder forwards each event to aDocument, whose
    // handler calls build values on its internal stack. result is captured because Populate sees
    // only the bool.
    auto generator = [&](rapidjson::Document&) {
        rapidjson::Reader reader;
        // The recorder hands every event to the document.
        result = reader.Parse<Flags>(stream, recorder);
        return !result.IsError();
    };
    // On success Populate moves the single built root into the document. Because the generator
    // returns false on a parse error, no partial tree is installed.
    aDocument.Populate(generator);
    // Positions are matched only against a complete tree.
    if (!result.IsError())
        MatchPositions(aDocument, recorder, outPositions);
    return result;
}
} // namespace

const rapidjson::Value* FindMember(const rapidjson::Value& anObject, const char* aName)
{
    if (!anObject.IsObject())
        return nullptr;
    const auto member = anObject.FindMember(aName);
    // RapidJSON's FindMember returns the first member with the name, so a repeated name resolves
    // to its first occurrence.
    return member == anObject.MemberEnd() ? nullptr : &member->value;
}

const rapidjson::Value* FindString(const rapidjson::Value& anObject, const char* aName)
{
    const rapidjson::Value* value = FindMember(anObject, aName);
    return value && value->IsString() ? value : nullptr;
}

std::optional<std::size_t> Positions::Of(const rapidjson::Value& aNameOrString) const
{
    // The map is keyed by address, so only the very Value inside the parsed document is found; an
    // equal value held elsewhere is not.
    const auto found = myOffsets.find(&aNameOrString);
    if (found == myOffsets.end())
        return std::nullopt;
    return found->second;
}

std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view someBytes, std::size_t anOffset)
{
    // Offsets past the end are clamped. An error at end of input therefore reports the column just
    // after the last byte.
    const std::size_t offset = std::min(anOffset, someBytes.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
    {
        if (someBytes[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, offset - lineStart + 1};
}

rapidjson::ParseResult ParseKeepingPositions(std::string_view someBytes, bool anAllowTrailingCommas,
                                             rapidjson::Document& aDocument, Positions& outPositions)
{
    // Reset first, so a failed parse, which skips MatchPositions, leaves no positions from an
    // earlier call.
    outPositions = {};
    // The trailing-comma flag must be known at compile time, hence two instantiations.
    if (anAllowTrailingCommas)
        return ParseRecording<ParseFlags | rapidjson::kParseTrailingCommasFlag>(someBytes, aDocument, outPositions);
    return ParseRecording<ParseFlags>(someBytes, aDocument, outPositions);
}

// Called at the start of each parse, so the error fields and positions describe only the latest
// attempt.
void Reader::ClearResult()
{
    myDocument.SetNull();
    myParseErrorOffset = 0;
    myParseErrorReason = nullptr;
    myParseErrorLine = 0;
    myParseErrorColumn = 0;
    myPositions = {};
}

bool Reader::OpenFile(const std::filesystem::path& aPath)
{
    ClearResult();
    std::string bytes;
    switch (FileContents::ReadAll(aPath, bytes))
    {
    case FileContents::ReadResult::OpenFailed:
        LogJsonReader.Log(LogLevel::Error, "Failed to open json-file at '{}'!", aPath.string());
        return false;
    case FileContents::ReadResult::ReadFailed:
        LogJsonReader.Log(LogLevel::Error, "Failed to read json-file at '{}'!", aPath.string());
        return false;
    case FileContents::ReadResult::Ok:
        break;
    }
    return Parse(bytes, aPath);
}

bool Reader::Parse(std::string_view someBytes, const std::filesystem::path& aPathForMessages)
{
    ClearResult();
    bool parsed = true;
    // Both routes use ParseFlags, so they accept the same text and build the same document; only
    // the positioned route fills myPositions.
    if (myKeepPositions)
    {
        const rapidjson::ParseResult result = ParseKeepingPositions(someBytes, false, myDocument, myPositions);
        if (result.IsError())
        {
            // The offset counts bytes from the start of someBytes, which LineAndColumn below
            // relies on.
            myParseErrorOffset = result.Offset();
            myParseErrorReason = rapidjson::GetParseError_En(result.Code());
            parsed = false;
        }
    }
    else
    {
        rapidjson::MemoryStream stream(someBytes.data(), someBytes.size());
        myDocument.ParseStream<ParseFlags, rapidjson::UTF8<>>(stream);
        if (myDocument.HasParseError())
        {
            myParseErrorOffset = myDocument.GetErrorOffset();
            myParseErrorReason = rapidjson::GetParseError_En(myDocument.GetParseError());
            parsed = false;
        }
    }
    if (!parsed)
    {
        // Whatever the route, a failed parse leaves a null document and no positions.
        myDocument.SetNull();
        myPositions = {};
        std::tie(myParseErrorLine, myParseErrorColumn) = LineAndColumn(someBytes, myParseErrorOffset);
        // Only parse failures are silenced here; OpenFile logs open and read failures on its own.
        if (myLogsParseErrors)
            LogJsonReader.Log(LogLevel::Error, "Failed to parse json-file at '{}'! Reason: '{}'",
                              aPathForMessages.string(), myParseErrorReason);
        return false;
    }
    return true;
}

// Follows the path like FindValue, but remembers the key offset of each member it passes. For
// "General/WalkSpeed" with no WalkSpeed, it returns General's offset with aOutWhole false. A path
// that SplitValueChain refuses yields no components and no position.
std::optional<std::size_t> Reader::FindPosition(std::string_view aValuePath, bool& aOutWhole) const
{
    aOutWhole = false;
    std::optional<std::size_t> position;
    const std::vector<const char*> components = SplitValueChain(aValuePath);
    const rapidjson::Value* current = &myDocument;
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        if (!current->IsObject())
            return position;
        const std::string_view component = components[i];
        const auto member = std::find_if(current->MemberBegin(), current->MemberEnd(), [&](const auto& aMember) {
            return std::string_view(aMember.name.GetString(), aMember.name.GetStringLength()) == component;
        });
        if (member == current->MemberEnd())
            return position;
        const std::optional<std::size_t> found = myPositions.Of(member->name);
        // Without positions the walk stops and returns the deepest offset found so far.
        if (!found)
            return position;
        position = *found;
        // True only when the final component was found and had an offset.
        aOutWhole = i + 1 == components.size();
        current = &member->value;
    }
    return position;
}

// A linear scan in file order: the first equal string value wins, and member names are never
// matched.
std::optional<std::size_t> Reader::FindStringPosition(std::string_view aText) const
{
    for (const rapidjson::Value* value : myPositions.myStringsInOrder)
    {
        if (std::string_view(value->GetString(), value->GetStringLength()) == aText)
            return myPositions.Of(*value);
    }
    return std::nullopt;
}

std::vector<const char*> Reader::SplitValueChain(std::string_view aValuePath) const
{
    std::vector<const char*> components;
    // One byte is needed for the terminator, so at most PathBufferSize - 1 characters fit. A
    // 159-character path ends with '\0' at index 159.
    if (aValuePath.empty() || aValuePath.size() >= PathBufferSize)
    {
        LogJsonReader.Log(LogLevel::Error,
                          "JsonWrapper::Reader::SplitValueChain failed to split aValuePath. Incorrect size! Size was: "
                          "'{}'",
                          aValuePath.size());
        return components;
    }
    std::memcpy(myPathBuffer, aValuePath.data(), aValuePath.size());
    myPathBuffer[aValuePath.size()] = '\0';

    components.reserve(aValuePath.size() >= 10 ? aValuePath.size() / 6 : 1);
    components.push_back(myPathBuffer);
    for (std::size_t i = 0; i < aValuePath.size(); ++i)
    {
        if (myPathBuffer[i] == '/')
        {
            myPathBuffer[i] = '\0';
            // Each '/' becomes a terminator and the next component starts after it. "a//b" gives
            // "a", "" and "b", and "a/" gives "a" and "". An empty component matches only a member
            // named "", and a member whose name holds '/' cannot be reached.
            components.push_back(myPathBuffer + i + 1);
        }
    }
    return components;
}

bool Reader::FindValue(std::string_view aValuePath, const rapidjson::Value*& aOutValue) const
{
    const std::vector<const char*> components = SplitValueChain(aValuePath);
    if (components.empty())
        return false;

    const rapidjson::Value* current = &myDocument;
    for (const char* component : components)
    {
        // Only objects have members: a path through a number, a string or an array finds nothing.
        if (!current->IsObject())
            return false;
        // The component is terminated in the buffer, so strlen gives its length, and the
        // comparison checks length before bytes.
        const std::size_t length = std::strlen(component);
        const rapidjson::Value* next = nullptr;
        // A linear scan that stops at the first match, so later members with a repeated name are
        // never returned.
        for (auto member = current->MemberBegin(); member != current->MemberEnd(); ++member)
        {
            const rapidjson::Value& name = member->name;
            if (name.GetStringLength() == length && std::memcmp(name.GetString(), component, length) == 0)
            {
                next = &member->value;
                break;
            }
        }
        if (!next)
            return false;
        current = next;
    }
    aOutValue = current;
    return true;
}

bool Reader::HasValue(std::string_view aValuePath) const
{
    const rapidjson::Value* value = nullptr;
    // Any kind of value counts, including null.
    return FindValue(aValuePath, value);
}

bool Reader::IsArray(std::string_view aValuePath) const
{
    const rapidjson::Value* value = nullptr;
    return FindValue(aValuePath, value) && value->IsArray();
}

const rapidjson::Value& Reader::GetValue(std::string_view aValuePath) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value))
        throw std::out_of_range("Value not found for path: " + std::string(aValuePath));
    return *value;
}

rapidjson::Value::ConstArray Reader::GetArray(std::string_view aValuePath) const
{
    const rapidjson::Value& value = GetValue(aValuePath);
    if (!value.IsArray())
        throw std::runtime_error("Value '" + std::string(aValuePath) + "' was not an Array!");
    return value.GetArray();
}

template <>
bool Reader::TryGetValue<float>(std::string_view aValuePath, float& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsNumber())
        return false;
    // IsNumber accepts integers too, and GetDouble converts them; the cast to float may round.
    aOut = static_cast<float>(value->GetDouble());
    return true;
}

template <>
bool Reader::TryGetValue<double>(std::string_view aValuePath, double& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsNumber())
        return false;
    aOut = value->GetDouble();
    return true;
}

template <>
bool Reader::TryGetValue<int>(std::string_view aValuePath, int& aOut) const
{
    const rapidjson::Value* value = nullptr;
    // IsInt holds only for integers that fit in int. Text such as 3.0 is stored as a double and is
    // refused.
    if (!FindValue(aValuePath, value) || !value->IsInt())
        return false;
    aOut = value->GetInt();
    return true;
}

template <>
bool Reader::TryGetValue<unsigned>(std::string_view aValuePath, unsigned& aOut) const
{
    const rapidjson::Value* value = nullptr;
    // Negative integers fail IsUint.
    if (!FindValue(aValuePath, value) || !value->IsUint())
        return false;
    aOut = value->GetUint();
    return true;
}

template <>
bool Reader::TryGetValue<std::int64_t>(std::string_view aValuePath, std::int64_t& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsInt64())
        return false;
    aOut = value->GetInt64();
    return true;
}

template <>
bool Reader::TryGetValue<std::uint64_t>(std::string_view aValuePath, std::uint64_t& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsUint64())
        return false;
    aOut = value->GetUint64();
    return true;
}

template <>
bool Reader::TryGetValue<bool>(std::string_view aValuePath, bool& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsBool())
        return false;
    aOut = value->GetBool();
    return true;
}

template <>
bool Reader::TryGetValue<std::string>(std::string_view aValuePath, std::string& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsString())
        return false;
    // Assigning by length keeps any embedded NUL bytes of the JSON string.
    aOut.assign(value->GetString(), value->GetStringLength());
    return true;
}

std::optional<std::size_t> Reader::PositionOf(const rapidjson::Value& aNameOrString) const
{
    // Empty unless the last parse kept positions and succeeded.
    return myPositions.Of(aNameOrString);
}
} // namespace JsonWrapper
