#include "graphics/rhi/RhiReplayer.h"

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
#include <cctype>
#include <cstring>
#include <vector>

using Logger::LogLevel;

namespace
{
// Zeros for an empty constant-buffer register (the largest block a stage may declare) and for
// vertex inputs no buffer feeds.
constexpr GLsizeiptr ZeroUniformBytes = 65536;
constexpr GLsizeiptr ZeroVertexBytes = 1024;
constexpr GLuint ZeroVertexBinding = 2;
constexpr std::uint64_t RingSegmentBytes = 256u << 10;
constexpr std::uint64_t RingBytes = 4 * RingSegmentBytes;

// Stage bits of binding commands, in register-file order.
constexpr std::uint8_t StageBits[3] = {static_cast<std::uint8_t>(ShaderStageFlags::Vertex),
                                       static_cast<std::uint8_t>(ShaderStageFlags::Pixel),
                                       static_cast<std::uint8_t>(ShaderStageFlags::Geometry)};

GLenum ComparisonFunc(std::uint8_t aFunc)
{
    static constexpr GLenum funcs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return aFunc >= 1 && aFunc <= 8 ? funcs[aFunc - 1] : GL_ALWAYS;
}

GLenum StencilOp(std::uint8_t anOp)
{
    static constexpr GLenum ops[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                     GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return anOp >= 1 && anOp <= 8 ? ops[anOp - 1] : GL_KEEP;
}

GLenum BlendFactor(std::uint8_t aBlend)
{
    switch (aBlend)
    {
    case 1:
        return GL_ZERO;
    case 2:
        return GL_ONE;
    case 3:
        return GL_SRC_COLOR;
    case 4:
        return GL_ONE_MINUS_SRC_COLOR;
    case 5:
        return GL_SRC_ALPHA;
    case 6:
        return GL_ONE_MINUS_SRC_ALPHA;
    case 7:
        return GL_DST_ALPHA;
    case 8:
        return GL_ONE_MINUS_DST_ALPHA;
    case 9:
        return GL_DST_COLOR;
    case 10:
        return GL_ONE_MINUS_DST_COLOR;
    case 11:
        return GL_SRC_ALPHA_SATURATE;
    case 14:
        return GL_CONSTANT_COLOR;
    case 15:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    case 16:
        return GL_SRC1_COLOR;
    case 17:
        return GL_ONE_MINUS_SRC1_COLOR;
    case 18:
        return GL_SRC1_ALPHA;
    case 19:
        return GL_ONE_MINUS_SRC1_ALPHA;
    default:
        return GL_ONE;
    }
}

GLenum BlendOp(std::uint8_t anOp)
{
    static constexpr GLenum ops[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return anOp >= 1 && anOp <= 5 ? ops[anOp - 1] : GL_FUNC_ADD;
}

GLenum PrimitiveMode(std::uint8_t aTopology)
{
    switch (aTopology)
    {
    case 1:
        return GL_POINTS;
    case 2:
        return GL_LINES;
    case 3:
        return GL_LINE_STRIP;
    case 4:
        return GL_TRIANGLES;
    case 5:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_NONE;
    }
}

bool SameSemantic(const std::string& aLeft, const std::string& aRight)
{
    return aLeft.size() == aRight.size() && std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

GLuint TextureName(const RhiTexture* aTexture)
{
    return aTexture ? aTexture->GetGLName() : 0;
}

// Formats a framebuffer clear writes as a texture clear would: not integers (integer values),
// sRGB targets (the colour is converted) or swizzled ones (another channel is stored).
bool FramebufferClearsAlike(const RhiGLFormat* aFormat)
{
    return aFormat && !aFormat->myIsInteger && !aFormat->myIsCompressed && !aFormat->myAlphaFromRed &&
           aFormat->myInternalFormat != GL_SRGB8_ALPHA8;
}

// The texture that owns a view's GL name.
const RhiTexture* OwnerOf(const RhiTexture& aTexture)
{
    const RhiTexture* owner = &aTexture;
    while (owner->GetViewed())
        owner = owner->GetViewed().get();
    return owner;
}
} // namespace

RhiReplayer::RhiReplayer()
{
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

    const GLbitfield ringFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glCreateBuffers(1, &myRing);
    glNamedBufferStorage(myRing, static_cast<GLsizeiptr>(RingBytes), nullptr, ringFlags);
    myRingMemory =
        static_cast<std::byte*>(glMapNamedBufferRange(myRing, 0, static_cast<GLsizeiptr>(RingBytes), ringFlags));
    GLint alignment = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    myRingAlignment = static_cast<std::uint64_t>(std::max(alignment, 16));
}

RhiReplayer::~RhiReplayer()
{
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
    ResetState();
    const bool timed = myTimer && myTimer->IsEnabled();
    // What a list does before its first mark is timed under the list's name.
    if (timed && (aList.myCommands.empty() || aList.myCommands.front().myType != RhiCommandType::MarkSection))
        myTimer->Begin(aList.myName);
    for (const RhiCommand& command : aList.myCommands)
        Execute(aList, command);
    WriteBackUploads();
    if (timed)
        myTimer->End();
    // The next user of the context (another list, the overlay, Present) starts from defaults.
    ResetState();
    glBindProgramPipeline(0);
    glBindVertexArray(0);
}

void RhiReplayer::Execute(const RHICommandList& aList, const RhiCommand& aCommand)
{
    const auto ref = [&aList, &aCommand](std::uint32_t anIndex) {
        return aList.myRefs[aCommand.myRefBegin + anIndex].get();
    };
    switch (aCommand.myType)
    {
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
        if (!format || texture->GetGLName() == 0 || format->myIsDepth || format->myIsCompressed)
            break;
        if (DeferClear(*texture, false, aCommand.myFloats, false))
            break;
        if (ClearThroughFramebuffer(*texture, false, aCommand.myFloats, false))
            break;
        if (format->myIsInteger)
        {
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
            if ((aCommand.myStages & StageBits[stage]) &&
                aCommand.myArgs[0] < myRegisters[stage].myConstantBuffers.size())
                myRegisters[stage].myConstantBuffers[aCommand.myArgs[0]] = static_cast<const RhiBuffer*>(ref(0));
        }
        break;
    case RhiCommandType::SetVertexBuffers:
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
        if (PrepareDraw())
            DrawPrepared(aCommand);
        break;
    case RhiCommandType::UpdateBuffer: {
        auto* buffer = static_cast<RhiBuffer*>(ref(0));
        if (buffer && buffer->GetGLName() != 0 && aCommand.myArgs[1] > 0)
            Upload(*buffer, aList.myArena.data() + aCommand.myArgs[0], aCommand.myArgs[1]);
        break;
    }
    case RhiCommandType::MarkSection:
        if (myTimer)
        {
            const char* name = reinterpret_cast<const char*>(aList.myArena.data() + aCommand.myArgs[0]);
            myTimer->Begin(std::string_view(name, aCommand.myArgs[1]));
        }
        break;
    case RhiCommandType::CopyTexture: {
        const auto* source = static_cast<const RhiTexture*>(ref(0));
        const auto* destination = static_cast<const RhiTexture*>(ref(1));
        if (TextureName(source) == 0 || TextureName(destination) == 0)
            break;
        ResolvePendingClear(*source);
        ResolvePendingClear(*destination);
        if (CopyDepthByDrawing(*source, *destination))
            break;
        const RhiTextureDesc& desc = source->GetDesc();
        const GLenum target = source->GetGLTarget();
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

void RhiReplayer::SetRenderTargets(const RHICommandList& aList, const RhiCommand& aCommand)
{
    FramebufferKey key{};
    const std::uint32_t colorCount = std::min<std::uint32_t>(aCommand.myCount, 6);
    bool any = false;
    for (std::uint32_t i = 0; i < colorCount; ++i)
    {
        key[i] = static_cast<const RhiTexture*>(aList.myRefs[aCommand.myRefBegin + i].get());
        if (TextureName(key[i]) == 0)
            key[i] = nullptr;
        any = any || key[i] != nullptr;
    }
    key[6] = static_cast<const RhiTexture*>(aList.myRefs[aCommand.myRefBegin + colorCount].get());
    if (TextureName(key[6]) == 0)
        key[6] = nullptr;
    any = any || key[6] != nullptr;

    std::copy(aCommand.myFloats, aCommand.myFloats + 6, myViewport.begin());
    glViewportIndexedf(0, aCommand.myFloats[0], aCommand.myFloats[1], aCommand.myFloats[2], aCommand.myFloats[3]);
    glDepthRangeIndexed(0, aCommand.myFloats[4], aCommand.myFloats[5]);
    myHasTarget = any;
    if (!any)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        myBoundFramebuffer = 0;
        myBoundKey = FramebufferKey{};
        myBoundComplete = false;
        return;
    }

    const auto found = FindFramebuffer(key, true);
    myBoundFramebuffer = found->second.myName;
    myBoundKey = key;
    myBoundComplete = found->second.myStatus == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
    ResolveBoundAttachments();
}

std::map<RhiReplayer::FramebufferKey, RhiFramebuffer>::iterator RhiReplayer::FindFramebuffer(const FramebufferKey& aKey,
                                                                                             bool aLogIncomplete)
{
    auto found = myFramebuffers.find(aKey);
    if (found == myFramebuffers.end())
    {
        GLuint framebuffer = 0;
        glCreateFramebuffers(1, &framebuffer);
        GLenum drawBuffers[6] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE, GL_NONE, GL_NONE};
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            if (!aKey[i])
                continue;
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0 + i, aKey[i]->GetGLName(), 0);
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
        glNamedFramebufferDrawBuffers(framebuffer, 6, drawBuffers);
        if (aKey[6])
        {
            const RhiGLFormat* format = FindGLFormat(aKey[6]->GetDesc().myFormat);
            const GLenum attachment =
                format && format->myHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            glNamedFramebufferTexture(framebuffer, attachment, aKey[6]->GetGLName(), 0);
        }
        RhiFramebuffer made;
        made.myName = framebuffer;
        made.myStatus = glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER);
        found = myFramebuffers.emplace(aKey, made).first;
    }
    RhiFramebuffer& framebuffer = found->second;
    if (framebuffer.myStatus != GL_FRAMEBUFFER_COMPLETE && aLogIncomplete && !framebuffer.myIsLogged)
    {
        framebuffer.myIsLogged = true;
        LogRhi.Log(LogLevel::Error,
                   "Render targets '{}' and depth '{}' cannot be drawn to together (GL status 0x{:X}).",
                   aKey[0] ? aKey[0]->GetDebugName() : std::string(), aKey[6] ? aKey[6]->GetDebugName() : std::string(),
                   framebuffer.myStatus);
    }
    return found;
}

bool RhiReplayer::ClearThroughFramebuffer(const RhiTexture& aTarget, bool anIsDepth, const float* aColor,
                                          bool aHasStencil)
{
    if (!FramebufferClearsAlike(FindGLFormat(aTarget.GetDesc().myFormat)))
        return false;
    FramebufferKey key{};
    key[anIsDepth ? 6 : 0] = &aTarget;
    // A target that cannot be drawn to is cleared as a texture, with no error logged for it.
    const auto found = FindFramebuffer(key, false);
    if (found->second.myStatus != GL_FRAMEBUFFER_COMPLETE)
        return false;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, found->second.myName);
    ClearBoundAttachment(0, anIsDepth, aColor, aHasStencil);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
    return true;
}

bool RhiReplayer::DeferClear(const RhiTexture& aTarget, bool anIsDepth, const float* aColor, bool aHasStencil)
{
    if (!FramebufferClearsAlike(FindGLFormat(aTarget.GetDesc().myFormat)))
        return false;
    const GLuint name = aTarget.GetGLName();
    if (myBoundComplete)
    {
        for (std::uint32_t attachment = 0; attachment < myBoundKey.size(); ++attachment)
        {
            if (TextureName(myBoundKey[attachment]) == name && (attachment == 6) == anIsDepth)
            {
                if (const auto pending = FindPendingClear(name); pending != myPendingClears.end())
                    myPendingClears.erase(pending);
                ClearBoundAttachment(attachment, anIsDepth, aColor, aHasStencil);
                return true;
            }
        }
    }
    // Kept only where it can be carried out alone later, as the texture clear would be refused.
    FramebufferKey key{};
    key[anIsDepth ? 6 : 0] = &aTarget;
    if (FindFramebuffer(key, false)->second.myStatus != GL_FRAMEBUFFER_COMPLETE)
        return false;
    auto pending = FindPendingClear(name);
    if (pending == myPendingClears.end())
        pending = myPendingClears.emplace(myPendingClears.end());
    pending->myOwner = OwnerOf(aTarget);
    pending->myName = name;
    pending->myIsDepth = anIsDepth;
    pending->myHasStencil = aHasStencil;
    if (aColor)
        std::copy(aColor, aColor + 4, pending->myColor.begin());
    return true;
}

void RhiReplayer::ClearBoundAttachment(std::uint32_t anAttachment, bool anIsDepth, const float* aColor,
                                       bool aHasStencil)
{
    glDisable(GL_SCISSOR_TEST);
    // Framebuffer clears obey the write masks the last pipeline state left; a clear writes all.
    if (anIsDepth)
    {
        glDepthMask(GL_TRUE);
        glStencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
        if (aHasStencil)
            glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        else
        {
            const float depth = 1.0f;
            glClearBufferfv(GL_DEPTH, 0, &depth);
        }
    }
    else
    {
        glColorMaski(anAttachment, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, static_cast<GLint>(anAttachment), aColor);
    }
    myStatesDirty = true;
}

void RhiReplayer::ResolveBoundAttachments()
{
    if (myPendingClears.empty())
        return;
    for (std::uint32_t attachment = 0; attachment < myBoundKey.size(); ++attachment)
    {
        const auto pending = FindPendingClear(TextureName(myBoundKey[attachment]));
        if (pending == myPendingClears.end())
            continue;
        if (myBoundComplete && pending->myIsDepth == (attachment == 6))
        {
            const PendingClear clear = *pending;
            myPendingClears.erase(pending);
            ClearBoundAttachment(attachment, clear.myIsDepth, clear.myColor.data(), clear.myHasStencil);
        }
        else
        {
            ResolveAlone(pending);
        }
    }
}

void RhiReplayer::ResolveSampledTextures()
{
    for (int stage = 0; stage < StageCount && !myPendingClears.empty(); ++stage)
    {
        if (!myShaders[stage])
            continue;
        const StageRegisters& registers = myRegisters[stage];
        for (const RhiShader::TextureUnit& unit : myShaders[stage]->GetTextureUnits())
        {
            if (unit.myTextureRegister < registers.myTextures.size())
            {
                if (const RhiTexture* texture = registers.myTextures[unit.myTextureRegister])
                    ResolvePendingClear(*texture);
            }
        }
    }
}

std::vector<RhiReplayer::PendingClear>::iterator RhiReplayer::FindPendingClear(std::uint32_t aName)
{
    if (aName == 0)
        return myPendingClears.end();
    return std::find_if(myPendingClears.begin(), myPendingClears.end(),
                        [aName](const PendingClear& aPending) { return aPending.myName == aName; });
}

void RhiReplayer::ResolveAlone(std::vector<PendingClear>::iterator aPending)
{
    const PendingClear clear = *aPending;
    myPendingClears.erase(aPending);
    // Checked complete when it was kept, and the owner's framebuffer is the same attachment.
    ClearThroughFramebuffer(*clear.myOwner, clear.myIsDepth, clear.myColor.data(), clear.myHasStencil);
}

void RhiReplayer::ResolvePendingClear(const RhiTexture& aTexture)
{
    if (myPendingClears.empty())
        return;
    const auto pending = FindPendingClear(aTexture.GetGLName());
    if (pending != myPendingClears.end())
        ResolveAlone(pending);
}

void RhiReplayer::ResolvePendingClears()
{
    while (!myPendingClears.empty())
        ResolveAlone(myPendingClears.begin());
}

std::uint32_t RhiReplayer::GetDepthCopyProgram(bool aWithStencil)
{
    const int index = aWithStencil ? 1 : 0;
    if (myDepthCopyTried[index])
        return myDepthCopyPrograms[index];
    myDepthCopyTried[index] = true;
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
    static const char* const depthSource = R"(#version 450
layout(binding = 0) uniform sampler2DArray Depth;
layout(location = 0) uniform ivec2 LayerAndLevel;
void main()
{
    gl_FragDepth = texelFetch(Depth, ivec3(gl_FragCoord.xy, LayerAndLevel.x), LayerAndLevel.y).r;
}
)";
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
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program == 0)
    {
        LogRhi.Log(LogLevel::Warning,
                   "The depth copy program could not be made; depth textures are copied as textures.");
        return 0;
    }
    if (myDepthCopyVertexArray == 0)
        glCreateVertexArrays(1, &myDepthCopyVertexArray);
    if (myDepthCopyFramebuffer == 0)
        glCreateFramebuffers(1, &myDepthCopyFramebuffer);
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

    const GLuint sourceName = aSource.GetGLName();
    auto source = std::find_if(myDepthCopySources.begin(), myDepthCopySources.end(),
                               [sourceName](const DepthCopySource& aView) { return aView.myName == sourceName; });
    if (source == myDepthCopySources.end())
    {
        DepthCopySource made;
        made.myOwner = OwnerOf(aSource);
        made.myName = sourceName;
        const GLuint levels = std::max(1u, desc.myMipLevels);
        const GLuint layers = std::max(1u, desc.myArraySize);
        glGenTextures(1, &made.myDepthView);
        glTextureView(made.myDepthView, GL_TEXTURE_2D_ARRAY, sourceName, format->myInternalFormat, 0, levels, 0,
                      layers);
        if (format->myHasStencil)
        {
            glGenTextures(1, &made.myStencilView);
            glTextureView(made.myStencilView, GL_TEXTURE_2D_ARRAY, sourceName, format->myInternalFormat, 0, levels, 0,
                          layers);
            glTextureParameteri(made.myStencilView, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
        }
        source = myDepthCopySources.insert(myDepthCopySources.end(), made);
    }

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
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    if (source->myStencilView != 0)
    {
        glEnable(GL_STENCIL_TEST);
        glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_ALWAYS, 0, 0xFF);
        glStencilOpSeparate(GL_FRONT_AND_BACK, GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glStencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
    }
    else
    {
        glDisable(GL_STENCIL_TEST);
    }
    glDepthRangeIndexed(0, 0.0, 1.0);

    const GLenum attachment = format->myHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    bool drawn = true;
    for (std::uint32_t level = 0; level < std::max(1u, desc.myMipLevels) && drawn; ++level)
    {
        const auto width = static_cast<GLfloat>(std::max(1u, desc.myWidth >> level));
        const auto height = static_cast<GLfloat>(std::max(1u, desc.myHeight >> level));
        glViewportIndexedf(0, 0.0f, 0.0f, width, height);
        for (std::uint32_t layer = 0; layer < std::max(1u, desc.myArraySize); ++layer)
        {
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
            glProgramUniform2i(program, 0, static_cast<GLint>(layer), static_cast<GLint>(level));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    // The attachment is let go, so a deleted destination is not kept alive by it.
    glNamedFramebufferTexture(myDepthCopyFramebuffer, attachment, 0, 0);

    glUseProgram(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
    glViewportIndexedf(0, myViewport[0], myViewport[1], myViewport[2], myViewport[3]);
    glDepthRangeIndexed(0, myViewport[4], myViewport[5]);
    myStatesDirty = true;
    return drawn;
}

std::uint32_t RhiReplayer::GetPipeline()
{
    const PipelineKey key{myShaders[0], myShaders[1], myShaders[2]};
    auto found = myPipelines.find(key);
    if (found != myPipelines.end())
        return found->second;
    GLuint pipeline = 0;
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, myShaders[0]->GetGLName());
    if (myShaders[1])
        glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, myShaders[1]->GetGLName());
    if (myShaders[2])
        glUseProgramStages(pipeline, GL_GEOMETRY_SHADER_BIT, myShaders[2]->GetGLName());
    myPipelines.emplace(key, pipeline);
    return pipeline;
}

std::uint32_t RhiReplayer::GetVertexArray()
{
    const VertexArrayKey key{myInputLayout, myShaders[0]};
    auto found = myVertexArrays.find(key);
    if (found != myVertexArrays.end())
        return found->second;

    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    for (const RhiShaderInput& input : myShaders[0]->GetInputs())
    {
        const RhiInputLayout::Element* element = nullptr;
        if (myInputLayout)
        {
            for (const RhiInputLayout::Element& candidate : myInputLayout->GetElements())
            {
                if (candidate.myDesc.mySemanticIndex == input.mySemanticIndex &&
                    SameSemantic(candidate.myDesc.mySemanticName, input.mySemanticName))
                {
                    element = &candidate;
                    break;
                }
            }
        }
        const RhiVertexFormat* format = element ? FindVertexFormat(element->myDesc.myFormat) : nullptr;
        glEnableVertexArrayAttrib(vertexArray, input.myLocation);
        if (format)
        {
            const GLuint binding = element->myDesc.myInputSlot;
            if (format->myIsInteger)
                glVertexArrayAttribIFormat(vertexArray, input.myLocation, format->myComponents, format->myType,
                                           element->myOffset);
            else
                glVertexArrayAttribFormat(vertexArray, input.myLocation, format->myComponents, format->myType,
                                          format->myIsNormalized ? GL_TRUE : GL_FALSE, element->myOffset);
            glVertexArrayAttribBinding(vertexArray, input.myLocation, binding);
            if (element->myDesc.myClassification == 1)
                glVertexArrayBindingDivisor(vertexArray, binding, std::max(1u, element->myDesc.myInstanceStepRate));
        }
        else
        {
            // Read by the program, supplied by nothing: zeros.
            if (input.myType == RhiComponentType::Float)
                glVertexArrayAttribFormat(vertexArray, input.myLocation, 4, GL_FLOAT, GL_FALSE, 0);
            else
                glVertexArrayAttribIFormat(vertexArray, input.myLocation, 4,
                                           input.myType == RhiComponentType::Int ? GL_INT : GL_UNSIGNED_INT, 0);
            glVertexArrayAttribBinding(vertexArray, input.myLocation, ZeroVertexBinding);
        }
    }
    glVertexArrayVertexBuffer(vertexArray, ZeroVertexBinding, myZeroVertexBuffer, 0, 0);
    myVertexArrays.emplace(key, vertexArray);
    return vertexArray;
}

std::uint32_t RhiReplayer::GetZeroTexture(std::uint8_t aKind, bool anIsShadow)
{
    GLuint& name = myZeroTextures[aKind & 3][anIsShadow ? 1 : 0];
    if (name != 0)
        return name;
    const auto kind = static_cast<RhiTextureKind>(aKind & 3);
    const GLenum internalFormat = anIsShadow ? GL_DEPTH_COMPONENT32F : GL_RGBA8;
    switch (kind)
    {
    case RhiTextureKind::Texture2D:
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        glTextureStorage2D(name, 1, internalFormat, 1, 1);
        break;
    case RhiTextureKind::Texture2DArray:
        glCreateTextures(GL_TEXTURE_2D_ARRAY, 1, &name);
        glTextureStorage3D(name, 1, internalFormat, 1, 1, 1);
        break;
    case RhiTextureKind::TextureCube:
        glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &name);
        glTextureStorage2D(name, 1, internalFormat, 1, 1);
        break;
    case RhiTextureKind::TextureCubeArray:
        glCreateTextures(GL_TEXTURE_CUBE_MAP_ARRAY, 1, &name);
        glTextureStorage3D(name, 1, internalFormat, 1, 1, 6);
        break;
    }
    if (anIsShadow)
    {
        const float zero = 0.0f;
        glClearTexImage(name, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &zero);
    }
    else
    {
        const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glClearTexImage(name, 0, GL_RGBA, GL_FLOAT, zeros);
    }
    return name;
}

