/*
 * Checks a read DDS texture in a fixed order and returns at the first problem: size against the
 * limit, zero sizes, a GL form of the format, no depth formats, the level count, the cube shape
 * and the image count. Last, it compares each image's byte count with what GLUploadByteCount says
 * its upload reads. anOutReason is cleared first, so it stays empty on Ok.
 */
#include "graphics/rhi/DDSTextureCheck.h"

#include "graphics/rhi/RhiFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace
{
constexpr std::uint32_t MaxVolumeSize = 2048;

std::uint32_t FullChainLength(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aDepth)
{
    // The number of levels down to 1x1x1 is the bit_width of the largest side, so 256 gives 9 and
    // 300 gives 9 too; the 1u keeps an all-zero size at one level.
    return static_cast<std::uint32_t>(std::bit_width(std::max({aWidth, aHeight, aDepth, 1u})));
}
} // namespace

std::uint64_t GLUploadByteCount(const RhiGLFormat& aFormat, std::uint32_t aWidth, std::uint32_t aHeight,
                                std::uint32_t aDepth)
{
    const std::uint64_t depth = aDepth;
    if (aFormat.myIsCompressed)
        return ((std::uint64_t(aWidth) + 3) / 4) * ((std::uint64_t(aHeight) + 3) / 4) * depth * aFormat.myBytes;
    return std::uint64_t(aWidth) * aHeight * depth * aFormat.myBytes;
}

DDS::Result CheckDDSTexture(const DDS::TextureData& aTexture, std::uint32_t aMaxTextureSize, std::string& anOutReason)
{
    anOutReason.clear();
    const bool volume = aTexture.myDimension == DDS::Dimension::Texture3D;
    const std::uint32_t limit = volume ? MaxVolumeSize : aMaxTextureSize;
    if (aTexture.myWidth > limit || aTexture.myHeight > limit || aTexture.myDepth > limit)
    {
        anOutReason = fmt::format("{}x{}x{} is larger than the device's limit of {}", aTexture.myWidth,
                                  aTexture.myHeight, aTexture.myDepth, limit);
        return DDS::NotSupported;
    }
    if (aTexture.myWidth == 0 || aTexture.myHeight == 0 || aTexture.myDepth == 0)
    {
        anOutReason =
            fmt::format("a size of {}x{}x{} has no texels", aTexture.myWidth, aTexture.myHeight, aTexture.myDepth);
        return DDS::InvalidArg;
    }
    const RhiGLFormat* format = FindGLFormat(aTexture.myFormat);
    if (!format)
    {
        anOutReason = fmt::format("DXGI format {} has no GL form", aTexture.myFormat);
        return DDS::NotSupported;
    }
    // Direct3D makes no sampled texture of a depth format either, and GL would read depth-stencil
    // texels at twice the file's size.
    if (format->myIsDepth)
    {
        anOutReason = fmt::format("DXGI format {} is a depth{} format, which a texture cannot be read as",
                                  aTexture.myFormat, format->myHasStencil ? "-stencil" : "");
        return DDS::NotSupported;
    }
    // Only a volume's depth shrinks with its levels, so other textures pass a depth of 1.
    const std::uint32_t chain = FullChainLength(aTexture.myWidth, aTexture.myHeight, volume ? aTexture.myDepth : 1);
    if (aTexture.myMipCount == 0 || aTexture.myMipCount > chain)
    {
        anOutReason = fmt::format("{} mip levels for {}x{}x{}, which has at most {}", aTexture.myMipCount,
                                  aTexture.myWidth, aTexture.myHeight, aTexture.myDepth, chain);
        return DDS::InvalidArg;
    }
    if (aTexture.myIsCube &&
        (aTexture.myArraySize == 0 || aTexture.myArraySize % 6 != 0 || aTexture.myWidth != aTexture.myHeight))
    {
        anOutReason =
            fmt::format("a cube of {} faces of {}x{}", aTexture.myArraySize, aTexture.myWidth, aTexture.myHeight);
        return DDS::InvalidArg;
    }
    if (aTexture.mySubresources.size() != std::uint64_t(aTexture.myArraySize) * aTexture.myMipCount)
    {
        anOutReason = fmt::format("{} images for {} slices of {} levels", aTexture.mySubresources.size(),
                                  aTexture.myArraySize, aTexture.myMipCount);
        return DDS::InvalidData;
    }
    for (std::size_t index = 0; index < aTexture.mySubresources.size(); ++index)
    {
        // Images are stored slice by slice with the levels inner, so index % myMipCount is the
        // level and index / myMipCount the slice; with 3 levels, image 4 is level 1 of slice 1.
        const std::uint32_t level = static_cast<std::uint32_t>(index % aTexture.myMipCount);
        const std::uint32_t width = std::max(1u, aTexture.myWidth >> level);
        const std::uint32_t height = std::max(1u, aTexture.myHeight >> level);
        const std::uint32_t depth = volume ? std::max(1u, aTexture.myDepth >> level) : 1;
        // myByteCount is taken as one depth slice's bytes. An 8x8x8 RGBA8 volume's level 1 is
        // 4x4x4, so 64 bytes times depth 4 must equal the 256 bytes the upload reads.
        const std::uint64_t given = std::uint64_t(aTexture.mySubresources[index].myByteCount) * depth;
        const std::uint64_t read = GLUploadByteCount(*format, width, height, depth);
        if (given != read)
        {
            anOutReason = fmt::format("level {} of slice {} holds {} bytes where its upload reads {}", level,
                                      index / aTexture.myMipCount, given, read);
            return DDS::InvalidData;
        }
    }
    return DDS::Ok;
}
