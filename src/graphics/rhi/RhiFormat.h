#pragma once
// DXGI format numbers (the values DDS headers and engine descriptions carry) and their GL
// equivalents. GL enums are held as plain numbers so this header stays GL-free.

#include <cstdint>

namespace DxgiFormat
{
inline constexpr std::uint32_t Unknown = 0;
inline constexpr std::uint32_t R32G32B32A32_Float = 2;
inline constexpr std::uint32_t R32G32B32A32_Uint = 3;
inline constexpr std::uint32_t R32G32B32A32_Sint = 4;
inline constexpr std::uint32_t R32G32B32_Float = 6;
inline constexpr std::uint32_t R32G32B32_Uint = 7;
inline constexpr std::uint32_t R16G16B16A16_Float = 10;
inline constexpr std::uint32_t R16G16B16A16_Unorm = 11;
inline constexpr std::uint32_t R16G16B16A16_Snorm = 13;
inline constexpr std::uint32_t R32G32_Float = 16;
inline constexpr std::uint32_t R32G32_Uint = 17;
inline constexpr std::uint32_t R32G8X24_Typeless = 19;
inline constexpr std::uint32_t D32_Float_S8X24_Uint = 20;
inline constexpr std::uint32_t X32_Typeless_G8X24_Uint = 22;
inline constexpr std::uint32_t R10G10B10A2_Unorm = 24;
inline constexpr std::uint32_t R11G11B10_Float = 26;
inline constexpr std::uint32_t R8G8B8A8_Unorm = 28;
inline constexpr std::uint32_t R8G8B8A8_Unorm_Srgb = 29;
inline constexpr std::uint32_t R8G8B8A8_Uint = 30;
inline constexpr std::uint32_t R8G8B8A8_Snorm = 31;
inline constexpr std::uint32_t R16G16_Unorm = 35;
inline constexpr std::uint32_t R16G16_Snorm = 37;
inline constexpr std::uint32_t R16G16_Float = 34;
inline constexpr std::uint32_t R32_Typeless = 39;
inline constexpr std::uint32_t D32_Float = 40;
inline constexpr std::uint32_t R32_Float = 41;
inline constexpr std::uint32_t R32_Uint = 42;
inline constexpr std::uint32_t R24G8_Typeless = 44;
inline constexpr std::uint32_t D24_Unorm_S8_Uint = 45;
inline constexpr std::uint32_t R8G8_Unorm = 49;
inline constexpr std::uint32_t R8G8_Snorm = 51;
inline constexpr std::uint32_t R16_Float = 54;
inline constexpr std::uint32_t R16_Unorm = 56;
inline constexpr std::uint32_t R16_Snorm = 58;
inline constexpr std::uint32_t R8_Unorm = 61;
inline constexpr std::uint32_t R8_Snorm = 63;
inline constexpr std::uint32_t A8_Unorm = 65;
inline constexpr std::uint32_t R9G9B9E5_SharedExp = 67;
inline constexpr std::uint32_t BC1_Unorm = 71;
inline constexpr std::uint32_t BC1_Unorm_Srgb = 72;
inline constexpr std::uint32_t BC2_Unorm = 74;
inline constexpr std::uint32_t BC2_Unorm_Srgb = 75;
inline constexpr std::uint32_t BC3_Unorm = 77;
inline constexpr std::uint32_t BC3_Unorm_Srgb = 78;
inline constexpr std::uint32_t BC4_Unorm = 80;
inline constexpr std::uint32_t BC4_Snorm = 81;
inline constexpr std::uint32_t BC5_Unorm = 83;
inline constexpr std::uint32_t BC5_Snorm = 84;
inline constexpr std::uint32_t B5G6R5_Unorm = 85;
inline constexpr std::uint32_t B5G5R5A1_Unorm = 86;
inline constexpr std::uint32_t B8G8R8A8_Unorm = 87;
inline constexpr std::uint32_t B8G8R8X8_Unorm = 88;
inline constexpr std::uint32_t B8G8R8A8_Unorm_Srgb = 91;
inline constexpr std::uint32_t B8G8R8X8_Unorm_Srgb = 93;
inline constexpr std::uint32_t BC6H_Uf16 = 95;
inline constexpr std::uint32_t BC6H_Sf16 = 96;
inline constexpr std::uint32_t BC7_Unorm = 98;
inline constexpr std::uint32_t BC7_Unorm_Srgb = 99;
inline constexpr std::uint32_t B4G4R4A4_Unorm = 115;
} // namespace DxgiFormat

// How a DXGI format is stored, uploaded and cleared in GL.
struct RhiGLFormat
{
    std::uint32_t myInternalFormat = 0;
    std::uint32_t myFormat = 0; // pixel transfer format (0 for compressed formats)
    std::uint32_t myType = 0;   // pixel transfer type
    std::uint32_t myBytes = 0;  // per pixel, or per 4x4 block when compressed
    bool myIsDepth = false;
    bool myHasStencil = false;
    bool myIsInteger = false;
    bool myIsCompressed = false;
    // An alpha-only or colour-without-alpha format read through a swizzle.
    bool myAlphaFromRed = false;
    bool myAlphaIsOne = false;
};

// Null for a format the RHI cannot store.
const RhiGLFormat* FindGLFormat(std::uint32_t aDxgiFormat);