bool RhiReplayer::PrepareDraw()
{
    if (!myHasTarget || !myShaders[0] || !myShaders[0]->IsValid())
        return false;
    if ((myShaders[1] && !myShaders[1]->IsValid()) || (myShaders[2] && !myShaders[2]->IsValid()))
        return false;
    // Topology 0 (undefined) draws nothing. Not tested through PrimitiveMode: GL_POINTS is 0, the
    // value of GL_NONE.
    if (myTopology < 1 || myTopology > 5)
        return false;

    // Before the states: a clear carried out now changes the write masks.
    if (!myPendingClears.empty())
        ResolveSampledTextures();
    if (myStatesDirty)
    {
        ApplyRasterizerState();
        ApplyDepthStencilState();
        ApplyBlendState();
        myStatesDirty = false;
    }
    glBindProgramPipeline(GetPipeline());
    for (int stage = 0; stage < StageCount; ++stage)
    {
        if (myShaders[stage])
            BindStageResources(*myShaders[stage], stage);
    }

    const GLuint vertexArray = GetVertexArray();
    for (GLuint slot = 0; slot < 2; ++slot)
    {
        const RhiBuffer* buffer = myVertexBuffers[slot];
        if (buffer && buffer->myRingSize != 0)
            glVertexArrayVertexBuffer(vertexArray, slot, myRing, static_cast<GLintptr>(buffer->myRingOffset),
                                      static_cast<GLsizei>(myVertexStrides[slot]));
        else if (buffer && buffer->GetGLName() != 0)
            glVertexArrayVertexBuffer(vertexArray, slot, buffer->GetGLName(), 0,
                                      static_cast<GLsizei>(myVertexStrides[slot]));
        else
            glVertexArrayVertexBuffer(vertexArray, slot, myZeroVertexBuffer, 0, 0);
    }
    glVertexArrayElementBuffer(vertexArray, myIndexBuffer ? myIndexBuffer->GetGLName() : 0);
    glBindVertexArray(vertexArray);
    return true;
}

