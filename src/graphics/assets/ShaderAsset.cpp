#include "graphics/assets/ShaderAsset.h"

#include "assets/AssetRegistry.h"
#include "assets/FileContents.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/ShaderCompiler.h"
#include "graphics/rhi/ShaderIncludeHandler.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <system_error>

using Logger::LogLevel;

namespace
{
std::mutex ourCacheFolderMutex;
std::filesystem::path ourCacheFolder;
// Cache folders already said to be unusable (not walked or not written), this process.
std::set<std::filesystem::path> ourUnwritableFolders;

bool FirstWriteFailureIn(const std::filesystem::path& aFolder)
{
    std::lock_guard lock(ourCacheFolderMutex);
    return ourUnwritableFolders.insert(aFolder).second;
}

// A whole line: optional blanks, "#", blanks, "include", the name in quotes or angle brackets (the
// delimiters need not pair), then at most one line comment or one block comment closed on the line.
const std::regex& IncludeLinePattern()
{
    static const std::regex pattern(R"re(^\s*#\s*include\s*[<"]\s*([^">]+)\s*[">]\s*(?://.*|/\*.*\*/)?$)re",
                                    std::regex::ECMAScript | std::regex::optimize);
    return pattern;
}
} // namespace

ShaderAsset::ShaderAsset() = default;
ShaderAsset::~ShaderAsset() = default;

std::optional<ShaderType> ShaderAsset::TypeFromName(std::string_view aName)
{
    if (aName.ends_with("_PS"))
        return ShaderType::Pixel;
    if (aName.ends_with("_VS"))
        return ShaderType::Vertex;
    if (aName.ends_with("_GS"))
        return ShaderType::Geometry;
    if (aName.ends_with("_CS"))
        return ShaderType::Compute;
    return std::nullopt;
}

bool ShaderAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return TypeFromName(aPath.stem().string()).has_value();
}

std::filesystem::path ShaderAsset::GetCacheFolder()
{
    {
        std::lock_guard lock(ourCacheFolderMutex);
        if (!ourCacheFolder.empty())
            return ourCacheFolder;
    }
    const AssetRegistry* registry = AssetRegistry::Get();
    return (registry ? registry->GetBasePath() : std::filesystem::path()) / "ShaderCache_Retail";
}

void ShaderAsset::SetCacheFolder(std::filesystem::path aFolder)
{
    std::lock_guard lock(ourCacheFolderMutex);
    ourCacheFolder = std::move(aFolder);
}

namespace
{
// aHasher, when given, takes each file's bytes in the order the scan reads them.
bool CollectIncludesOf(const std::filesystem::path& aFile, const ShaderIncludeHandler& aHandler,
                       ShaderAsset::DependencySet& aSet, ShaderCacheFile::SourceHasher* aHasher)
{
    std::string text;
    if (FileContents::ReadAll(aFile, text) != FileContents::ReadResult::Ok)
    {
        LogIncludeReflector.Log(LogLevel::Error, "Failed to read file '{}'", aFile.string());
        return false;
    }
    if (aHasher)
        aHasher->AddFile(text);

    const std::regex& pattern = IncludeLinePattern();
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        // Text mode on Windows reads "\r\n" as "\n"; sources written there keep their includes.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        start = end + 1;

        // Most lines are code: only a line with "#" and "include" can match.
        if (line.find('#') == std::string_view::npos || line.find("include") == std::string_view::npos)
            continue;
        std::match_results<std::string_view::const_iterator> match;
        if (!std::regex_match(line.begin(), line.end(), match, pattern))
            continue;
        std::string name = match[1].str();
        std::replace(name.begin(), name.end(), '\\', '/');
        // Searched as the compiler searches; a name found nowhere throws as canonical does.
        std::filesystem::path found = aHandler.Resolve(name, aFile);
        if (found.empty())
            throw std::filesystem::filesystem_error("canonical", aFile.parent_path() / name,
                                                    std::make_error_code(std::errc::no_such_file_or_directory));
        // The compiler resolves the next level next to the path it opened, links left as they are.
        if (aSet.insert(std::filesystem::canonical(found)).second)
            CollectIncludesOf(std::filesystem::absolute(found).lexically_normal(), aHandler, aSet, aHasher);
    }
    return true;
}
} // namespace

bool ShaderAsset::CollectIncludes(const std::filesystem::path& aFile, DependencySet& aSet)
{
    const ShaderIncludeHandler handler(aFile.parent_path(), ShaderCompiler::GetIncludeFolders());
    return CollectIncludesOf(aFile, handler, aSet, nullptr);
}

