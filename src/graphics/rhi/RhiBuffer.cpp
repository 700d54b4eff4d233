/*
 * Makes and deletes the GL buffer behind an RhiBuffer: the constructor only keeps size, dynamic
 * flag and initial bytes, and CreateGL turns them into storage, then frees the bytes.
 */
#include "graphics/rhi/RhiBuffer.h"

#include "foundation/GraphicsLogCategories.h"

#include <epoxy/gl.h>

#include <utility>

RhiBuffer::RhiBuffer(std::string_view aName, std::uint64_t aByteSize, bool anIsDynamic,
                     std::vector<std::byte> someInitialData)
    : myByteSize(aByteSize), myIsDynamic(anIsDynamic), myInitialData(std::move(someInitialData))
{
    myDebugName.assign(aName);
}

void RhiBuffer::CreateGL()
{
    GLuint name = 0;
    glCreateBuffers(1, &name);
    // Dynamic buffers get GL_DYNAMIC_STORAGE_BIT so they accept later updates; with 0 the contents
    // are fixed at creation.
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(myByteSize),
                         myInitialData.empty() ? nullptr : myInitialData.data(),
                         myIsDynamic ? GL_DYNAMIC_STORAGE_BIT : 0);
    // On error the name is deleted and 0 kept.
    if (glGetError() != GL_NO_ERROR)
    {
        LogRhi.Log(Logger::LogLevel::Error, "Failed to make the GL buffer of '{}' ({} bytes)!", myDebugName,
                   myByteSize);
        glDeleteBuffers(1, &name);
        name = 0;
    }
    else if (!myDebugName.empty())
    {
        glObjectLabel(GL_BUFFER, name, static_cast<GLsizei>(myDebugName.size()), myDebugName.data());
    }
    myGLName = name;
    myInitialData.clear();
    myInitialData.shrink_to_fit();
}

void RhiBuffer::DestroyGL()
{
    if (myGLName != 0)
        glDeleteBuffers(1, &myGLName);
    myGLName = 0;
}
