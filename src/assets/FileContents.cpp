#include "assets/FileContents.h"

#include <cstdio>
#include <memory>

namespace FileContents
{
ReadResult ReadAll(const std::filesystem::path& aPath, std::string& aOutBytes)
{
    aOutBytes.clear();
    // C streams report read errors (a folder, an I/O failure) through ferror, which iostreams
    // fold into end of file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(aPath.c_str(), "rb"), &std::fclose);
    if (!file)
        return ReadResult::OpenFailed;

    char buffer[64 * 1024];
    for (;;)
    {
        const std::size_t count = std::fread(buffer, 1, sizeof(buffer), file.get());
        aOutBytes.append(buffer, count);
        if (count < sizeof(buffer))
            break;
    }
    if (std::ferror(file.get()))
    {
        aOutBytes.clear();
        return ReadResult::ReadFailed;
    }
    return ReadResult::Ok;
}
} // namespace FileContents
