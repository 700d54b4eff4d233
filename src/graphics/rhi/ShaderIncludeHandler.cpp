/*
 * Finds and loads the files that #include names while one shader compiles. Open resolves a name
 * through FindFile and Resolve, reads the whole file into a new heap buffer, and records that
 * buffer's address with its absolute, normalised path in myOpenFiles. The compiler passes that
 * buffer back as aParentData for nested includes, which is how the next search starts beside the
 * including file. Close, or else the destructor, frees each buffer once.
 */
#include "graphics/rhi/ShaderIncludeHandler.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace
{
// A candidate exists; "not found" is an answer, any other file-system error is thrown.
bool Exists(const std::filesystem::path& aPath)
{
    // Asking through an error_code lets a missing file, or a path running through a non-folder,
    // count as absent instead of throwing; status then reports not_found, which exists turns into
    // false.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(aPath, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw std::filesystem::filesystem_error("exists", aPath, error);
    return std::filesystem::exists(status);
}
} // namespace

ShaderIncludeHandler::ShaderIncludeHandler(std::filesystem::path aLocalDirectory,
                                           std::vector<std::filesystem::path> someIncludeFolders)
    : myLocalDirectory(std::move(aLocalDirectory)), myIncludeFolders(std::move(someIncludeFolders))
{
}

// Buffers the compiler never closed are freed here. Each was allocated as a char array in Open, so
// it goes back through delete[] on that type.
ShaderIncludeHandler::~ShaderIncludeHandler()
{
    for (auto& [data, path] : myOpenFiles)
        delete[] static_cast<const char*>(data);
}

std::filesystem::path ShaderIncludeHandler::FindFile(const std::filesystem::path& aFileName,
                                                     const void* aParentData) const
{
    // A null or unknown aParentData gives an empty includer, so the search starts in the shader's
    // own folder.
    const std::filesystem::path* parent = FindOpenFile(aParentData);
    return Resolve(aFileName, parent ? *parent : std::filesystem::path());
}

std::filesystem::path ShaderIncludeHandler::Resolve(const std::filesystem::path& aFileName,
                                                    const std::filesystem::path& anIncluder) const
{
    // Example: "lighting.hlsli" included from /s/pbr/brdf.hlsl is first tried as
    // /s/pbr/lighting.hlsli. The first candidate that exists is returned, and the later folders
    // are not consulted.
    if (!anIncluder.empty())
    {
        std::filesystem::path candidate = anIncluder.parent_path() / aFileName;
        if (Exists(candidate))
            return candidate;
    }
    if (std::filesystem::path candidate = myLocalDirectory / aFileName; Exists(candidate))
        return candidate;
    for (const std::filesystem::path& folder : myIncludeFolders)
    {
        // An absolute name replaces the folder, so it stands for itself.
        if (std::filesystem::path candidate = folder / aFileName; Exists(candidate))
            return candidate;
    }
    return {};
}

HRESULT ShaderIncludeHandler::Open(ShaderIncludeType, const char* aFileName, const void* aParentData,
                                   const void** aOutData, std::uint32_t* aOutBytes)
{
    if (aFileName == nullptr || aOutData == nullptr || aOutBytes == nullptr)
        return HResult::E_Fail;
    // Shader sources written on Windows may separate folders with backslashes.
    std::string fileName = aFileName;
    std::replace(fileName.begin(), fileName.end(), '\\', '/');

    const std::filesystem::path path = FindFile(fileName, aParentData);
    if (path.empty())
        return HResult::E_Fail;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return HResult::E_Fail;
    const long size = std::ftell(file.get());
    // A negative ftell means the size is unknown. A size past UINT32_MAX could not be reported
    // through the 32-bit aOutBytes.
    if (size < 0 || static_cast<unsigned long>(size) > UINT32_MAX || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return HResult::E_Fail;
    // One byte more than needed so an empty file still gets a buffer of its own.
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size) + 1]);
    // A short read fails the open, and the unique_ptr still frees the buffer.
    if (std::fread(buffer.get(), 1, static_cast<std::size_t>(size), file.get()) != static_cast<std::size_t>(size))
        return HResult::E_Fail;

    // The key is the buffer's address, which the compiler hands back as aParentData and to Close.
    // The stored absolute, normalised path lets a nested include resolve beside this file.
    const void* data = buffer.release();
    myOpenFiles.emplace(data, std::filesystem::absolute(path).lexically_normal());
    *aOutData = data;
    *aOutBytes = static_cast<std::uint32_t>(size);
    return HResult::S_Ok;
}

HRESULT ShaderIncludeHandler::Close(const void* aData)
{
    // Only a buffer still in the map is deleted, so closing an unknown pointer, or closing one
    // twice, frees nothing and still reports success.
    if (myOpenFiles.erase(aData) > 0)
        delete[] static_cast<const char*>(aData);
    return HResult::S_Ok;
}

const std::filesystem::path* ShaderIncludeHandler::FindOpenFile(const void* aData) const
{
    if (aData == nullptr)
        return nullptr;
    const auto found = myOpenFiles.find(aData);
    return found == myOpenFiles.end() ? nullptr : &found->second;
}

const void* ShaderIncludeHandler::FindOpenBuffer(const std::filesystem::path& aPath) const
{
    // A linear scan comparing whole paths, so aPath matches only in the absolute, normalised form
    // Open stores.
    for (const auto& [data, path] : myOpenFiles)
    {
        if (path == aPath)
            return data;
    }
    return nullptr;
}
