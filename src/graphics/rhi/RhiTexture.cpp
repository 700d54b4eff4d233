#include "graphics/rhi/RhiTexture.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/RhiFormat.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

RhiTexture::RhiTexture(std::string_view aName, const RhiTextureDesc& aDesc, std::vector<RhiSubresourceData> someInitialData)
    : myDesc(aDesc), myInitialData(std::move(someInitialData))
{
    myDebugName.assign(aName);
}

RhiTexture::RhiTexture(std::string_view aName, std::shared_ptr<RhiTexture> aViewed)
    : myDesc(aViewed->GetDesc()), myViewed(std::move(aViewed))
{
    myDebugName.assign(aName);
}

std::uint32_t RhiTexture::GetGLTarget() const
{
    if (myDesc.myIsCube)
        return myDesc.myArraySize > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP;
    return myDesc.myArraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
}

void RhiTexture::CreateGL()
{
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
    const GLsizei levels = static_cast<GLsizei>(std::max(1u, myDesc.myMipLevels));
    GLuint name = 0;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glCreateTextures(target, 1, &name);
    if (target == GL_TEXTURE_2D || target == GL_TEXTURE_CUBE_MAP)
        glTextureStorage2D(name, levels, format->myInternalFormat, width, height);
    else
        glTextureStorage3D(name, levels, format->myInternalFormat, width, height, static_cast<GLsizei>(myDesc.myArraySize));
    if (format->myAlphaFromRed)
    {
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    else if (format->myAlphaIsOne)
    {
        glTextureParameteri(name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, levels - 1);

    if (!myInitialData.empty())
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::size_t index = 0;
        for (std::uint32_t slice = 0; slice < myDesc.myArraySize; ++slice)
        {
            for (GLint level = 0; level < levels && index < myInitialData.size(); ++level, ++index)
            {
                const std::vector<std::byte>& bytes = myInitialData[index].myBytes;
                if (bytes.empty())
                    continue;
                const GLsizei w = std::max(1, width >> level);
                const GLsizei h = std::max(1, height >> level);
                const bool layered = target != GL_TEXTURE_2D;
                const GLint z = layered ? static_cast<GLint>(slice) : 0;
                if (format->myIsCompressed)
                {
                    if (layered)
                        glCompressedTextureSubImage3D(name, level, 0, 0, z, w, h, 1, format->myInternalFormat,
                                                      static_cast<GLsizei>(bytes.size()), bytes.data());
                    else
                        glCompressedTextureSubImage2D(name, level, 0, 0, w, h, format->myInternalFormat,
                                                      static_cast<GLsizei>(bytes.size()), bytes.data());
                }
                else if (layered)
                {
                    glTextureSubImage3D(name, level, 0, 0, z, w, h, 1, format->myFormat, format->myType, bytes.data());
                }
                else
                {
                    glTextureSubImage2D(name, level, 0, 0, w, h, format->myFormat, format->myType, bytes.data());
                }
            }
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    if (glGetError() != GL_NO_ERROR)
    {
        LogRhi.Log(Logger::LogLevel::Error, "Failed to make the GL texture of '{}' ({}x{}, DXGI format {})!", myDebugName,
                   myDesc.myWidth, myDesc.myHeight, myDesc.myFormat);
        glDeleteTextures(1, &name);
        name = 0;
    }
    else if (!myDebugName.empty())
    {
        glObjectLabel(GL_TEXTURE, name, static_cast<GLsizei>(myDebugName.size()), myDebugName.data());
    }
    myGLName = name;
    myInitialData.clear();
    myInitialData.shrink_to_fit();
}

void RhiTexture::DestroyGL()
{
    if (myGLName != 0)
        glDeleteTextures(1, &myGLName);
    myGLName = 0;
}
