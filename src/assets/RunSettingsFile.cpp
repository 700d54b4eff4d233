/*
 * Reads one json settings file and keeps its path, its raw bytes and a parsed reader together, so
 * later calls can turn a document value back into a byte offset. Read must succeed before the
 * other members are used: PlaceOf, RefuseUnknownKeys and WithString all rely on positions the
 * reader noted while parsing. Read checks the path step by step (existence, link target, kind,
 * bytes, parse, repeated keys) and turns each failure into a runtime_error with one shared leading
 * phrase. KindOf needs no file.
 */
#include "assets/RunSettingsFile.h"

#include "assets/FileContents.h"
#include "assets/UnknownKeys.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>
#include <string_view>
#include <system_error>

bool RunSettingsFile::Read(const std::filesystem::path& aPath)
{
    // Both are reset first, so a Read that returns false or throws leaves the new path with no
    // bytes, not the last file's.
    myPath = aPath;
    myBytes.clear();
    const std::string name = aPath.string();
    auto refused = [&name](std::string_view aWhy) {
        return std::runtime_error(fmt::format("Unable to set viable asset path! '{}' {}", name, aWhy));
    };

    // A name that is not there is no error of the file system here; anything else that stops a
    // look at the file is.
    auto isError = [](const std::error_code& anError) {
        return anError && anError != std::errc::no_such_file_or_directory;
    };
    std::error_code linkError;
    // symlink_status looks at a link itself, so a link whose target is gone still exists here and
    // reaches its own message below instead of returning false.
    const std::filesystem::file_status link = std::filesystem::symlink_status(aPath, linkError);
    if (!isError(linkError) && !std::filesystem::exists(link))
        return false;
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(aPath, statusError);
    // Either look failing throws, and the link's reason is shown when both failed.
    if (isError(linkError) || isError(statusError))
        throw refused(fmt::format("cannot be read ({}).", (linkError ? linkError : statusError).message()));
    // status follows links, so a name that exists as a link but not through it is a link to
    // nothing. read_symlink's error is ignored, and the named target is then empty.
    if (!std::filesystem::exists(status))
    {
        std::error_code targetError;
        const std::filesystem::path target = std::filesystem::read_symlink(aPath, targetError);
        throw refused(fmt::format("is a link to '{}', which does not exist.", target.string()));
    }
    // Reading a pipe or a device could wait or run for ever.
    if (!std::filesystem::is_regular_file(status))
        throw refused(std::filesystem::is_directory(status) ? "is a folder, not a file." : "is not a regular file.");

    std::error_code readError;
    if (FileContents::ReadAll(aPath, myBytes, readError) != FileContents::ReadResult::Ok)
        throw refused(fmt::format("cannot be read ({}).", readError.message()));
    // Editors on Windows may save one; the parser would only call it an invalid value.
    if (std::string_view(myBytes).substr(0, 3) == "\xEF\xBB\xBF")
        throw std::runtime_error(fmt::format("Unable to set viable asset path! Failed to parse '{}:1:1'! Reason: The "
                                             "file begins with a UTF-8 byte-order mark (EF BB BF), which json does "
                                             "not allow; save it without one.",
                                             name));
    myReader.LeaveParseErrorsToCaller();
    myReader.KeepPositions();
    // The positions kept here are what the repeat search below, PlaceOf and WithString turn back
    // into places in myBytes.
    if (!myReader.Parse(myBytes, aPath))
        throw std::runtime_error(fmt::format("Unable to set viable asset path! Failed to parse '{}:{}:{}'! Reason: {}",
                                             name, myReader.GetParseErrorLine(), myReader.GetParseErrorColumn(),
                                             myReader.GetParseErrorReason()));
    // A key given twice in one object is refused, as in every json source: only the first would
    // count, and the one a person edited may be the other. The earliest in the file is named.
    const JsonWrapper::Positions& positions = myReader.GetPositions();
    const JsonWrapper::Positions::Repeat* repeat = nullptr;
    std::size_t repeatAt = 0;
    for (const JsonWrapper::Positions::Repeat& candidate : positions.myRepeatedNames)
    {
        // A name with no noted position counts as offset 0 and wins. With repeats noted at offsets
        // 120 and 40, the one at 40 is named.
        const std::size_t at = positions.Of(*candidate.myName).value_or(0);
        if (!repeat || at < repeatAt)
        {
            repeat = &candidate;
            repeatAt = at;
        }
    }
    if (repeat)
    {
        // The place shown is the repeated name's own; only the line of the first occurrence is
        // added.
        const std::size_t firstLine =
            JsonWrapper::LineAndColumn(myBytes, positions.Of(*repeat->myFirst).value_or(0)).first;
        throw std::runtime_error(fmt::format(
            "Unable to set viable asset path! '{}': the key \"{}\" is given twice in one object (first on line {}); "
            "give it once.",
            PlaceOf(*repeat->myName), std::string_view(repeat->myName->GetString(), repeat->myName->GetStringLength()),
            firstLine));
    }
    return true;
}