void RhiReplayer::BindStageResources(const RhiShader& aShader, int aStage)
{
    const StageRegisters& registers = myRegisters[aStage];
    const GLuint blockBase = RhiShader::GetBlockBase(aShader.GetStage());
    for (std::uint32_t slot : aShader.GetConstantBufferRegisters())
    {
        const RhiBuffer* buffer = registers.myConstantBuffers[slot];
        if (buffer && buffer->myRingSize != 0)
            glBindBufferRange(GL_UNIFORM_BUFFER, blockBase + slot, myRing, static_cast<GLintptr>(buffer->myRingOffset),
                              static_cast<GLsizeiptr>(buffer->myRingSize));
        else
            glBindBufferBase(GL_UNIFORM_BUFFER, blockBase + slot,
                             buffer && buffer->GetGLName() != 0 ? buffer->GetGLName() : myZeroUniformBuffer);
    }
    for (const RhiShader::TextureUnit& unit : aShader.GetTextureUnits())
    {
        const RhiTexture* texture = unit.myTextureRegister < registers.myTextures.size()
                                        ? registers.myTextures[unit.myTextureRegister]
                                        : nullptr;
        static constexpr GLenum targets[] = {GL_TEXTURE_2D, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP,
                                             GL_TEXTURE_CUBE_MAP_ARRAY};
        GLuint name = TextureName(texture);
        if (name != 0 && texture->GetGLTarget() != targets[static_cast<int>(unit.myKind)])
            name = 0;
        if (name == 0)
            name = GetZeroTexture(static_cast<std::uint8_t>(unit.myKind), unit.myIsShadow);
        glBindTextureUnit(unit.myUnit, name);
        const RhiSampler* sampler = unit.mySamplerRegister < registers.mySamplers.size()
                                        ? registers.mySamplers[unit.mySamplerRegister]
                                        : nullptr;
        glBindSampler(unit.myUnit, sampler && sampler->GetGLName() != 0 ? sampler->GetGLName() : myDefaultSampler);
    }
}

