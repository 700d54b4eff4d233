#pragma once
// Where a json source breaks, as an author looks for it: "<file>:<line>:<column>: <reason>", then
// the line itself with a caret under the column. Shared by the level compiler and the content steps.

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace JsonWrapper
{
struct Positions;
}

namespace JsonSourceError
{
// anOffset counts bytes from the text's start (the parser's error position); lines and columns
// count from 1, columns in bytes, a tab as one.
std::string Describe(const std::filesystem::path& aPath, std::string_view someText, std::size_t anOffset,
                     std::string_view aReason);

// "<file>:<line>:<column>" of a byte offset, as Describe begins: a report about one place names
// another so.
std::string Where(const std::filesystem::path& aPath, std::string_view someText, std::size_t anOffset);

// Describe's text at the value a json pointer ("/nodes/3/pins/1/value") names in someText: at the
// value itself when it is a string, else at the name of the member that holds it or the nearest
// one above. With candidates, the reason ends with the nearest of them to aValue.
std::string DescribeAt(const std::filesystem::path& aPath, std::string_view someText, std::string_view aPointer,
                       std::string aReason, std::string_view aValue = {},
                       const std::vector<std::string>& someCandidates = {});

// The line, from 1, of a byte offset of someText.
std::size_t LineAt(std::string_view someText, std::size_t anOffset);

// One report per member name an object gives twice, as Describe's at the second, naming the line
// of the first: the game's reader finds only the first, so the later one does nothing.
std::vector<std::string> RepeatedNames(const std::filesystem::path& aPath, std::string_view someText,
                                       const JsonWrapper::Positions& somePositions);

// Where someText first opens an array or object inside aMaxDepth others (comments and strings
// skipped): a source so deep is refused before any walk of it goes as deep. None when it does not.
std::optional<std::size_t> TooDeep(std::string_view someText, std::size_t aMaxDepth);

// Parses someText into outJson (comments allowed when asked); on a syntax error outError holds
// Describe's text and false is returned.
bool Parse(const std::filesystem::path& aPath, std::string_view someText, nlohmann::json& outJson,
           std::string& outError, bool anAllowComments = true);

// Reads the file and parses it as above; a file that cannot be read is an error naming it.
bool ReadFile(const std::filesystem::path& aPath, nlohmann::json& outJson, std::string& outError,
              bool anAllowComments = true);
} // namespace JsonSourceError
