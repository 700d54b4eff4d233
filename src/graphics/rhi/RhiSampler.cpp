/*
 * Turns a sampler's D3D11 filter, address-mode and comparison numbers into a GL sampler object.
 * IsValidFilter screens filter values and the constructor only stores them. CreateGL makes and
 * labels the sampler whose name GetGLName returns until DestroyGL deletes it.
 */
#include "graphics/rhi/RhiSampler.h"

#include <epoxy/gl.h>

#include <cfloat>

RhiSampler::RhiSampler(std::string_view aName, std::uint8_t aFilter, std::uint8_t anAddressMode,
                       std::uint8_t aComparisonFunc, const std::array<float, 4>& aBorderColor)
    : myFilter(aFilter), myAddressMode(anAddressMode), myComparisonFunc(aComparisonFunc), myBorderColor(aBorderColor)
{
    myDebugName.assign(aName);
}

bool RhiSampler::IsValidFilter(std::uint8_t aFilter)
{
    // Point/linear choices for mip (0x1), mag (0x4) and min (0x10), anisotropic (0x55); 0x80 adds
    // the comparison.
    switch (aFilter & 0x7f)
    {
    case 0x00:
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x10:
    case 0x11:
    case 0x14:
    case 0x15:
    case 0x55:
        return true;
    default:
        return false;
    }
}

void RhiSampler::CreateGL()
{
    static constexpr GLenum wrapModes[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                           GL_MIRROR_CLAMP_TO_EDGE};
    static constexpr GLenum compareFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // 0x15 sets all three bits: GL_LINEAR_MIPMAP_LINEAR and linear mag. 0x55 has the same bits, so
    // it gets the same filters. 0x10 gives GL_LINEAR_MIPMAP_NEAREST with nearest mag.
    const bool mipLinear = (myFilter & 0x1) != 0;
    const bool magLinear = (myFilter & 0x4) != 0;
    const bool minLinear = (myFilter & 0x10) != 0;
    GLenum minFilter = GL_NEAREST_MIPMAP_NEAREST;
    if (minLinear)
        minFilter = mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    else
        minFilter = mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;

    GLuint name = 0;
    glCreateSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    // D3D11 address modes count from 1, so 1 gives GL_REPEAT, 3 gives GL_CLAMP_TO_EDGE and 5 gives
    // GL_MIRROR_CLAMP_TO_EDGE. The one mode serves all three axes.
    const GLenum wrap = wrapModes[(myAddressMode - 1) % 5];
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
    // myFilter is 8 bits wide, so at least 0x80 means the comparison bit is set.
    glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, myFilter >= 0x80 ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
    // D3D11 comparison functions 1 to 8 map in order from GL_NEVER to GL_ALWAYS. The function is
    // set even when compare mode is off.
    glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(compareFuncs[(myComparisonFunc - 1) % 8]));
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, myBorderColor.data());
    // With an unbounded LOD range and no bias, only the texture's own mip levels limit sampling.
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, -FLT_MAX);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, FLT_MAX);
    glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, 0.0f);
    if (!myDebugName.empty())
        glObjectLabel(GL_SAMPLER, name, static_cast<GLsizei>(myDebugName.size()), myDebugName.data());
    myGLName = name;
}

void RhiSampler::DestroyGL()
{
    // The zero check lets DestroyGL run before CreateGL, or twice, without deleting a name.
    if (myGLName != 0)
        glDeleteSamplers(1, &myGLName);
    myGLName = 0;
}
