/*
 * Reference decoders that turn one compressed 4x4 block of a BC1-BC7 or BC6H texture into sixteen
 * float texels, plus scalar converters for half, small-float, shared-exponent and sRGB values.
 * BC1-BC3 share the colour-half decoder, and BC3-BC5 share the eight-value decoder. BC7 and BC6H
 * pull their fields one after another through a BitReader, so the order of the Read calls is the
 * block's bit layout. The two-subset partition, anchor and weight tables serve both BPTC decoders.
 * All tables are read-only and no function keeps state between calls.
 */
#include "BlockReference.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace BlockReference
{
namespace
{
// Bits of a block, lowest bit of byte 0 first.
class BitReader
{
public:
    explicit BitReader(const std::uint8_t* someBytes) : myBytes(someBytes) {}

    // Returns the next aCount bits, with the first bit read becoming bit 0, and advances by
    // aCount. Read(0) returns 0 without moving, which DecodeBC7 relies on for fields a mode lacks.
    // The caller must keep the total within the block it passed in.
    std::uint32_t Read(int aCount)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < aCount; ++i)
            value |= static_cast<std::uint32_t>(Bit(myPosition++)) << i;
        return value;
    }
    // For example, bit position 10 is bit 2 of byte 1.
    int Bit(int aPosition) const { return (myBytes[aPosition >> 3] >> (aPosition & 7)) & 1; }
    int Position() const { return myPosition; }

private:
    const std::uint8_t* myBytes;
    // Index of the next bit to read, counted from bit 0 of byte 0.
    int myPosition = 0;
};

// Little-endian: bytes 0x34 and 0x12 give 0x1234.
std::uint32_t Le16(const std::uint8_t* someBytes)
{
    return static_cast<std::uint32_t>(someBytes[0]) | (static_cast<std::uint32_t>(someBytes[1]) << 8);
}

std::uint32_t Le32(const std::uint8_t* someBytes)
{
    return Le16(someBytes) | (Le16(someBytes + 2) << 16);
}

// --- S3TC and RGTC ---------------------------------------------------------------------------

std::array<float, 3> Unpack565(std::uint32_t aColor)
{
    // Red sits in the top five bits, green in the middle six and blue in the low five, each
    // divided by its maximum. For example, 0xF800 gives {1, 0, 0}.
    return {static_cast<float>((aColor >> 11) & 31) / 31.0f, static_cast<float>((aColor >> 5) & 63) / 63.0f,
            static_cast<float>(aColor & 31) / 31.0f};
}

// The colour half of BC1-BC3. Three colours and transparent black when the first endpoint is
// not the larger one, but only where the format allows it (BC1); BC2 and BC3 always use four.
void DecodeColorBlock(const std::uint8_t* aBlock, bool aAllowThreeColors, Block& aOut)
{
    const std::uint32_t c0 = Le16(aBlock);
    const std::uint32_t c1 = Le16(aBlock + 2);
    const std::uint32_t indices = Le32(aBlock + 4);
    const auto e0 = Unpack565(c0);
    const auto e1 = Unpack565(c1);
    // The endpoints are compared as raw 16-bit values, so equal endpoints in BC1 select the
    // three-colour palette.
    const bool four = c0 > c1 || !aAllowThreeColors;
    Texel palette[4];
    for (int c = 0; c < 3; ++c)
    {
        palette[0][c] = e0[c];
        palette[1][c] = e1[c];
        // In three-colour mode, entry 2 is the midpoint and entry 3 is black, with alpha 0 set
        // below.
        palette[2][c] = four ? (2.0f * e0[c] + e1[c]) / 3.0f : (e0[c] + e1[c]) / 2.0f;
        palette[3][c] = four ? (e0[c] + 2.0f * e1[c]) / 3.0f : 0.0f;
    }
    palette[0][3] = palette[1][3] = palette[2][3] = 1.0f;
    palette[3][3] = four ? 1.0f : 0.0f;
    // Each texel takes two bits of the little-endian word, texel i at bits 2i and 2i+1. A low byte
    // of 0xE4 gives texels 0-3 palette entries 0, 1, 2 and 3.
    for (int i = 0; i < 16; ++i)
        aOut[i] = palette[(indices >> (2 * i)) & 3];
}

