#pragma once
// Resolves HLSL #include directives while one shader compiles: next to the including file, then
// in the shader's own folder, then in the include folders in order. Each compilation builds its
// own handler; nothing is shared between compilations.

#include "graphics/rhi/HResult.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

// Whether the directive used quotes or angle brackets; both are searched alike.
enum class ShaderIncludeType : std::uint8_t
{
    Local,
    System,
};

class ShaderIncludeHandler
{
public:
    ShaderIncludeHandler(std::filesystem::path aLocalDirectory, std::vector<std::filesystem::path> someIncludeFolders);
    ~ShaderIncludeHandler();
    ShaderIncludeHandler(const ShaderIncludeHandler&) = delete;
    ShaderIncludeHandler& operator=(const ShaderIncludeHandler&) = delete;

    // aParentData is a buffer this handler handed out (the including file) or null (the shader's
    // own source). On success the buffer holds the file's bytes, with no terminating zero, until
    // Close. Throws std::filesystem::filesystem_error for a file-system error other than "not
    // found".
    HRESULT Open(ShaderIncludeType aType, const char* aFileName, const void* aParentData, const void** aOutData,
                 std::uint32_t* aOutBytes);
    HRESULT Close(const void* aData);

    // The file an include names, searched as Open searches it: next to anIncluder (none for the
    // shader's own source), in the shader's folder, then in the include folders. Empty when no
    // candidate exists; throws as Open does. The shader-cache scan resolves includes through this,
    // so it finds exactly the files the compiler reads.
    std::filesystem::path Resolve(const std::filesystem::path& aFileName,
                                  const std::filesystem::path& anIncluder) const;

    // The full path of a buffer that Open handed out and Close has not yet taken back.
    const std::filesystem::path* FindOpenFile(const void* aData) const;
    // The buffer handed out for this full path, if it is still open.
    const void* FindOpenBuffer(const std::filesystem::path& aPath) const;

private:
    std::filesystem::path FindFile(const std::filesystem::path& aFileName, const void* aParentData) const;

    std::filesystem::path myLocalDirectory;
    std::vector<std::filesystem::path> myIncludeFolders;
    std::unordered_map<const void*, std::filesystem::path> myOpenFiles;
};
