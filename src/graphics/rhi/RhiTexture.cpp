/*
 * Makes the GL texture for a texture description, or lends a viewed texture's name to a view.
 * CreateGL picks the target from GetGLTarget and allocates immutable storage for every level. It
 * sets swizzles for formats GL stores differently, then uploads the initial subresources, refusing
 * any whose byte count differs from what GL would read. Any failure leaves the name at 0, and the
 * initial data is released in every case. DestroyGL deletes only a name the object made itself.
 */
#include "graphics/rhi/RhiTexture.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/DDSTextureCheck.h"
#include "graphics/rhi/RhiFormat.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

RhiTexture::RhiTexture(std::string_view aName, const RhiTextureDesc& aDesc,
                       std::vector<RhiSubresourceData> someInitialData)
    : myDesc(aDesc), myInitialData(std::move(someInitialData))
{
    myDebugName.assign(aName);
}

// A view copies the viewed texture's description and keeps that texture alive; it makes no GL
// object, and its own myGLName stays 0.
RhiTexture::RhiTexture(std::string_view aName, std::shared_ptr<RhiTexture> aViewed)
    : myDesc(aViewed->GetDesc()), myViewed(std::move(aViewed))
{
    myDebugName.assign(aName);
}

std::uint32_t RhiTexture::GetGLTarget() const
{
    if (myDesc.myDimension == RhiTextureDimension::Texture1D)
        return myDesc.myArraySize > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
    if (myDesc.myDimension == RhiTextureDimension::Texture3D)
        return GL_TEXTURE_3D;
    // A cube spans 6 slices, so more than 6 means a cube array: an array size of 12 is two cubes.
    if (myDesc.myIsCube)
        return myDesc.myArraySize > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP;
    return myDesc.myArraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
}

