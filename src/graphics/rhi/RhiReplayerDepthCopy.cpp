// The replayer's copy of a float depth texture by a draw writing each texel's depth, queued like any draw.
#include "graphics/rhi/RhiReplayerInternal.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/RhiFormat.h"

#include <algorithm>
#include <vector>

using Logger::LogLevel;

// Builds each variant's program once: index 0 reads depth only, index 1 also writes stencil. A
// failure is remembered in myDepthCopyTried, so later calls return 0 at once instead of compiling
// again. The vertex array, framebuffer and sampler shared by both variants are made only after a
// program links.
std::uint32_t RhiReplayer::GetDepthCopyProgram(bool aWithStencil)
{
    const int index = aWithStencil ? 1 : 0;
    if (myDepthCopyTried[index])
        return myDepthCopyPrograms[index];
    // Marked before any way out, so a missing extension or a failed compile is tried once, not on
    // every copy.
    myDepthCopyTried[index] = true;
    // The stencil variant writes gl_FragStencilRefARB, which needs this extension. Without it, 0
    // is returned without a warning, and the caller copies the texture instead.
    if (aWithStencil && !epoxy_has_gl_extension("GL_ARB_shader_stencil_export"))
        return 0;
    // A triangle over the whole target; each pixel takes the same texel of the source's layer.
    static const char* const vertexSource = R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";
    // texelFetch takes integer coordinates: the pixel centre (3.5, 7.5) truncates to texel (3, 7).
    // So each pixel reads exactly its own texel, unfiltered, from the layer and level set in the
    // uniform at location 0.
    static const char* const depthSource = R"(#version 450
layout(binding = 0) uniform sampler2DArray Depth;
layout(location = 0) uniform ivec2 LayerAndLevel;
void main()
{
    gl_FragDepth = texelFetch(Depth, ivec3(gl_FragCoord.xy, LayerAndLevel.x), LayerAndLevel.y).r;
}
)";
    // Stencil is read as an unsigned integer through the stencil view and exported as the
    // fragment's stencil reference. The REPLACE operations set in CopyDepthByDrawing make that
    // value the stored one.
    static const char* const stencilSource = R"(#version 450
