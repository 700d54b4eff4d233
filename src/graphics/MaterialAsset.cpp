/*
 * Accepts asset paths whose file name starts with "M_", but turns every load down with a logged
 * error, so no material is ever loaded.
 */
#include "graphics/MaterialAsset.h"

#include "foundation/AssetLogCategories.h"

MaterialAsset::~MaterialAsset() = default;

bool MaterialAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "M_");
}

bool MaterialAsset::Load(const std::filesystem::path& aPath)
{
    LogAssetManager.Log(Logger::LogLevel::Error, "Material Asset '{}' was not loaded: this build has no material reader yet.",
                        aPath.generic_string());
    return false;
}
