/*
 * Accepts any path and loads by parsing the json file only, keeping nothing of its contents.
 */
#include "assets/HealthBarSettingsAsset.h"

#include "assets/JsonReader.h"

bool HealthBarSettingsAsset::ValidatePath(const std::filesystem::path&)
{
    return true;
}

bool HealthBarSettingsAsset::Load(const std::filesystem::path& aPath)
{
    JsonWrapper::Reader reader;
    return reader.OpenFile(aPath); // logs why when it fails
}
