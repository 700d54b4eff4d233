/*
 * Holds the size, viewport and per-channel texture objects of the geometry buffer. Copies of a
 * GBuffer or of a channel share the same RHI textures through shared_ptr, so those objects live
 * until the last copy lets go.
 */
#pragma once
// The deferred renderer's geometry buffer: six render targets of one size, drawn together and
// read together.

#include "graphics/rhi/Viewport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class RhiTexture;

struct GBufferChannel
{
    GBufferChannel() = default;
    GBufferChannel(const GBufferChannel&) = default;
    GBufferChannel& operator=(const GBufferChannel&) = default;
    // Releases the two views before the texture.
    ~GBufferChannel()
    {
        myShaderResourceView.reset();
        myRenderTargetView.reset();
        myTexture.reset();
    }

    std::shared_ptr<RhiTexture> myTexture;
    std::shared_ptr<RhiTexture> myRenderTargetView;
    std::shared_ptr<RhiTexture> myShaderResourceView;
};

class GBuffer
{
public:
    static constexpr std::size_t ChannelCount = 6;

    GBuffer() = default;
    GBuffer(const GBuffer&) = default;
    GBuffer& operator=(const GBuffer&) = default;
    ~GBuffer()
    {
        myName.clear();
        // Channels are released from the last to the first, after the name.
        for (std::size_t i = ChannelCount; i-- > 0;)
            myChannels[i] = GBufferChannel();
    }

    std::uint32_t myWidth = 0;  // pixels
    std::uint32_t myHeight = 0; // pixels
    std::uint32_t myReserved = 0;
    Viewport myViewport;
    std::array<GBufferChannel, ChannelCount> myChannels;
    std::string myName;
};
