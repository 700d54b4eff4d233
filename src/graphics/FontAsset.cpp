/*
 * Recognises font files by their "F_" name prefix and refuses to load them, logging an error with
 * the path.
 */
#include "graphics/FontAsset.h"

#include "foundation/AssetLogCategories.h"

FontAsset::FontAsset() = default;

FontAsset::~FontAsset() = default;

bool FontAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "F_");
}

bool FontAsset::Load(const std::filesystem::path& aPath)
{
    LogAssetManager.Log(Logger::LogLevel::Error, "Font Asset '{}' was not loaded: this build has no font reader yet.",
                        aPath.generic_string());
    // Returning false leaves myResource as it was.
    return false;
}