void RhiReplayer::Upload(RhiBuffer& aBuffer, const void* someBytes, std::uint32_t aByteCount)
{
    const std::uint64_t span = (aBuffer.GetByteSize() + myRingAlignment - 1) / myRingAlignment * myRingAlignment;
    if (!myRingMemory || span > RingSegmentBytes)
    {
        // Too big for the ring: straight into the buffer (GL orders it after earlier draws).
        if (aBuffer.myRingSize != 0)
            glCopyNamedBufferSubData(myRing, aBuffer.GetGLName(), static_cast<GLintptr>(aBuffer.myRingOffset), 0,
                                     static_cast<GLsizeiptr>(aBuffer.GetByteSize()));
        aBuffer.myRingSize = 0;
        glNamedBufferSubData(aBuffer.GetGLName(), 0, aByteCount, someBytes);
        return;
    }
    std::uint64_t offset = (myRingHead + myRingAlignment - 1) / myRingAlignment * myRingAlignment;
    if (offset + span > (myRingSegment + 1) * RingSegmentBytes)
    {
        // Leave this segment behind a fence; the next one is reused once its own fence passed.
        myRingFences[myRingSegment] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        myRingSegment = (myRingSegment + 1) % myRingFences.size();
        if (void* fence = myRingFences[myRingSegment])
        {
            glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64(0));
            glDeleteSync(static_cast<GLsync>(fence));
            myRingFences[myRingSegment] = nullptr;
        }
        offset = myRingSegment * RingSegmentBytes;
    }
    std::memcpy(myRingMemory + offset, someBytes, aByteCount);
    myRingHead = offset + span;
    if (aBuffer.myRingSize == 0)
        myUploaded.push_back(&aBuffer);
    aBuffer.myRingOffset = offset;
    aBuffer.myRingSize = aBuffer.GetByteSize();
}