// Eight 8-bit values from two endpoints and sixteen 3-bit indices (the BC3 alpha and BC4 block),
// in [0, 1] or, signed, in [-1, 1].
std::array<float, 16> DecodeValueBlock(const std::uint8_t* aBlock, bool aSigned)
{
    float e0;
    float e1;
    bool eight;
    if (aSigned)
    {
        // The endpoints are read as signed bytes. -128 is clamped to -127 below, so both decode to
        // -1.
        const int s0 = static_cast<std::int8_t>(aBlock[0]);
        const int s1 = static_cast<std::int8_t>(aBlock[1]);
        // Eight-value mode is chosen when the first endpoint is strictly larger, compared in the
        // block's own signedness.
        eight = s0 > s1;
        e0 = std::max(s0, -127) / 127.0f;
        e1 = std::max(s1, -127) / 127.0f;
    }
    else
    {
        eight = aBlock[0] > aBlock[1];
        e0 = aBlock[0] / 255.0f;
        e1 = aBlock[1] / 255.0f;
    }
    float palette[8] = {e0, e1};
    if (eight)
    {
        // Six interpolated steps. With e0 = 1 and e1 = 0, entry 2 is 6/7 and entry 7 is 1/7.
        for (int i = 1; i <= 6; ++i)
            palette[i + 1] = ((7 - i) * e0 + i * e1) / 7.0f;
    }
    else
    {
        // Four interpolated steps, followed by the range's extremes as literal entries 6 and 7.
        for (int i = 1; i <= 4; ++i)
            palette[i + 1] = ((5 - i) * e0 + i * e1) / 5.0f;
        palette[6] = aSigned ? -1.0f : 0.0f;
        palette[7] = 1.0f;
    }
    // Bytes 2-7 hold 48 index bits, three per texel, with texel i at bits 3i to 3i+2.
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= static_cast<std::uint64_t>(aBlock[2 + i]) << (8 * i);
    std::array<float, 16> values{};
    for (int i = 0; i < 16; ++i)
        values[i] = palette[(indices >> (3 * i)) & 7];
    return values;
}

// --- BPTC shared pieces -------------------------------------------------------------------------

// Two-subset partitions: bit i is the subset of texel i.
constexpr std::uint16_t Partitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

constexpr std::uint8_t Partitions3[64][16] = {
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 2, 0, 0, 1, 2, 2, 1, 1, 2, 2, 1, 1}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 2, 2},
    {0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2},
    {0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2}, {0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2},
    {0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0, 2, 2, 2, 0},
    {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2}, {0, 1, 1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0},
    {0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1},
    {0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2, 0, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 1, 0, 2, 2, 1, 0},
    {0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 2, 0, 0, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2},
    {0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1},
    {0, 0, 2, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0, 0, 2, 2}, {0, 1, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 2, 2, 2, 2},
    {0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1}, {0, 0, 0, 0, 2, 0, 0, 0, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 2, 2, 0, 2, 2, 2}, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
    {0, 1, 2, 0, 2, 0, 1, 2, 1, 2, 0, 1, 0, 1, 2, 0}, {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1}, {0, 0, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2, 1, 1, 2, 2},
    {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, 1}, {0, 2, 2, 0, 1, 2, 2, 1, 0, 2, 2, 0, 1, 2, 2, 1},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 0, 1}, {0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2}, {0, 2, 2, 2, 0, 1, 1, 1, 0, 2, 2, 2, 0, 1, 1, 1},
    {0, 0, 0, 2, 1, 1, 1, 2, 0, 0, 0, 2, 1, 1, 1, 2}, {0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2}, {0, 0, 0, 2, 1, 1, 1, 2, 1, 1, 1, 2, 0, 0, 0, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2},
    {0, 0, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2},
    {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1}, {0, 2, 2, 2, 1, 2, 2, 2, 0, 2, 2, 2, 1, 2, 2, 2},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 1, 1, 2, 0, 1, 1, 2, 2, 0, 1, 2, 2, 2, 0},
};

