#pragma once
// The GL texture behind a Texture record. Its description is the one CopyTexture compares.

#include "graphics/rhi/RhiObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Bind flags, with the values engine descriptions use.
namespace RhiBind
{
inline constexpr std::uint32_t ShaderResource = 0x8;
inline constexpr std::uint32_t RenderTarget = 0x20;
inline constexpr std::uint32_t DepthStencil = 0x40;
} // namespace RhiBind

enum class RhiTextureDimension : std::uint8_t
{
    Texture1D = 2,
    Texture2D = 3,
    Texture3D = 4,
};

struct RhiTextureDesc
{
    RhiTextureDimension myDimension = RhiTextureDimension::Texture2D;
    std::uint32_t myWidth = 0;  // pixels
    std::uint32_t myHeight = 0; // pixels (1 for 1-D)
    std::uint32_t myDepth = 1;  // pixels (3-D only)
    std::uint32_t myMipLevels = 1;
    std::uint32_t myArraySize = 1; // 6 per cube
    std::uint32_t myFormat = 0;    // DXGI format number
    std::uint32_t myBindFlags = 0;
    bool myIsCube = false;

    bool operator==(const RhiTextureDesc&) const = default;
};

// The bytes of one mip level of one array slice (of a volume: all its depth slices), rows top
// first.
struct RhiSubresourceData
{
    std::vector<std::byte> myBytes;
};

class RhiTexture final : public RhiObject
{
public:
    // someInitialData: empty, or one entry per subresource, slice by slice and mip by mip within
    // each slice.
    RhiTexture(std::string_view aName, const RhiTextureDesc& aDesc,
               std::vector<RhiSubresourceData> someInitialData = {});
    // A view of a texture (render-target, depth-stencil or shader-resource view): in GL the
    // texture itself, under a name of its own; it keeps the texture alive.
    RhiTexture(std::string_view aName, std::shared_ptr<RhiTexture> aViewed);
    ~RhiTexture() override = default;

    const RhiTextureDesc& GetDesc() const { return myDesc; }
    // 0 until made on the GL thread.
    std::uint32_t GetGLName() const { return myViewed ? myViewed->GetGLName() : myGLName; }
    // The texture a view shows; null for a texture.
    const std::shared_ptr<RhiTexture>& GetViewed() const { return myViewed; }
    std::uint32_t GetGLTarget() const;

protected:
    void CreateGL() override;
    void DestroyGL() override;

private:
    RhiTextureDesc myDesc;
    std::shared_ptr<RhiTexture> myViewed;
    std::vector<RhiSubresourceData> myInitialData;
    std::uint32_t myGLName = 0;
};
