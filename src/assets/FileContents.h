#pragma once
// Reads a whole file into memory and tells an open failure from a read failure, so a loader never
// takes a file cut short by an I/O error for a complete one.

#include <filesystem>
#include <string>
#include <system_error>

namespace FileContents
{
enum class ReadResult
{
    Ok,
    OpenFailed,
    ReadFailed,
};

// Replaces aOutBytes with the file's bytes; on failure aOutBytes is empty.
ReadResult ReadAll(const std::filesystem::path& aPath, std::string& aOutBytes);
// The same, with the system's reason for a failure in aWhy (cleared on success).
ReadResult ReadAll(const std::filesystem::path& aPath, std::string& aOutBytes, std::error_code& aWhy);
} // namespace FileContents