std::uint64_t ShaderAsset::ScanSources(const std::filesystem::path& aSource, DependencySet& aSet)
{
    const ShaderIncludeHandler handler(aSource.parent_path(), ShaderCompiler::GetIncludeFolders());
    ShaderCacheFile::SourceHasher hasher;
    CollectIncludesOf(aSource, handler, aSet, &hasher);
    aSet.insert(aSource);
    return hasher.Value();
}

bool ShaderAsset::IsCacheStale(const std::filesystem::path& aCachePath, const DependencySet& someDependencies) const
{
    const std::filesystem::file_time_type cacheTime = std::filesystem::last_write_time(aCachePath);
    bool stale = false;
    for (const std::filesystem::path& file : someDependencies)
    {
        if (std::filesystem::last_write_time(file) > cacheTime)
        {
            LogAssetManager.Log(LogLevel::Verbose,
                                "Cached shader file '{}'s HLSL file or included HLSLI files have been modified since "
                                "being cached. Attempting to re-compile shader...",
                                myName);
            stale = true;
        }
    }
    return stale;
}

namespace
{
// The shader compiled from aSource and, unless aWrite is false, written to aCachePath; false
// (logged) when it does not compile. aSourceHash is the scan made before, if any.
bool CompileAndCache(GraphicsEngine& anEngine, const std::filesystem::path& aSource,
                     const std::filesystem::path& aCachePath, const std::string& aName, ShaderType aType,
                     std::optional<std::uint64_t> aSourceHash, Shader& aOutShader, bool aWrite = true)
{
    if (!aSourceHash)
    {
        try
        {
            ShaderAsset::DependencySet dependencies;
            aSourceHash = ShaderAsset::ScanSources(aSource, dependencies);
        }
        catch (const std::exception&)
        {
            // Without a cache to compare, a missing include is the compiler's to name.
        }
    }
    if (!anEngine.CompileShaderFromHLSL(aSource, aName, aType, aOutShader))
    {
        LogAssetManager.Log(LogLevel::Error, "Failed to load Shader Asset '{}'!", aSource.string());
        return false;
    }
    if (!aWrite)
        return true;

    bool saved = false;
    std::string reason;
    try
    {
        // A hash that could not be made (0) matches no later scan, so that file is compiled again.
        saved = anEngine.WriteShaderCache(aCachePath, ShaderCacheFile::Key{aType, aSourceHash.value_or(0)}, aOutShader);
    }
    catch (const std::exception& exception)
    {
        reason = exception.what();
    }
    // A folder that cannot be written (a file in its place, no permission) fails every shader the
    // same way: it is said once, and the shaders keep working uncached.
    if (!saved && FirstWriteFailureIn(aCachePath.parent_path()))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "The shader cache folder '{}' cannot be written ({}): shaders are compiled at every start "
                            "until it can. The first was '{}'.",
                            aCachePath.parent_path().string(),
                            reason.empty() ? "a file in it cannot be created" : reason, aName);
    }
    return true;
}

// A module taken from aCachePath that a pipeline state cannot use, mended: one warning naming the
// file and why, the source compiled and the file rewritten.
std::shared_ptr<const Shader> MendStaleModule(const std::filesystem::path& aSource,
                                              const std::filesystem::path& aCachePath, const std::string& aName,
                                              ShaderType aType, const std::string& aWhy)
{
    LogGraphicsEngine.Log(LogLevel::Warning,
                          "Failed to load CSO Shader '{}'! The cache file '{}' is refused as stale: {}", aName,
                          aCachePath.string(), aWhy);
    GraphicsEngine* engine = GraphicsEngine::Get();
    auto shader = std::make_shared<Shader>();
    if (!engine || !CompileAndCache(*engine, aSource, aCachePath, aName, aType, std::nullopt, *shader))
        return nullptr;
    return shader;
}
} // namespace

