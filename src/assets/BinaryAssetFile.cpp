#include "assets/BinaryAssetFile.h"

#include "foundation/AssetLogCategories.h"

namespace
{
Logger::LogLevel BuildLogLevel(std::uint8_t aSeverity)
{
    switch (aSeverity)
    {
    case 1:
        return Logger::LogLevel::Log;
    case 2:
        return Logger::LogLevel::Warning;
    case 3:
        return Logger::LogLevel::Error;
    default:
        // Level 0 carries no tag and passes every verbosity.
        return static_cast<Logger::LogLevel>(0);
    }
}
} // namespace

void ReplayBuildLog(const BinaryFileLogEntry& aEntry, const char* aPath)
{
    LogAssets.Log(BuildLogLevel(aEntry.Severity), "{} File: '{}'.", aEntry.Text, aPath ? aPath : "");
}

bool OpenBinaryAssetFile(std::ifstream& aStream, const std::filesystem::path& aPath)
{
    aStream.open(aPath, std::ios::in | std::ios::binary);
    if (!aStream.is_open())
    {
        LogAssetManager.Log(Logger::LogLevel::Error, "Failed to open file '{}'!", aPath.string());
        return false;
    }
    return true;
}

bool ReadBinaryAssetFileHeader(kqserialize::Reader& aReader, const std::filesystem::path& aPath,
                               const ExpectedFileHeader& aExpected)
{
    std::unique_ptr<std::exception> error = std::make_unique<std::exception>();
    FileHeader header;
    if (!kqserialize::TryDeserialize(error, header, aReader))
    {
        LogAssetManager.Log(Logger::LogLevel::Error,
                            "Failed to deserialize FileHeader of file '{}'! All Binary Mesh files should have a header. "
                            "Exception: '{}'.",
                            aPath.string(), error ? error->what() : "");
        return false;
    }
    if (header.Type != aExpected.myType)
    {
        LogAssetManager.Log(Logger::LogLevel::Error,
                            "Header type '{}' of file '{}' did not match {} type '{}'! Did you attempt to load the wrong "
                            "file?",
                            header.Type, aPath.string(), aExpected.myName, aExpected.myType);
        return false;
    }
    if (header.Version != aExpected.myVersion)
    {
        LogAssetManager.Log(Logger::LogLevel::Error,
                            "Header version '{}' of file '{}' did not match {} version '{}'! Did you forget to "
                            "GenerateProject or BuildAssets?",
                            header.Version, aPath.string(), aExpected.myName, aExpected.myVersion);
        return false;
    }
    return true;
}