// The texel whose index drops its top bit, for the second subset of a two-subset partition and
// for the second and third subsets of a three-subset one (the first subset's is texel 0).
constexpr std::uint8_t Anchors2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,
    8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2, 8,  2, 2,
    2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2, 15,
};
constexpr std::uint8_t Anchors3Second[64] = {
    3, 3,  15, 15, 8, 3,  15, 15, 8,  8, 6,  6, 6,  5,  3,  3,  3, 3,  8, 15, 3, 3, 6, 10, 5, 8,  8, 6,  8,  5,  15, 15,
    8, 15, 3,  5,  6, 10, 8,  15, 15, 3, 15, 5, 15, 15, 15, 15, 3, 15, 5, 5,  5, 8, 5, 10, 5, 10, 8, 13, 15, 12, 3,  3,
};
constexpr std::uint8_t Anchors3Third[64] = {
    15, 8, 8, 3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8, 3, 15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6, 6, 8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

// BPTC interpolation weights out of 64, one table per index width.
constexpr int Weights2[4] = {0, 21, 43, 64};
constexpr int Weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr int Weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Any width other than 2 or 3 falls to the 4-bit table.
int Weight(int anIndexBits, int anIndex)
{
    return anIndexBits == 2 ? Weights2[anIndex] : anIndexBits == 3 ? Weights3[anIndex] : Weights4[anIndex];
}

// Returns the subset a texel belongs to. One-subset modes, and any other count, put every texel in
// subset 0.
int Subset(int aSubsetCount, int aPartition, int aTexel)
{
    if (aSubsetCount == 2)
        return (Partitions2[aPartition] >> aTexel) & 1;
    if (aSubsetCount == 3)
        return Partitions3[aPartition][aTexel];
    return 0;
}

// Anchor texels store their index with one bit fewer. Texel 0 is always an anchor, and one-subset
// modes have no other.
bool IsAnchor(int aSubsetCount, int aPartition, int aTexel)
{
    if (aTexel == 0)
        return true;
    if (aSubsetCount == 2)
        return aTexel == Anchors2[aPartition];
    if (aSubsetCount == 3)
        return aTexel == Anchors3Second[aPartition] || aTexel == Anchors3Third[aPartition];
    return false;
}

// --- BC7 ----------------------------------------------------------------------------------------

enum class PBits
{
    // No p-bits, so endpoints are widened from their stored bits alone.
    None,
    // Each endpoint has its own p-bit.
    PerEndpoint,
    // Both endpoints of a subset share one p-bit.
    PerSubset,
};

struct Bc7Mode
{
    int mySubsets;
    int myPartitionBits;
    // Width of the field that picks which colour channel trades places with alpha after
    // interpolation.
    int myRotationBits;
    // Width of the field that picks which index set drives colour when the mode has two sets.
    int myIndexSelectionBits;
    int myColorBits;
    int myAlphaBits;
    PBits myPBits;
    int myIndexBits;
    // Width of the second index set, or 0 when the mode has only one.
    int mySecondIndexBits;
};

// Indexed by mode number. Each entry gives Bc7Mode's fields in declaration order.
constexpr Bc7Mode Bc7Modes[8] = {
    {3, 4, 0, 0, 4, 0, PBits::PerEndpoint, 3, 0}, {2, 6, 0, 0, 6, 0, PBits::PerSubset, 3, 0},
    {3, 6, 0, 0, 5, 0, PBits::None, 2, 0},        {2, 6, 0, 0, 7, 0, PBits::PerEndpoint, 2, 0},
    {1, 0, 2, 1, 5, 6, PBits::None, 2, 3},        {1, 0, 2, 0, 7, 8, PBits::None, 2, 2},
    {1, 0, 0, 0, 7, 7, PBits::PerEndpoint, 4, 0}, {2, 6, 0, 0, 5, 5, PBits::PerEndpoint, 2, 0},
};

// A value of aBits bits (p-bit included) widened to 8 by repeating its top bits.
int Widen(int aValue, int aBits)
{
    // For example, the 5-bit value 22 shifts to 176, and 176 | (176 >> 5) = 181. An 8-bit value
    // comes back unchanged.
    aValue <<= 8 - aBits;
    return aValue | (aValue >> aBits);
}

int Interpolate(int aLow, int aHigh, int aWeight)
{
    // Weight 0 gives aLow and weight 64 gives aHigh, and the +32 rounds. For example, low 0, high
    // 255 and weight 21 give 5387 >> 6 = 84.
    return ((64 - aWeight) * aLow + aWeight * aHigh + 32) >> 6;
}
} // namespace

Block DecodeBC1(const std::uint8_t* aBlock)
{
    Block block{};
    // BC1 is the only caller that allows the three-colour palette with its transparent black.
    DecodeColorBlock(aBlock, true, block);
    return block;
}

Block DecodeBC2(const std::uint8_t* aBlock)
{
    Block block{};
    // The colour half follows the eight alpha bytes.
    DecodeColorBlock(aBlock + 8, false, block);
    for (int i = 0; i < 16; ++i)
        block[i][3] = static_cast<float>((aBlock[i / 2] >> (4 * (i % 2))) & 15) / 15.0f;
    return block;
}

