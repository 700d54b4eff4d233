/*
 * Tests of the DDS reader and writer. MakeFile builds a file in memory from the magic number, a
 * header, an optional DX10 extension and numbered pixel bytes, and FourCCHeader and RgbHeader fill
 * the header fields each test needs. Read is checked for the subresource pointers and sizes it
 * collects, the results it gives for short, malformed or unsupported files, and how its
 * maximum-size argument skips top levels. ComputeSurfaceSize, PixelFormatToDXGI and ReadAlphaMode
 * are checked against tables, and Write is checked by reading its output back. Subresources point
 * into the caller's buffer, so the tests compare addresses within the file vector.
 */
#include "assets/DDSFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
// A file from a header, an optional extension and a number of pixel bytes (0, 1, 2, ...).
std::vector<std::byte> MakeFile(const DDS::Header& aHeader, const DDS::HeaderDX10* anExtension, std::size_t aPixelBytes)
{
    // The layout is 4 magic bytes, the header, the extension if one is given, then the pixel
    // bytes. The header-only test shows that the first two make 128 bytes; with an extension the
    // data starts at 148.
    std::vector<std::byte> bytes(4 + sizeof(DDS::Header) + (anExtension ? sizeof(DDS::HeaderDX10) : 0) + aPixelBytes);
    const std::uint32_t magic = DDS::Magic;
    std::memcpy(bytes.data(), &magic, 4);
    std::memcpy(bytes.data() + 4, &aHeader, sizeof(DDS::Header));
    std::size_t offset = 4 + sizeof(DDS::Header);
    if (anExtension)
    {
        std::memcpy(bytes.data() + offset, anExtension, sizeof(DDS::HeaderDX10));
        offset += sizeof(DDS::HeaderDX10);
    }
    // Pixel byte i holds i modulo 256, so data at different offsets can be told apart.
    for (std::size_t i = 0; i < aPixelBytes; ++i)
        bytes[offset + i] = static_cast<std::byte>(i);
    return bytes;
}

// Sets only the height flag, the size, the mip count and a FourCC pixel format; all other fields
// keep the header type's own initial values.
DDS::Header FourCCHeader(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aMips, std::uint32_t aFourCC)
{
    DDS::Header header;
    header.myFlags = DDS::HeightFlag;
    header.myWidth = aWidth;
    header.myHeight = aHeight;
    header.myMipMapCount = aMips;
    header.myPixelFormat.myFlags = DDS::FourCCFlag;
    header.myPixelFormat.myFourCC = aFourCC;
    return header;
}

// Builds a mask-based pixel format. aFlags lets the same helper make luminance, alpha and bump
// formats as well as RGB.
DDS::Header RgbHeader(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aBits, std::uint32_t r,
                      std::uint32_t g, std::uint32_t b, std::uint32_t a, std::uint32_t aFlags = DDS::RgbFlag)
{
    DDS::Header header;
    header.myFlags = DDS::HeightFlag;
    header.myWidth = aWidth;
    header.myHeight = aHeight;
    header.myPixelFormat.myFlags = aFlags;
    header.myPixelFormat.myRGBBitCount = aBits;
    header.myPixelFormat.myRBitMask = r;
    header.myPixelFormat.myGBitMask = g;
    header.myPixelFormat.myBBitMask = b;
    header.myPixelFormat.myABitMask = a;
    return header;
}
} // namespace

TEST(DDSFileTest, AFullDxt1MipChainIsCollectedLevelByLevel)
{
    // The first character lands in the lowest byte: 'D' is 0x44.
    EXPECT_EQ(DDS::FourCC('D', 'X', 'T', '1'), 0x31545844u);
    // A 256x256 BC1 level holds 8 bytes per 4x4 block: 64x64 blocks make 32768 bytes, and halving
    // each side quarters the size. From the 4x4 level down, a single 8-byte block remains.
    const std::uint32_t sizes[9] = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
    std::size_t total = 0;
    for (std::uint32_t size : sizes)
        total += size;
    const auto file = MakeFile(FourCCHeader(256, 256, 9, DDS::FourCC('D', 'X', 'T', '1')), nullptr, total);
    DDS::TextureData texture;
    ASSERT_EQ(DDS::Read(file.data(), file.size(), 0, texture), DDS::Ok);
    EXPECT_EQ(texture.myFormat, 71u);
    EXPECT_EQ(texture.myMipCount, 9u);
    ASSERT_EQ(texture.mySubresources.size(), 9u);
    // Level 0 starts right after the magic and the header, and each level follows the previous one
    // with no padding.
    const std::byte* expected = file.data() + 128;
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(texture.mySubresources[i].myByteCount, sizes[i]) << "level " << i;
        EXPECT_EQ(texture.mySubresources[i].myData, expected) << "level " << i;
        expected += sizes[i];
    }
    // One byte short of the last level.
    EXPECT_EQ(DDS::Read(file.data(), file.size() - 1, 0, texture), DDS::HandleEof);
}

