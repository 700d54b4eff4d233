#pragma once
// The engine's json reader: parses one file (comments allowed) and finds values by
// slash-separated member paths such as "General/WalkSpeed". A value of the wrong kind counts as
// missing: TryGetValue returns false for it.

#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace JsonWrapper
{
// The value of anObject's member aName; null when anObject is no object or has no such member.
const rapidjson::Value* FindMember(const rapidjson::Value& anObject, const char* aName);
// The same for a member that holds a string; null for any other value.
const rapidjson::Value* FindString(const rapidjson::Value& anObject, const char* aName);

// Where each member name and string value of a parsed document begins in its text, for tools that
// show an author a place: offsets in bytes by the value's address, string values also in file order.
struct Positions
{
    std::unordered_map<const rapidjson::Value*, std::size_t> myOffsets;
    std::vector<const rapidjson::Value*> myStringsInOrder;
    // A member name given again in the same object, which a lookup never reaches (the first one
    // wins): the later member's name and value and the first's, in file order.
    struct Repeat
    {
        const rapidjson::Value* myName;
        const rapidjson::Value* myValue;
        const rapidjson::Value* myFirst;
        const rapidjson::Value* myFirstValue;
    };
    std::vector<Repeat> myRepeatedNames;

    std::optional<std::size_t> Of(const rapidjson::Value& aNameOrString) const;
};

// The line and the column, both counted from 1 (columns in bytes), of a byte offset of someBytes.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view someBytes, std::size_t anOffset);

// Parses someBytes into aDocument as Reader::OpenFile does (comments allowed, without a stack of
// calls as deep as the text), and trailing commas too when asked, recording where each member name
// and string value begins and which names an object repeats. The parser's result names where and
// why it stopped.
rapidjson::ParseResult ParseKeepingPositions(std::string_view someBytes, bool anAllowTrailingCommas,
                                             rapidjson::Document& aDocument, Positions& outPositions);

class Reader
{
public:
    // Paths of this many characters or more are refused.
    static constexpr std::size_t PathBufferSize = 160;

    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads and parses the whole file; false (logged) when it cannot be opened, read or parsed,
    // and the document then holds no values.
    bool OpenFile(const std::filesystem::path& aPath);
    // The same for bytes read elsewhere; aPathForMessages names them in a logged parse failure.
    bool Parse(std::string_view someBytes, const std::filesystem::path& aPathForMessages);

    // The path's components as terminated strings inside the reader's path buffer, valid until
    // the next lookup. Empty (logged) when the path is empty or too long.
    std::vector<const char*> SplitValueChain(std::string_view aValuePath) const;

    // True with aOutValue set when every component names a member of an object; aOutValue is
    // untouched otherwise.
    bool FindValue(std::string_view aValuePath, const rapidjson::Value*& aOutValue) const;
    bool HasValue(std::string_view aValuePath) const;
    bool IsArray(std::string_view aValuePath) const;

    // Throw std::out_of_range when the path is missing; GetArray throws std::runtime_error when
    // the value is not an array.
    const rapidjson::Value& GetValue(std::string_view aValuePath) const;
    rapidjson::Value::ConstArray GetArray(std::string_view aValuePath) const;

    // True and aOut set when the value exists and is of the wanted kind; aOut untouched
    // otherwise. float and double take any number; int, unsigned, int64_t and uint64_t only an
    // integer that fits; bool only true or false; std::string only a string.
    template <typename T>
    bool TryGetValue(std::string_view aValuePath, T& aOut) const;

    const rapidjson::Document& GetDocument() const { return myDocument; }

    // Where the last OpenFile stopped parsing, in bytes from the file's start, and RapidJSON's
    // words for why; 0 and null after a parse that succeeded or a file that could not be read.
    std::size_t GetParseErrorOffset() const { return myParseErrorOffset; }
    const char* GetParseErrorReason() const { return myParseErrorReason; }
    // The same place as a line and a column, both counted from 1 (columns in bytes); 0 when none.
    std::size_t GetParseErrorLine() const { return myParseErrorLine; }
    std::size_t GetParseErrorColumn() const { return myParseErrorColumn; }

    // For a caller that reports a file it cannot parse itself: the next OpenFile logs nothing when
    // parsing fails (opening and reading failures are still logged).
    void LeaveParseErrorsToCaller() { myLogsParseErrors = false; }

    // For tools that show an author where a value stands: the next OpenFile also records where in
    // the file each member name and string value begins, and the names an object repeats. It
    // accepts and builds the same document.
    void KeepPositions() { myKeepPositions = true; }
    const Positions& GetPositions() const { return myPositions; }
    // Byte offset of the member name at the end of the path, or of the deepest member along it that
    // exists (aOutWhole false then); none when not even the first exists or no positions were kept.
    std::optional<std::size_t> FindPosition(std::string_view aValuePath, bool& aOutWhole) const;
    // Byte offset of the first string value, in file order, equal to aText; none without one.
    std::optional<std::size_t> FindStringPosition(std::string_view aText) const;
    // Byte offset of a member name or a string value of the document; none for any other value,
    // or when no positions were kept.
    std::optional<std::size_t> PositionOf(const rapidjson::Value& aNameOrString) const;

private:
    void ClearResult();

    rapidjson::Document myDocument;
    std::size_t myParseErrorOffset = 0;
    const char* myParseErrorReason = nullptr;
    std::size_t myParseErrorLine = 0;
    std::size_t myParseErrorColumn = 0;
    bool myKeepPositions = false;
    bool myLogsParseErrors = true;
    Positions myPositions;
    // Holds the split copy of the path being looked up; mutable because lookups are logically
    // read-only but reuse it (which is also why a reader must not be shared between threads).
    mutable char myPathBuffer[PathBufferSize];
};

template <>
bool Reader::TryGetValue<float>(std::string_view aValuePath, float& aOut) const;
template <>
bool Reader::TryGetValue<double>(std::string_view aValuePath, double& aOut) const;
template <>
bool Reader::TryGetValue<int>(std::string_view aValuePath, int& aOut) const;
template <>
bool Reader::TryGetValue<unsigned>(std::string_view aValuePath, unsigned& aOut) const;
template <>
bool Reader::TryGetValue<std::int64_t>(std::string_view aValuePath, std::int64_t& aOut) const;
template <>
bool Reader::TryGetValue<std::uint64_t>(std::string_view aValuePath, std::uint64_t& aOut) const;
template <>
bool Reader::TryGetValue<bool>(std::string_view aValuePath, bool& aOut) const;
template <>
bool Reader::TryGetValue<std::string>(std::string_view aValuePath, std::string& aOut) const;
} // namespace JsonWrapper
