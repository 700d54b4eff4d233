#pragma once
// The ".dds" texture layout: header checks, pixel-format mapping and the list of subresources
// (one per array slice and mip level) pointing into the caller's bytes. Plain CPU code with no
// copy of the pixel data; the RHI turns the result into a GL texture. Results are HRESULT values
// (the same numbers the RHI's messages print).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DDS
{
using Result = std::int32_t;

inline constexpr Result Ok = 0;
inline constexpr Result InvalidArg = static_cast<Result>(0x80070057u);
inline constexpr Result Fail = static_cast<Result>(0x80004005u);
inline constexpr Result Pointer = static_cast<Result>(0x80004003u);
inline constexpr Result OutOfMemory = static_cast<Result>(0x8007000Eu);
inline constexpr Result InvalidData = static_cast<Result>(0x8007000Du);  // HRESULT_FROM_WIN32(ERROR_INVALID_DATA)
inline constexpr Result NotSupported = static_cast<Result>(0x80070032u); // HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)
inline constexpr Result HandleEof = static_cast<Result>(0x80070026u);    // HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)
inline constexpr Result ArithmeticOverflow = static_cast<Result>(0x80070216u); // ERROR_ARITHMETIC_OVERFLOW

inline constexpr std::uint32_t Magic = 0x20534444; // "DDS "

constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

// Pixel-format flags.
inline constexpr std::uint32_t AlphaFlag = 0x2;
inline constexpr std::uint32_t FourCCFlag = 0x4;
inline constexpr std::uint32_t RgbFlag = 0x40;
inline constexpr std::uint32_t LuminanceFlag = 0x20000;
inline constexpr std::uint32_t BumpFlag = 0x80000;
// Header flags and caps.
inline constexpr std::uint32_t HeightFlag = 0x2;
inline constexpr std::uint32_t VolumeFlag = 0x800000;
inline constexpr std::uint32_t CubemapCaps = 0x200;
inline constexpr std::uint32_t AllFacesCaps = 0xFE00;
inline constexpr std::uint32_t CubeMiscFlag = 0x4;

struct PixelFormat
{
    std::uint32_t mySize = 32;
    std::uint32_t myFlags = 0;
    std::uint32_t myFourCC = 0;
    std::uint32_t myRGBBitCount = 0;
    std::uint32_t myRBitMask = 0;
    std::uint32_t myGBitMask = 0;
    std::uint32_t myBBitMask = 0;
    std::uint32_t myABitMask = 0;
};

// The 124-byte header after the magic, field for field.
struct Header
{
    std::uint32_t mySize = 124;
    std::uint32_t myFlags = 0;
    std::uint32_t myHeight = 0;
    std::uint32_t myWidth = 0;
    std::uint32_t myPitchOrLinearSize = 0;
    std::uint32_t myDepth = 0;
    std::uint32_t myMipMapCount = 0;
    std::uint32_t myReserved1[11] = {};
    PixelFormat myPixelFormat;
    std::uint32_t myCaps = 0;
    std::uint32_t myCaps2 = 0;
    std::uint32_t myCaps3 = 0;
    std::uint32_t myCaps4 = 0;
    std::uint32_t myReserved2 = 0;
};
static_assert(sizeof(Header) == 124, "The DDS header is 124 bytes.");

struct HeaderDX10
{
    std::uint32_t myDxgiFormat = 0;
    std::uint32_t myResourceDimension = 3; // 2 one-, 3 two-, 4 three-dimensional
    std::uint32_t myMiscFlag = 0;
    std::uint32_t myArraySize = 1;
    std::uint32_t myMiscFlags2 = 0;
};
static_assert(sizeof(HeaderDX10) == 20, "The DX10 extension header is 20 bytes.");

enum class Dimension : std::uint8_t
{
    Texture1D = 2,
    Texture2D = 3,
    Texture3D = 4,
};

struct Subresource
{
    const std::byte* myData = nullptr; // into the caller's bytes
    std::uint32_t myRowBytes = 0;
    std::uint32_t myByteCount = 0; // one depth slice; a volume level holds depth slices in a row
};

// What the file describes, after the levels too big for the maximum size are skipped.
struct TextureData
{
    Dimension myDimension = Dimension::Texture2D;
    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    std::uint32_t myDepth = 1;
    std::uint32_t myMipCount = 1;  // levels used
    std::uint32_t myArraySize = 1; // six per cube
    std::uint32_t myFormat = 0;    // DXGI format number
    bool myIsCube = false;
    std::uint32_t mySkippedMips = 0;
    std::uint32_t myAlphaMode = 0; // as ReadAlphaMode gives it
    // Slice by slice, level by level within a slice.
    std::vector<Subresource> mySubresources;
};

// Checks and collects; aMaxSize 0 keeps every level. The texture is only valid on Ok.
Result Read(const std::byte* someBytes, std::size_t aByteCount, std::size_t aMaxSize, TextureData& anOutTexture);

std::uint32_t FormatBitsPerPixel(std::uint32_t aDxgiFormat);
std::uint32_t PixelFormatToDXGI(const PixelFormat& aFormat);
Result ComputeSurfaceSize(std::uint64_t aWidth, std::uint64_t aHeight, std::uint32_t aDxgiFormat,
                          std::uint64_t& anOutByteCount, std::uint64_t& anOutRowBytes, std::uint64_t& anOutRowCount);
// 0 unknown, 1 straight, 2 premultiplied, 3 opaque, 4 custom.
std::uint32_t ReadAlphaMode(const Header& aHeader, const HeaderDX10* anExtension);

// What the writer lays out: sizes in pixels, the array size in slices (six per cube).
struct WriteDesc
{
    Dimension myDimension = Dimension::Texture2D;
    std::uint32_t myWidth = 1;
    std::uint32_t myHeight = 1;
    std::uint32_t myDepth = 1;
    std::uint32_t myMipCount = 1;
    std::uint32_t myArraySize = 1;
    std::uint32_t myFormat = 0;
    bool myIsCube = false;
    // The classic header (masks or a four-character code) instead of the DX10 extension; only for
    // formats that have one, 2-D or volume, single textures or one cube.
    bool myClassic = false;
};

// The classic pixel format of a DXGI format; false when it has none.
bool ClassicPixelFormat(std::uint32_t aDxgiFormat, PixelFormat& anOutFormat);

// A whole file: header, extension when not classic, then somePixels, which must hold every
// subresource in file order (slice by slice, level by level) at the sizes ComputeSurfaceSize
// gives. Empty when the description cannot be written so.
std::vector<std::byte> Write(const WriteDesc& aDesc, const std::vector<std::byte>& somePixels);
} // namespace DDS
