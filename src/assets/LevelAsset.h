#pragma once
// A level (".bl", named "UE_<Name>_Level") read into the LevelData that scene population uses.

#include "assets/Asset.h"
#include "assets/LevelData.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LevelAsset : public Asset
{
public:
    LevelAsset() = default;
    ~LevelAsset() override;

    // The file name begins with "UE_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;

    // The same load from a stream that is already open; aPath names the file in messages and
    // gives the level its short name.
    bool LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath);
    // The same load from the file's bytes in memory. Every index, count and text is checked
    // against what the file holds; a record that points outside is refused naming its field.
    bool LoadFromBytes(std::span<const char> someBytes, const std::filesystem::path& aPath);

    // Checks every index, count and text of contents already read against what they hold and
    // builds the level from them (for tools that read the records themselves). On a value that
    // points outside, logs which field and returns false.
    static bool BuildLevelData(const BinaryLevelFileContents& aContents, const std::filesystem::path& aPath,
                               LevelData& outData);

    // The text between the stem's first '_' and its last "_Level": UE_Level1_Level gives Level1.
    static std::string MakeShortName(const std::filesystem::path& aPath);

    // The id of the first actor tag of the form "Factory: <id>" (any case); empty when none.
    static std::string FindFactoryId(const std::vector<std::string>& someActorTags);
    // Whether one tag names a factory, and which: FactoryTagRegex::Match, the pattern's answer
    // at any length of tag.
    static std::optional<std::string> MatchFactoryTag(std::string_view aTag);

    // Null until a load succeeds.
    std::unique_ptr<LevelData> myResource;
};