TEST(DDSFileTest, SurfaceSizesFollowTheFormatsBlockOrPixelLayout)
{
    struct Case
    {
        std::uint32_t myWidth, myHeight, myFormat;
        std::uint64_t myRowBytes, myRows, myBytes;
    };
    // Worked rows: BC1 at 5x3 rounds up to 2 by 1 blocks, so 16 row bytes in one block row. RGBA8
    // at 3x2 is 12 bytes a row. YUY2 at width 3 needs 2 pixel pairs, or 8 bytes. NV12 at 4x4 has 4
    // rows plus half as many again, giving 6 rows of 4 bytes. R1 packs 7 pixels into one byte.
    const Case cases[] = {
        {5, 3, 71, 16, 1, 16}, // BC1: 8 bytes a block
        {5, 3, 77, 32, 1, 32}, // BC3: 16
        {1, 1, 98, 16, 1, 16}, // BC7
        {3, 2, 28, 12, 2, 24}, // RGBA8
        {3, 2, 107, 8, 2, 16}, // YUY2: 4 bytes a pixel pair
        {4, 4, 103, 4, 6, 24}, // NV12
        {2, 2, 2, 32, 2, 64},  // RGBA32F
        {7, 1, 66, 1, 1, 1},   // R1
    };
    for (const Case& c : cases)
    {
        std::uint64_t bytes = 0;
        std::uint64_t rowBytes = 0;
        std::uint64_t rows = 0;
        ASSERT_EQ(DDS::ComputeSurfaceSize(c.myWidth, c.myHeight, c.myFormat, bytes, rowBytes, rows), DDS::Ok)
            << c.myFormat;
        EXPECT_EQ(rowBytes, c.myRowBytes) << c.myFormat;
        EXPECT_EQ(rows, c.myRows) << c.myFormat;
        EXPECT_EQ(bytes, c.myBytes) << c.myFormat;
    }
    std::uint64_t bytes = 0;
    std::uint64_t rowBytes = 0;
    std::uint64_t rows = 0;
    // NV12 refuses a height of 3 where a height of 4 passed, and format 0 is refused outright.
    EXPECT_EQ(DDS::ComputeSurfaceSize(4, 3, 103, bytes, rowBytes, rows), DDS::InvalidArg);
    EXPECT_EQ(DDS::ComputeSurfaceSize(4, 4, 0, bytes, rowBytes, rows), DDS::InvalidArg);
    EXPECT_EQ(DDS::FormatBitsPerPixel(116), 0u);
    EXPECT_EQ(DDS::FormatBitsPerPixel(115), 16u);
}

