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
    static constexpr GLenum ops[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return anOp >= 1 && anOp <= 8 ? ops[anOp - 1] : GL_KEEP;
}

GLenum BlendFactor(std::uint8_t aBlend)
{
    switch (aBlend)
    {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    case 16: return GL_SRC1_COLOR;
    case 17: return GL_ONE_MINUS_SRC1_COLOR;
    case 18: return GL_SRC1_ALPHA;
    case 19: return GL_ONE_MINUS_SRC1_ALPHA;
    default: return GL_ONE;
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
    case 1: return GL_POINTS;
    case 2: return GL_LINES;
    case 3: return GL_LINE_STRIP;
    case 4: return GL_TRIANGLES;
    case 5: return GL_TRIANGLE_STRIP;
    default: return GL_NONE;
    }
}

bool SameSemantic(const std::string& aLeft, const std::string& aRight)
{
    return aLeft.size() == aRight.size() &&
           std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

GLuint TextureName(const RhiTexture* aTexture)
{
    return aTexture ? aTexture->GetGLName() : 0;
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
    myRingMemory = static_cast<std::byte*>(glMapNamedBufferRange(myRing, 0, static_cast<GLsizeiptr>(RingBytes), ringFlags));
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
    glDeleteSamplers(1, &myDefaultSampler);
    glDeleteBuffers(1, &myZeroVertexBuffer);
    glDeleteBuffers(1, &myZeroUniformBuffer);
}

void RhiReplayer::Forget(const RhiObject* anObject)
{
    for (auto it = myFramebuffers.begin(); it != myFramebuffers.end();)
    {
        if (std::find(it->first.begin(), it->first.end(), anObject) != it->first.end())
        {
            if (it->second.myName == myBoundFramebuffer)
            {
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                myBoundFramebuffer = 0;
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
    case RhiCommandType::ClearRenderTarget:
    {
        const auto* texture = static_cast<const RhiTexture*>(ref(0));
        const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
        if (!format || texture->GetGLName() == 0 || format->myIsDepth || format->myIsCompressed)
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
    case RhiCommandType::ClearDepthStencil:
    {
        const auto* texture = static_cast<const RhiTexture*>(ref(0));
        const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
        if (!format || texture->GetGLName() == 0 || !format->myIsDepth)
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
            if ((aCommand.myStages & StageBits[stage]) && aCommand.myArgs[0] < myRegisters[stage].myConstantBuffers.size())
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
    case RhiCommandType::UpdateBuffer:
    {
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
    case RhiCommandType::CopyTexture:
    {
        const auto* source = static_cast<const RhiTexture*>(ref(0));
        const auto* destination = static_cast<const RhiTexture*>(ref(1));
        if (TextureName(source) == 0 || TextureName(destination) == 0)
            break;
        const RhiTextureDesc& desc = source->GetDesc();
        const GLenum target = source->GetGLTarget();
        for (std::uint32_t level = 0; level < std::max(1u, desc.myMipLevels); ++level)
        {
            const GLsizei width = static_cast<GLsizei>(std::max(1u, desc.myWidth >> level));
            const GLsizei height = static_cast<GLsizei>(std::max(1u, desc.myHeight >> level));
            glCopyImageSubData(source->GetGLName(), target, static_cast<GLint>(level), 0, 0, 0, destination->GetGLName(),
                               target, static_cast<GLint>(level), 0, 0, 0, width, height,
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

    glViewportIndexedf(0, aCommand.myFloats[0], aCommand.myFloats[1], aCommand.myFloats[2], aCommand.myFloats[3]);
    glDepthRangeIndexed(0, aCommand.myFloats[4], aCommand.myFloats[5]);
    myHasTarget = any;
    if (!any)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        myBoundFramebuffer = 0;
        return;
    }

    myBoundFramebuffer = FindFramebuffer(key, true)->second.myName;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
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
            const GLenum attachment = format && format->myHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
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
        LogRhi.Log(LogLevel::Error, "Render targets '{}' and depth '{}' cannot be drawn to together (GL status 0x{:X}).",
                   aKey[0] ? aKey[0]->GetDebugName() : std::string(), aKey[6] ? aKey[6]->GetDebugName() : std::string(),
                   framebuffer.myStatus);
    }
    return found;
}

bool RhiReplayer::ClearThroughFramebuffer(const RhiTexture& aTarget, bool anIsDepth, const float* aColor,
                                          bool aHasStencil)
{
    const RhiGLFormat* format = FindGLFormat(aTarget.GetDesc().myFormat);
    // Formats a framebuffer clear would write differently from a texture clear: integers take
    // integer values, sRGB targets convert the colour, swizzled ones store another channel.
    if (!format || format->myIsInteger || format->myIsCompressed || format->myAlphaFromRed ||
        format->myInternalFormat == GL_SRGB8_ALPHA8)
        return false;
    FramebufferKey key{};
    key[anIsDepth ? 6 : 0] = &aTarget;
    // A target that cannot be drawn to is cleared as a texture, with no error logged for it.
    const auto found = FindFramebuffer(key, false);
    if (found->second.myStatus != GL_FRAMEBUFFER_COMPLETE)
        return false;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, found->second.myName);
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
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, 0, aColor);
    }
    myStatesDirty = true;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
    return true;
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
            glVertexArrayVertexBuffer(vertexArray, slot, buffer->GetGLName(), 0, static_cast<GLsizei>(myVertexStrides[slot]));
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
        const RhiTexture* texture =
            unit.myTextureRegister < registers.myTextures.size() ? registers.myTextures[unit.myTextureRegister] : nullptr;
        static constexpr GLenum targets[] = {GL_TEXTURE_2D, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP,
                                             GL_TEXTURE_CUBE_MAP_ARRAY};
        GLuint name = TextureName(texture);
        if (name != 0 && texture->GetGLTarget() != targets[static_cast<int>(unit.myKind)])
            name = 0;
        if (name == 0)
            name = GetZeroTexture(static_cast<std::uint8_t>(unit.myKind), unit.myIsShadow);
        glBindTextureUnit(unit.myUnit, name);
        const RhiSampler* sampler =
            unit.mySamplerRegister < registers.mySamplers.size() ? registers.mySamplers[unit.mySamplerRegister] : nullptr;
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
            glPolygonOffsetClamp(desc.mySlopeScaledDepthBias, static_cast<float>(desc.myDepthBias), desc.myDepthBiasClamp);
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
