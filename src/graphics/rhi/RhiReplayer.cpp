/*
 * Plays a recorded command list back on GL. Binding commands only update shadow state held in
 * members: per-stage register files, shaders, vertex and index buffers, input layout and states.
 * Draws are issued only when PrepareDraw accepts that state, while clears, uploads and copies act
 * at once. Framebuffers, vertex arrays and program pipelines are cached under the RHI objects they
 * were built from, and Forget drops every cached entry that names a given object. The replayer
 * also owns zero-filled buffers, a default sampler and a persistently mapped ring buffer.
 */
#include "graphics/rhi/RhiReplayerInternal.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RHICommandList.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiGpuTimer.h"
#include "graphics/rhi/RhiSampler.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/RhiVertexFormat.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

using Logger::LogLevel;

namespace
{
// Stage bits of binding commands, in register-file order.
constexpr std::uint8_t StageBits[3] = {static_cast<std::uint8_t>(ShaderStageFlags::Vertex),
                                       static_cast<std::uint8_t>(ShaderStageFlags::Pixel),
                                       static_cast<std::uint8_t>(ShaderStageFlags::Geometry)};
} // namespace

RhiReplayer::RhiReplayer()
{
    // One zeroed scratch vector fills both zero buffers. Storage flags of 0 make them immutable,
    // with no mapping and no later writes.
    std::vector<std::byte> zeros(static_cast<std::size_t>(ZeroUniformBytes));
    glCreateBuffers(1, &myZeroUniformBuffer);
    glNamedBufferStorage(myZeroUniformBuffer, ZeroUniformBytes, zeros.data(), 0);
    glCreateBuffers(1, &myZeroVertexBuffer);
    glNamedBufferStorage(myZeroVertexBuffer, ZeroVertexBytes, zeros.data(), 0);

    // What D3D11 samples with when no sampler is bound.
    glCreateSamplers(1, &myDefaultSampler);
    glSamplerParameteri(myDefaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(myDefaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(myDefaultSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(myDefaultSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(myDefaultSampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    // A persistent, coherent mapping keeps the ring mapped for the replayer's whole life, and CPU
    // writes reach GL without unmapping or explicit flushes.
    const GLbitfield ringFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glCreateBuffers(1, &myRing);
    glNamedBufferStorage(myRing, static_cast<GLsizeiptr>(RingBytes), nullptr, ringFlags);
    myRingMemory =
        static_cast<std::byte*>(glMapNamedBufferRange(myRing, 0, static_cast<GLsizeiptr>(RingBytes), ringFlags));
    // The alignment is raised to at least 16, so a reported 256 stays 256 and a reported 4 becomes
    // 16. The 256 default stands only if the query writes nothing.
    GLint alignment = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    myRingAlignment = static_cast<std::uint64_t>(std::max(alignment, 16));
    // Counting runs needs pipeline statistics queries, which are core from GL 4.6 (epoxy reports
    // that as 46) or come from the ARB extension.
    myCanCountRuns = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
}

RhiReplayer::~RhiReplayer()
{
    for (const RunCount& count : myRunCounts)
        glDeleteQueries(1, &count.myQuery);
    for (const std::vector<std::uint32_t>& free : myFreeQueries)
    {
        if (!free.empty())
            glDeleteQueries(static_cast<GLsizei>(free.size()), free.data());
    }
    for (void*& fence : myRingFences)
    {
        if (fence)
            glDeleteSync(static_cast<GLsync>(fence));
    }
    if (myRingMemory)
        glUnmapNamedBuffer(myRing);
    glDeleteBuffers(1, &myRing);
    for (const auto& [key, framebuffer] : myFramebuffers)
        glDeleteFramebuffers(1, &framebuffer.myName);
    for (const auto& [key, name] : myVertexArrays)
        glDeleteVertexArrays(1, &name);
    for (const auto& [key, name] : myPipelines)
        glDeleteProgramPipelines(1, &name);
    // Entries still at 0 hold no texture and are skipped.
    for (auto& kinds : myZeroTextures)
    {
        for (GLuint& name : kinds)
        {
            if (name != 0)
                glDeleteTextures(1, &name);
        }
    }
    for (const DepthCopySource& source : myDepthCopySources)
    {
        glDeleteTextures(1, &source.myDepthView);
        if (source.myStencilView != 0)
            glDeleteTextures(1, &source.myStencilView);
    }
    for (GLuint program : myDepthCopyPrograms)
    {
        if (program != 0)
            glDeleteProgram(program);
    }
    if (myDepthCopyFramebuffer != 0)
        glDeleteFramebuffers(1, &myDepthCopyFramebuffer);
    if (myDepthCopyVertexArray != 0)
        glDeleteVertexArrays(1, &myDepthCopyVertexArray);
    if (myDepthCopySampler != 0)
        glDeleteSamplers(1, &myDepthCopySampler);
    glDeleteSamplers(1, &myDefaultSampler);
    glDeleteBuffers(1, &myZeroVertexBuffer);
    glDeleteBuffers(1, &myZeroUniformBuffer);
}

void RhiReplayer::Forget(const RhiObject* anObject)
{
    // Its GL name may be handed out again: a clear pending on it must not reach the next texture.
    myPendingClears.erase(
        std::remove_if(myPendingClears.begin(), myPendingClears.end(),
                       [anObject](const PendingClear& aPending) { return aPending.myOwner == anObject; }),
        myPendingClears.end());
    // Views made onto the object for depth copies are deleted along with it.
    for (auto it = myDepthCopySources.begin(); it != myDepthCopySources.end();)
    {
        if (it->myOwner == anObject)
        {
            glDeleteTextures(1, &it->myDepthView);
            if (it->myStencilView != 0)
                glDeleteTextures(1, &it->myStencilView);
            it = myDepthCopySources.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // A framebuffer is dropped when its key holds the object anywhere. If that framebuffer is the
    // bound one, the default framebuffer is bound and the bound key is cleared, so the replayer
    // never keeps a deleted name as bound.
    for (auto it = myFramebuffers.begin(); it != myFramebuffers.end();)
    {
        if (std::find(it->first.begin(), it->first.end(), anObject) != it->first.end())
        {
            if (it->second.myName == myBoundFramebuffer)
            {
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                myBoundFramebuffer = 0;
                myBoundKey = FramebufferKey{};
                myBoundComplete = false;
            }
            glDeleteFramebuffers(1, &it->second.myName);
            it = myFramebuffers.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (auto it = myVertexArrays.begin(); it != myVertexArrays.end();)
    {
        // Vertex arrays are keyed on a pair of objects, and a match on either side drops the
        // array.
        if (it->first.first == anObject || it->first.second == anObject)
        {
            glDeleteVertexArrays(1, &it->second);
            it = myVertexArrays.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (auto it = myPipelines.begin(); it != myPipelines.end();)
    {
        // Pipelines are keyed on a sequence of objects, so any one of them being forgotten drops
        // the pipeline.
        if (std::find(it->first.begin(), it->first.end(), anObject) != it->first.end())
        {
            glDeleteProgramPipelines(1, &it->second);
            it = myPipelines.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// Empties every shadow binding and returns GL to program 0, the default framebuffer and a
// zero-size viewport with depth range 0 to 1. It raises myStatesDirty, as SetPSO does, so the
// emptied state counts as changed.
void RhiReplayer::ResetState()
{
    for (StageRegisters& stage : myRegisters)
        stage = StageRegisters();
    myVertexBuffers[0] = myVertexBuffers[1] = nullptr;
    myVertexStrides[0] = myVertexStrides[1] = 0;
    myIndexBuffer = nullptr;
    myShaders[0] = myShaders[1] = myShaders[2] = nullptr;
    myInputLayout = nullptr;
    myRasterizerState = nullptr;
    myBlendState = nullptr;
    myDepthStencilState = nullptr;
    myStencilRef = 0;
    myTopology = 0;
    myHasTarget = false;
    myStatesDirty = true;
    glUseProgram(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    myBoundFramebuffer = 0;
    myBoundKey = FramebufferKey{};
    myBoundComplete = false;
    myViewport = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    glViewportIndexedf(0, 0.0f, 0.0f, 0.0f, 0.0f);
    glDepthRangeIndexed(0, 0.0, 1.0);
}

void RhiReplayer::Replay(const RHICommandList& aList)
{
    // Each list starts from the same defaults, so no binding leaks in from an earlier list.
    ResetState();
    // Timing is decided once per list. An empty list is still timed under its name, and when a
    // list starts with a mark, that mark opens the first section instead.
    const bool timed = myTimer && myTimer->IsEnabled();
    // What a list does before its first mark is timed under the list's name.
    if (timed && (aList.myCommands.empty() || aList.myCommands.front().myType != RhiCommandType::MarkSection))
        myTimer->Begin(aList.myName);
    for (const RhiCommand& command : aList.myCommands)
        Execute(aList, command);
    WriteBackUploads();
    // Closes whichever section is still open, the list's own or the last mark's, so no query
    // outlives the list.
    if (timed)
        myTimer->End();
    // The next user of the context (another list, the overlay, Present) starts from defaults.
    ResetState();
    // ResetState leaves the program pipeline and vertex array bound, so both are unbound here.
    glBindProgramPipeline(0);
    glBindVertexArray(0);
}

void RhiReplayer::Execute(const RHICommandList& aList, const RhiCommand& aCommand)
{
    // Resolves the command's n-th object from the list's reference array, in the per-type order
    // listed in RhiCommandType.
    const auto ref = [&aList, &aCommand](std::uint32_t anIndex) {
        return aList.myRefs[aCommand.myRefBegin + anIndex].get();
    };
    switch (aCommand.myType)
    {
    // Refs 0 to 2 are the vertex, pixel and geometry shaders; refs 3 to 6 are the input layout and
    // the three states. The topology is cut to 8 bits. This case makes no GL call.
    case RhiCommandType::SetPSO:
        myShaders[0] = static_cast<const RhiShader*>(ref(0));
        myShaders[1] = static_cast<const RhiShader*>(ref(1));
        myShaders[2] = static_cast<const RhiShader*>(ref(2));
        myInputLayout = static_cast<const RhiInputLayout*>(ref(3));
        myRasterizerState = static_cast<const RhiRasterizerState*>(ref(4));
        myBlendState = static_cast<const RhiBlendState*>(ref(5));
        myDepthStencilState = static_cast<const RhiDepthStencilState*>(ref(6));
        myStencilRef = aCommand.myArgs[0];
        myTopology = static_cast<std::uint8_t>(aCommand.myArgs[1]);
        myStatesDirty = true;
        break;
    case RhiCommandType::ClearRenderTarget: {
        const auto* texture = static_cast<const RhiTexture*>(ref(0));
        const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
        // Skips a missing texture, one with no GL name yet, and depth or compressed formats.
        if (!format || texture->GetGLName() == 0 || format->myIsDepth || format->myIsCompressed)
            break;
        // Three ways are tried in order: defer the clear, clear through a framebuffer, and finally
        // clear level 0 directly with glClearTexImage.
        if (DeferClear(*texture, false, aCommand.myFloats, false))
            break;
        if (ClearThroughFramebuffer(*texture, false, aCommand.myFloats, false))
            break;
        if (format->myIsInteger)
        {
            // Integer formats take the float colour converted to unsigned integers, so 3.0f clears
            // to 3 and any fraction is cut off.
            GLuint values[4];
            for (int i = 0; i < 4; ++i)
                values[i] = static_cast<GLuint>(aCommand.myFloats[i]);
            glClearTexImage(texture->GetGLName(), 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT, values);
        }
        else
        {
            glClearTexImage(texture->GetGLName(), 0, GL_RGBA, GL_FLOAT, aCommand.myFloats);
        }
        break;
    }
    case RhiCommandType::ClearDepthStencil: {
        const auto* texture = static_cast<const RhiTexture*>(ref(0));
        const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
        if (!format || texture->GetGLName() == 0 || !format->myIsDepth)
            break;
        if (DeferClear(*texture, true, nullptr, format->myHasStencil))
            break;
        if (ClearThroughFramebuffer(*texture, true, nullptr, format->myHasStencil))
            break;
        if (format->myHasStencil)
        {
            // Depth 1.0 and stencil 0, laid out as the packed type reads them: a 32-bit float,
            // then a 32-bit word whose low 8 bits are the stencil.
            struct
            {
                float myDepth;
                GLuint myStencil;
            } value{1.0f, 0};
            glClearTexImage(texture->GetGLName(), 0, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, &value);
        }
        else
        {
            const float depth = 1.0f;
            glClearTexImage(texture->GetGLName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        }
        break;
    }
    case RhiCommandType::SetRenderTargets:
        SetRenderTargets(aList, aCommand);
        break;
    case RhiCommandType::SetTextures:
        // Each stage whose bit is set gets textures from the first register on, and slots past
        // that stage's array are dropped. With 16 slots, first register 14 and count 4, only slots
        // 14 and 15 are written.
        for (int stage = 0; stage < StageCount; ++stage)
        {
            if (!(aCommand.myStages & StageBits[stage]))
                continue;
            for (std::uint32_t i = 0; i < aCommand.myCount; ++i)
            {
                const std::uint32_t slot = aCommand.myArgs[0] + i;
                if (slot < myRegisters[stage].myTextures.size())
                    myRegisters[stage].myTextures[slot] = static_cast<const RhiTexture*>(ref(i));
            }
        }
        break;
    case RhiCommandType::SetSamplers:
        for (int stage = 0; stage < StageCount; ++stage)
        {
            if (!(aCommand.myStages & StageBits[stage]))
                continue;
            for (std::uint32_t i = 0; i < aCommand.myCount; ++i)
            {
                const std::uint32_t slot = aCommand.myArgs[0] + i;
                if (slot < myRegisters[stage].mySamplers.size())
                    myRegisters[stage].mySamplers[slot] = static_cast<const RhiSampler*>(ref(i));
            }
        }
        break;
    case RhiCommandType::SetConstantBuffer:
        for (int stage = 0; stage < StageCount; ++stage)
        {
            // One buffer goes into one register, written into every selected stage whose register
            // array reaches it.
            if ((aCommand.myStages & StageBits[stage]) &&
                aCommand.myArgs[0] < myRegisters[stage].myConstantBuffers.size())
                myRegisters[stage].myConstantBuffers[aCommand.myArgs[0]] = static_cast<const RhiBuffer*>(ref(0));
        }
        break;
    case RhiCommandType::SetVertexBuffers:
        // Only two vertex streams are shadowed, so further buffers in the command are ignored.
        // Each stride comes from the argument of the same index.
        for (std::uint32_t i = 0; i < aCommand.myCount && i < 2; ++i)
        {
            myVertexBuffers[i] = static_cast<const RhiBuffer*>(ref(i));
            myVertexStrides[i] = aCommand.myArgs[i];
        }
        break;
    case RhiCommandType::SetIndexBuffer:
        myIndexBuffer = static_cast<const RhiBuffer*>(ref(0));
        break;
    case RhiCommandType::Draw:
    case RhiCommandType::DrawIndexed:
    case RhiCommandType::DrawIndexedInstanced:
        // Run counting brackets only the draw call itself, and only when PrepareDraw accepts the
        // current state.
        if (PrepareDraw())
        {
            BeginRunCounts();
            DrawPrepared(aCommand);
            EndRunCounts();
        }
        break;
    case RhiCommandType::UpdateBuffer: {
        auto* buffer = static_cast<RhiBuffer*>(ref(0));
        // Zero-byte updates and buffers with no GL name yet are skipped. The bytes sit in the
        // list's arena at the recorded offset.
        if (buffer && buffer->GetGLName() != 0 && aCommand.myArgs[1] > 0)
            Upload(*buffer, aList.myArena.data() + aCommand.myArgs[0], aCommand.myArgs[1]);
        break;
    }
    case RhiCommandType::MarkSection:
        if (myTimer)
        {
            // The name carries no terminator in the arena; its length comes from the second
            // argument. Begin does nothing while the timer is off.
            const char* name = reinterpret_cast<const char*>(aList.myArena.data() + aCommand.myArgs[0]);
            myTimer->Begin(std::string_view(name, aCommand.myArgs[1]));
        }
        break;
    case RhiCommandType::CopyTexture: {
        const auto* source = static_cast<const RhiTexture*>(ref(0));
        const auto* destination = static_cast<const RhiTexture*>(ref(1));
        if (TextureName(source) == 0 || TextureName(destination) == 0)
            break;
        // Pending clears on both textures are carried out first, so the copy reads and overwrites
        // cleared content.
        ResolvePendingClear(*source);
        ResolvePendingClear(*destination);
        // When the copy is done by drawing, the image copy below is skipped.
        if (CopyDepthByDrawing(*source, *destination))
            break;
        const RhiTextureDesc& desc = source->GetDesc();
        const GLenum target = source->GetGLTarget();
        // A texture describing 0 mip levels still copies level 0. Each level halves the size with
        // a floor of 1, so 300x200 at level 3 copies 37x25. All array layers go in one call, and
        // the source's size and target are used for both textures.
        for (std::uint32_t level = 0; level < std::max(1u, desc.myMipLevels); ++level)
        {
            const GLsizei width = static_cast<GLsizei>(std::max(1u, desc.myWidth >> level));
            const GLsizei height = static_cast<GLsizei>(std::max(1u, desc.myHeight >> level));
            glCopyImageSubData(source->GetGLName(), target, static_cast<GLint>(level), 0, 0, 0,
                               destination->GetGLName(), target, static_cast<GLint>(level), 0, 0, 0, width, height,
                               static_cast<GLsizei>(desc.myArraySize));
        }
        break;
    }
    }
}