void RhiTexture::CreateGL()
{
    // A view has nothing to make, because GetGLName forwards to the viewed texture.
    if (myViewed)
        return;
    const RhiGLFormat* format = FindGLFormat(myDesc.myFormat);
    if (!format)
    {
        LogRhi.Log(Logger::LogLevel::Error, "Failed to make the GL texture of '{}'! DXGI format {} is not supported.",
                   myDebugName, myDesc.myFormat);
        return;
    }
    const GLenum target = GetGLTarget();
    const GLsizei width = static_cast<GLsizei>(myDesc.myWidth);
    const GLsizei height = static_cast<GLsizei>(myDesc.myHeight);
    // A mip count of 0 is taken as a single level.
    const GLsizei levels = static_cast<GLsizei>(std::max(1u, myDesc.myMipLevels));
    GLuint name = 0;
    // Drains errors left by earlier calls, so the glGetError check after the upload sees only this
    // texture's errors.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glCreateTextures(target, 1, &name);
    const GLsizei depth = static_cast<GLsizei>(std::max(1u, myDesc.myDepth));
    const GLsizei layers = static_cast<GLsizei>(myDesc.myArraySize);
    switch (target)
    {
    case GL_TEXTURE_1D:
        glTextureStorage1D(name, levels, format->myInternalFormat, width);
        break;
    case GL_TEXTURE_1D_ARRAY:
        // The slices of a 1-D array are stored as the rows of a 2-D storage.
        glTextureStorage2D(name, levels, format->myInternalFormat, width, layers);
        break;
    case GL_TEXTURE_2D:
    case GL_TEXTURE_CUBE_MAP:
        glTextureStorage2D(name, levels, format->myInternalFormat, width, height);
        break;
    case GL_TEXTURE_3D:
        glTextureStorage3D(name, levels, format->myInternalFormat, width, height, depth);
        break;
    default:
        // For 2-D arrays and cube arrays, the slices (6 per cube) become the layers of a 3-D
        // storage.
        glTextureStorage3D(name, levels, format->myInternalFormat, width, height, layers);
        break;
    }
    if (format->myAlphaFromRed)
    {
        // The value stored in the red channel is presented as alpha, and the colour channels read
        // zero.
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    else if (format->myAlphaIsOne)
    {
        glTextureParameteri(name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    // Caps sampling at the levels actually stored, so a texture with fewer mips than a full chain
    // is still complete; 3 levels give a max level of 2.
    glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, levels - 1);

    bool uploadRefused = false;
    if (!myInitialData.empty())
    {
        // The given bytes hold tightly packed rows; the alignment is set back to GL's default of 4
        // after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::size_t index = 0;
        for (std::uint32_t slice = 0; slice < myDesc.myArraySize && !uploadRefused; ++slice)
        {
            // index walks the subresources slice by slice and level by level, so slice s, level l
            // is entry s times levels plus l. A shorter list just ends the upload early, and an
            // empty entry leaves that level as allocated.
            for (GLint level = 0; level < levels && index < myInitialData.size(); ++level, ++index)
            {
                const std::vector<std::byte>& bytes = myInitialData[index].myBytes;
                if (bytes.empty())
                    continue;
                // Each level halves the size but never goes below 1: level 3 of a 256x64 texture
                // is 32x8.
                const GLsizei w = std::max(1, width >> level);
                const GLsizei h =
                    target == GL_TEXTURE_1D || target == GL_TEXTURE_1D_ARRAY ? 1 : std::max(1, height >> level);
                const GLsizei d = std::max(1, depth >> level);
                // GL reads as many bytes as the format and size say, whatever the buffer holds.
                const std::uint64_t reads =
                    GLUploadByteCount(*format, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                      target == GL_TEXTURE_3D ? static_cast<std::uint32_t>(d) : 1u);
                if (reads != bytes.size())
                {
                    LogRhi.Log(
                        Logger::LogLevel::Error,
                        "Failed to make the GL texture of '{}'! Level {} of slice {} holds {} bytes where GL reads {}.",
                        myDebugName, level, slice, bytes.size(), reads);
                    // The break ends this slice, and the outer loop's condition skips the
                    // remaining slices.
                    uploadRefused = true;
                    break;
                }
                const GLint z = static_cast<GLint>(slice);
                const auto size = static_cast<GLsizei>(bytes.size());
                const GLenum internal = format->myInternalFormat;
                const bool compressed = format->myIsCompressed;
                switch (target)
                {
                case GL_TEXTURE_1D:
                    glTextureSubImage1D(name, level, 0, w, format->myFormat, format->myType, bytes.data());
                    break;
                case GL_TEXTURE_1D_ARRAY:
                    glTextureSubImage2D(name, level, 0, z, w, 1, format->myFormat, format->myType, bytes.data());
                    break;
                case GL_TEXTURE_2D:
                    if (compressed)
                        glCompressedTextureSubImage2D(name, level, 0, 0, w, h, internal, size, bytes.data());
                    else
                        glTextureSubImage2D(name, level, 0, 0, w, h, format->myFormat, format->myType, bytes.data());
                    break;
                case GL_TEXTURE_3D:
                    if (compressed)
                        glCompressedTextureSubImage3D(name, level, 0, 0, 0, w, h, d, internal, size, bytes.data());
                    else
                        glTextureSubImage3D(name, level, 0, 0, 0, w, h, d, format->myFormat, format->myType,
                                            bytes.data());
                    break;
                default: // arrays and cubes: one layer per slice; D3D's face order is GL's
                    if (compressed)
                        glCompressedTextureSubImage3D(name, level, 0, 0, z, w, h, 1, internal, size, bytes.data());
                    else
                        glTextureSubImage3D(name, level, 0, 0, z, w, h, 1, format->myFormat, format->myType,
                                            bytes.data());
                    break;
                }
            }
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    if (uploadRefused)
    {
        // Errors from the abandoned upload are drained so they are not blamed on later calls; the
        // size mismatch has already been logged.
        glDeleteTextures(1, &name);
        name = 0;
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    else if (glGetError() != GL_NO_ERROR)
    {
        LogRhi.Log(Logger::LogLevel::Error, "Failed to make the GL texture of '{}' ({}x{}, DXGI format {})!",
                   myDebugName, myDesc.myWidth, myDesc.myHeight, myDesc.myFormat);
        glDeleteTextures(1, &name);
        name = 0;
    }
    else if (!myDebugName.empty())
    {
        glObjectLabel(GL_TEXTURE, name, static_cast<GLsizei>(myDebugName.size()), myDebugName.data());
    }
    // The name stays 0 after any failure, so the texture reads as not made.
    myGLName = name;
    // The bytes are dropped even on failure, so a later CreateGL has nothing to upload.
    myInitialData.clear();
    myInitialData.shrink_to_fit();
}

void RhiTexture::DestroyGL()
{
    // A view's own name is 0, so destroying a view leaves the viewed texture alone.
    if (myGLName != 0)
        glDeleteTextures(1, &myGLName);
    myGLName = 0;
}
