/*
 * Reads a file in 64 KiB chunks through a C stream, so a read error shows through ferror and
 * empties the output rather than leaving a cut-short file. The two-argument form forwards to the
 * three-argument one and drops the reason.
 */
#include "assets/FileContents.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace FileContents
{
ReadResult ReadAll(const std::filesystem::path& aPath, std::string& aOutBytes)
{
    std::error_code why;
    return ReadAll(aPath, aOutBytes, why);
}

ReadResult ReadAll(const std::filesystem::path& aPath, std::string& aOutBytes, std::error_code& aWhy)
{
    aOutBytes.clear();
    aWhy.clear();
    // C streams report read errors (a folder, an I/O failure) through ferror, which iostreams
    // fold into end of file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(aPath.c_str(), "rb"), &std::fclose);
    if (!file)
    {
        aWhy.assign(errno, std::generic_category());
        return ReadResult::OpenFailed;
    }

    char buffer[64 * 1024];
    for (;;)
    {
        const std::size_t count = std::fread(buffer, 1, sizeof(buffer), file.get());
        // A short count means either end of file or an error; only ferror tells the two apart.
        if (count < sizeof(buffer) && std::ferror(file.get()))
        {
            aWhy.assign(errno, std::generic_category());
            aOutBytes.clear();
            return ReadResult::ReadFailed;
        }
        aOutBytes.append(buffer, count);
        if (count < sizeof(buffer))
            return ReadResult::Ok;
    }
}
} // namespace FileContents