std::string RunSettingsFile::PlaceOf(const rapidjson::Value& aName) const
{
    // A name with no noted position is placed as offset 0.
    const auto [line, column] = JsonWrapper::LineAndColumn(myBytes, myReader.PositionOf(aName).value_or(0));
    return fmt::format("{}:{}:{}", myPath.string(), line, column);
}

void RunSettingsFile::RefuseUnknownKeys(const JsonKeys& someFileKeys) const
{
    // A value's kind and range are its reader's to judge, in its own words.
    const UnknownKeys::Unknown* first = nullptr;
    std::size_t firstAt = 0;
    // Find reports both bare unknown names and values with a fault sentence; only the bare names
    // are refused here.
    const std::vector<UnknownKeys::Unknown> found = UnknownKeys::Find(GetDocument(), someFileKeys);
    for (const UnknownKeys::Unknown& unknown : found)
    {
        const std::size_t at = myReader.PositionOf(*unknown.myName).value_or(0);
        // Of those, the earliest in the file wins, as in Read.
        if (unknown.myFault.empty() && (!first || at < firstAt))
        {
            first = &unknown;
            firstAt = at;
        }
    }
    if (!first)
        return;
    // At the top level the path is empty, and the " in" part is left out.
    const std::string where = UnknownKeys::PathText(first->myWhere);
    throw std::runtime_error(
        fmt::format("Unable to read the settings! '{}': unknown key \"{}\"{}{}", PlaceOf(*first->myName),
                    std::string_view(first->myName->GetString(), first->myName->GetStringLength()),
                    where.empty() ? "" : fmt::format(" in \"{}\"", where),
                    first->myNearest.empty() ? "; the game reads no such key."
                                             : fmt::format("; did you mean \"{}\"?", first->myNearest)));
}

std::string RunSettingsFile::WithString(const rapidjson::Value& aString, std::string_view aText) const
{
    // From the opening quote the reader noted to the first quote after it that no backslash escapes.
    const std::size_t begin = myReader.PositionOf(aString).value_or(myBytes.size());
    std::size_t end = begin + 1;
    // A backslash skips the byte after it, so an escaped quote does not end the scan. For the six
    // bytes "a\"b" at offsets 0 to 5, end takes the values 1, 2 and 4, then stops on the closing
    // quote at 5.
    while (end < myBytes.size() && myBytes[end] != '"')
        end += myBytes[end] == '\\' ? 2 : 1;
    if (begin >= myBytes.size() || myBytes[begin] != '"' || end >= myBytes.size())
        throw std::logic_error("RunSettingsFile::WithString needs a string value of the file's own document.");
    // Writer adds the quotes and escapes aText as json, so the replacement is a complete string
    // literal.
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.String(aText.data(), static_cast<rapidjson::SizeType>(aText.size()));
    std::string bytes = myBytes;
    // end + 1 - begin spans both quotes: six bytes in the example above. The copy is changed, and
    // myBytes stays as read.
    bytes.replace(begin, end + 1 - begin, text.GetString(), text.GetSize());
    return bytes;
}

const char* RunSettingsFile::KindOf(const rapidjson::Value& aValue)
{
    // true and false share one word; a type the switch does not list falls through to "a value".
    switch (aValue.GetType())
    {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "a boolean";
    case rapidjson::kObjectType:
        return "an object";
    case rapidjson::kArrayType:
        return "an array";
    case rapidjson::kStringType:
        return "a string";
    case rapidjson::kNumberType:
        return "a number";
    }
    return "a value";
}