Block DecodeBC3(const std::uint8_t* aBlock)
{
    Block block{};
    DecodeColorBlock(aBlock + 8, false, block);
    // The alpha bytes are always unsigned.
    const std::array<float, 16> alpha = DecodeValueBlock(aBlock, false);
    for (int i = 0; i < 16; ++i)
        block[i][3] = alpha[i];
    return block;
}

Block DecodeBC4(const std::uint8_t* aBlock, bool aSigned)
{
    const std::array<float, 16> red = DecodeValueBlock(aBlock, aSigned);
    Block block{};
    for (int i = 0; i < 16; ++i)
        block[i] = {red[i], 0.0f, 0.0f, 1.0f};
    return block;
}

Block DecodeBC5(const std::uint8_t* aBlock, bool aSigned)
{
    const std::array<float, 16> red = DecodeValueBlock(aBlock, aSigned);
    // Green comes from the second eight bytes.
    const std::array<float, 16> green = DecodeValueBlock(aBlock + 8, aSigned);
    Block block{};
    for (int i = 0; i < 16; ++i)
        block[i] = {red[i], green[i], 0.0f, 1.0f};
    return block;
}

Block DecodeBC7(const std::uint8_t* aBlock)
{
    Block block{};
    int modeNumber = 0;
    // The mode is the position of the lowest set bit of byte 0. For example, 0x04 gives mode 2.
    while (modeNumber < 8 && ((aBlock[0] >> modeNumber) & 1) == 0)
        ++modeNumber;
    if (modeNumber == 8)
        return block; // reserved: every texel 0
    const Bc7Mode& mode = Bc7Modes[modeNumber];
    BitReader bits(aBlock);
    // Skips that bit and the zeros below it, modeNumber + 1 bits in all.
    bits.Read(modeNumber + 1);
    const int partition = static_cast<int>(bits.Read(mode.myPartitionBits));
    const int rotation = static_cast<int>(bits.Read(mode.myRotationBits));
    const int indexSelection = static_cast<int>(bits.Read(mode.myIndexSelectionBits));

    const int endpoints = 2 * mode.mySubsets;
    // Six endpoints is the most a three-subset mode needs.
    int values[6][4] = {};
    // The red values of all endpoints come first, then green, then blue, so this loop order must
    // match the bit order.
    for (int c = 0; c < 3; ++c)
    {
        for (int e = 0; e < endpoints; ++e)
            values[e][c] = static_cast<int>(bits.Read(mode.myColorBits));
    }
    for (int e = 0; e < endpoints && mode.myAlphaBits > 0; ++e)
        values[e][3] = static_cast<int>(bits.Read(mode.myAlphaBits));
    int pBits[6] = {};
    if (mode.myPBits == PBits::PerEndpoint)
    {
        for (int e = 0; e < endpoints; ++e)
            pBits[e] = static_cast<int>(bits.Read(1));
    }
    else if (mode.myPBits == PBits::PerSubset)
    {
        for (int s = 0; s < mode.mySubsets; ++s)
            pBits[2 * s] = pBits[2 * s + 1] = static_cast<int>(bits.Read(1));
    }
    // When the mode has p-bits, each endpoint's p-bit becomes its lowest bit before widening.
    const int hasP = mode.myPBits == PBits::None ? 0 : 1;
    for (int e = 0; e < endpoints; ++e)
    {
        for (int c = 0; c < 3; ++c)
            values[e][c] = Widen((values[e][c] << hasP) | pBits[e], mode.myColorBits + hasP);
        // Modes without alpha bits decode as fully opaque.
        values[e][3] = mode.myAlphaBits > 0 ? Widen((values[e][3] << hasP) | pBits[e], mode.myAlphaBits + hasP) : 255;
    }

    int indices[16] = {};
    for (int i = 0; i < 16; ++i)
        indices[i] = static_cast<int>(bits.Read(mode.myIndexBits - (IsAnchor(mode.mySubsets, partition, i) ? 1 : 0)));
    int secondIndices[16] = {};
    for (int i = 0; i < 16 && mode.mySecondIndexBits > 0; ++i)
        secondIndices[i] = static_cast<int>(bits.Read(mode.mySecondIndexBits - (i == 0 ? 1 : 0)));

    for (int i = 0; i < 16; ++i)
    {
        const int subset = Subset(mode.mySubsets, partition, i);
        const int* low = values[2 * subset];
        const int* high = values[2 * subset + 1];
        int colorWeight = Weight(mode.myIndexBits, indices[i]);
        int alphaWeight = colorWeight;
        if (mode.mySecondIndexBits > 0)
        {
            const int second = Weight(mode.mySecondIndexBits, secondIndices[i]);
            // With index selection 1, the second index set drives colour and the first drives
            // alpha.
            if (indexSelection == 0)
                alphaWeight = second;
            else
            {
                alphaWeight = colorWeight;
                colorWeight = second;
            }
        }
        int rgba[4];
        for (int c = 0; c < 3; ++c)
            rgba[c] = Interpolate(low[c], high[c], colorWeight);
        rgba[3] = Interpolate(low[3], high[3], alphaWeight);
        // Rotation 1 swaps alpha with red, 2 with green and 3 with blue. Rotation 0 leaves the
        // channels in place.
        if (rotation > 0)
            std::swap(rgba[3], rgba[rotation - 1]);
        for (int c = 0; c < 4; ++c)
            block[i][c] = static_cast<float>(rgba[c]) / 255.0f;
    }
    return block;
}

