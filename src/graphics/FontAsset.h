#pragma once
// A font read from an "F_" json file: the asset holds its Font. For now only the type that text
// widgets hold: the reader comes with the font asset work. The type is not registered, so requests
// for it find nothing; code and tests that build a Font themselves hand it over in myResource.

#include "assets/Asset.h"
#include "graphics/Font.h"

#include <memory>

class FontAsset : public Asset
{
public:
    FontAsset();
    ~FontAsset() override;

    // The file name begins with "F_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Refuses every file with an Error naming it: there is no font reader in this build yet.
    bool Load(const std::filesystem::path& aPath) override;

    // Empty until a font is loaded or handed over.
    std::unique_ptr<Font> myResource;
};