namespace
{
// What stands where a shader's cache file goes.
enum class CacheEntry
{
    Absent,        // nothing (or a link to nothing): compiled and written
    File,          // a regular file, or a link to one: read and checked
    Replaced,      // something else, said once: compiled, and the write puts a file in its place
    Kept,          // a folder holding files, said once: compiled, not written, the folder left
    FolderUnusable // the cache folder itself cannot be walked, said once a start: compiled, not written
};

// Looks at aCachePath without opening it: reading a folder fails, a pipe waits for ever and a
// device never ends. Whatever is not a file is said once, never as a file that is missing.
CacheEntry InspectCacheEntry(const std::filesystem::path& aCachePath, const std::string& aName)
{
    std::error_code error;
    const std::filesystem::file_status entry = std::filesystem::symlink_status(aCachePath, error);
    if (entry.type() == std::filesystem::file_type::not_found)
        return CacheEntry::Absent;
    if (error)
    {
        const std::filesystem::path folder = aCachePath.parent_path();
        // The path does not resolve up to the entry: the folder is a link loop or cannot be searched.
        if (FirstWriteFailureIn(folder))
        {
            LogAssetManager.Log(LogLevel::Warning,
                                "The shader cache folder '{}' cannot be used ({}): shaders are compiled at every start "
                                "until it can. The first was '{}'.",
                                folder.string(), error.message(), aName);
        }
        return CacheEntry::FolderUnusable;
    }
    const std::filesystem::file_status target = std::filesystem::status(aCachePath, error);
    if (std::filesystem::is_regular_file(target))
        return CacheEntry::File;
    auto refuse = [&](const std::string& aWhat) {
        LogGraphicsEngine.Log(LogLevel::Warning,
                              "Failed to load CSO Shader '{}'! The cache file '{}' is refused as stale: it is {}.",
                              aName, aCachePath.string(), aWhat);
    };
    if (std::filesystem::is_symlink(entry))
    {
        // A link to nothing is as good as no file.
        if (target.type() == std::filesystem::file_type::not_found)
            return CacheEntry::Absent;
        // Writing replaces the link itself; what it points at is left as it is.
        if (error)
            refuse(fmt::format("a link that cannot be followed ({}), not a file", error.message()));
        else
            refuse(std::filesystem::is_directory(target) ? "a link to a folder, not a file"
                                                         : "a link to no regular file");
        return CacheEntry::Replaced;
    }
    if (std::filesystem::is_directory(entry))
    {
        // An empty folder holds nothing to lose; one holding files is left alone.
        if (std::filesystem::remove(aCachePath, error))
        {
            refuse("a folder, not a file; the empty folder is removed and the file written");
            return CacheEntry::Replaced;
        }
        const bool holdsFiles = error == std::errc::directory_not_empty || error == std::errc::file_exists;
        refuse(fmt::format("a folder {}, not a file; it is left as it is, and the shader is compiled at every start "
                           "until it is moved away",
                           holdsFiles ? std::string("holding files")
                                      : "that cannot be removed (" + error.message() + ")"));
        return CacheEntry::Kept;
    }
    refuse("no regular file");
    return CacheEntry::Replaced;
}
} // namespace

bool ShaderAsset::Load(const std::filesystem::path& aPath)
{
    const std::optional<ShaderType> type = TypeFromName(myName);
    if (!type)
    {
        LogAssetManager.Log(LogLevel::Error,
                            "Missing or unsupported ShaderType. Shader name '{}' does not end with '_PS', '_VS', '_GS' "
                            "or '_CS'!",
                            myName);
        return false;
    }

    // The asset name with ".cso" appended: a name holding a dot keeps it, so two such names never
    // share a cache file.
    const std::filesystem::path cachePath = GetCacheFolder() / (myName + ".cso");
    myShader = std::make_unique<Shader>();

    GraphicsEngine* engine = GraphicsEngine::Get();
    if (!engine)
    {
        LogAssetManager.Log(LogLevel::Error, "Failed to load Shader Asset '{}'! There is no GraphicsEngine.",
                            aPath.string());
        return false;
    }

    // The sources are scanned and hashed before the compile reads them: a file changed in between
    // leaves a header that no longer matches, never a cache that claims the new text.
    std::optional<std::uint64_t> sourceHash;
    bool useCache = false;
    const CacheEntry entry = InspectCacheEntry(cachePath, myName);
    try
    {
        if (entry == CacheEntry::File)
        {
            DependencySet dependencies;
            sourceHash = ScanSources(aPath, dependencies);
            useCache = !IsCacheStale(cachePath, dependencies);
        }
    }
    catch (const std::exception& exception)
    {
        // Loads run on pool workers too: a missing include or an unreadable time means compiling,
        // and a missing include is then named by the compiler.
        LogAssetManager.Log(LogLevel::Warning,
                            "Could not compare cached shader '{}' with its sources ({}). Re-compiling shader...",
                            myName, exception.what());
    }
    if (useCache && engine->LoadShaderFromCSO(cachePath, myName, ShaderCacheFile::Key{*type, *sourceHash}, *myShader))
    {
        // A pipeline state that cannot use the module later asks for the mend.
        ShaderCacheFile::RememberCached(GlslTranslator::KeyOf(myShader->GetBytecode(), myShader->GetBytecodeSize()),
                                        [aPath, cachePath, name = myName, stage = *type](const std::string& aWhy) {
                                            return MendStaleModule(aPath, cachePath, name, stage, aWhy);
                                        });
        return true;
    }

    return CompileAndCache(*engine, aPath, cachePath, myName, *type, sourceHash, *myShader,
                           entry != CacheEntry::Kept && entry != CacheEntry::FolderUnusable);
}
