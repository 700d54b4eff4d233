#pragma once
// A ".dds" texture ("T_" files), made into a GPU texture by the graphics engine as it loads.

#include "assets/Asset.h"

#include <filesystem>
#include <memory>

class Texture;

class TextureAsset : public Asset
{
public:
    TextureAsset();
    ~TextureAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Each load replaces the texture with a new one, which stays empty when the load fails.
    bool Load(const std::filesystem::path& aPath) override;

    // Null until the first load.
    std::unique_ptr<Texture> myResource;
};
