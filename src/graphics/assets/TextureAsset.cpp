/*
 * Wraps a texture loaded by the GraphicsEngine singleton. Load creates a fresh Texture before
 * asking the engine, so a failure, including there being no engine, leaves an empty texture in
 * myResource and logs a warning.
 */
#include "graphics/assets/TextureAsset.h"

#include "foundation/AssetLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/Texture.h"

TextureAsset::TextureAsset() = default;

TextureAsset::~TextureAsset() = default;

bool TextureAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return aPath.filename().string().size() >= 2 && FileNameStartsWith(aPath, "T_");
}

bool TextureAsset::Load(const std::filesystem::path& aPath)
{
    myResource = std::make_unique<Texture>();
    GraphicsEngine* engine = GraphicsEngine::Get();
    if (!engine || !engine->LoadTexture(aPath, *myResource))
    {
        LogAssetManager.Log(Logger::LogLevel::Warning, "texture asset {} could not be loaded", aPath.string());
        return false;
    }
    return true;
}
