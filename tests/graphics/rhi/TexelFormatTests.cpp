// Block-compressed and float ".dds" fixtures go through the engine's DDS path, a shader fetches
// every texel into a float target, and each channel is compared with an independent decode.

#include "BlockReference.h"
#include "RhiTestSupport.h"

#include "assets/DDSFile.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace RhiTest;
using BlockReference::Block;
using BlockReference::Texel;

namespace
{
using Bytes = std::vector<std::uint8_t>;
using BlockDecoder = std::function<Block(const std::uint8_t*)>;

// Builds in-memory DDS files from hand-made or random data and loads them with
// Rhi().CreateTextureFromDDS. It draws each texture into a float target and compares the fetched
// texels with BlockReference's decode of the same bytes.
class TexelFormatTest : public RhiSuite
{
protected:
    // Every texel of a 2-D texture as the pixel shader reads it, row 0 first.
    std::vector<Texel> FetchTexels(const Texture& aTexture, std::uint32_t aWidth, std::uint32_t aHeight)
    {
        // The target is R32G32B32A32 float, so signed values, values above 1 and infinities come
        // back without 8-bit rounding or clamping.
        Texture target;
        EXPECT_TRUE(Rhi().CreateTexture("Fetched", static_cast<float>(aWidth), static_cast<float>(aHeight),
                                        DxgiFormat::R32G32B32A32_Float, RhiBind::ShaderResource | RhiBind::RenderTarget,
                                        &target));
        PipelineStateObject pso = MakeRectPSO("FetchPSO");
        // The rect PSO keeps its vertex stage; only the pixel shader is replaced, by the fetch
        // shader reading Texture0 from slot 0.
        pso.myPixelShader = MakeShader("FetchPS", RhiShaderStage::Pixel, FetchPixelShader, {}, {{"Texture0", 0, 0}});
        // Corners -1..1 on both axes make the rectangle cover the whole target, so every texel
        // gets a pixel.
        const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.SetRenderTarget(&target, nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
        list.SetTexture(&aTexture, 0, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        std::vector<Texel> texels(static_cast<std::size_t>(aWidth) * aHeight);
        // Level 0 of the target is read straight from OpenGL as RGBA floats. The size passed is
        // the vector's byte size, so exactly aWidth x aHeight texels are requested.
        glGetTextureImage(target.myResource->GetGLName(), 0, GL_RGBA, GL_FLOAT,
                          static_cast<GLsizei>(texels.size() * sizeof(Texel)), texels.data());
        return texels;
    }

    // A one-level 2-D file in aFormat, classic when the format has a classic form and aClassic.
    static std::vector<std::byte> MakeFile(std::uint32_t aFormat, std::uint32_t aWidth, std::uint32_t aHeight,
                                           const Bytes& somePixels, bool aClassic)
    {
        DDS::WriteDesc desc;
        desc.myWidth = aWidth;
        desc.myHeight = aHeight;
        desc.myFormat = aFormat;
        desc.myClassic = aClassic;
        // The fixture bytes are copied unchanged into std::byte form for DDS::Write. ExpectTexels
        // treats an empty result from the writer as a refused format.
        std::vector<std::byte> pixels(somePixels.size());
        std::memcpy(pixels.data(), somePixels.data(), somePixels.size());
        return DDS::Write(desc, pixels);
    }

    // Loads the file through the engine and compares each fetched texel channel by channel.
    void ExpectTexels(const std::string& aName, const std::vector<std::byte>& aFile, std::uint32_t aWidth,
                      std::uint32_t aHeight, const std::vector<Texel>& someExpected, float aTolerance,
                      bool aRelative = false)
    {
        // An empty file means DDS::Write refused the description; stopping here keeps the load and
        // fetch from running on nothing.
        ASSERT_FALSE(aFile.empty()) << aName << ": the writer refused the fixture";
        Texture texture;
        ASSERT_TRUE(Rhi().CreateTextureFromDDS(aName, aFile.data(), aFile.size(), &texture)) << aName;
        ASSERT_NE(texture.myResource, nullptr) << aName;
        EXPECT_EQ(texture.myResource->GetDesc().myWidth, aWidth) << aName;
        const std::vector<Texel> texels = FetchTexels(texture, aWidth, aHeight);
        // failures caps the report at eight mismatches per texture. Once the cap is reached, the
        // channel loop does nothing, but the texel loops still run to the end.
        int failures = 0;
        for (std::uint32_t y = 0; y < aHeight; ++y)
        {
            for (std::uint32_t x = 0; x < aWidth; ++x)
            {
                const Texel& got = texels[y * aWidth + x];
                const Texel& want = someExpected[y * aWidth + x];
                for (int c = 0; c < 4 && failures < 8; ++c)
                {
                    // With aRelative, the tolerance grows with the reference but never drops below
                    // aTolerance. At 1e-6, a reference of 65504 allows about 0.066, while 0.5
                    // still allows 1e-6. For references within ±1, relative and absolute are the
                    // same.
                    const float tolerance = aRelative ? aTolerance * std::max(1.0f, std::fabs(want[c])) : aTolerance;
                    // An infinite reference must match exactly, because infinity minus infinity is
                    // NaN and fails any tolerance.
                    const bool same =
                        std::fabs(got[c] - want[c]) <= tolerance || (std::isinf(want[c]) && got[c] == want[c]);
                    if (!same)
                    {
                        ++failures;
                        ADD_FAILURE() << aName << " texel (" << x << ", " << y << ") channel "
                                      << "RGBA"[c] << ": got " << got[c] << ", reference " << want[c];
                    }
                }
            }
        }
    }

    // The reference decode of a block-compressed image, aWidth x aHeight texels of whole blocks
    // laid out row by row, cut to the image's size.
    static std::vector<Texel> DecodeBlocks(const Bytes& someBlocks, std::size_t aBlockBytes, std::uint32_t aWidth,
                                           std::uint32_t aHeight, const BlockDecoder& aDecoder)
    {
        // Blocks per row round up: width 5 gives (5 + 3) / 4 = 2 blocks, and height 3 gives one
        // block row. someBlocks must hold every block in row order.
        const std::uint32_t blocksWide = (aWidth + 3) / 4;
        std::vector<Texel> texels(static_cast<std::size_t>(aWidth) * aHeight);
        for (std::uint32_t by = 0; by < (aHeight + 3) / 4; ++by)
        {
            for (std::uint32_t bx = 0; bx < blocksWide; ++bx)
            {
                // Block (bx, by) starts at (by * blocksWide + bx) * aBlockBytes. In the 5 x 3 BC1
                // case, block 1 starts at byte 8.
                const Block block = aDecoder(someBlocks.data() + (by * blocksWide + bx) * aBlockBytes);
                for (std::uint32_t i = 0; i < 16; ++i)
                {
                    // Texel i of a block sits at column i % 4 and row i / 4 inside it, so i = 6 is
                    // (2, 1) of the block.
                    const std::uint32_t x = bx * 4 + i % 4;
                    const std::uint32_t y = by * 4 + i / 4;
                    // Texels past the image edge are decoded but dropped: at width 5, columns 5 to
                    // 7 of the second block column are skipped.
                    if (x < aWidth && y < aHeight)
                        texels[y * aWidth + x] = block[i];
                }
            }
        }
        return texels;
    }

    // aCount blocks of random bits from a fixed seed, each passed through aShape (which may fix
    // a mode's leading bits).
    static Bytes RandomBlocks(std::uint32_t aSeed, std::size_t aCount, std::size_t aBlockBytes,
                              const std::function<void(std::uint8_t*)>& aShape = {})
    {
        // A fixed seed gives the same blocks every run, so a failing texel repeats.
        std::mt19937 random(aSeed);
        Bytes bytes(aCount * aBlockBytes);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random() >> 24);
        // aShape runs only after all bytes are drawn, so fixing bits never shifts the random
        // stream. An empty function leaves the blocks as drawn.
        for (std::size_t i = 0; aShape && i < aCount; ++i)
            aShape(bytes.data() + i * aBlockBytes);
        return bytes;
    }

    static void Append(Bytes& someBytes, std::initializer_list<std::uint8_t> someMore)
    {
        someBytes.insert(someBytes.end(), someMore);
    }
};

// Sets aCount bits of a block from aPosition on to someBits, lowest bit first.
void SetBits(std::uint8_t* aBlock, int aPosition, std::uint32_t someBits, int aCount)
{
    // Bit n lives in byte n >> 3 at position n & 7, so bit 77 is bit 5 of byte 9. Each bit is
    // explicitly set or cleared, overwriting whatever was there.
    for (int i = 0; i < aCount; ++i)
    {
        const int bit = aPosition + i;
        const auto mask = static_cast<std::uint8_t>(1u << (bit & 7));
        if ((someBits >> i) & 1)
            aBlock[bit >> 3] |= mask;
        else
            aBlock[bit >> 3] &= static_cast<std::uint8_t>(~mask);
    }
}

// Bits written lowest first, for blocks worked out by hand.
class BitWriter
{
public:
    // Writes aCount bits of aValue at the current position and advances it. Bits are only ORed in,
    // so each position must be written once into the zeroed array.
    BitWriter& Put(std::uint32_t aValue, int aCount)
    {
        for (int i = 0; i < aCount; ++i, ++myPosition)
        {
            // Runs of zero padding are longer than the value's 32 bits.
            if (i < 32 && ((aValue >> i) & 1))
                myBytes[myPosition >> 3] |= static_cast<std::uint8_t>(1u << (myPosition & 7));
        }
        return *this;
    }
    Bytes Finish() const
    {
        // The check catches a field of the wrong width in a hand-worked block. The 16 bytes are
        // returned either way.
        EXPECT_EQ(myPosition, 128) << "a hand-made block has 128 bits";
        return Bytes(myBytes, myBytes + 16);
    }

private:
    // One 16-byte block, zeroed so that Put only has to set the one bits.
    std::uint8_t myBytes[16] = {};
    int myPosition = 0;
};
} // namespace

TEST_F(TexelFormatTest, HandWorkedBlocksDecodeToTheirKnownValuesOnTheGpuToo)
{
    // BC1, four colours: red and blue endpoints; texels 0 to 3 take indices 0, 1, 2, 3.
    const Bytes bc1 = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    // 0xF800 stored low byte first is pure red in 5:6:5, and 0x001F is pure blue. The first
    // endpoint is larger, so this is four-colour mode. 0xE4 is binary 11 10 01 00, giving each row
    // indices 0, 1, 2, 3.
    const Block four = BlockReference::DecodeBC1(bc1.data());
    EXPECT_EQ(four[0], (Texel{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(four[1], (Texel{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_NEAR(four[2][0], 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(four[3][2], 2.0f / 3.0f, 1e-6f);
    // The endpoints swapped: three colours, the fourth transparent black.
    const Bytes bc1Three = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    // With 0x001F first and below 0xF800, index 2 is the midpoint, so red is 0.5, and index 3 is
    // transparent black.
    const Block three = BlockReference::DecodeBC1(bc1Three.data());
    EXPECT_NEAR(three[2][0], 0.5f, 1e-6f);
    EXPECT_EQ(three[3], (Texel{0.0f, 0.0f, 0.0f, 0.0f}));

    // BC4 signed in its six-value mode (-128 is not above 64): -128 reads as -1, index 7 is +1.
    const Bytes bc4 = {0x80, 0x40, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00};
    // 0x38 puts 000 into texel 0's three index bits and 111 into texel 1's, selecting the first
    // endpoint (-128) and the fixed +1.
    const Block bc4Block = BlockReference::DecodeBC4(bc4.data(), true);
    EXPECT_EQ(bc4Block[0][0], -1.0f);
    EXPECT_EQ(bc4Block[1][0], 1.0f);

    // BC7 mode 6: 7-bit endpoints R 0..127, G 127..0, B 64..64, A 127..127, p-bits 0 and 1;
    // texel 1 takes index 15, texel 2 index 8 (weight 34).
    BitWriter mode6;
    // 1 << 6 in seven bits writes six zeros and then a one, which is mode 6. Then come the eight
    // endpoints in the order R0 R1 G0 G1 B0 B1 A0 A1.
    mode6.Put(1u << 6, 7).Put(0, 7).Put(127, 7).Put(127, 7).Put(0, 7).Put(64, 7).Put(64, 7).Put(127, 7).Put(127, 7);
    // p-bits 0 and 1, texel 0's 3-bit anchor index 0, texels 1 and 2, then 52 zero bits make up 7
    // + 56 + 2 + 3 + 8 + 52 = 128.
    mode6.Put(0, 1).Put(1, 1).Put(0, 3).Put(15, 4).Put(8, 4).Put(0, 4 * 13);
    const Bytes bc7 = mode6.Finish();
    const Block bc7Block = BlockReference::DecodeBC7(bc7.data());
    const auto unorm = [](int r, int g, int b, int a) { return Texel{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; };
    // Each 7-bit endpoint gains its p-bit as the low bit: R0 0 becomes 0, G0 127 becomes 254, B0
    // 64 becomes 128.
    EXPECT_EQ(bc7Block[0], unorm(0, 254, 128, 254));
    EXPECT_EQ(bc7Block[1], unorm(255, 1, 129, 255));
    // Index 8 blends with weights 30 and 34: red (0 * 30 + 255 * 34 + 32) >> 6 = 135, green (254 *
    // 30 + 1 * 34 + 32) >> 6 = 120.
    EXPECT_EQ(bc7Block[2], unorm(135, 120, 129, 255));

    // BC6H mode 11 (10-bit endpoints, no transform), unsigned: 512 unquantises to 32800, which
    // finishes as half 0x3E0F (1.5146484375); 1023 is the largest value, half 0x7BFF (65504).
    BitWriter mode11;
    // Mode bits 0x03 in five bits, then the 10-bit fields R0, G0, B0, R1, G1, B1 with values 512,
    // 0, 1023 and 0, 512, 1023.
    mode11.Put(0x03, 5).Put(512, 10).Put(0, 10).Put(1023, 10).Put(0, 10).Put(512, 10).Put(1023, 10);
    // Texel 0's 3-bit anchor index 0, texel 1's index 15 (the second endpoint), and 56 zero bits,
    // for 5 + 60 + 3 + 4 + 56 = 128.
    mode11.Put(0, 3).Put(15, 4).Put(0, 4 * 14);
    const Bytes bc6 = mode11.Finish();
    const Block bc6Block = BlockReference::DecodeBC6H(bc6.data(), false);
    // 32800 * 31 >> 6 = 15887 = 0x3E0F, which is the 1.5146484375 expected in red.
    EXPECT_EQ(bc6Block[0], (Texel{1.5146484375f, 0.0f, 65504.0f, 1.0f}));
    EXPECT_EQ(bc6Block[1], (Texel{0.0f, 1.5146484375f, 65504.0f, 1.0f}));

    // The engine's upload of each block fetches back as the worked values.
    struct Case
    {
        const char* myName;
        std::uint32_t myFormat;
        // A reference to the Bytes declared above, which outlive the loop that uses them.
        const Bytes& myBlock;
        BlockDecoder myDecoder;
        float myTolerance;
    };
    // The unsigned BC1 tolerance is two 8-bit steps, BC4 signed allows two 1/127 steps, and BC7
    // allows under one step. BC6H must match to 1e-6 relative.
    const Case cases[] = {
        {"T_Bc1FourColors", DxgiFormat::BC1_Unorm, bc1, BlockReference::DecodeBC1, 2.0f / 255.0f},
        {"T_Bc1ThreeColors", DxgiFormat::BC1_Unorm, bc1Three, BlockReference::DecodeBC1, 2.0f / 255.0f},
        {"T_Bc4Signed", DxgiFormat::BC4_Snorm, bc4,
         [](const std::uint8_t* b) { return BlockReference::DecodeBC4(b, true); }, 2.0f / 127.0f},
        {"T_Bc7Mode6", DxgiFormat::BC7_Unorm, bc7, BlockReference::DecodeBC7, 0.6f / 255.0f},
        {"T_Bc6Mode11", DxgiFormat::BC6H_Uf16, bc6,
         [](const std::uint8_t* b) { return BlockReference::DecodeBC6H(b, false); }, 1e-6f},
    };
    for (const Case& testCase : cases)
    {
        // Each case is one 4 x 4 block written in the extended header form. It is compared with
        // relative tolerance, which equals the absolute one for values within ±1.
        ExpectTexels(testCase.myName, MakeFile(testCase.myFormat, 4, 4, testCase.myBlock, false), 4, 4,
                     DecodeBlocks(testCase.myBlock, testCase.myBlock.size(), 4, 4, testCase.myDecoder),
                     testCase.myTolerance, true);
    }
}

TEST_F(TexelFormatTest, S3tcAndRgtcFixturesMatchTheReferenceDecodeChannelByChannel)
{
    // Pads the hand-made blocks with random ones up to aCount blocks. aCount must be at least the
    // hand-made count, because the subtraction is unsigned. bc1Blocks holds 2 blocks, so a count
    // of 8 adds 6, and the cut case's count of 2 adds none.
    const auto withRandom = [](Bytes someBlocks, std::size_t aBlockBytes, std::size_t aCount, std::uint32_t aSeed) {
        const Bytes more = RandomBlocks(aSeed, aCount - someBlocks.size() / aBlockBytes, aBlockBytes);
        someBlocks.insert(someBlocks.end(), more.begin(), more.end());
        return someBlocks;
    };
    const auto bc4 = [](bool aSigned) {
        return [aSigned](const std::uint8_t* b) { return BlockReference::DecodeBC4(b, aSigned); };
    };
    const auto bc5 = [](bool aSigned) {
        return [aSigned](const std::uint8_t* b) { return BlockReference::DecodeBC5(b, aSigned); };
    };
    // Hand-made first blocks: both colour modes, and for BC2/BC3 a first endpoint below the
    // second, which must still give four colours; for the value blocks both modes and the
    // signed extremes.
    const Bytes bc1Blocks = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4,  // four colours
                             0x1F, 0x00, 0x00, 0xF8, 0x1B, 0x6C, 0xB1, 0xC6}; // three and transparent
    // The alpha nibbles run 0 to 15, low nibble first. The colours are 0x001F and 0x07E0, so the
    // first endpoint is below the second.
    const Bytes bc2Blocks = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                             0x1F, 0x00, 0xE0, 0x07, 0xE4, 0x1B, 0x4E, 0xB1};
    // Alpha 0x20 below 0xC0 selects the six-value mode in the first block, and 0xF0 above 0x10 the
    // eight-value mode in the second. The two blocks' colour endpoints and index bytes are
    // swapped.
    const Bytes bc3Blocks = {0x20, 0xC0, 0x88, 0xC6, 0xFA, 0x05, 0x39, 0x77, 0x1F, 0x00, 0xE0,
                             0x07, 0xE4, 0x1B, 0x4E, 0xB1, 0xF0, 0x10, 0x88, 0xC6, 0xFA, 0x05,
                             0x39, 0x77, 0xE0, 0x07, 0x1F, 0x00, 0x1B, 0xE4, 0xB1, 0x4E};
    // 0x30 below 0xD0 is the six-value mode and the swapped pair is the eight-value mode, with the
    // same index bytes in both. BC5 reads these 16 bytes as one block of two halves.
    const Bytes bc4Blocks = {0x30, 0xD0, 0x88, 0xC6, 0xFA, 0x05, 0x39, 0x77,
                             0xD0, 0x30, 0x88, 0xC6, 0xFA, 0x05, 0x39, 0x77};
    // As signed bytes, 0x80 is -128 and 0x7F is 127. The first block is six-value with both
    // extremes; the second, 127 above -127, is eight-value.
    const Bytes bc4SignedBlocks = {0x80, 0x7F, 0x88, 0xC6, 0xFA, 0x05, 0x39, 0x77,
                                   0x7F, 0x81, 0x88, 0xC6, 0xFA, 0x05, 0x39, 0x77};

    struct Case
    {
        const char* myName;
        std::uint32_t myFormat;
        bool myClassic;
        std::uint32_t myWidth;
        std::uint32_t myHeight;
        Bytes myBlocks;
        std::size_t myBlockBytes;
        BlockDecoder myDecoder;
        float myTolerance;
        bool mySrgb;
    };
    // 16 x 8 texels are 4 x 2 blocks, which is the eight blocks withRandom builds. myClassic
    // varies by case, so both header forms go through the loader.
    const Case cases[] = {
        {"T_Bc1", DxgiFormat::BC1_Unorm, true, 16, 8, withRandom(bc1Blocks, 8, 8, 1), 8, BlockReference::DecodeBC1,
         2.0f / 255.0f, false},
        // Not whole blocks: rows of 16 bytes, the texture cut to 5 x 3.
        {"T_Bc1Cut", DxgiFormat::BC1_Unorm, true, 5, 3, withRandom(bc1Blocks, 8, 2, 2), 8, BlockReference::DecodeBC1,
         2.0f / 255.0f, false},
        {"T_Bc1Srgb", DxgiFormat::BC1_Unorm_Srgb, false, 16, 8, withRandom(bc1Blocks, 8, 8, 3), 8,
         BlockReference::DecodeBC1, 0.02f, true},
        {"T_Bc2", DxgiFormat::BC2_Unorm, true, 16, 8, withRandom(bc2Blocks, 16, 8, 4), 16, BlockReference::DecodeBC2,
         2.0f / 255.0f, false},
        {"T_Bc3", DxgiFormat::BC3_Unorm, true, 16, 8, withRandom(bc3Blocks, 16, 8, 5), 16, BlockReference::DecodeBC3,
         2.0f / 255.0f, false},
        {"T_Bc4", DxgiFormat::BC4_Unorm, true, 16, 8, withRandom(bc4Blocks, 8, 8, 6), 8, bc4(false), 2.0f / 255.0f,
         false},
        {"T_Bc4Signed", DxgiFormat::BC4_Snorm, false, 16, 8, withRandom(bc4SignedBlocks, 8, 8, 7), 8, bc4(true),
         2.0f / 127.0f, false},
        {"T_Bc5", DxgiFormat::BC5_Unorm, false, 16, 8, withRandom(bc4Blocks, 16, 8, 8), 16, bc5(false), 2.0f / 255.0f,
         false},
        {"T_Bc5Signed", DxgiFormat::BC5_Snorm, true, 16, 8, withRandom(bc4SignedBlocks, 16, 8, 9), 16, bc5(true),
         2.0f / 127.0f, false},
    };
    for (const Case& testCase : cases)
    {
        std::vector<Texel> expected = DecodeBlocks(testCase.myBlocks, testCase.myBlockBytes, testCase.myWidth,
                                                   testCase.myHeight, testCase.myDecoder);
        // Sampling an sRGB texture yields linear values, so the reference's R, G and B go through
        // SrgbToLinear while alpha stays as decoded.
        for (Texel& texel : expected)
        {
            for (int c = 0; c < 3 && testCase.mySrgb; ++c)
                texel[c] = BlockReference::SrgbToLinear(texel[c]);
        }
        // Absolute tolerance is used here, since every one of these formats decodes within -1..1.
        ExpectTexels(
            testCase.myName,
            MakeFile(testCase.myFormat, testCase.myWidth, testCase.myHeight, testCase.myBlocks, testCase.myClassic),
            testCase.myWidth, testCase.myHeight, expected, testCase.myTolerance);
    }
}

TEST_F(TexelFormatTest, EveryBc7ModeMatchesTheReferenceDecode)
{
    // Random blocks with the mode's leading bits (mode m: m zeros, then a one), block i using
    // partition i, so every partition and anchor of the mode is met while endpoints, p-bits,
    // rotations and index selections vary; then the reserved mode 8.
    const int partitionBits[8] = {4, 6, 6, 6, 0, 0, 0, 6};
    for (int mode = 0; mode <= 8; ++mode)
    {
        // 64 blocks fill 32 x 32 texels. Mode 0's four partition bits cycle partitions 0 to 15
        // four times, while the 6-bit modes meet each partition once. The lambda's counter i
        // starts at 0 again for each mode.
        const Bytes blocks =
            RandomBlocks(100 + mode, 64, 16, [mode, &partitionBits, i = 0](std::uint8_t* aBlock) mutable {
                if (mode == 8)
                {
                    // A zero first byte has no one among the eight mode bits, which is the
                    // reserved mode 8.
                    aBlock[0] = 0;
                    return;
                }
                // 1u << mode in mode + 1 bits writes mode zeros and then a one; for mode 3, bits 0
                // to 2 are clear and bit 3 is set.
                SetBits(aBlock, 0, 1u << mode, mode + 1);
                // SetBits keeps only the low partitionBits[mode] bits of i, so block 16 of mode 0
                // uses partition 0 again. For modes 4 to 6 nothing is written.
                SetBits(aBlock, mode + 1, static_cast<std::uint32_t>(i++), partitionBits[mode]);
            });
        const std::string name = "T_Bc7Mode" + std::to_string(mode);
        const std::vector<Texel> expected = DecodeBlocks(blocks, 16, 32, 32, BlockReference::DecodeBC7);
        ExpectTexels(name, MakeFile(DxgiFormat::BC7_Unorm, 32, 32, blocks, false), 32, 32, expected, 0.6f / 255.0f);
        // The mode 6 blocks are uploaded again as sRGB, expecting linear colour channels; the
        // looser 0.01 tolerance covers the conversion.
        if (mode == 6)
        {
            std::vector<Texel> linear = expected;
            for (Texel& texel : linear)
            {
                for (int c = 0; c < 3; ++c)
                    texel[c] = BlockReference::SrgbToLinear(texel[c]);
            }
            ExpectTexels("T_Bc7Srgb", MakeFile(DxgiFormat::BC7_Unorm_Srgb, 32, 32, blocks, false), 32, 32, linear,
                         0.01f);
        }
    }
}

TEST_F(TexelFormatTest, EveryBc6hModeSignedAndUnsignedMatchesTheReferenceDecode)
{
    // Random blocks with each mode's bits; a two-region mode's block i uses partition i (the five
    // bits before the indices). The reserved mode bits 0x13 decode to zero.
    for (const bool isSigned : {false, true})
    {
        for (int mode = 1; mode <= 15; ++mode)
        {
            // Modes 1 to 10 have two regions; modes 11 to 14 have one.
            const bool twoRegions = mode <= 10;
            // 32 blocks fill 32 x 16 texels. Seeds differ between signed and unsigned, so the two
            // passes get different blocks.
            const Bytes blocks = RandomBlocks(
                200 + mode + (isSigned ? 50 : 0), 32, 16, [mode, twoRegions, i = 0](std::uint8_t* aBlock) mutable {
                    // For loop value 15, the reserved bits 0x13 are written in place of a mode's
                    // bits.
                    if (mode == 15)
                        SetBits(aBlock, 0, 0x13, 5);
                    else
                        SetBits(aBlock, 0, BlockReference::BC6HModeBits(mode), BlockReference::BC6HModeBitCount(mode));
                    // Bits 77 to 81 take the partition. Five bits of i over 32 blocks give
                    // partitions 0 to 31 once each.
                    if (twoRegions)
                        SetBits(aBlock, 77, static_cast<std::uint32_t>(i++), 5);
                });
            const std::string name = std::string(isSigned ? "T_Bc6Signed" : "T_Bc6Unsigned") +
                                     (mode == 15 ? "Reserved" : "Mode" + std::to_string(mode));
            const auto decoder = [isSigned](const std::uint8_t* b) { return BlockReference::DecodeBC6H(b, isSigned); };
            const std::vector<Texel> expected = DecodeBlocks(blocks, 16, 32, 16, decoder);
            if (mode == 15)
            {
                // Texel 5 samples the reserved decode: zero colour with alpha 1.
                EXPECT_EQ(expected[5], (Texel{0.0f, 0.0f, 0.0f, 1.0f}));
            }
            // The relative 1e-6 tolerance allows only about 0.066 even at 65504, where
            // neighbouring halves are 32 apart, so GPU and reference must agree exactly.
            ExpectTexels(name,
                         MakeFile(isSigned ? DxgiFormat::BC6H_Sf16 : DxgiFormat::BC6H_Uf16, 32, 16, blocks, false), 32,
                         16, expected, 1e-6f, true);
        }
    }
}

TEST_F(TexelFormatTest, FloatFixturesReadBackChannelByChannel)
{
    // Eight texels (4 x 2) per case, the channels the format has filled from these values in turn.
    const std::uint16_t halves[] = {0x3C00, 0xC000, 0x3555, 0x7BFF, 0x0001, 0x8000, 0xFC00, 0x4248,
                                    0xB800, 0x5640, 0x2E66, 0x0400, 0xD3D0, 0x7C00, 0x3800, 0xBC00};
    const float floats[] = {1.0f,  -2.0f,  0.1f,        3.4e38f, 1e-30f, -0.0f,    -INFINITY, 3.14159265f,
                            -0.5f, 100.0f, 1.0f / 3.0f, 6.1e-5f, -62.0f, INFINITY, 0.5f,      -1.0f};
    // next runs on across texels, so with two channels texel 0 takes halves 0 and 1 and texel 1
    // takes halves 2 and 3. With four channels, the 32 values wrap through the table twice.
    const auto halfTexels = [&](int aChannels) {
        Bytes bytes;
        std::vector<Texel> expected;
        for (int i = 0, next = 0; i < 8; ++i)
        {
            // Channels the format lacks read back as 0, and alpha as 1, so each reference texel
            // starts from that.
            Texel texel = {0.0f, 0.0f, 0.0f, 1.0f};
            for (int c = 0; c < aChannels; ++c, ++next)
            {
                const std::uint16_t half = halves[next % 16];
                // Low byte first, so 0x3C00 goes into the file as 00 3C.
                Append(bytes, {std::uint8_t(half), std::uint8_t(half >> 8)});
                texel[c] = BlockReference::HalfToFloat(half);
            }
            expected.push_back(texel);
        }
        return std::make_pair(bytes, expected);
    };
    const auto floatTexels = [&](int aChannels) {
        Bytes bytes;
        std::vector<Texel> expected;
        for (int i = 0, next = 0; i < 8; ++i)
        {
            Texel texel = {0.0f, 0.0f, 0.0f, 1.0f};
            for (int c = 0; c < aChannels; ++c, ++next)
            {
                const float value = floats[next % 16];
                std::uint8_t raw[4];
                // memcpy copies the bit pattern, so -0.0 and the infinities reach the file
                // exactly.
                std::memcpy(raw, &value, 4);
                bytes.insert(bytes.end(), raw, raw + 4);
                texel[c] = value;
            }
            expected.push_back(texel);
        }
        return std::make_pair(bytes, expected);
    };
    // Packed texels: R11G11B10 (red in the low bits) and RGB9E5 (exponent in the top five).
    const std::uint32_t packed11[] = {0x3C0u | (0x3C0u << 11) | (0x1E0u << 22), // 1, 1, 1
                                      0x400u | (0x001u << 11) | (0x3DFu << 22), // 2, smallest, 65024
                                      0x7BFu | (0x380u << 11) | (0x000u << 22), // 65024, 0.5, 0
                                      0x3E0u,                                   // 1.5
                                      0x7C0u << 11,                             // infinite green
                                      0x2AAu | (0x155u << 11) | (0x2AAu << 22),
                                      0x12345678u,
                                      0xFEDCBA98u & ~(0x7C0u | (0x7C0u << 11) | (0x3E0u << 22))};
    // Exponent in bits 27 to 31 with bias 15; mantissas are red 0 to 8, green 9 to 17 and blue 18
    // to 26. 0xFFFFFFFF gives 511 * 2^(31 - 24) = 65408 in each channel.
    const std::uint32_t shared[] = {(15u << 27) | 256u | (256u << 9) | (256u << 18), // 0.5 each
                                    (16u << 27) | 511u,
                                    (0u << 27) | (1u << 18),
                                    (31u << 27) | (511u << 9),
                                    0x12345678u,
                                    0x87654321u,
                                    0xFFFFFFFFu,
                                    0u};
    Bytes packed11Bytes;
    Bytes sharedBytes;
    std::vector<Texel> packed11Texels;
    std::vector<Texel> sharedTexels;
    for (int i = 0; i < 8; ++i)
    {
        const std::uint32_t p = packed11[i];
        Append(packed11Bytes, {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), std::uint8_t(p >> 24)});
        // Red is bits 0 to 10, green 11 to 21 and blue 22 to 31; p >> 22 needs no mask because
        // only ten bits remain.
        packed11Texels.push_back({BlockReference::SmallFloatToFloat(p & 0x7FF, 6),
                                  BlockReference::SmallFloatToFloat((p >> 11) & 0x7FF, 6),
                                  BlockReference::SmallFloatToFloat(p >> 22, 5), 1.0f});
        const std::uint32_t s = shared[i];
        Append(sharedBytes, {std::uint8_t(s), std::uint8_t(s >> 8), std::uint8_t(s >> 16), std::uint8_t(s >> 24)});
        sharedTexels.push_back(BlockReference::DecodeRGB9E5(s));
    }
    // Spot checks of the reference decode. Red 0x400 has exponent 16 and mantissa 0, so 2^(16 -
    // 15) = 2. Green 0x380 has exponent 14, giving 0.5. Shared exponent 15 with mantissa 256 gives
    // 256 / 512 = 0.5.
    EXPECT_EQ(packed11Texels[1][0], 2.0f);
    EXPECT_EQ(packed11Texels[2][1], 0.5f);
    EXPECT_EQ(sharedTexels[0][2], 0.5f);

    struct Case
    {
        const char* myName;
        std::uint32_t myFormat;
        bool myClassic; // through the four-character codes 111 to 116 where the format has one
        std::pair<Bytes, std::vector<Texel>> myTexels;
    };
    // T_RGBA16F appears in both header forms with the same texels, so the two paths must agree.
    const Case cases[] = {
        {"T_R16F", DxgiFormat::R16_Float, true, halfTexels(1)},
        {"T_RG16F", DxgiFormat::R16G16_Float, true, halfTexels(2)},
        {"T_RGBA16F", DxgiFormat::R16G16B16A16_Float, true, halfTexels(4)},
        {"T_RGBA16FExtended", DxgiFormat::R16G16B16A16_Float, false, halfTexels(4)},
        {"T_R32F", DxgiFormat::R32_Float, true, floatTexels(1)},
        {"T_RG32F", DxgiFormat::R32G32_Float, true, floatTexels(2)},
        {"T_RGB32F", DxgiFormat::R32G32B32_Float, false, floatTexels(3)},
        {"T_RGBA32F", DxgiFormat::R32G32B32A32_Float, true, floatTexels(4)},
        {"T_R11G11B10F", DxgiFormat::R11G11B10_Float, false, {packed11Bytes, packed11Texels}},
        {"T_RGB9E5", DxgiFormat::R9G9B9E5_SharedExp, false, {sharedBytes, sharedTexels}},
    };
    for (const Case& testCase : cases)
    {
        // 4 x 2 matches the eight texels each builder makes. With relative tolerance, 3.4e38 may
        // be off by about 3.4e32, but infinities must be exact.
        ExpectTexels(testCase.myName, MakeFile(testCase.myFormat, 4, 2, testCase.myTexels.first, testCase.myClassic), 4,
                     2, testCase.myTexels.second, 1e-6f, true);
    }
}