#extension GL_ARB_shader_stencil_export : require
layout(binding = 0) uniform sampler2DArray Depth;
layout(binding = 1) uniform usampler2DArray Stencil;
layout(location = 0) uniform ivec2 LayerAndLevel;
void main()
{
    const ivec3 texel = ivec3(gl_FragCoord.xy, LayerAndLevel.x);
    gl_FragDepth = texelFetch(Depth, texel, LayerAndLevel.y).r;
    gl_FragStencilRefARB = int(texelFetch(Stencil, texel, LayerAndLevel.y).r);
}
)";
    // Returns 0 on a failed compile, after deleting the shader; the info log is not read.
    auto compile = [](GLenum aStage, const char* aSource) {
        const GLuint shader = glCreateShader(aStage);
        glShaderSource(shader, 1, &aSource, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE)
        {
            glDeleteShader(shader);
            return GLuint(0);
        }
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, aWithStencil ? stencilSource : depthSource);
    GLuint program = 0;
    // Links only when both stages compiled. Otherwise program stays 0 and the warning below is
    // logged.
    if (vertex != 0 && fragment != 0)
    {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
        {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // The shaders go as soon as linking is done, since the linked program no longer needs them. GL
    // ignores deleting name 0, so failed stages need no separate path.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program == 0)
    {
        LogRhi.Log(LogLevel::Warning,
                   "The depth copy program could not be made; depth textures are copied as textures.");
        return 0;
    }
    // Each object is made only if it is still 0, so the second variant to link reuses what the
    // first one made.
    if (myDepthCopyVertexArray == 0)
        glCreateVertexArrays(1, &myDepthCopyVertexArray);
    if (myDepthCopyFramebuffer == 0)
        glCreateFramebuffers(1, &myDepthCopyFramebuffer);
    // Nearest filtering and no compare mode, so the non-shadow sampler2DArray returns the stored
    // depth rather than a comparison result.
    if (myDepthCopySampler == 0)
    {
        glCreateSamplers(1, &myDepthCopySampler);
        glSamplerParameteri(myDepthCopySampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(myDepthCopySampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(myDepthCopySampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    myDepthCopyPrograms[index] = program;
    return program;
}

// Draws every level and layer of the source into the same level and layer of the destination. It
// returns false, leaving GL state untouched, if the format is not eligible or there is no program.
// It also returns false if some destination attachment is incomplete; by then earlier levels may
// already be drawn.
bool RhiReplayer::CopyDepthByDrawing(const RhiTexture& aSource, const RhiTexture& aDestination)
{
    const RhiTextureDesc& desc = aSource.GetDesc();
    const RhiGLFormat* format = FindGLFormat(desc.myFormat);
    // Float depth only: a fixed-point depth read as a float and written back can come out one
    // step off.
    if (!format || !format->myIsDepth || desc.myDimension == RhiTextureDimension::Texture3D ||
        (format->myInternalFormat != GL_DEPTH_COMPONENT32F && format->myInternalFormat != GL_DEPTH32F_STENCIL8))
        return false;
    const GLuint program = GetDepthCopyProgram(format->myHasStencil);
    if (program == 0)
        return false;

    // Views are cached by the source's GL name, so repeated copies from one texture reuse them.
    const GLuint sourceName = aSource.GetGLName();
    auto source = std::find_if(myDepthCopySources.begin(), myDepthCopySources.end(),
                               [sourceName](const DepthCopySource& aView) { return aView.myName == sourceName; });
    if (source == myDepthCopySources.end())
    {
        DepthCopySource made;
        made.myOwner = OwnerOf(aSource);
        made.myName = sourceName;
        // A mip or array count of 0 counts as 1, so a plain 2-D texture is viewed as an array of
        // one layer.
        const GLuint levels = std::max(1u, desc.myMipLevels);
        const GLuint layers = std::max(1u, desc.myArraySize);
        glGenTextures(1, &made.myDepthView);
        // A 2-D array view lets 2-D, array and cube sources all be read by the same
        // sampler2DArray.
        glTextureView(made.myDepthView, GL_TEXTURE_2D_ARRAY, sourceName, format->myInternalFormat, 0, levels, 0,
                      layers);
        if (format->myHasStencil)
        {
            glGenTextures(1, &made.myStencilView);
            glTextureView(made.myStencilView, GL_TEXTURE_2D_ARRAY, sourceName, format->myInternalFormat, 0, levels, 0,
                          layers);
            // A second view of the same storage, set to the stencil index. One view reads either
            // depth or stencil, never both.
            glTextureParameteri(made.myStencilView, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
        }
        source = myDepthCopySources.insert(myDepthCopySources.end(), made);
    }

    // Binding a program with glUseProgram overrides the bound program pipeline, so it is unbound
    // again at the end.
    glUseProgram(program);
    glBindVertexArray(myDepthCopyVertexArray);
    glBindTextureUnit(0, source->myDepthView);
    glBindSampler(0, myDepthCopySampler);
    if (source->myStencilView != 0)
    {
        glBindTextureUnit(1, source->myStencilView);
        glBindSampler(1, myDepthCopySampler);
    }
    // Every texel written as it is: no test but always, no blending or culling, no offset.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_CLAMP);
    // GL writes depth only while the depth test is enabled. GL_ALWAYS then lets every fragment
    // through.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    if (source->myStencilView != 0)
    {
        // All three stencil outcomes replace the stored value with the exported one, over all
        // eight bits.
        glEnable(GL_STENCIL_TEST);
        glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_ALWAYS, 0, 0xFF);
        glStencilOpSeparate(GL_FRONT_AND_BACK, GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glStencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
    }
    else
    {
        glDisable(GL_STENCIL_TEST);
    }
    // A 0..1 range stores gl_FragDepth unmapped. The bound target's own range is restored from
    // myViewport afterwards.
    glDepthRangeIndexed(0, 0.0, 1.0);

    const GLenum attachment = format->myHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    bool drawn = true;
    // Once drawn is false, both loops stop at the first incomplete attachment.
    for (std::uint32_t level = 0; level < std::max(1u, desc.myMipLevels) && drawn; ++level)
    {
        // Mip size halves with a floor of 1. Width 100 at level 3 gives 12; width 1 at level 2
        // gives max(1, 0) = 1.
        const auto width = static_cast<GLfloat>(std::max(1u, desc.myWidth >> level));
        const auto height = static_cast<GLfloat>(std::max(1u, desc.myHeight >> level));
        glViewportIndexedf(0, 0.0f, 0.0f, width, height);
        for (std::uint32_t layer = 0; layer < std::max(1u, desc.myArraySize); ++layer)
        {
            // A plain 2-D destination is attached whole at the level; any other is attached by
            // layer, which for a cube is the face.
            if (aDestination.GetGLTarget() == GL_TEXTURE_2D)
                glNamedFramebufferTexture(myDepthCopyFramebuffer, attachment, aDestination.GetGLName(),
                                          static_cast<GLint>(level));
            else
                glNamedFramebufferTextureLayer(myDepthCopyFramebuffer, attachment, aDestination.GetGLName(),
                                               static_cast<GLint>(level), static_cast<GLint>(layer));
            if (glCheckNamedFramebufferStatus(myDepthCopyFramebuffer, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            {
                drawn = false;
                break;
            }
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myDepthCopyFramebuffer);
            // Set without binding the program: x is the layer and y is the level, as the shaders
            // read them.
            glProgramUniform2i(program, 0, static_cast<GLint>(layer), static_cast<GLint>(level));
            // The vertices (-1,-1), (3,-1) and (-1,3) come from gl_VertexID. The one triangle
            // covers the whole viewport, so the empty vertex array needs no buffer.
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    // The attachment is let go, so a deleted destination is not kept alive by it.
    glNamedFramebufferTexture(myDepthCopyFramebuffer, attachment, 0, 0);

    // Restores what the list's draws rely on. myStatesDirty makes the next PrepareDraw reapply the
    // rasterizer, depth-stencil and blend state overwritten above.
    glUseProgram(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
    glViewportIndexedf(0, myViewport[0], myViewport[1], myViewport[2], myViewport[3]);
    glDepthRangeIndexed(0, myViewport[4], myViewport[5]);
    myStatesDirty = true;
    return drawn;
}
