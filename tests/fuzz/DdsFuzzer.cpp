// libFuzzer target: any bytes given to the DDS reader end in a texture description or a refusal;
// every subresource it collects lies inside the given bytes. A description the reader accepts
// then goes through the checks the RHI makes before an upload, and one those accept is one GL can
// store: sizes of at least one texel, a mip chain no longer than the size allows, whole cubes,
// a sampled format, and each upload reading exactly the bytes it is given.

#include "assets/DDSFile.h"
#include "graphics/rhi/DDSTextureCheck.h"
#include "graphics/rhi/RhiFormat.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void CheckUpload(const DDS::TextureData& aTexture)
{
    std::string reason;
    if (CheckDDSTexture(aTexture, 16384, reason) != DDS::Ok)
    {
        if (reason.empty())
            std::abort(); // every refusal says why
        return;
    }
    const RhiGLFormat* format = FindGLFormat(aTexture.myFormat);
    const bool volume = aTexture.myDimension == DDS::Dimension::Texture3D;
    if (!format || format->myIsDepth || aTexture.myWidth == 0 || aTexture.myHeight == 0 || aTexture.myDepth == 0)
        std::abort();
    const std::uint32_t largest = std::max({aTexture.myWidth, aTexture.myHeight, volume ? aTexture.myDepth : 1u});
    if (aTexture.myMipCount == 0 || aTexture.myMipCount > static_cast<std::uint32_t>(std::bit_width(largest)))
        std::abort();
    if (aTexture.myIsCube && (aTexture.myArraySize % 6 != 0 || aTexture.myWidth != aTexture.myHeight))
        std::abort();
    if (aTexture.mySubresources.size() != std::size_t(aTexture.myArraySize) * aTexture.myMipCount)
        std::abort();
    for (std::size_t index = 0; index < aTexture.mySubresources.size(); ++index)
    {
        const std::uint32_t level = static_cast<std::uint32_t>(index % aTexture.myMipCount);
        const std::uint32_t depth = volume ? std::max(1u, aTexture.myDepth >> level) : 1u;
        const std::uint64_t given = std::uint64_t(aTexture.mySubresources[index].myByteCount) * depth;
        if (given != GLUploadByteCount(*format, std::max(1u, aTexture.myWidth >> level),
                                       std::max(1u, aTexture.myHeight >> level), depth))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const auto* bytes = reinterpret_cast<const std::byte*>(aData);
    for (std::size_t maxSize : {std::size_t(0), std::size_t(4)})
    {
        DDS::TextureData texture;
        if (DDS::Read(bytes, aSize, maxSize, texture) != DDS::Ok)
            continue;
        // Touch the first and last byte of every subresource (and of each volume slice).
        unsigned sum = 0;
        std::size_t index = 0;
        for (const DDS::Subresource& subresource : texture.mySubresources)
        {
            const std::size_t level = index++ % texture.myMipCount;
            const std::size_t depth = texture.myDimension == DDS::Dimension::Texture3D
                                          ? std::max<std::size_t>(1, texture.myDepth >> level)
                                          : 1;
            const std::size_t size = static_cast<std::size_t>(subresource.myByteCount) * depth;
            if (size == 0)
                continue;
            if (subresource.myData < bytes || subresource.myData + size > bytes + aSize)
                std::abort();
            sum += static_cast<unsigned>(subresource.myData[0]) + static_cast<unsigned>(subresource.myData[size - 1]);
        }
        volatile unsigned sink = sum;
        (void)sink;
        CheckUpload(texture);
    }
    return 0;
}
