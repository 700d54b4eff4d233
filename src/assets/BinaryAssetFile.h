#pragma once
// What every binary asset file shares: the header (kind and format version), the build log at the
// start of each contents record, and the loading steps that check both.
//
// A loader reads its file with LoadBinaryAssetFile and then builds its resource from the contents:
//
//   BinaryLevelFileContents contents;
//   if (!LoadBinaryAssetFile(aPath, BinaryLevelFileHeader, contents, [](const std::string& aPath, const char* aWhat) {
//           LogAssetManager.Log(Logger::LogLevel::Error, "Failed to deserialize ... '{}'! Exception: '{}'.", aPath, aWhat);
//       }))
//       return false;

#include "assets/KqSerialize.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct FileHeader
{
    std::string Type;
    std::string Version;

    KQSERIALIZE_FIELDS(FileHeader, KQ_FIELD(Type), KQ_FIELD(Version))
};

// One line of the build step's log. Severity 1 log, 2 warning, 3 error; other values are kept.
struct BinaryFileLogEntry
{
    std::uint8_t Severity = 0;
    std::string Text;

    KQSERIALIZE_FIELDS(BinaryFileLogEntry, KQ_FIELD(Severity), KQ_FIELD(Text))
};

// The header a loader accepts; myName is how error messages refer to it.
struct ExpectedFileHeader
{
    const char* myName;
    const char* myType;
    const char* myVersion;
};

inline constexpr ExpectedFileHeader BinaryLevelFileHeader{"BinaryLevelFileHeader", "LEVEL", "0.6.0"};
inline constexpr ExpectedFileHeader BinaryNavMeshFileHeader{"BinaryNavMeshFileHeader", "NAVMESH", "0.1.3"};
inline constexpr ExpectedFileHeader BinaryMeshFileHeader{"BinaryMeshFileHeader", "MESH", "0.4.1"};
inline constexpr ExpectedFileHeader BinaryAnimationFileHeader{"BinaryAnimationFileHeader", "ANIM", "0.1.0"};

// Byte budget of one binary asset file, header included (10 MiB).
inline constexpr std::uint64_t BinaryAssetFileMaxSize = 0xA00000;

// Writes one build-log entry into the program's log ("Assets" category) at the level its severity
// names; an unknown severity is written untagged and whatever the verbosity.
void ReplayBuildLog(const BinaryFileLogEntry& aEntry, const char* aPath);

// Opens aPath for binary reading; logs and returns false when it cannot.
bool OpenBinaryAssetFile(std::ifstream& aStream, const std::filesystem::path& aPath);

// Reads the header and refuses a file of another kind or format version (one error line each).
bool ReadBinaryAssetFileHeader(kqserialize::Reader& aReader, const std::filesystem::path& aPath,
                               const ExpectedFileHeader& aExpected);

// Header, contents and build-log replay from a reader at the file's start (its budget is set
// here). aLogContentsError(pathText, what) logs the loader's own message when the contents record
// cannot be read. outContents must be empty.
template <typename Contents, typename ContentsErrorLogger>
bool ReadBinaryAssetFile(kqserialize::Reader& aReader, const std::filesystem::path& aPath,
                         const ExpectedFileHeader& aExpected, Contents& outContents,
                         ContentsErrorLogger&& aLogContentsError)
{
    kqserialize::Reader& reader = aReader;
    reader.MaxSize = BinaryAssetFileMaxSize;
    if (!ReadBinaryAssetFileHeader(reader, aPath, aExpected))
        return false;

    std::unique_ptr<std::exception> error = std::make_unique<std::exception>();
    if (!kqserialize::TryDeserialize(error, outContents, reader))
    {
        aLogContentsError(aPath.string(), error ? error->what() : "");
        return false;
    }

    const std::string pathText = aPath.string();
    for (const BinaryFileLogEntry& entry : outContents.Log)
        ReplayBuildLog(entry, pathText.c_str());
    return true;
}

// The same from an open stream.
template <typename Contents, typename ContentsErrorLogger>
bool ReadBinaryAssetFile(std::istream& aStream, const std::filesystem::path& aPath, const ExpectedFileHeader& aExpected,
                         Contents& outContents, ContentsErrorLogger&& aLogContentsError)
{
    kqserialize::StreamReader reader(aStream);
    return ReadBinaryAssetFile(reader, aPath, aExpected, outContents, aLogContentsError);
}

// The bytes a loader parses from memory: the stream's bytes up to the budget (no read may pass it,
// so what lies beyond is never needed). A stream that breaks early gives the bytes before the
// break, which the typed readers then report as a short read, as they would on the stream.
struct BinaryAssetBytes
{
    std::unique_ptr<char[]> mySized; // filled in one read when the stream tells its size
    std::vector<char> myPieces;      // else gathered piece by piece
    std::span<const char> myBytes;
};
void ReadBinaryAssetBytes(std::istream& aStream, BinaryAssetBytes& outBytes);

// The whole loading protocol on a file.
template <typename Contents, typename ContentsErrorLogger>
bool LoadBinaryAssetFile(const std::filesystem::path& aPath, const ExpectedFileHeader& aExpected, Contents& outContents,
                         ContentsErrorLogger&& aLogContentsError)
{
    std::ifstream stream;
    if (!OpenBinaryAssetFile(stream, aPath))
        return false;
    return ReadBinaryAssetFile(stream, aPath, aExpected, outContents, aLogContentsError);
}

// Content tools: the header of a file of the given kind.
inline FileHeader MakeFileHeader(const ExpectedFileHeader& aKind)
{
    return FileHeader{aKind.myType, aKind.myVersion};
}
