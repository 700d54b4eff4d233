#pragma once
// An 8-bit RGBA picture, row 0 at the top: what a texture reads back as and what PNG files hold.
// Frame-pass goldens and tools compare and store pictures through it.

#include <cstdint>
#include <filesystem>
#include <vector>

class RHI;
class Texture;

class PixelImage
{
public:
    PixelImage() = default;
    PixelImage(std::uint32_t aWidth, std::uint32_t aHeight);

    // GL thread: mip 0 (slice 0) of the texture, converted to 8-bit RGBA. Queued GL work is done
    // first. False with an error line when the texture has no GL object or is compressed.
    bool ReadBack(RHI& anRhi, const Texture& aTexture);
    // ReadBack of a back buffer as a window shows it: its colours, every pixel opaque. Alpha
    // blending leaves the drawn alpha in the back buffer (0 under a clear texel of a sprite), which
    // a window never shows; a picture file keeping it would show those pixels as holes.
    bool ReadBackAsShown(RHI& anRhi, const Texture& aBackBuffer);

    // GL thread: mip 0 (slice 0) as floats, four a texel (RGBA; a depth texture's depth in all
    // four), rows top first, unclamped: what a float target holds beyond 0..1. False with an
    // error line as ReadBack.
    static bool ReadBackFloats(RHI& anRhi, const Texture& aTexture, std::vector<float>& anOutTexels,
                               std::uint32_t& anOutWidth, std::uint32_t& anOutHeight);

    // False with an error line naming the file when it cannot be written or read.
    bool WritePng(const std::filesystem::path& aPath) const;
    bool ReadPng(const std::filesystem::path& aPath);

    std::uint32_t GetWidth() const { return myWidth; }
    std::uint32_t GetHeight() const { return myHeight; }
    const std::vector<std::uint8_t>& GetPixels() const { return myPixels; }
    std::vector<std::uint8_t>& GetPixels() { return myPixels; }

    // The RGBA of one pixel as 0xRRGGBBAA.
    std::uint32_t GetPixel(std::uint32_t anX, std::uint32_t aY) const;
    void SetPixel(std::uint32_t anX, std::uint32_t aY, std::uint32_t aRgba);

private:
    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    std::vector<std::uint8_t> myPixels; // 4 bytes per pixel, rows top first
};
