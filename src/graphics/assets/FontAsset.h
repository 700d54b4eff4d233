#pragma once
// A font description ("F_<name>.json"): metrics and glyphs in font units, drawn from the one
// debug atlas "T_CascadiaCode".

#include "assets/Asset.h"
#include "graphics/Font.h"

#include <filesystem>
#include <memory>

class FontAsset final : public Asset
{
public:
    FontAsset();
    ~FontAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;

    // Empty until a load succeeds (or a font is handed over).
    std::unique_ptr<Font> myResource;
};
