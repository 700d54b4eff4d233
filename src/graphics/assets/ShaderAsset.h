#pragma once
// One HLSL shader source file ("Bloom_PS.hlsl"), loaded into a Shader. Compiled bytecode is kept
// in the compiled-shader cache beside the executable behind a header naming its stage and the hash
// of the sources and options it was made from (ShaderCacheFile), and reused until the header no
// longer matches or the source or any file it includes, at any depth, is newer than the file.

#include "assets/Asset.h"
#include "graphics/rhi/ShaderType.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

class Shader;

class ShaderAsset final : public Asset
{
public:
    struct PathHash
    {
        std::size_t operator()(const std::filesystem::path& aPath) const { return std::filesystem::hash_value(aPath); }
    };
    using DependencySet = std::unordered_set<std::filesystem::path, PathHash>;

    ShaderAsset();
    ~ShaderAsset() override;

    // The stem must end with "_PS", "_VS", "_GS" or "_CS" (case-sensitive).
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Uses the cached bytecode when it is current, else compiles and rewrites the cache. Never
    // throws: file-system errors are logged and the shader is compiled instead.
    bool Load(const std::filesystem::path& aPath) override;

    // Null until Load; a failed Load leaves an empty record.
    Shader* GetShader() const { return myShader.get(); }

    // The stage named by the name's last three characters; empty for no known suffix.
    static std::optional<ShaderType> TypeFromName(std::string_view aName);

    // Adds every file that aFile includes, canonical and recursively, to aSet; a file already in
    // the set is not scanned again. Each include is searched as the compiler searches it: next to
    // its includer, in aFile's folder, then in the compiler's include folders (Buffers, HLSLI,
    // Shaders). False only when aFile cannot be read. Throws std::filesystem::filesystem_error
    // ("canonical") for an include that names no file.
    static bool CollectIncludes(const std::filesystem::path& aFile, DependencySet& aSet);

    // Where the cache lives: the registry's base path / "ShaderCache_Retail" unless a folder was
    // set (tools and tests give their own).
    static std::filesystem::path GetCacheFolder();
    static void SetCacheFolder(std::filesystem::path aFolder);

    // The include scan of aSource with aSource itself added to aSet, and the hash of the files it
    // read (ShaderCacheFile::SourceHasher) that a cache file's header must carry. Throws as
    // CollectIncludes does.
    static std::uint64_t ScanSources(const std::filesystem::path& aSource, DependencySet& aSet);

private:
    // A file of the set is newer than the cache file; logs each newer file.
    bool IsCacheStale(const std::filesystem::path& aCachePath, const DependencySet& someDependencies) const;

    std::unique_ptr<Shader> myShader;
};
