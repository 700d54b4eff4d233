/*
 * Implements the non-template steps of loading binary assets: opening the file, checking its
 * header, replaying the build log into the program's log, and reading a stream's bytes into memory
 * within the byte budget. The header's ReadBinaryAssetFile templates call
 * ReadBinaryAssetFileHeader first, then deserialize the contents, then call ReplayBuildLog for
 * each entry of the contents' Log. LoadBinaryAssetFile opens the file with OpenBinaryAssetFile
 * before all of that. ReadBinaryAssetBytes is separate from that sequence and gives a loader the
 * bytes to parse from memory.
 */
#include "assets/BinaryAssetFile.h"

#include <algorithm>
#include <istream>

#include "foundation/AssetLogCategories.h"

namespace
{
// Severity 1, 2 and 3 map to Log, Warning and Error. Any other value, such as 0 or 7, falls to
// level 0.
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
    // The entry's text comes first. A severity 2 entry "missing UV" for "a.mesh" logs the warning
    // "missing UV File: 'a.mesh'.", and a null path prints as empty quotes.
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

void ReadBinaryAssetBytes(std::istream& aStream, BinaryAssetBytes& outBytes)
{
    // Resetting first means a reused object keeps no span or buffer from an earlier read.
    outBytes = BinaryAssetBytes();
    // Sized in one step when the stream can tell how much is left (no zero fill first).
    const std::istream::pos_type start = aStream.tellg();
    // tellg gives -1 when the stream cannot report a position, and then the one-step path is
    // skipped.
    if (start != std::istream::pos_type(-1) && aStream.seekg(0, std::ios::end))
    {
        const std::istream::pos_type end = aStream.tellg();
        // Seeking back to the start lets the read begin where the caller's stream stood, which
        // need not be offset 0.
        aStream.seekg(start);
        if (end != std::istream::pos_type(-1) && end >= start && aStream)
        {
            const auto left = static_cast<std::uint64_t>(end - start);
            // The size is capped at the budget, so 12 MiB left reads only 10 MiB.
            const auto size = static_cast<std::size_t>(left < BinaryAssetFileMaxSize ? left : BinaryAssetFileMaxSize);
            // One byte is allocated for an empty stream so the buffer is never null.
            outBytes.mySized.reset(new char[size > 0 ? size : 1]);
            aStream.read(outBytes.mySized.get(), static_cast<std::streamsize>(size));
            const auto got = static_cast<std::size_t>(aStream.gcount());
            // The whole file (or budget) in hand: done. A stream that gave less is read on below.
            if (got == size && (got == BinaryAssetFileMaxSize || aStream.peek() == std::char_traits<char>::eof()))
            {
                outBytes.myBytes = {outBytes.mySized.get(), got};
                return;
            }
            // Any bytes that one read gave are kept, moved into myPieces, and the piece loop
            // appends the rest.
            outBytes.myPieces.assign(outBytes.mySized.get(), outBytes.mySized.get() + got);
            outBytes.mySized.reset();
        }
    }
    // Only failbit is cleared, which a failed seek or short read may have set. A badbit stays and
    // stops the loop, and with eofbit set the first read fails and ends it.
    aStream.clear(aStream.rdstate() & ~std::ios::failbit);
    // Otherwise in pieces, until the end or the budget.
    constexpr std::size_t piece = 64 * 1024;
    std::vector<char>& bytes = outBytes.myPieces;
    while (aStream && bytes.size() < BinaryAssetFileMaxSize)
    {
        const std::size_t have = bytes.size();
        const std::size_t want = std::min<std::size_t>(piece, BinaryAssetFileMaxSize - have);
        // The vector grows by the full piece and then shrinks to what arrived. For example, asking
        // for 65536 bytes and getting 1000 leaves it 1000 bytes longer.
        bytes.resize(have + want);
        aStream.read(bytes.data() + have, static_cast<std::streamsize>(want));
        bytes.resize(have + static_cast<std::size_t>(aStream.gcount()));
    }
    // The span points into myPieces, so it is valid only while that vector is left unchanged.
    outBytes.myBytes = {bytes.data(), bytes.size()};
}

bool ReadBinaryAssetFileHeader(kqserialize::Reader& aReader, const std::filesystem::path& aPath,
                               const ExpectedFileHeader& aExpected)
{
    std::unique_ptr<std::exception> error = std::make_unique<std::exception>();
    FileHeader header;
    // When the deserializer leaves error null, the message below prints empty text.
    if (!kqserialize::TryDeserialize(error, header, aReader))
    {
        LogAssetManager.Log(
            Logger::LogLevel::Error,
            "Failed to deserialize FileHeader of file '{}'! All Binary Mesh files should have a header. "
            "Exception: '{}'.",
            aPath.string(), error ? error->what() : "");
        return false;
    }
    // Type is checked before version, so a file of another kind is reported as the wrong kind even
    // when its version differs as well.
    if (header.Type != aExpected.myType)
    {
        LogAssetManager.Log(
            Logger::LogLevel::Error,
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