void RhiReplayer::WriteBackUploads()
{
    // Later lists (and later frames) read the buffer's own storage: give it the newest bytes.
    for (RhiBuffer* buffer : myUploaded)
    {
        if (buffer->myRingSize == 0)
            continue;
        glCopyNamedBufferSubData(myRing, buffer->GetGLName(), static_cast<GLintptr>(buffer->myRingOffset), 0,
                                 static_cast<GLsizeiptr>(buffer->GetByteSize()));
        buffer->myRingSize = 0;
    }
    myUploaded.clear();
}

void RhiReplayer::DrawPrepared(const RhiCommand& aCommand)
{
    const GLenum mode = PrimitiveMode(myTopology);
    switch (aCommand.myType)
    {
    case RhiCommandType::Draw:
        glDrawArrays(mode, 0, static_cast<GLsizei>(aCommand.myArgs[0]));
        break;
    case RhiCommandType::DrawIndexed:
        if (!myIndexBuffer || myIndexBuffer->GetGLName() == 0)
            return;
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(aCommand.myArgs[0]), GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(static_cast<std::uintptr_t>(aCommand.myArgs[1]) * 4), 0);
        break;
    case RhiCommandType::DrawIndexedInstanced:
        if (!myIndexBuffer || myIndexBuffer->GetGLName() == 0)
            return;
        glDrawElementsInstancedBaseVertexBaseInstance(
            mode, static_cast<GLsizei>(aCommand.myArgs[0]), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(aCommand.myArgs[1]) * 4),
            static_cast<GLsizei>(aCommand.myArgs[2]), 0, 0);
        break;
    default:
        break;
    }
}

