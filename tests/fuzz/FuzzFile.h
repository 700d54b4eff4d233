#pragma once
// For readers that take a path: the fuzzer's input as a file of the name the reader expects, in a
// folder of the fuzzing process's own.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace Fuzz
{
inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vimo_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Writes the bytes to the folder under aFileName and returns the file's path.
inline std::filesystem::path WriteInput(const std::uint8_t* aData, std::size_t aSize, const char* aFileName)
{
    const std::filesystem::path path = Folder() / aFileName;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    file.close();
    if (!file)
        __builtin_trap();
    return path;
}
} // namespace Fuzz
