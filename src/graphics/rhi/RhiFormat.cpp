/*
 * Maps a DXGI format number to the GL internal format, transfer format and type, byte size and
 * flags that say how the format is stored, uploaded and cleared. Three builders make entries for
 * uncompressed colour, depth and block-compressed formats, and two wrappers set a swizzle flag on
 * an entry they are given. All entries live in one static array that ends at an Unknown sentinel.
 * FindGLFormat walks that array linearly and returns a pointer into it, or null.
 */
#include "graphics/rhi/RhiFormat.h"

#include <epoxy/gl.h>

namespace
{
// One row of the lookup table: a DXGI number and its ready-built GL description.
struct Entry
{
    std::uint32_t myDxgi;
    RhiGLFormat myGL;
};

// Builds an uncompressed colour entry. The integer flag follows from the transfer format alone, so
// R32_Uint with GL_RED_INTEGER is marked integer while R32_Float with GL_RED is not. The depth,
// stencil, compression and swizzle flags keep their false defaults.
RhiGLFormat Color(GLenum anInternal, GLenum aFormat, GLenum aType, std::uint32_t someBytes)
{
    RhiGLFormat format;
    format.myInternalFormat = anInternal;
    format.myFormat = aFormat;
    format.myType = aType;
    format.myBytes = someBytes;
    format.myIsInteger = aFormat == GL_RGBA_INTEGER || aFormat == GL_RGB_INTEGER || aFormat == GL_RG_INTEGER ||
                         aFormat == GL_RED_INTEGER;
    return format;
}

// Builds a depth entry. Every stencil-carrying format is transferred as GL_DEPTH_STENCIL with the
// packed float-plus-word type, at 8 bytes per pixel: a 32-bit float depth, then a 32-bit word
// holding the stencil. Without stencil, a pixel is a single 4-byte float depth.
RhiGLFormat Depth(GLenum anInternal, bool aHasStencil)
{
    RhiGLFormat format;
    format.myInternalFormat = anInternal;
    format.myFormat = aHasStencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT;
    format.myType = aHasStencil ? GL_FLOAT_32_UNSIGNED_INT_24_8_REV : GL_FLOAT;
    format.myBytes = aHasStencil ? 8 : 4;
    format.myIsDepth = true;
    format.myHasStencil = aHasStencil;
    return format;
}

// Builds a block-compressed entry. The transfer format and type stay 0, and myBytes counts bytes
// per 4x4 block, so a 256x256 BC1 level is 64x64 blocks of 8 bytes, which is 32768 bytes.
RhiGLFormat Block(GLenum anInternal, std::uint32_t someBlockBytes)
{
    RhiGLFormat format;
    format.myInternalFormat = anInternal;
    format.myBytes = someBlockBytes;
    format.myIsCompressed = true;
    return format;
}

// Flags an entry whose single red channel is to be read as alpha, as the A8 row does with R8
// storage.
RhiGLFormat WithAlphaFromRed(RhiGLFormat aFormat)
{
    aFormat.myAlphaFromRed = true;
    return aFormat;
}

// Flags an entry whose alpha is to read as one, which lets the X rows share RGBA8 storage with
// their A counterparts.
RhiGLFormat WithOpaqueAlpha(RhiGLFormat aFormat)
{
    aFormat.myAlphaIsOne = true;
    return aFormat;
}

// The table is built once, on first call, as a function-local static. The Unknown row must stay
// last, because the lookup stops there and never sees a row placed after it. The typeless rows get
// the same depth storage as their D counterparts.
const Entry* Table()
{
    using namespace DxgiFormat;
    static const Entry table[] = {
        {R32G32B32A32_Float, Color(GL_RGBA32F, GL_RGBA, GL_FLOAT, 16)},
        {R32G32B32A32_Uint, Color(GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 16)},
        {R32G32B32A32_Sint, Color(GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, 16)},
        {R32G32B32_Float, Color(GL_RGB32F, GL_RGB, GL_FLOAT, 12)},
        {R32G32B32_Uint, Color(GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, 12)},
        {R16G16B16A16_Float, Color(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8)},
        {R16G16B16A16_Unorm, Color(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8)},
        {R16G16B16A16_Snorm, Color(GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 8)},
        {R32G32_Float, Color(GL_RG32F, GL_RG, GL_FLOAT, 8)},
        {R32G32_Uint, Color(GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, 8)},
        {R32G8X24_Typeless, Depth(GL_DEPTH32F_STENCIL8, true)},
        {D32_Float_S8X24_Uint, Depth(GL_DEPTH32F_STENCIL8, true)},
        {R10G10B10A2_Unorm, Color(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4)},
        {R11G11B10_Float, Color(GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 4)},
        // Shared exponent in the top five bits, red in the low nine: GL's 5_9_9_9_REV layout.
        {R9G9B9E5_SharedExp, Color(GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 4)},
        {R8G8B8A8_Unorm, Color(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4)},
        {R8G8B8A8_Unorm_Srgb, Color(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4)},
        {R8G8B8A8_Uint, Color(GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 4)},
        {R8G8B8A8_Snorm, Color(GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4)},
        {R16G16_Unorm, Color(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4)},
        {R16G16_Snorm, Color(GL_RG16_SNORM, GL_RG, GL_SHORT, 4)},
        {R8G8_Snorm, Color(GL_RG8_SNORM, GL_RG, GL_BYTE, 2)},
        {R16_Snorm, Color(GL_R16_SNORM, GL_RED, GL_SHORT, 2)},
        {R8_Snorm, Color(GL_R8_SNORM, GL_RED, GL_BYTE, 1)},
        // The 16-bit packed formats: blue in the low bits, as GL's _REV (and 5_6_5) layouts read them.
        {B5G6R5_Unorm, Color(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2)},
        {B5G5R5A1_Unorm, Color(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2)},
        {B4G4R4A4_Unorm, Color(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2)},
        {R16G16_Float, Color(GL_RG16F, GL_RG, GL_HALF_FLOAT, 4)},
        {R32_Typeless, Depth(GL_DEPTH_COMPONENT32F, false)},
        {D32_Float, Depth(GL_DEPTH_COMPONENT32F, false)},
        {R32_Float, Color(GL_R32F, GL_RED, GL_FLOAT, 4)},
        {R32_Uint, Color(GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4)},
        {D24_Unorm_S8_Uint, Depth(GL_DEPTH24_STENCIL8, true)},
        {R24G8_Typeless, Depth(GL_DEPTH24_STENCIL8, true)},
        {R8G8_Unorm, Color(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2)},
        {R16_Float, Color(GL_R16F, GL_RED, GL_HALF_FLOAT, 2)},
        {R16_Unorm, Color(GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2)},
        {R8_Unorm, Color(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1)},
        {A8_Unorm, WithAlphaFromRed(Color(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1))},
        {BC1_Unorm, Block(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8)},
        {BC1_Unorm_Srgb, Block(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 8)},
        {BC2_Unorm, Block(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16)},
        {BC2_Unorm_Srgb, Block(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 16)},
        {BC3_Unorm, Block(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16)},
        {BC3_Unorm_Srgb, Block(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 16)},
        {BC4_Unorm, Block(GL_COMPRESSED_RED_RGTC1, 8)},
        {BC4_Snorm, Block(GL_COMPRESSED_SIGNED_RED_RGTC1, 8)},
        {BC5_Unorm, Block(GL_COMPRESSED_RG_RGTC2, 16)},
        {BC5_Snorm, Block(GL_COMPRESSED_SIGNED_RG_RGTC2, 16)},
        {B8G8R8A8_Unorm, Color(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4)},
        {B8G8R8X8_Unorm, WithOpaqueAlpha(Color(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4))},
        {B8G8R8A8_Unorm_Srgb, Color(GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, 4)},
        {B8G8R8X8_Unorm_Srgb, WithOpaqueAlpha(Color(GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, 4))},
        {BC6H_Uf16, Block(GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 16)},
        {BC6H_Sf16, Block(GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 16)},
        {BC7_Unorm, Block(GL_COMPRESSED_RGBA_BPTC_UNORM, 16)},
        {BC7_Unorm_Srgb, Block(GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 16)},
        {Unknown, RhiGLFormat{}},
    };
    return table;
}
} // namespace

// Asking for Unknown itself, or for any number without a row, yields null, because the loop stops
// at the sentinel before comparing it.
const RhiGLFormat* FindGLFormat(std::uint32_t aDxgiFormat)
{
    for (const Entry* entry = Table(); entry->myDxgi != DxgiFormat::Unknown; ++entry)
    {
        if (entry->myDxgi == aDxgiFormat)
            return &entry->myGL;
    }
    return nullptr;
}
