/*
 * Loads "CSET_" json files into CameraSettings: ReadSettingsFields fills the fields from the open
 * reader, and a fresh object replaces myResource only once the file has opened.
 */
#include "assets/CameraSettingsAsset.h"

#include "assets/JsonReader.h"
#include "assets/SettingsFields.h"
#include "foundation/AssetLogCategories.h"

bool CameraSettingsAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "CSET_");
}

bool CameraSettingsAsset::Load(const std::filesystem::path& aPath)
{
    // The reader logs why a file cannot be opened or parsed.
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
        return false;

    auto settings = std::make_unique<CameraSettings>();
    ReadSettingsFields(reader, aPath, LogAssetManager, *settings);
    myResource = std::move(settings);
    return true;
}
