#pragma once
// A material file ("M_<name>.json"): pipeline state, shaders, the well-known parameters and the
// textures of its slots. The asset is the material itself.

#include "assets/Asset.h"
#include "graphics/Material.h"

#include <filesystem>
#include <string_view>

struct JsonKeys;

class MaterialAsset final : public Asset, public Material
{
public:
    MaterialAsset();
    ~MaterialAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
    // The member names Load looks up, for the build's check of a file.
    static const JsonKeys& DeclaredKeys();
    // The slots Load gives the engine's default texture when the file has "Textures" but names none
    // for them; a file without "Textures" leaves every slot empty.
    static constexpr std::string_view DefaultedTextureSlots[] = {"AlbedoTexture", "NormalTexture", "MaterialTexture",
                                                                 "EffectsTexture"};

    // The asset's name (the file's stem), which the "Name" in the file repeats.
    using Asset::GetName;
};