TEST(DDSFileTest, BadHeadersAndUnsupportedLayoutsGiveTheirResults)
{
    DDS::TextureData texture;
    // Header only, 1x1 RGBA8: no pixel data.
    const auto headerOnly = MakeFile(RgbHeader(1, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), nullptr, 0);
    ASSERT_EQ(headerOnly.size(), 128u);
    EXPECT_EQ(DDS::Read(headerOnly.data(), headerOnly.size(), 0, texture), DDS::HandleEof);

    DDS::HeaderDX10 extension;
    extension.myDxgiFormat = 28;
    // The extension's other fields keep their initial values, which Read accepts for this 152-byte
    // 1x1 file.
    const auto dx10 = MakeFile(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', '1', '0')), &extension, 4);
    // 147 bytes cut the 20-byte extension short and 127 bytes cut the header short. Both give
    // Fail, whereas missing pixel data gave HandleEof above.
    EXPECT_EQ(DDS::Read(dx10.data(), 147, 0, texture), DDS::Fail);
    EXPECT_EQ(DDS::Read(dx10.data(), dx10.size(), 0, texture), DDS::Ok);
    EXPECT_EQ(DDS::Read(dx10.data(), 127, 0, texture), DDS::Fail);
    // A null pointer is InvalidArg even with a non-zero size.
    EXPECT_EQ(DDS::Read(nullptr, 200, 0, texture), DDS::InvalidArg);

    auto badMagic = dx10;
    badMagic[0] = std::byte{'X'};
    EXPECT_EQ(DDS::Read(badMagic.data(), badMagic.size(), 0, texture), DDS::Fail);

    DDS::Header fiveFaces = RgbHeader(4, 4, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    // Clearing one bit of AllFacesCaps leaves a cube without one of its faces, which Read reports
    // as NotSupported.
    fiveFaces.myCaps2 = DDS::CubemapCaps | (DDS::AllFacesCaps & ~0x8000u);
    const auto cube = MakeFile(fiveFaces, nullptr, 6 * 64);
    EXPECT_EQ(DDS::Read(cube.data(), cube.size(), 0, texture), DDS::NotSupported);

    // 24-bit RGB has no format; 16 mips are refused before the data is looked at.
    const auto rgb24 = MakeFile(RgbHeader(2, 2, 24, 0xFF0000, 0xFF00, 0xFF, 0), nullptr, 12);
    EXPECT_EQ(DDS::Read(rgb24.data(), rgb24.size(), 0, texture), DDS::NotSupported);
    DDS::Header manyMips = RgbHeader(2, 2, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    manyMips.myMipMapCount = 16;
    const auto mips = MakeFile(manyMips, nullptr, 0);
    EXPECT_EQ(DDS::Read(mips.data(), mips.size(), 0, texture), DDS::NotSupported);

    // The same extension is reused, so only the field just changed differs between these cases.
    extension.myArraySize = 0;
    const auto noArray = MakeFile(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', '1', '0')), &extension, 4);
    EXPECT_EQ(DDS::Read(noArray.data(), noArray.size(), 0, texture), DDS::InvalidData);
    extension.myArraySize = 1;
    extension.myDxgiFormat = 113; // P8
    const auto palette = MakeFile(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', '1', '0')), &extension, 4);
    EXPECT_EQ(DDS::Read(palette.data(), palette.size(), 0, texture), DDS::NotSupported);
    // A classic volume of depth 0 (whose one level would also lie past the end of the file), and
    // a zero width or height, with one level or more: refused before any level is looked at.
    DDS::Header flatVolume = RgbHeader(4, 4, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    flatVolume.myFlags |= DDS::VolumeFlag;
    flatVolume.myDepth = 0;
    const auto flat = MakeFile(flatVolume, nullptr, 8);
    EXPECT_EQ(DDS::Read(flat.data(), flat.size(), 0, texture), DDS::InvalidData);
    // Each zero-width or zero-height header gives InvalidData even though 256 pixel bytes follow
    // it.
    for (const auto [width, height, mips] : {std::array<std::uint32_t, 3>{0, 4, 1}, {0, 4, 2}, {4, 0, 1}, {4, 0, 3}})
    {
        DDS::Header empty = RgbHeader(width, height, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        empty.myMipMapCount = mips;
        const auto file = MakeFile(empty, nullptr, 256);
        EXPECT_EQ(DDS::Read(file.data(), file.size(), 0, texture), DDS::InvalidData)
            << width << "x" << height << ", " << mips;
    }
    // A cube array whose face count passes 32 bits.
    DDS::HeaderDX10 cubes;
    cubes.myDxgiFormat = 28;
    cubes.myMiscFlag = DDS::CubeMiscFlag;
    // A cube counts six faces, and 0x2AAAAAAB x 6 = 0x100000002 does not fit in 32 bits, so Read
    // reports ArithmeticOverflow.
    cubes.myArraySize = 0x2AAAAAABu;
    const auto wrapped = MakeFile(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', '1', '0')), &cubes, 8);
    EXPECT_EQ(DDS::Read(wrapped.data(), wrapped.size(), 0, texture), DDS::ArithmeticOverflow);

    extension.myDxgiFormat = 28;
    extension.myResourceDimension = 4; // a volume without the volume flag
    const auto volume = MakeFile(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', '1', '0')), &extension, 4);
    EXPECT_EQ(DDS::Read(volume.data(), volume.size(), 0, texture), DDS::InvalidData);
}

TEST(DDSFileTest, EveryClassicMaskRowMapsToItsFormat)
{
    struct Row
    {
        std::uint32_t myFlags, myBits, r, g, b, a, myFormat;
    };
    // Each row gives flags, bit count, R, G, B and A masks, then the expected format. An 8-bit
    // red-only mask gives the same format with the RGB flag or the luminance flag. The last two
    // rows map to 0: a 24-bit layout, and a layout whose alpha mask overlaps red.
    const Row rows[] = {
        {DDS::RgbFlag, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28},
        {DDS::RgbFlag, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87},
        {DDS::RgbFlag, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88},
        {DDS::RgbFlag, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 24},
        {DDS::RgbFlag, 32, 0xFFFF, 0xFFFF0000, 0, 0, 35},
        {DDS::RgbFlag, 32, 0xFFFFFFFF, 0, 0, 0, 41},
        {DDS::RgbFlag, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 86},
        {DDS::RgbFlag, 16, 0xF800, 0x7E0, 0x1F, 0, 85},
        {DDS::RgbFlag, 16, 0xF00, 0xF0, 0xF, 0xF000, 115},
        {DDS::RgbFlag, 16, 0xFF, 0, 0, 0xFF00, 49},
        {DDS::RgbFlag, 16, 0xFFFF, 0, 0, 0, 56},
        {DDS::RgbFlag, 8, 0xFF, 0, 0, 0, 61},
        {DDS::LuminanceFlag, 8, 0xFF, 0, 0, 0, 61},
        {DDS::LuminanceFlag, 8, 0xFF, 0, 0, 0xFF00, 49},
        {DDS::LuminanceFlag, 16, 0xFFFF, 0, 0, 0, 56},
        {DDS::LuminanceFlag, 16, 0xFF, 0, 0, 0xFF00, 49},
        {DDS::AlphaFlag, 8, 0, 0, 0, 0xFF, 65},
        {DDS::BumpFlag, 16, 0xFF, 0xFF00, 0, 0, 51},
        {DDS::BumpFlag, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 31},
        {DDS::BumpFlag, 32, 0xFFFF, 0xFFFF0000, 0, 0, 37},
        {DDS::RgbFlag, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0},
        {DDS::RgbFlag, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF, 0},
    };
    for (const Row& row : rows)
    {
        const DDS::Header header = RgbHeader(1, 1, row.myBits, row.r, row.g, row.b, row.a, row.myFlags);
        EXPECT_EQ(DDS::PixelFormatToDXGI(header.myPixelFormat), row.myFormat) << row.myFlags << " " << row.myBits;
    }
    // Pairs of FourCC code and expected format. DXT2 shares DXT3's format and DXT4 shares DXT5's,
    // and ATI1 and ATI2 agree with BC4U and BC5U. Small numeric codes map directly, and 117 maps
    // to 0.
    const std::pair<std::uint32_t, std::uint32_t> codes[] = {{DDS::FourCC('D', 'X', 'T', '1'), 71},
                                                             {DDS::FourCC('D', 'X', 'T', '2'), 74},
                                                             {DDS::FourCC('D', 'X', 'T', '3'), 74},
                                                             {DDS::FourCC('D', 'X', 'T', '4'), 77},
                                                             {DDS::FourCC('D', 'X', 'T', '5'), 77},
                                                             {DDS::FourCC('A', 'T', 'I', '1'), 80},
                                                             {DDS::FourCC('B', 'C', '4', 'U'), 80},
                                                             {DDS::FourCC('B', 'C', '4', 'S'), 81},
                                                             {DDS::FourCC('A', 'T', 'I', '2'), 83},
                                                             {DDS::FourCC('B', 'C', '5', 'U'), 83},
                                                             {DDS::FourCC('B', 'C', '5', 'S'), 84},
                                                             {DDS::FourCC('R', 'G', 'B', 'G'), 68},
                                                             {DDS::FourCC('G', 'R', 'G', 'B'), 69},
                                                             {DDS::FourCC('Y', 'U', 'Y', '2'), 107},
                                                             {36, 11},
                                                             {110, 13},
                                                             {111, 54},
                                                             {112, 34},
                                                             {113, 10},
                                                             {114, 41},
                                                             {115, 16},
                                                             {116, 2},
                                                             {117, 0}};
    for (const auto& [code, format] : codes)
        EXPECT_EQ(DDS::PixelFormatToDXGI(FourCCHeader(1, 1, 1, code).myPixelFormat), format) << code;
}

TEST(DDSFileTest, AlphaModeComesFromTheExtensionOrThePremultipliedCodes)
{
    DDS::HeaderDX10 extension;
    const DDS::Header dx10 = FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', '1', '0'));
    // Only the low three bits of myMiscFlags2 decide: values 1 to 4 come back, while 0 and 5 to 7
    // give 0, and the set 0x10 bit changes nothing.
    for (std::uint32_t bits = 0; bits < 8; ++bits)
    {
        extension.myMiscFlags2 = bits | 0x10;
        EXPECT_EQ(DDS::ReadAlphaMode(dx10, &extension), bits >= 1 && bits <= 4 ? bits : 0u) << bits;
    }
    // Without an extension, DXT2 and DXT4 give mode 2, while DXT5 and a mask format give 0.
    EXPECT_EQ(DDS::ReadAlphaMode(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', 'T', '2')), nullptr), 2u);
    EXPECT_EQ(DDS::ReadAlphaMode(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', 'T', '4')), nullptr), 2u);
    EXPECT_EQ(DDS::ReadAlphaMode(FourCCHeader(1, 1, 1, DDS::FourCC('D', 'X', 'T', '5')), nullptr), 0u);
    EXPECT_EQ(DDS::ReadAlphaMode(RgbHeader(1, 1, 8, 0xFF, 0, 0, 0), nullptr), 0u);
}

TEST(DDSFileTest, LevelsAboveTheMaximumSizeAreSkippedAndArraysComeSliceBySlice)
{
    // A DX10 2-D array of three 4x4 RGBA8 slices with three levels: 64 + 16 + 4 bytes each.
    DDS::HeaderDX10 extension;
    extension.myDxgiFormat = 28;
    extension.myArraySize = 3;
    // Each slice is 64 + 16 + 4 = 84 bytes, so 252 bytes follow the 148 bytes of headers.
    const auto file = MakeFile(FourCCHeader(4, 4, 3, DDS::FourCC('D', 'X', '1', '0')), &extension, 3 * 84);
    DDS::TextureData texture;
    // A maximum size of 2 drops the 4x4 level. That leaves 2 of 3 levels per slice and 6
    // subresources in all, and mySkippedMips records the one dropped level.
    ASSERT_EQ(DDS::Read(file.data(), file.size(), 2, texture), DDS::Ok);
    EXPECT_EQ(texture.myWidth, 2u);
    EXPECT_EQ(texture.myMipCount, 2u);
    EXPECT_EQ(texture.mySkippedMips, 1u);
    ASSERT_EQ(texture.mySubresources.size(), 6u);
    const std::byte* data = file.data() + 148;
    // Subresources run slice by slice, each slice's kept levels in order: slice 0's start at 64
    // and 80, slice 1's first at 84 + 64, and slice 2's last at 2 x 84 + 80.
    EXPECT_EQ(texture.mySubresources[0].myData, data + 64);
    EXPECT_EQ(texture.mySubresources[1].myData, data + 80);
    EXPECT_EQ(texture.mySubresources[2].myData, data + 84 + 64);
    EXPECT_EQ(texture.mySubresources[5].myData, data + 2 * 84 + 80);

    // A DX10 cube counts six slices per cube.
    extension.myArraySize = 1;
    extension.myMiscFlag = DDS::CubeMiscFlag;
    const auto cube = MakeFile(FourCCHeader(4, 4, 1, DDS::FourCC('D', 'X', '1', '0')), &extension, 6 * 64);
    ASSERT_EQ(DDS::Read(cube.data(), cube.size(), 0, texture), DDS::Ok);
    EXPECT_TRUE(texture.myIsCube);
    EXPECT_EQ(texture.myArraySize, 6u);
    EXPECT_EQ(texture.mySubresources[5].myData, cube.data() + 148 + 5 * 64);
}

TEST(DDSFileTest, WrittenFilesReadBackWithTheirLayout)
{
    struct Case
    {
        const char* myName;
        DDS::WriteDesc myDesc;
    };
    // Four layouts: a BC1 mip chain and an RGBA8 cube in the classic header, a three-slice array
    // in the DX10 header, and a classic volume whose depth goes 4, 2, 1 over three levels.
    DDS::WriteDesc bc1;
    bc1.myWidth = bc1.myHeight = 16;
    bc1.myMipCount = 5;
    bc1.myFormat = 71;
    bc1.myClassic = true;
    DDS::WriteDesc cube;
    cube.myWidth = cube.myHeight = 4;
    cube.myArraySize = 6;
    cube.myIsCube = true;
    cube.myFormat = 28;
    cube.myClassic = true;
    DDS::WriteDesc array = cube;
    array.myIsCube = false;
    array.myArraySize = 3;
    array.myClassic = false;
    array.myFormat = 10;
    DDS::WriteDesc volume;
    volume.myDimension = DDS::Dimension::Texture3D;
    volume.myWidth = volume.myHeight = volume.myDepth = 4;
    volume.myMipCount = 3;
    volume.myFormat = 87;
    volume.myClassic = true;
    const Case cases[] = {{"bc1", bc1}, {"cube", cube}, {"array", array}, {"volume", volume}};
    for (const Case& testCase : cases)
    {
        const DDS::WriteDesc& desc = testCase.myDesc;
        // Sums the pixel bytes Write needs: each level's surface size times its depth, for every
        // slice. For bc1 that is 128 + 32 + 8 + 8 + 8 = 184 bytes.
        std::uint64_t total = 0;
        for (std::uint32_t slice = 0; slice < desc.myArraySize; ++slice)
        {
            for (std::uint32_t level = 0; level < desc.myMipCount; ++level)
            {
                std::uint64_t bytes = 0, rowBytes = 0, rows = 0;
                DDS::ComputeSurfaceSize(std::max(1u, desc.myWidth >> level), std::max(1u, desc.myHeight >> level),
                                        desc.myFormat, bytes, rowBytes, rows);
                total += bytes * std::max(1u, desc.myDepth >> level);
            }
        }
        std::vector<std::byte> pixels(total);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::byte>(i * 7);
        const std::vector<std::byte> file = DDS::Write(desc, pixels);
        ASSERT_FALSE(file.empty()) << testCase.myName;
        DDS::TextureData texture;
        ASSERT_EQ(DDS::Read(file.data(), file.size(), 0, texture), DDS::Ok) << testCase.myName;
        EXPECT_EQ(texture.myFormat, desc.myFormat) << testCase.myName;
        EXPECT_EQ(texture.myMipCount, desc.myMipCount) << testCase.myName;
        EXPECT_EQ(texture.myArraySize, desc.myArraySize) << testCase.myName;
        EXPECT_EQ(texture.myIsCube, desc.myIsCube) << testCase.myName;
        EXPECT_EQ(texture.myDimension, desc.myDimension) << testCase.myName;
        EXPECT_EQ(texture.myDepth, desc.myDepth) << testCase.myName;
        // The last subresource, times the depth at the last level, must end exactly at the end of
        // the file. So Write adds nothing after the pixels, and Read places every level where
        // Write put it.
        EXPECT_EQ(texture.mySubresources.back().myData +
                      texture.mySubresources.back().myByteCount * std::max(1u, desc.myDepth >> (desc.myMipCount - 1)),
                  file.data() + file.size())
            << testCase.myName;
    }
    // Too few pixel bytes, and a classic file of a format with no classic form.
    EXPECT_TRUE(DDS::Write(bc1, std::vector<std::byte>(10)).empty());
    DDS::WriteDesc bc7 = cube;
    bc7.myFormat = 98;
    EXPECT_TRUE(DDS::Write(bc7, std::vector<std::byte>(6 * 16)).empty());
}