// --- BC6H ---------------------------------------------------------------------------------------

namespace
{
// Endpoint fields of a BC6H block: w and x are the first subset's two endpoints, y and z the
// second's; three channels each.
enum Field : std::uint8_t
{
    RW,
    GW,
    BW,
    RX,
    GX,
    BX,
    RY,
    GY,
    BY,
    RZ,
    GZ,
    BZ,
};

// Bits of one field in block order: aFrom is stored first, then each bit toward aTo.
struct Span
{
    // Both ends are bit numbers within the field. DecodeBC6H reads one block bit per step, from
    // myFrom toward myTo.
    Field myField;
    std::uint8_t myFrom;
    std::uint8_t myTo;
};

struct Bc6Mode
{
    // Mode code, matched against the block's first two or five bits.
    std::uint32_t myBits;
    int myBitCount;
    // Whether the endpoints after the first are stored as deltas from it.
    bool myIsTransformed;
    // Number of regions, 1 or 2. Two-region modes also read a 5-bit partition and use 3-bit
    // indices.
    int myRegions;
    int myEndpointBits;
    // Per-channel width used to sign-extend every endpoint after the first, whether as a delta or,
    // in signed untransformed modes, as a value.
    int myDeltaBits[3];
    std::array<Span, 32> mySpans; // ends at the first empty span
};

constexpr Span S(Field aField, int aHigh, int aLow)
{
    // S lists the high bit first in its arguments but stores the low bit first: S(RW, 9, 0) reads
    // bits 0 to 9 in that order.
    return Span{aField, static_cast<std::uint8_t>(aLow), static_cast<std::uint8_t>(aHigh)};
}
// A field whose bits are stored from high to low (the format writes these as [low:high]).
constexpr Span Reversed(Field aField, int aLow, int aHigh)
{
    return Span{aField, static_cast<std::uint8_t>(aHigh), static_cast<std::uint8_t>(aLow)};
}
constexpr Span B(Field aField, int aBit)
{
    // A single bit of a field.
    return S(aField, aBit, aBit);
}

// Each entry gives Bc6Mode's fields in declaration order. DecodeBC6H picks an entry by myBits, and
// BC6HModeBits numbers the entries from 1 in this order. No span may be RW with both ends 0, since
// that reads as the end of the list.
const Bc6Mode Bc6Modes[14] = {
    {0x00,
     2,
     true,
     2,
     10,
     {5, 5, 5},
     {B(GY, 4), B(BY, 4), B(BZ, 4), S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 4, 0), B(GZ, 4), S(GY, 3, 0),
      S(GX, 4, 0), B(BZ, 0), S(GZ, 3, 0), S(BX, 4, 0), B(BZ, 1), S(BY, 3, 0), S(RY, 4, 0), B(BZ, 2), S(RZ, 4, 0),
      B(BZ, 3)}},
    {0x01, 2, true, 2, 7, {6, 6, 6}, {B(GY, 5),    B(GZ, 4),    B(GZ, 5),    S(RW, 6, 0), B(BZ, 0),    B(BZ, 1),
                                      B(BY, 4),    S(GW, 6, 0), B(BY, 5),    B(BZ, 2),    B(GY, 4),    S(BW, 6, 0),
                                      B(BZ, 3),    B(BZ, 5),    B(BZ, 4),    S(RX, 5, 0), S(GY, 3, 0), S(GX, 5, 0),
                                      S(GZ, 3, 0), S(BX, 5, 0), S(BY, 3, 0), S(RY, 5, 0), S(RZ, 5, 0)}},
    {0x02,
     5,
     true,
     2,
     11,
     {5, 4, 4},
     {S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 4, 0), B(RW, 10), S(GY, 3, 0), S(GX, 3, 0), B(GW, 10), B(BZ, 0),
      S(GZ, 3, 0), S(BX, 3, 0), B(BW, 10), B(BZ, 1), S(BY, 3, 0), S(RY, 4, 0), B(BZ, 2), S(RZ, 4, 0), B(BZ, 3)}},
    {0x06, 5, true, 2, 11, {4, 5, 4}, {S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 3, 0), B(RW, 10),
                                       B(GZ, 4),    S(GY, 3, 0), S(GX, 4, 0), B(GW, 10),   S(GZ, 3, 0),
                                       S(BX, 3, 0), B(BW, 10),   B(BZ, 1),    S(BY, 3, 0), S(RY, 3, 0),
                                       B(BZ, 0),    B(BZ, 2),    S(RZ, 3, 0), B(GY, 4),    B(BZ, 3)}},
    {0x0A, 5, true, 2, 11, {4, 4, 5}, {S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 3, 0), B(RW, 10),
                                       B(BY, 4),    S(GY, 3, 0), S(GX, 3, 0), B(GW, 10),   B(BZ, 0),
                                       S(GZ, 3, 0), S(BX, 4, 0), B(BW, 10),   S(BY, 3, 0), S(RY, 3, 0),
                                       B(BZ, 1),    B(BZ, 2),    S(RZ, 3, 0), B(BZ, 4),    B(BZ, 3)}},
    {0x0E,
     5,
     true,
     2,
     9,
     {5, 5, 5},
     {S(RW, 8, 0), B(BY, 4), S(GW, 8, 0), B(GY, 4), S(BW, 8, 0), B(BZ, 4), S(RX, 4, 0), B(GZ, 4), S(GY, 3, 0),
      S(GX, 4, 0), B(BZ, 0), S(GZ, 3, 0), S(BX, 4, 0), B(BZ, 1), S(BY, 3, 0), S(RY, 4, 0), B(BZ, 2), S(RZ, 4, 0),
      B(BZ, 3)}},
    {0x12,
     5,
     true,
     2,
     8,
     {6, 5, 5},
     {S(RW, 7, 0), B(GZ, 4), B(BY, 4), S(GW, 7, 0), B(BZ, 2), B(GY, 4), S(BW, 7, 0), B(BZ, 3), B(BZ, 4), S(RX, 5, 0),
      S(GY, 3, 0), S(GX, 4, 0), B(BZ, 0), S(GZ, 3, 0), S(BX, 4, 0), B(BZ, 1), S(BY, 3, 0), S(RY, 5, 0), S(RZ, 5, 0)}},
    {0x16, 5, true, 2, 8, {5, 6, 5}, {S(RW, 7, 0), B(BZ, 0),    B(BY, 4),    S(GW, 7, 0), B(GY, 5),    B(GY, 4),
                                      S(BW, 7, 0), B(GZ, 5),    B(BZ, 4),    S(RX, 4, 0), B(GZ, 4),    S(GY, 3, 0),
                                      S(GX, 5, 0), S(GZ, 3, 0), S(BX, 4, 0), B(BZ, 1),    S(BY, 3, 0), S(RY, 4, 0),
                                      B(BZ, 2),    S(RZ, 4, 0), B(BZ, 3)}},
    {0x1A, 5, true, 2, 8, {5, 5, 6}, {S(RW, 7, 0), B(BZ, 1),    B(BY, 4),    S(GW, 7, 0), B(BY, 5),    B(GY, 4),
                                      S(BW, 7, 0), B(BZ, 5),    B(BZ, 4),    S(RX, 4, 0), B(GZ, 4),    S(GY, 3, 0),
                                      S(GX, 4, 0), B(BZ, 0),    S(GZ, 3, 0), S(BX, 5, 0), S(BY, 3, 0), S(RY, 4, 0),
                                      B(BZ, 2),    S(RZ, 4, 0), B(BZ, 3)}},
    {0x1E, 5, false, 2, 6, {6, 6, 6}, {S(RW, 5, 0), B(GZ, 4),    B(BZ, 0),    B(BZ, 1),    B(BY, 4),    S(GW, 5, 0),
                                       B(GY, 5),    B(BY, 5),    B(BZ, 2),    B(GY, 4),    S(BW, 5, 0), B(GZ, 5),
                                       B(BZ, 3),    B(BZ, 5),    B(BZ, 4),    S(RX, 5, 0), S(GY, 3, 0), S(GX, 5, 0),
                                       S(GZ, 3, 0), S(BX, 5, 0), S(BY, 3, 0), S(RY, 5, 0), S(RZ, 5, 0)}},
    {0x03,
     5,
     false,
     1,
     10,
     {10, 10, 10},
     {S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 9, 0), S(GX, 9, 0), S(BX, 9, 0)}},
    {0x07,
     5,
     true,
     1,
     11,
     {9, 9, 9},
     {S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 8, 0), B(RW, 10), S(GX, 8, 0), B(GW, 10), S(BX, 8, 0), B(BW, 10)}},
    {0x0B,
     5,
     true,
     1,
     12,
     {8, 8, 8},
     {S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 7, 0), Reversed(RW, 10, 11), S(GX, 7, 0), Reversed(GW, 10, 11),
      S(BX, 7, 0), Reversed(BW, 10, 11)}},
    {0x0F,
     5,
     true,
     1,
     16,
     {4, 4, 4},
     {S(RW, 9, 0), S(GW, 9, 0), S(BW, 9, 0), S(RX, 3, 0), Reversed(RW, 10, 15), S(GX, 3, 0), Reversed(GW, 10, 15),
      S(BX, 3, 0), Reversed(BW, 10, 15)}},
};

