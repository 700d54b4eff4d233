/*
 * Loads player tuning values from a json file through the shared settings-field reader.
 */
#include "assets/PlayerSettingsAsset.h"

#include "assets/JsonReader.h"
#include "assets/SettingsFields.h"
#include "foundation/AssetLogCategories.h"

bool PlayerSettingsAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "PSET_");
}

bool PlayerSettingsAsset::Load(const std::filesystem::path& aPath)
{
    // The reader logs why a file cannot be opened or parsed.
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
        return false;

    auto settings = std::make_unique<PlayerSettings>();
    ReadSettingsFields(reader, aPath, LogAssetManager, *settings);
    // The new settings replace the old only after reading; a failed open returns early and keeps
    // any earlier settings.
    myResource = std::move(settings);
    return true;
}
