/*
 * Loads enemy tuning values from a json file whose name begins with "ESET_". A fresh record is
 * filled by ReadSettingsFields and then replaces the one held.
 */
#include "assets/EnemySettingsAsset.h"

#include "assets/JsonReader.h"
#include "assets/SettingsFields.h"
#include "foundation/AssetLogCategories.h"

using Logger::LogLevel;

bool EnemySettingsAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "ESET_");
}

bool EnemySettingsAsset::Load(const std::filesystem::path& aPath)
{
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogEnemySettingsAsset.Log(LogLevel::Error,
                                  "Failed to Load EnemySettingsAsset at '{}'! Reason: Could not read file.",
                                  aPath.filename().string());
        return false;
    }

    // The new record is stored only after reading, so a file that cannot be opened leaves any
    // earlier data in place.
    auto data = std::make_unique<EnemySettingsData>();
    ReadSettingsFields(reader, aPath, LogEnemySettingsAsset, *data);
    myResource = std::move(data);
    return true;
}
