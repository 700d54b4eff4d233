/*
 * Builds a darker copy of a sky texture by reading its ".dds" file into memory again, scaling the
 * first three bytes of every 4-byte texel in each subresource, and handing the edited bytes to the
 * RHI as a new texture. The subresource pointers that DDS::Read fills point into that same byte
 * buffer, so edits made through their offsets land in the data uploaded afterwards. The source
 * asset itself is left unchanged.
 */
#include "DimmedSky.h"

#include "assets/DDSFile.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace ToolSupport
{
std::shared_ptr<TextureAsset> DimmedSky(GraphicsEngine& anEngine, const TextureAsset& aSky, float aScale)
{
    std::ifstream in(aSky.GetPath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // DDS::Read reports subresources as pointers from this start, so their distance from it
    // indexes the mutable buffer.
    const auto* start = reinterpret_cast<const std::byte*>(bytes.data());
    DDS::TextureData data;
    constexpr std::uint32_t rgba8 = 28;
    constexpr std::uint32_t bgra8 = 87;
    if (!anEngine.GetRHI() || DDS::Read(start, bytes.size(), 0, data) != DDS::Ok ||
        (data.myFormat != rgba8 && data.myFormat != bgra8))
        return nullptr;
    // Alpha is the fourth byte of a texel in both formats.
    for (const DDS::Subresource& subresource : data.mySubresources)
    {
        // A trailing run shorter than four bytes fails the loop test and is left as read.
        const auto offset = static_cast<std::size_t>(subresource.myData - start);
        for (std::size_t texel = 0; texel + 4 <= subresource.myByteCount; texel += 4)
        {
            for (std::size_t channel = 0; channel < 3; ++channel)
            {
                char& value = bytes[offset + texel + channel];
                // Rounds to nearest: a byte of 200 at scale 0.3 gives 60.5, truncated to 60.
                value = static_cast<char>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(value) * aScale + 0.5f));
            }
        }
    }
    auto sky = std::make_shared<TextureAsset>();
    sky->myName = aSky.GetName() + "_Dimmed";
    sky->myPath = aSky.GetPath();
    sky->myResource = std::make_unique<Texture>();
    // The upload takes the whole edited file, header included.
    if (!anEngine.GetRHI()->CreateTextureFromDDS(sky->myName, bytes.data(), bytes.size(), sky->myResource.get()))
        return nullptr;
    return sky;
}
} // namespace ToolSupport
