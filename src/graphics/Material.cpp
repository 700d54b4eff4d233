/*
 * Looks up a material's parameters by exact name and type, and its texture slots by case-folded
 * name. Every copy into the parameter block and every slot access is checked first.
 */
#include "graphics/Material.h"

#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/TextureAsset.h"

namespace
{
std::string ToLowerAscii(std::string_view aText)
{
    std::string lower(aText);
    for (char& c : lower)
    {
        // Only A-Z change; every other byte, non-ASCII ones included, passes through unchanged.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}
} // namespace

Material::Material() = default;

Material::~Material()
{
    // Releases the textures, then the shaders, then the pipeline state, before the members
    // themselves are destroyed.
    for (std::shared_ptr<TextureAsset>& texture : myTextures)
        texture.reset();
    myGeometryShader.reset();
    myPixelShader.reset();
    myVertexShader.reset();
    myPSO = PipelineStateObject();
}

const MaterialParameter* Material::FindParameter(const std::string& aName, const std::type_info& aType,
                                                 std::size_t aSize) const
{
    const auto found = myParameterIndex.find(aName);
    if (found == myParameterIndex.end())
        return nullptr;
    // For example, a float at offset 124 with size 4 passes (124 + 4 = 128), while asking for a
    // 16-byte type there fails the size check.
    const MaterialParameter& parameter = myParameters[found->second];
    // Creation keeps every parameter inside the block; the size check keeps a value from
    // reaching past its own parameter.
    if (*parameter.myType != aType || aSize > parameter.mySize || parameter.myOffset + aSize > ParameterBlockSize)
        return nullptr;
    return &parameter;
}

int Material::FindTextureSlot(std::string_view aName) const
{
    const auto found = myTextureSlotIndex.find(ToLowerAscii(aName));
    return found == myTextureSlotIndex.end() ? -1 : static_cast<int>(found->second);
}

std::shared_ptr<TextureAsset> Material::GetTexture(std::string_view aName) const
{
    const int slot = FindTextureSlot(aName);
    // The -1 from FindTextureSlot is caught first, so only registers found in the index reach
    // myTextures.
    return slot < 0 ? nullptr : myTextures[static_cast<std::size_t>(slot)];
}

bool Material::HasTexture(std::string_view aName) const
{
    return FindTextureSlot(aName) >= 0;
}

bool Material::SetTexture(std::string_view aName, std::shared_ptr<TextureAsset> aTexture)
{
    const int slot = FindTextureSlot(aName);
    if (slot < 0)
        return false;
    myTextures[static_cast<std::size_t>(slot)] = std::move(aTexture);
    return true;
}