int SignExtend(int aValue, int aBits)
{
    const int sign = 1 << (aBits - 1);
    // For example, 0b11111 with 5 bits gives 15 - 16 = -1.
    return (aValue & (sign - 1)) - (aValue & sign);
}

int Unquantize(int aValue, int aBits, bool aSigned)
{
    if (!aSigned)
    {
        // Zero and widths of 15 bits or more pass through unchanged.
        if (aBits >= 15 || aValue == 0)
            return aValue;
        // The largest code maps to 0xFFFF.
        if (aValue == (1 << aBits) - 1)
            return 0xFFFF;
        // For example, 512 at 10 bits gives (33554432 + 32768) >> 10 = 32800.
        return ((aValue << 16) + 0x8000) >> aBits;
    }
    if (aBits >= 16)
        return aValue;
    const bool negative = aValue < 0;
    const int magnitude = negative ? -aValue : aValue;
    int result;
    if (magnitude == 0)
        result = 0;
    else if (magnitude >= (1 << (aBits - 1)) - 1)
        result = 0x7FFF;
    else
        result = ((magnitude << 15) + 0x4000) >> (aBits - 1);
    return negative ? -result : result;
}

std::uint16_t FinishUnquantize(int aValue, bool aSigned)
{
    if (!aSigned)
        return static_cast<std::uint16_t>((aValue * 31) >> 6);
    if (aValue < 0)
        return static_cast<std::uint16_t>(0x8000 | (((-aValue) * 31) >> 5));
    return static_cast<std::uint16_t>((aValue * 31) >> 5);
}
} // namespace

