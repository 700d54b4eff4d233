/*
 * Parses and writes DDS texture files in memory. Read checks the magic, the 124-byte header and
 * the optional DX10 extension, finds a DXGI format number and applies size limits. Collect then
 * walks every array slice and mip level, sizes each with ComputeSurfaceSize and records pointers
 * into the caller's buffer, which must outlive the result. Write works the other way: it sums the
 * same per-level sizes to check the pixel buffer, then lays out a classic or DX10 header followed
 * by the pixels.
 */
#include "assets/DDSFile.h"

#include <algorithm>
#include <cstring>

namespace DDS
{
namespace
{
// These are the limits Read enforces: more mip levels, a larger array or a longer edge than these
// gives NotSupported. Write applies the mip limit too.
constexpr std::uint32_t MaxMipLevels = 15;
constexpr std::uint32_t MaxArraySize = 2048;
constexpr std::uint32_t Max1DSize = 16384;
constexpr std::uint32_t Max2DSize = 16384;
constexpr std::uint32_t Max3DSize = 2048;

// True only when all four channel masks equal the given ones exactly, so a format with an
// unexpected alpha mask matches nothing.
bool IsMask(const PixelFormat& aFormat, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return aFormat.myRBitMask == r && aFormat.myGBitMask == g && aFormat.myBBitMask == b && aFormat.myABitMask == a;
}

// Each slice walks its levels from the full size, halving every edge with a floor of 1. A level
// that exceeds aMaxSize on any edge is passed over, but its bytes still advance the position.
// Example: 256x256 with 9 levels and aMaxSize 64 skips 256 and 128 and keeps 64 down to 1, so
// myWidth is 64 and myMipCount is 7.
Result Collect(const std::byte* someData, std::size_t aDataSize, std::size_t aMaxSize, TextureData& aTexture,
               std::uint32_t aFullWidth, std::uint32_t aFullHeight, std::uint32_t aFullDepth, std::uint32_t aMipCount)
{
    aTexture.mySubresources.clear();
    aTexture.mySkippedMips = 0;
    aTexture.myWidth = aTexture.myHeight = aTexture.myDepth = 0;
    const std::byte* position = someData;
    const std::byte* end = someData + aDataSize;
    for (std::uint32_t element = 0; element < aTexture.myArraySize; ++element)
    {
        std::uint64_t width = aFullWidth;
        std::uint64_t height = aFullHeight;
        std::uint64_t depth = aFullDepth;
        for (std::uint32_t level = 0; level < aMipCount; ++level)
        {
            std::uint64_t byteCount = 0;
            std::uint64_t rowBytes = 0;
            std::uint64_t rows = 0;
            const Result result = ComputeSurfaceSize(width, height, aTexture.myFormat, byteCount, rowBytes, rows);
            if (result != Ok)
                return result;
            // Subresource stores both values in 32 bits, so larger levels are refused rather than
            // truncated.
            if (byteCount > 0xFFFFFFFFu || rowBytes > 0xFFFFFFFFu)
                return ArithmeticOverflow;
            // With a single level nothing is skipped, even when it exceeds aMaxSize.
            const bool used =
                aMipCount <= 1 || aMaxSize == 0 || (width <= aMaxSize && height <= aMaxSize && depth <= aMaxSize);
            if (used)
            {
                // Levels shrink, so the first level kept is the largest and gives the reported
                // size.
                if (aTexture.myWidth == 0)
                {
                    aTexture.myWidth = static_cast<std::uint32_t>(width);
                    aTexture.myHeight = static_cast<std::uint32_t>(height);
                    aTexture.myDepth = static_cast<std::uint32_t>(depth);
                }
                aTexture.mySubresources.push_back(
                    {position, static_cast<std::uint32_t>(rowBytes), static_cast<std::uint32_t>(byteCount)});
            }
            else if (element == 0)
            {
                // Counted on the first slice only, so mySkippedMips is a per-slice count and every
                // slice skips the same levels.
                ++aTexture.mySkippedMips;
            }
            // Checked against the bytes left, so the sum cannot wrap. A volume of depth 0 still
            // needs its record's bytes inside the file: the record describes one slice.
            const std::uint64_t levelBytes = byteCount * depth;
            if (std::max<std::uint64_t>(levelBytes, byteCount) > static_cast<std::uint64_t>(end - position))
                return HandleEof;
            position += levelBytes;
            width = std::max<std::uint64_t>(1, width / 2);
            height = std::max<std::uint64_t>(1, height / 2);
            depth = std::max<std::uint64_t>(1, depth / 2);
        }
    }
    // This happens when every level is too big, for example a 1024x1024 texture with 2 levels and
    // aMaxSize 64.
    if (aTexture.mySubresources.empty())
        return Fail;
    aTexture.myMipCount = aMipCount - aTexture.mySkippedMips;
    return Ok;
}
} // namespace

// Bits per pixel of a DXGI format number, found by range; 0 means unknown, and Read and
// ComputeSurfaceSize treat that as unsupported. The 4 and 8 groups include the ranges
// ComputeSurfaceSize sizes as 8- and 16-byte 4x4 blocks, which average 4 and 8 bits per pixel.
std::uint32_t FormatBitsPerPixel(std::uint32_t f)
{
    if (f >= 1 && f <= 4)
        return 128;
    if (f >= 5 && f <= 8)
        return 96;
    if ((f >= 9 && f <= 22) || f == 102 || f == 108 || f == 109)
        return 64;
    if ((f >= 23 && f <= 47) || (f >= 67 && f <= 69) || (f >= 87 && f <= 93) || f == 100 || f == 101 || f == 107)
        return 32;
    if (f == 104 || f == 105)
        return 24;
    if ((f >= 48 && f <= 59) || f == 85 || f == 86 || f == 114 || f == 115)
        return 16;
    if (f == 103 || f == 106 || f == 110)
        return 12;
    if ((f >= 60 && f <= 65) || (f >= 73 && f <= 78) || (f >= 82 && f <= 84) || (f >= 94 && f <= 99) ||
        (f >= 111 && f <= 113))
        return 8;
    if ((f >= 70 && f <= 72) || (f >= 79 && f <= 81))
        return 4;
    if (f == 66)
        return 1;
    return 0;
}

// Maps a classic pixel format to a DXGI number, or to 0 when nothing matches. Flags are tried in
// the order RGB, luminance, alpha, bump, then four-character code, and the first flag present
// decides, so a format that carries the RGB flag is never read by its code.
std::uint32_t PixelFormatToDXGI(const PixelFormat& p)
{
    if (p.myFlags & RgbFlag)
    {
        switch (p.myRGBBitCount)
        {
        case 32:
            if (IsMask(p, 0xFF, 0xFF00, 0xFF0000, 0xFF000000))
                return 28; // R8G8B8A8_UNORM
            if (IsMask(p, 0xFF0000, 0xFF00, 0xFF, 0xFF000000))
                return 87; // B8G8R8A8_UNORM
            if (IsMask(p, 0xFF0000, 0xFF00, 0xFF, 0))
                return 88; // B8G8R8X8_UNORM
            if (IsMask(p, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000))
                return 24; // R10G10B10A2_UNORM
            if (IsMask(p, 0xFFFF, 0xFFFF0000, 0, 0))
                return 35; // R16G16_UNORM
            if (IsMask(p, 0xFFFFFFFF, 0, 0, 0))
                return 41; // R32_FLOAT
            return 0;
        case 16:
            if (IsMask(p, 0x7C00, 0x3E0, 0x1F, 0x8000))
                return 86; // B5G5R5A1_UNORM
            if (IsMask(p, 0xF800, 0x7E0, 0x1F, 0))
                return 85; // B5G6R5_UNORM
            if (IsMask(p, 0xF00, 0xF0, 0xF, 0xF000))
                return 115; // B4G4R4A4_UNORM
            if (IsMask(p, 0xFF, 0, 0, 0xFF00))
                return 49; // R8G8_UNORM
            if (IsMask(p, 0xFFFF, 0, 0, 0))
                return 56; // R16_UNORM
            return 0;
        case 8:
            return IsMask(p, 0xFF, 0, 0, 0) ? 61 : 0; // R8_UNORM
        default:
            return 0;
        }
    }
    if (p.myFlags & LuminanceFlag)
    {
        if (p.myRGBBitCount == 8)
        {
            if (IsMask(p, 0xFF, 0, 0, 0))
                return 61;
            if (IsMask(p, 0xFF, 0, 0, 0xFF00))
                return 49;
        }
        if (p.myRGBBitCount == 16)
        {
            if (IsMask(p, 0xFFFF, 0, 0, 0))
                return 56;
            if (IsMask(p, 0xFF, 0, 0, 0xFF00))
                return 49;
        }
        return 0;
    }
    if (p.myFlags & AlphaFlag)
        return p.myRGBBitCount == 8 ? 65 : 0; // A8_UNORM
    if (p.myFlags & BumpFlag)
    {
        if (p.myRGBBitCount == 16 && IsMask(p, 0xFF, 0xFF00, 0, 0))
            return 51; // R8G8_SNORM
        if (p.myRGBBitCount == 32 && IsMask(p, 0xFF, 0xFF00, 0xFF0000, 0xFF000000))
            return 31; // R8G8B8A8_SNORM
        if (p.myRGBBitCount == 32 && IsMask(p, 0xFFFF, 0xFFFF0000, 0, 0))
            return 37; // R16G16_SNORM
        return 0;
    }
    if (p.myFlags & FourCCFlag)
    {
        // Besides four-character codes, small bare numbers in the code field are matched as they
        // stand. DXT2 and DXT4 share their results with DXT3 and DXT5, and ReadAlphaMode reports 2
        // for them.
        switch (p.myFourCC)
        {
        case FourCC('D', 'X', 'T', '1'):
            return 71;
        case FourCC('D', 'X', 'T', '2'):
        case FourCC('D', 'X', 'T', '3'):
            return 74;
        case FourCC('D', 'X', 'T', '4'):
        case FourCC('D', 'X', 'T', '5'):
            return 77;
        case FourCC('A', 'T', 'I', '1'):
        case FourCC('B', 'C', '4', 'U'):
            return 80;
        case FourCC('B', 'C', '4', 'S'):
            return 81;
        case FourCC('A', 'T', 'I', '2'):
        case FourCC('B', 'C', '5', 'U'):
            return 83;
        case FourCC('B', 'C', '5', 'S'):
            return 84;
        case FourCC('R', 'G', 'B', 'G'):
            return 68;
        case FourCC('G', 'R', 'G', 'B'):
            return 69;
        case FourCC('Y', 'U', 'Y', '2'):
            return 107;
        case 36:
            return 11;
        case 110:
            return 13;
        case 111:
            return 54;
        case 112:
            return 34;
        case 113:
            return 10;
        case 114:
            return 41;
        case 115:
            return 16;
        case 116:
            return 2;
        default:
            return 0;
        }
    }
    return 0;
}

// Gives the bytes per row, the row count and the total bytes of one 2-D surface of w by h pixels.
// The outputs are zeroed first, so they read 0 after any error return.
Result ComputeSurfaceSize(std::uint64_t w, std::uint64_t h, std::uint32_t f, std::uint64_t& anOutByteCount,
                          std::uint64_t& anOutRowBytes, std::uint64_t& anOutRowCount)
{
    anOutByteCount = anOutRowBytes = anOutRowCount = 0;
    std::uint64_t rowBytes = 0;
    std::uint64_t rows = 0;
    std::uint64_t bytes = 0;
    const bool bc8 = (f >= 70 && f <= 72) || (f >= 79 && f <= 81);
    const bool bc16 = (f >= 73 && f <= 78) || (f >= 82 && f <= 84) || (f >= 94 && f <= 99);
    // Each 4x4 block takes 8 or 16 bytes, and partial blocks round up. Example: 10x6 with 8-byte
    // blocks gives 3 blocks across, 24 row bytes, 2 rows and 48 bytes.
    if (bc8 || bc16)
    {
        rowBytes = w > 0 ? std::max<std::uint64_t>(1, (w + 3) / 4) * (bc8 ? 8 : 16) : 0;
        rows = h > 0 ? std::max<std::uint64_t>(1, (h + 3) / 4) : 0;
        bytes = rowBytes * rows;
    }
    else if (f == 68 || f == 69 || f == 107 || f == 108 || f == 109)
    {
        // Two pixels share one 4- or 8-byte unit, so an odd width rounds up: width 5 gives 3
        // units.
        rowBytes = ((w + 1) / 2) * (f >= 108 ? 8 : 4);
        rows = h;
        bytes = rowBytes * h;
    }
    else if (f == 110)
    {
        // Row bytes round up to a multiple of 4, and there are twice as many rows as the surface
        // is pixels tall.
        rowBytes = ((w + 3) / 4) * 4;
        rows = h * 2;
        bytes = rowBytes * rows;
    }
    else if (f == 103 || f == 106 || f == 130 || f == 104 || f == 105)
    {
        // Rows are the height plus half again, and the height must be even except for 130.
        // Example: 4x4 as 103 gives 4 row bytes, 6 rows and 16 + 8 = 24 bytes.
        if (f != 130 && (h % 2) != 0)
            return InvalidArg;
        rowBytes = ((w + 1) / 2) * ((f == 104 || f == 105) ? 4 : 2);
        rows = h + (h + 1) / 2;
        bytes = rowBytes * h + (rowBytes * h) / 2;
    }
    else
    {
        const std::uint32_t bits = FormatBitsPerPixel(f);
        if (f == 0 || bits == 0)
            return InvalidArg;
        // Bits round up to whole bytes per row: 3 pixels at 4 bits give (12 + 7) / 8 = 2 bytes.
        rowBytes = (w * bits + 7) / 8;
        rows = h;
        bytes = rowBytes * h;
    }
    anOutByteCount = bytes;
    anOutRowBytes = rowBytes;
    anOutRowCount = rows;
    return Ok;
}

// Only formats with a four-character code carry an alpha mode. With the DX10 extension, the low
// three bits of myMiscFlags2 are used, and the values 0 and 5 to 7 read as 0.
std::uint32_t ReadAlphaMode(const Header& aHeader, const HeaderDX10* anExtension)
{
    if (!(aHeader.myPixelFormat.myFlags & FourCCFlag))
        return 0;
    if (aHeader.myPixelFormat.myFourCC == FourCC('D', 'X', '1', '0'))
    {
        const std::uint32_t mode = anExtension ? (anExtension->myMiscFlags2 & 0x7) : 0;
        return mode >= 1 && mode <= 4 ? mode : 0;
    }
    if (aHeader.myPixelFormat.myFourCC == FourCC('D', 'X', 'T', '2') ||
        aHeader.myPixelFormat.myFourCC == FourCC('D', 'X', 'T', '4'))
        return 2;
    return 0;
}

// Resets the output, validates the headers, fills in the texture description and hands the pixel
// bytes to Collect.
Result Read(const std::byte* someBytes, std::size_t aByteCount, std::size_t aMaxSize, TextureData& anOutTexture)
{
    anOutTexture = TextureData();
    if (!someBytes)
        return InvalidArg;
    // The magic and the 124-byte header must fit, and inputs larger than 0xFFFFFFFF bytes are
    // refused.
    if (aByteCount < 4 + sizeof(Header) || aByteCount > 0xFFFFFFFFu)
        return Fail;
    std::uint32_t magic = 0;
    // memcpy copies the headers out, so the input needs no particular alignment.
    std::memcpy(&magic, someBytes, 4);
    Header header;
    std::memcpy(&header, someBytes + 4, sizeof(Header));
    if (magic != Magic || header.mySize != sizeof(Header) || header.myPixelFormat.mySize != sizeof(PixelFormat))
        return Fail;
    // The extension is present only when the four-character-code flag is set and the code is DX10.
    // It then sits right after the header and moves the pixel offset on by 20 bytes.
    const bool hasDX10 =
        (header.myPixelFormat.myFlags & FourCCFlag) && header.myPixelFormat.myFourCC == FourCC('D', 'X', '1', '0');
    HeaderDX10 extension;
    std::size_t offset = 4 + sizeof(Header);
    if (hasDX10)
    {
        if (aByteCount < offset + sizeof(HeaderDX10))
            return Fail;
        std::memcpy(&extension, someBytes + offset, sizeof(HeaderDX10));
        offset += sizeof(HeaderDX10);
    }

    TextureData& texture = anOutTexture;
    std::uint32_t width = header.myWidth;
    std::uint32_t height = header.myHeight;
    std::uint32_t depth = header.myDepth;
    // A mip count of 0 in the header means one level.
    const std::uint32_t mipCount = header.myMipMapCount == 0 ? 1 : header.myMipMapCount;
    texture.myArraySize = 1;
    if (hasDX10)
    {
        texture.myArraySize = extension.myArraySize;
        if (texture.myArraySize == 0)
            return InvalidData;
        const std::uint32_t f = extension.myDxgiFormat;
        texture.myFormat = f;
        bool supported = true;
        // Formats 103 to 106 must be 2-D with an even width and height, 107 to 109 and 130 need an
        // even width, 110 needs a width divisible by 4, and 111 to 114 are refused. Every other
        // format needs a known bit count.
        if (f >= 103 && f <= 106)
            supported = extension.myResourceDimension == 3 && width % 2 == 0 && height % 2 == 0;
        else if ((f >= 107 && f <= 109) || f == 130)
            supported = width % 2 == 0;
        else if (f == 110)
            supported = width % 4 == 0;
        else if (f >= 111 && f <= 114)
            supported = false;
        else
            supported = FormatBitsPerPixel(f) != 0;
        if (!supported)
            return NotSupported;
        switch (extension.myResourceDimension)
        {
        case 2:
            // A 1-D texture may state a height only if that height is 1; height and depth are then
            // forced to 1.
            if ((header.myFlags & HeightFlag) && height != 1)
                return InvalidData;
            height = depth = 1;
            texture.myDimension = Dimension::Texture1D;
            break;
        case 3:
            if (extension.myMiscFlag & CubeMiscFlag)
            {
                // The extension counts cubes, and each cube's six faces become array slices, so 2
                // cubes give 12. The guard keeps the product within 32 bits.
                if (texture.myArraySize > 0xFFFFFFFFu / 6)
                    return ArithmeticOverflow;
                texture.myArraySize *= 6;
                texture.myIsCube = true;
            }
            depth = 1;
            texture.myDimension = Dimension::Texture2D;
            break;
        case 4:
            // A volume needs the header's volume flag and cannot be an array.
            if (!(header.myFlags & VolumeFlag))
                return InvalidData;
            if (texture.myArraySize > 1)
                return NotSupported;
            texture.myDimension = Dimension::Texture3D;
            break;
        default:
            return NotSupported;
        }
    }
    else
    {
        // In classic files the pixel-format record decides the format and the volume flag decides
        // the dimension. A cube map must list all six faces, and it then becomes a 6-slice array.
        texture.myFormat = PixelFormatToDXGI(header.myPixelFormat);
        if (texture.myFormat == 0)
            return NotSupported;
        if (header.myFlags & VolumeFlag)
        {
            texture.myDimension = Dimension::Texture3D;
        }
        else
        {
            texture.myDimension = Dimension::Texture2D;
            depth = 1;
            if (header.myCaps2 & CubemapCaps)
            {
                if ((header.myCaps2 & AllFacesCaps) != AllFacesCaps)
                    return NotSupported;
                texture.myArraySize = 6;
                texture.myIsCube = true;
            }
        }
    }
    // A level of zero size would hand its place to the next one, which is never what was written.
    if (width == 0 || height == 0 || depth == 0)
        return InvalidData;
    if (mipCount > MaxMipLevels)
        return NotSupported;
    switch (texture.myDimension)
    {
    case Dimension::Texture1D:
        if (texture.myArraySize > MaxArraySize || width > Max1DSize)
            return NotSupported;
        break;
    case Dimension::Texture2D:
        if (texture.myArraySize > MaxArraySize || width > Max2DSize || height > Max2DSize)
            return NotSupported;
        break;
    case Dimension::Texture3D:
        if (texture.myArraySize > 1 || width > Max3DSize || height > Max3DSize || depth > Max3DSize)
            return NotSupported;
        break;
    }
    texture.mySubresources.reserve(static_cast<std::size_t>(texture.myArraySize) * mipCount);
    texture.myAlphaMode = ReadAlphaMode(header, hasDX10 ? &extension : nullptr);
    // Collect gets only the bytes after the headers, so the subresource pointers start at the
    // first pixel.
    return Collect(someBytes + offset, aByteCount - offset, aMaxSize, texture, width, height, depth, mipCount);
}

// Works as the inverse of PixelFormatToDXGI for the formats a classic header can express: each
// DXGI number maps to masks or a code that read back as the same number, so 74 becomes DXT3, which
// reads as 74. The output is reset first, so on false it holds the default record.
bool ClassicPixelFormat(std::uint32_t aDxgiFormat, PixelFormat& anOutFormat)
{
    anOutFormat = PixelFormat();
    const auto masks = [&anOutFormat](std::uint32_t aFlags, std::uint32_t aBits, std::uint32_t r, std::uint32_t g,
                                      std::uint32_t b, std::uint32_t a) {
        anOutFormat.myFlags = aFlags;
        anOutFormat.myRGBBitCount = aBits;
        anOutFormat.myRBitMask = r;
        anOutFormat.myGBitMask = g;
        anOutFormat.myBBitMask = b;
        anOutFormat.myABitMask = a;
        return true;
    };
    const auto code = [&anOutFormat](std::uint32_t aCode) {
        anOutFormat.myFlags = FourCCFlag;
        anOutFormat.myFourCC = aCode;
        return true;
    };
    switch (aDxgiFormat)
    {
    case 28:
        return masks(RgbFlag, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    case 87:
        return masks(RgbFlag, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    case 88:
        return masks(RgbFlag, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    case 24:
        return masks(RgbFlag, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000);
    case 35:
        return masks(RgbFlag, 32, 0xFFFF, 0xFFFF0000, 0, 0);
    case 86:
        return masks(RgbFlag, 16, 0x7C00, 0x3E0, 0x1F, 0x8000);
    case 85:
        return masks(RgbFlag, 16, 0xF800, 0x7E0, 0x1F, 0);
    case 115:
        return masks(RgbFlag, 16, 0xF00, 0xF0, 0xF, 0xF000);
    case 49:
        return masks(RgbFlag, 16, 0xFF, 0, 0, 0xFF00);
    case 56:
        return masks(RgbFlag, 16, 0xFFFF, 0, 0, 0);
    case 61:
        return masks(RgbFlag, 8, 0xFF, 0, 0, 0);
    case 65:
        return masks(AlphaFlag, 8, 0, 0, 0, 0xFF);
    case 51:
        return masks(BumpFlag, 16, 0xFF, 0xFF00, 0, 0);
    case 31:
        return masks(BumpFlag, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    case 37:
        return masks(BumpFlag, 32, 0xFFFF, 0xFFFF0000, 0, 0);
    case 71:
        return code(FourCC('D', 'X', 'T', '1'));
    case 74:
        return code(FourCC('D', 'X', 'T', '3'));
    case 77:
        return code(FourCC('D', 'X', 'T', '5'));
    case 80:
        return code(FourCC('B', 'C', '4', 'U'));
    case 81:
        return code(FourCC('B', 'C', '4', 'S'));
    case 83:
        return code(FourCC('B', 'C', '5', 'U'));
    case 84:
        return code(FourCC('B', 'C', '5', 'S'));
    case 11:
        return code(36);
    case 13:
        return code(110);
    case 54:
        return code(111);
    case 34:
        return code(112);
    case 10:
        return code(113);
    case 41:
        return code(114);
    case 16:
        return code(115);
    case 2:
        return code(116);
    default:
        return false;
    }
}

// Returns an empty vector when the sizes disagree, a count is out of range, or the classic header
// cannot express the description.
std::vector<std::byte> Write(const WriteDesc& aDesc, const std::vector<std::byte>& somePixels)
{
    // The bytes the description needs, level by level.
    std::uint64_t expected = 0;
    // This is the same walk as Read's: every slice and every level, with edges halving to a floor
    // of 1 and each level's bytes multiplied by its depth. Example: one 4x4 slice of 32-bit pixels
    // with 3 levels expects 64 + 16 + 4 = 84 bytes.
    for (std::uint32_t slice = 0; slice < aDesc.myArraySize; ++slice)
    {
        std::uint64_t w = aDesc.myWidth;
        std::uint64_t h = aDesc.myHeight;
        std::uint64_t d = aDesc.myDepth;
        for (std::uint32_t level = 0; level < aDesc.myMipCount; ++level)
        {
            std::uint64_t bytes = 0;
            std::uint64_t rowBytes = 0;
            std::uint64_t rows = 0;
            if (ComputeSurfaceSize(w, h, aDesc.myFormat, bytes, rowBytes, rows) != Ok)
                return {};
            expected += bytes * d;
            w = std::max<std::uint64_t>(1, w / 2);
            h = std::max<std::uint64_t>(1, h / 2);
            d = std::max<std::uint64_t>(1, d / 2);
        }
    }
    // With zero slices or levels the sum is 0, so without the count checks an empty pixel buffer
    // would pass the size test.
    if (expected != somePixels.size() || aDesc.myArraySize == 0 || aDesc.myMipCount == 0 ||
        aDesc.myMipCount > MaxMipLevels)
        return {};

    Header header;
    header.myFlags = 0x1 | 0x2 | 0x4 | 0x1000; // caps, height, width, pixel format
    header.myWidth = aDesc.myWidth;
    header.myHeight = aDesc.myHeight;
    header.myMipMapCount = aDesc.myMipCount;
    header.myCaps = 0x1000; // texture
    if (aDesc.myMipCount > 1)
    {
        header.myFlags |= 0x20000;
        header.myCaps |= 0x400008; // mip map, complex
    }
    if (aDesc.myDimension == Dimension::Texture3D)
    {
        header.myFlags |= VolumeFlag;
        header.myDepth = aDesc.myDepth;
        header.myCaps2 |= 0x200000;
    }
    if (aDesc.myIsCube)
    {
        header.myCaps |= 0x8;
        header.myCaps2 |= CubemapCaps | AllFacesCaps;
    }
    HeaderDX10 extension;
    if (aDesc.myClassic)
    {
        // A classic file has no array count, so it can hold only one texture or one six-face cube.
        const bool single = aDesc.myIsCube ? aDesc.myArraySize == 6 : aDesc.myArraySize == 1;
        if (!single || aDesc.myDimension == Dimension::Texture1D ||
            !ClassicPixelFormat(aDesc.myFormat, header.myPixelFormat))
            return {};
    }
    else
    {
        header.myPixelFormat.myFlags = FourCCFlag;
        header.myPixelFormat.myFourCC = FourCC('D', 'X', '1', '0');
        extension.myDxgiFormat = aDesc.myFormat;
        // The Dimension values 2, 3 and 4 are the extension's own dimension numbers, so the enum
        // is cast directly.
        extension.myResourceDimension = static_cast<std::uint32_t>(aDesc.myDimension);
        extension.myMiscFlag = aDesc.myIsCube ? CubeMiscFlag : 0;
        // The extension stores cubes rather than faces, matching Read, which multiplies by 6: 12
        // slices are written as 2.
        extension.myArraySize = aDesc.myIsCube ? aDesc.myArraySize / 6 : aDesc.myArraySize;
    }
    std::vector<std::byte> file(4 + sizeof(Header) + (aDesc.myClassic ? 0 : sizeof(HeaderDX10)));
    const std::uint32_t magic = Magic;
    std::memcpy(file.data(), &magic, 4);
    std::memcpy(file.data() + 4, &header, sizeof(Header));
    if (!aDesc.myClassic)
        std::memcpy(file.data() + 4 + sizeof(Header), &extension, sizeof(HeaderDX10));
    file.insert(file.end(), somePixels.begin(), somePixels.end());
    return file;
}
} // namespace DDS
