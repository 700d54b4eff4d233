// libFuzzer target: any bytes given to the DDS reader end in a texture description or a refusal;
// every subresource it collects lies inside the given bytes.

#include "assets/DDSFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
            const std::size_t depth =
                texture.myDimension == DDS::Dimension::Texture3D ? std::max<std::size_t>(1, texture.myDepth >> level) : 1;
            const std::size_t size = static_cast<std::size_t>(subresource.myByteCount) * depth;
            if (size == 0)
                continue;
            if (subresource.myData < bytes || subresource.myData + size > bytes + aSize)
                std::abort();
            sum += static_cast<unsigned>(subresource.myData[0]) + static_cast<unsigned>(subresource.myData[size - 1]);
        }
        volatile unsigned sink = sum;
        (void)sink;
    }
    return 0;
}