std::uint32_t BC6HModeBits(int aMode)
{
    // aMode counts from 1, so it must lie in 1-14.
    return Bc6Modes[aMode - 1].myBits;
}

int BC6HModeBitCount(int aMode)
{
    return Bc6Modes[aMode - 1].myBitCount;
}

Block DecodeBC6H(const std::uint8_t* aBlock, bool aSigned)
{
    Block block{};
    for (Texel& texel : block)
        texel = {0.0f, 0.0f, 0.0f, 1.0f};
    BitReader bits(aBlock);
    std::uint32_t modeBits = bits.Read(2);
    // Two-bit codes stop at 0 or 1. Otherwise three more bits become bits 2-4, so 0b10 followed by
    // 0b000 gives 0x02.
    if (modeBits > 1)
        modeBits |= bits.Read(3) << 2;
    const Bc6Mode* mode = nullptr;
    for (const Bc6Mode& candidate : Bc6Modes)
    {
        if (candidate.myBits == modeBits)
            mode = &candidate;
    }
    // Codes that match no entry leave the block as initialised above.
    if (!mode)
        return block; // reserved: every texel 0

    int fields[12] = {};
    for (const Span& span : mode->mySpans)
    {
        // A value-initialised Span (RW, 0, 0) ends the list.
        if (span.myFrom == 0 && span.myTo == 0 && span.myField == RW)
            break;
        // Reversed spans count down, storing the high bit first.
        const int step = span.myFrom <= span.myTo ? 1 : -1;
        for (int bit = span.myFrom;; bit += step)
        {
            // Bits of one field may be spread across several spans, so each bit is ORed into
            // place.
            fields[span.myField] |= static_cast<int>(bits.Read(1)) << bit;
            if (bit == span.myTo)
                break;
        }
    }
    // The partition comes after all the endpoint bits.
    const int partition = mode->myRegions == 2 ? static_cast<int>(bits.Read(5)) : 0;

    // Endpoint e of channel c is fields[3 * e + c]: w, x, y, z.
    const int endpoints = 2 * mode->myRegions;
    for (int c = 0; c < 3; ++c)
    {
        if (aSigned)
            fields[c] = SignExtend(fields[c], mode->myEndpointBits);
        for (int e = 1; e < endpoints; ++e)
        {
            int& value = fields[3 * e + c];
            if (aSigned || mode->myIsTransformed)
                value = SignExtend(value, mode->myDeltaBits[c]);
            if (mode->myIsTransformed)
            {
                // The delta is added to the first endpoint and the sum is masked to the endpoint
                // width. With 10 bits, a base of 1000 and a 5-bit delta of 0b11110 (-2), the
                // result is 998.
                value = (fields[c] + value) & ((1 << mode->myEndpointBits) - 1);
                if (aSigned)
                    value = SignExtend(value, mode->myEndpointBits);
            }
        }
    }
    int unquantized[12];
    // All twelve fields are unquantized, but one-region modes use only the first six.
    for (int i = 0; i < 12; ++i)
        unquantized[i] = Unquantize(fields[i], mode->myEndpointBits, aSigned);

    const int indexBits = mode->myRegions == 2 ? 3 : 4;
    for (int i = 0; i < 16; ++i)
    {
        // Texel 0 is always an anchor. Two-region modes add the second subset's anchor from the
        // two-subset table.
        const bool anchor = i == 0 || (mode->myRegions == 2 && i == Anchors2[partition]);
        const int index = static_cast<int>(bits.Read(indexBits - (anchor ? 1 : 0)));
        const int region = mode->myRegions == 2 ? Subset(2, partition, i) : 0;
        const int weight = Weight(indexBits, index);
        for (int c = 0; c < 3; ++c)
        {
            const int low = unquantized[3 * (2 * region) + c];
            const int high = unquantized[3 * (2 * region + 1) + c];
            // Same rounding as Interpolate, applied to the unquantized 16-bit values.
            const int value = ((64 - weight) * low + weight * high + 32) >> 6;
            // The result is read as a half, so alpha keeps the 1 it was given at the start.
            block[i][c] = HalfToFloat(FinishUnquantize(value, aSigned));
        }
    }
    return block;
}

