#pragma once
// Reads a json bank ("bankFormat" 1). A bad event, bus or parameter is logged with the bank's
// name and left out; the rest of the bank still loads.

#include "assets/JsonKeys.h"
#include "audio/StudioBankData.h"

#include <filesystem>
#include <string>

namespace Studio
{
class BankReader
{
public:
    static constexpr int SupportedFormat = 1;

    // False (logged) when the file is missing, not json, of another format or not an object.
    static bool ReadFile(const std::filesystem::path& aPath, BankData& aOutBank);
    // The same for bytes already in memory; aName names the bank in messages and the file paths
    // are resolved from aFolder.
    static bool ReadText(const std::string& aText, const std::string& aName, const std::filesystem::path& aFolder,
                         BankData& aOutBank);
    // The member names ReadText looks up, for the build's check of a bank's source.
    static const JsonKeys& DeclaredKeys();
};
} // namespace Studio
