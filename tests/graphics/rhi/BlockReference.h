#pragma once
// Reference decoders for the block-compressed and packed float texel formats, written from the
// public format definitions so uploads can be checked texel by texel against an independent
// decode. Each block decoder takes one block's bytes and gives its 16 texels, row by row, as the
// shader reads them: RGBA floats, missing channels as (0, 0, 0, 1).

#include <array>
#include <cstdint>

namespace BlockReference
{
using Texel = std::array<float, 4>;
using Block = std::array<Texel, 16>;

Block DecodeBC1(const std::uint8_t* aBlock);
Block DecodeBC2(const std::uint8_t* aBlock);
Block DecodeBC3(const std::uint8_t* aBlock);
Block DecodeBC4(const std::uint8_t* aBlock, bool aSigned);
Block DecodeBC5(const std::uint8_t* aBlock, bool aSigned);
Block DecodeBC6H(const std::uint8_t* aBlock, bool aSigned);
Block DecodeBC7(const std::uint8_t* aBlock);

// The BC6H mode numbers 1 to 14 as the format counts them, and the bit pattern that selects one
// in a block's first bits (2 bits for modes 1 and 2, 5 bits for the others).
std::uint32_t BC6HModeBits(int aMode);
int BC6HModeBitCount(int aMode);

float HalfToFloat(std::uint16_t aHalf);
// An unsigned float of 5 exponent bits and aMantissaBits mantissa bits (the 11- and 10-bit
// channels of R11G11B10).
float SmallFloatToFloat(std::uint32_t someBits, int aMantissaBits);
// A shared-exponent RGB9E5 texel.
Texel DecodeRGB9E5(std::uint32_t aTexel);
float SrgbToLinear(float aValue);
} // namespace BlockReference