// --- Float formats ------------------------------------------------------------------------------

float HalfToFloat(std::uint16_t aHalf)
{
    const int sign = (aHalf >> 15) & 1;
    const int exponent = (aHalf >> 10) & 31;
    const int mantissa = aHalf & 1023;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
    return sign ? -value : value;
}

float SmallFloatToFloat(std::uint32_t someBits, int aMantissaBits)
{
    // The format has no sign bit, and any bits above the 5-bit exponent are ignored.
    const int exponent = static_cast<int>(someBits >> aMantissaBits) & 31;
    const int mantissa = static_cast<int>(someBits) & ((1 << aMantissaBits) - 1);
    if (exponent == 0)
        return std::ldexp(static_cast<float>(mantissa), -14 - aMantissaBits);
    if (exponent == 31)
        return mantissa == 0 ? INFINITY : NAN;
    // For example, with 6 mantissa bits, exponent 15 and mantissa 0 give 64 * 2^-6 = 1.
    return std::ldexp(static_cast<float>(mantissa + (1 << aMantissaBits)), exponent - 15 - aMantissaBits);
}

Texel DecodeRGB9E5(std::uint32_t aTexel)
{
    // The top five bits are an exponent shared by three 9-bit mantissas that have no implicit
    // leading one.
    const int exponent = static_cast<int>(aTexel >> 27);
    const auto channel = [&](int aShift) {
        // Each channel is mantissa * 2^(exponent - 24). For example, exponent 15 and mantissa 256
        // give 0.5.
        return std::ldexp(static_cast<float>((aTexel >> aShift) & 511), exponent - 15 - 9);
    };
    return {channel(0), channel(9), channel(18), 1.0f};
}

float SrgbToLinear(float aValue)
{
    // Values at or below 0.04045 use the linear segment. Above it, 0.5 becomes (0.555 /
    // 1.055)^2.4, about 0.214.
    return aValue <= 0.04045f ? aValue / 12.92f : std::pow((aValue + 0.055f) / 1.055f, 2.4f);
}
} // namespace BlockReference
