#pragma once
// The base of every file the engine loads by name through the AssetRegistry.

#include <filesystem>
#include <string>
#include <string_view>

class Asset
{
public:
    Asset() = default;
    virtual ~Asset();

    // Whether the file name follows the type's naming rule; checked before Load.
    virtual bool ValidatePath(const std::filesystem::path& aPath) = 0;
    // Reads the file and builds the resource; false after logging why.
    virtual bool Load(const std::filesystem::path& aPath) = 0;

    const std::string& GetName() const { return myName; }
    const std::string& GetPath() const { return myPath; }

    // The file's stem as spelled on disk (M_Rock for M_Rock.json); set by the registry before
    // ValidatePath and Load.
    std::string myName;
    // The full path of the file the asset was loaded from, for messages.
    std::string myPath;

protected:
    // The common naming rule: the file name with its extension begins with the prefix, compared
    // byte for byte and case-sensitively.
    static bool FileNameStartsWith(const std::filesystem::path& aPath, std::string_view aPrefix);
};
