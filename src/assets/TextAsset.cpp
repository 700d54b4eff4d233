/*
 * Loads any file as text, reading all of its bytes and dropping each carriage return that directly
 * precedes a line feed.
 */
#include "assets/TextAsset.h"

#include "assets/FileContents.h"
#include "foundation/AssetLogCategories.h"

using Logger::LogLevel;

bool TextAsset::ValidatePath(const std::filesystem::path&)
{
    return true;
}

bool TextAsset::Load(const std::filesystem::path& aPath)
{
    std::string bytes;
    switch (FileContents::ReadAll(aPath, bytes))
    {
    case FileContents::ReadResult::OpenFailed:
        LogAssetManager.Log(LogLevel::Error, "Failed to open text-file at '{}'!", aPath.string());
        return false;
    case FileContents::ReadResult::ReadFailed:
        LogAssetManager.Log(LogLevel::Error, "Failed to read text-file at '{}'!", aPath.string());
        return false;
    case FileContents::ReadResult::Ok:
        break;
    }

    // Text mode on the platform the files are written on reads "\r\n" as "\n"; do the same.
    myText.clear();
    myText.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // Only "\r\n" pairs lose their '\r'. For the bytes a, \r, \r, \n, b the result is a, \r,
        // \n, b: a lone '\r' stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        myText.push_back(bytes[i]);
    }
    return true;
}
