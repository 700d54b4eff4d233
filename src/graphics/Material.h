#pragma once
// Everything a draw needs besides geometry: the pipeline state built from its shaders, a 128-byte
// block of shader parameters laid out after the shaders' "MaterialBuffer", and sixteen texture
// slots bound at t0-t15. Made empty and filled by GraphicsEngine::CreateMaterial or
// CreateMaterialInstance; shared by everything that draws with it.

#include "graphics/MaterialParameter.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/rhi/PipelineStateObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class ShaderAsset;
class TextureAsset;

class Material
{
public:
    static constexpr std::size_t ParameterBlockSize = 128; // bytes, the "Material Buffer"
    static constexpr std::size_t TextureSlotCount = 16;

    Material();
    ~Material();
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // By exact name. False, touching no byte, when the material has no such parameter or its
    // type is not T.
    template <typename T>
    bool SetParameter(const std::string& aName, const T& aValue)
    {
        const MaterialParameter* parameter = FindParameter(aName, typeid(T), sizeof(T));
        if (!parameter)
            return false;
        std::memcpy(myParameterBlock.data() + parameter->myOffset, &aValue, sizeof(T));
        return true;
    }
    template <typename T>
    bool GetParameter(const std::string& aName, T& aOutValue) const
    {
        const MaterialParameter* parameter = FindParameter(aName, typeid(T), sizeof(T));
        if (!parameter)
            return false;
        std::memcpy(&aOutValue, myParameterBlock.data() + parameter->myOffset, sizeof(T));
        return true;
    }
    bool HasParameters() const { return !myParameters.empty(); }

    // Slot names compare without regard to ASCII case ("albedotexture" is "AlbedoTexture").
    // Empty when the name is no slot or the slot holds nothing.
    std::shared_ptr<TextureAsset> GetTexture(std::string_view aName) const;
    bool HasTexture(std::string_view aName) const;
    // False, dropping the texture, when the name is no slot.
    bool SetTexture(std::string_view aName, std::shared_ptr<TextureAsset> aTexture);

    const MaterialDesc& GetDesc() const { return myDesc; }
    const std::string& GetName() const { return myDesc.myName; }
    const PipelineStateObject& GetPSO() const { return myPSO; }
    // What the draw uploads as the "Material Buffer" when the material has parameters.
    const std::array<std::uint8_t, ParameterBlockSize>& GetParameterBlock() const { return myParameterBlock; }
    const std::vector<MaterialParameter>& GetParameters() const { return myParameters; }
    // Slot i binds at register ti.
    const std::array<std::shared_ptr<TextureAsset>, TextureSlotCount>& GetTextures() const { return myTextures; }
    // The "MaterialBuffer" register of the shaders; -1 when they have none.
    std::int32_t GetMaterialBufferSlot() const { return myMaterialBufferSlot; }

private:
    friend class GraphicsEngine;

    const MaterialParameter* FindParameter(const std::string& aName, const std::type_info& aType,
                                           std::size_t aSize) const;
    // The slot register of a name, or -1.
    int FindTextureSlot(std::string_view aName) const;

    MaterialDesc myDesc;
    PipelineStateObject myPSO;
    std::array<std::uint8_t, ParameterBlockSize> myParameterBlock{};
    // In "MaterialBuffer" order.
    std::vector<MaterialParameter> myParameters;
    // Exact name -> position in myParameters; the first of a name wins.
    std::unordered_map<std::string, std::size_t> myParameterIndex;
    std::array<std::shared_ptr<TextureAsset>, TextureSlotCount> myTextures;
    // Lower-case texture name -> register (below TextureSlotCount); the first of a name wins.
    std::unordered_map<std::string, unsigned> myTextureSlotIndex;
    // Keep the shaders loaded while the material lives.
    std::shared_ptr<ShaderAsset> myVertexShader;
    std::shared_ptr<ShaderAsset> myPixelShader;
    std::shared_ptr<ShaderAsset> myGeometryShader;
    std::int32_t myMaterialBufferSlot = -1;
};
