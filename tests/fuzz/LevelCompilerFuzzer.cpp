// libFuzzer target: any text given to the level compiler ends in a compiled level or in error lines
// naming the source, never a crash or an escaping exception; every file it writes (level, nav mesh,
// merged models) loads back through the game's own loaders.

#include "FuzzMemoryStream.h"

#include "LevelCompiler.h"
#include "assets/LevelAsset.h"
#include "assets/MeshFile.h"
#include "scene/NavMeshAsset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
constexpr const char* SourcePath = "Fuzz/Fuzz.level.json";

const std::uint8_t* Bytes(const std::string& aText)
{
    return reinterpret_cast<const std::uint8_t*>(aText.data());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string_view source(reinterpret_cast<const char*>(aData), aSize);
    const LevelCompiler::CompiledLevel level = LevelCompiler::CompileText(source, SourcePath);
    if (!level.Succeeded())
    {
        for (const std::string& error : level.myErrors)
        {
            if (!error.starts_with(SourcePath))
                __builtin_trap(); // every fault names the source
        }
        if (!LevelCompiler::OutputFiles(level).empty())
            __builtin_trap(); // a faulty source makes nothing
        return 0;
    }
    for (const auto& [path, bytes] : LevelCompiler::OutputFiles(level))
    {
        const std::string folder = path.parent_path().string();
        bool loaded = false;
        if (folder == "Levels")
        {
            LevelAsset asset;
            loaded = Fuzz::LoadFromBytes(asset, Bytes(bytes), bytes.size(), path.string().c_str());
        }
        else if (folder == "NavMeshes")
        {
            NavMeshAsset asset;
            loaded = Fuzz::LoadFromBytes(asset, Bytes(bytes), bytes.size(), path.string().c_str());
        }
        else if (folder == "Models")
        {
            Fuzz::MemoryBuffer buffer(Bytes(bytes), bytes.size());
            std::istream stream(&buffer);
            BinaryMeshFileContents contents;
            loaded = MeshFile::Read(stream, path, contents) && MeshFile::FindGeometryError(contents).empty();
        }
        if (!loaded)
            __builtin_trap(); // what the compiler writes, the game loads
    }
    return 0;
}