void RhiReplayer::ApplyRasterizerState()
{
    const RasterizerStateDesc desc = myRasterizerState ? myRasterizerState->GetDesc() : RasterizerStateDesc();
    glPolygonMode(GL_FRONT_AND_BACK, desc.myFillMode == 2 ? GL_LINE : GL_FILL);
    if (desc.myCullMode == 1)
    {
        glDisable(GL_CULL_FACE);
    }
    else
    {
        glEnable(GL_CULL_FACE);
        glCullFace(desc.myCullMode == 2 ? GL_FRONT : GL_BACK);
    }
    // With the upper-left clip origin GL keeps the winding as seen on screen, so D3D's clockwise
    // front faces are GL's clockwise ones.
    glFrontFace(desc.myFrontCounterClockwise ? GL_CCW : GL_CW);
    if (desc.myDepthBias != 0 || desc.mySlopeScaledDepthBias != 0.0f)
    {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_polygon_offset_clamp"))
            glPolygonOffsetClamp(desc.mySlopeScaledDepthBias, static_cast<float>(desc.myDepthBias),
                                 desc.myDepthBiasClamp);
        else
            glPolygonOffset(desc.mySlopeScaledDepthBias, static_cast<float>(desc.myDepthBias));
    }
    else
    {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
    }
    if (desc.myDepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    glDisable(GL_SCISSOR_TEST);
}

void RhiReplayer::ApplyDepthStencilState()
{
    const DepthStencilStateDesc desc = myDepthStencilState ? myDepthStencilState->GetDesc() : DepthStencilStateDesc();
    if (desc.myDepthEnable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(desc.myDepthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(ComparisonFunc(desc.myDepthFunc));
    if (!desc.myStencilEnable)
    {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    const StencilOpDesc* faces[2] = {&desc.myFrontFace, &desc.myBackFace};
    const GLenum sides[2] = {GL_FRONT, GL_BACK};
    for (int i = 0; i < 2; ++i)
    {
        glStencilFuncSeparate(sides[i], ComparisonFunc(faces[i]->myFunc), static_cast<GLint>(myStencilRef),
                              desc.myStencilReadMask);
        glStencilOpSeparate(sides[i], StencilOp(faces[i]->myFailOp), StencilOp(faces[i]->myDepthFailOp),
                            StencilOp(faces[i]->myPassOp));
        glStencilMaskSeparate(sides[i], desc.myStencilWriteMask);
    }
}

void RhiReplayer::ApplyBlendState()
{
    const BlendStateDesc desc = myBlendState ? myBlendState->GetDesc() : BlendStateDesc();
    if (desc.myAlphaToCoverage)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glBlendColor(1.0f, 0.0f, 0.0f, 0.0f);
    for (GLuint i = 0; i < 8; ++i)
    {
        const RenderTargetBlendDesc& target = desc.myRenderTargets[desc.myIndependentBlend ? i : 0];
        if (target.myBlendEnable)
            glEnablei(GL_BLEND, i);
        else
            glDisablei(GL_BLEND, i);
        glBlendFuncSeparatei(i, BlendFactor(target.mySrcBlend), BlendFactor(target.myDestBlend),
                             BlendFactor(target.mySrcBlendAlpha), BlendFactor(target.myDestBlendAlpha));
        glBlendEquationSeparatei(i, BlendOp(target.myBlendOp), BlendOp(target.myBlendOpAlpha));
        glColorMaski(i, (target.myWriteMask & 1) != 0, (target.myWriteMask & 2) != 0, (target.myWriteMask & 4) != 0,
                     (target.myWriteMask & 8) != 0);
    }
}
