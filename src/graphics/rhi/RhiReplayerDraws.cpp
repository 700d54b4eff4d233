// The replayer's draws: the program pipeline, vertex arrays, zero textures, each stage's resources,
// buffer uploads through the ring, the draw calls and the rasterizer, depth-stencil and blend states.
#include "graphics/rhi/RhiReplayerInternal.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RHICommandList.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiCommand.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiSampler.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiVertexFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

using Logger::LogLevel;

namespace
{
// Values 1 to 8 index the table in order (2 gives GL_LESS); 0 or anything above 8 gives GL_ALWAYS.
GLenum ComparisonFunc(std::uint8_t aFunc)
{
    static constexpr GLenum funcs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return aFunc >= 1 && aFunc <= 8 ? funcs[aFunc - 1] : GL_ALWAYS;
}

// Values 1 to 8 index the table in order; anything else keeps the stored stencil value.
GLenum StencilOp(std::uint8_t anOp)
{
    static constexpr GLenum ops[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                     GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return anOp >= 1 && anOp <= 8 ? ops[anOp - 1] : GL_KEEP;
}

// Values not listed (0, 12, 13 and anything above 19) give GL_ONE.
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

// Values 1 to 5 index the table; anything else adds.
GLenum BlendOp(std::uint8_t anOp)
{
    static constexpr GLenum ops[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return anOp >= 1 && anOp <= 5 ? ops[anOp - 1] : GL_FUNC_ADD;
}

// PrepareDraw rejects topologies outside 1 to 5, so the GL_NONE default never reaches a draw call.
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

// Compares semantic names case-insensitively, so "texcoord" matches "TEXCOORD". The casts to
// unsigned char keep std::toupper defined for bytes above 127.
bool SameSemantic(const std::string& aLeft, const std::string& aRight)
{
    return aLeft.size() == aRight.size() && std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}
} // namespace

// One pipeline per combination of vertex, pixel and geometry shader, cached until Forget drops it.
// PrepareDraw has already checked that myShaders[0] is set; the pixel and geometry stages are left
// empty when absent.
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

// Attribute locations come from the vertex shader and formats from the layout, so the pair is the
// key. Only formats and bindings are stored; the buffers themselves are attached on each draw in
// PrepareDraw.
std::uint32_t RhiReplayer::GetVertexArray()
{
    const VertexArrayKey key{myInputLayout, myShaders[0]};
    auto found = myVertexArrays.find(key);
    if (found != myVertexArrays.end())
        return found->second;

    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    // Each input the program reads is matched to the first layout element with the same semantic
    // index and name.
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
        // Either no element matched or its format is unknown; both cases fall to the zero path.
        const RhiVertexFormat* format = element ? FindVertexFormat(element->myDesc.myFormat) : nullptr;
        glEnableVertexArrayAttrib(vertexArray, input.myLocation);
        if (format)
        {
            // The input slot is used directly as the binding index. PrepareDraw attaches buffers
            // to slots 0 and 1.
            const GLuint binding = element->myDesc.myInputSlot;
            if (format->myIsInteger)
                glVertexArrayAttribIFormat(vertexArray, input.myLocation, format->myComponents, format->myType,
                                           element->myOffset);
            else
                glVertexArrayAttribFormat(vertexArray, input.myLocation, format->myComponents, format->myType,
                                          format->myIsNormalized ? GL_TRUE : GL_FALSE, element->myOffset);
            glVertexArrayAttribBinding(vertexArray, input.myLocation, binding);
            // Classification 1 steps per instance; a step rate of 0 counts as 1.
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
            // Unfed inputs read four zero components from the zero binding, matching the input's
            // float, int or uint type.
            glVertexArrayAttribBinding(vertexArray, input.myLocation, ZeroVertexBinding);
        }
    }
    // A stride of 0 makes every vertex read the buffer's first element.
    glVertexArrayVertexBuffer(vertexArray, ZeroVertexBinding, myZeroVertexBuffer, 0, 0);
    myVertexArrays.emplace(key, vertexArray);
    return vertexArray;
}

// One 1x1 texture per kind and per colour or shadow use, cleared to zero and kept. The & 3 keeps
// the row index within the four kinds.
std::uint32_t RhiReplayer::GetZeroTexture(std::uint8_t aKind, bool anIsShadow)
{
    GLuint& name = myZeroTextures[aKind & 3][anIsShadow ? 1 : 0];
    if (name != 0)
        return name;
    const auto kind = static_cast<RhiTextureKind>(aKind & 3);
    // Shadow samplers need a depth format to compare against; colour samplers get RGBA8.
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
        // Six layer-faces hold one cube.
        glTextureStorage3D(name, 1, internalFormat, 1, 1, 6);
        break;
    }
    // The storage is cleared so that an empty register reads zeros.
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

// Returns false, and the draw is skipped, when there is no target, a bound shader is invalid or
// the topology is out of range. Otherwise it resolves clears, applies dirty states, binds the
// pipeline and each stage's resources, then binds the vertex array.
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
    // Each draw starts with no stages marked for counting, so EndRunCounts ends only this draw's
    // queries.
    myCountedStages = 0;
    for (int stage = 0; stage < StageCount; ++stage)
    {
        if (myShaders[stage])
        {
            // A module from the shader cache keeps its mark up until a draw that ran it ends.
            if (myShaders[stage]->NoteDrawn(myCanCountRuns))
                myCountedStages |= static_cast<std::uint8_t>(1u << stage);
            BindStageResources(*myShaders[stage], stage);
        }
    }

    const GLuint vertexArray = GetVertexArray();
    // Newest bytes first: a ring copy wins over the buffer's own storage. An empty slot gets the
    // zero buffer with stride 0.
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
    // With no index buffer, name 0 is bound, and DrawPrepared then skips indexed draws.
    glVertexArrayElementBuffer(vertexArray, myIndexBuffer ? myIndexBuffer->GetGLName() : 0);
    glBindVertexArray(vertexArray);
    return true;
}

// The stage's block base offsets its uniform binding points, so constant buffer slot 2 of two
// stages lands at two different points.
void RhiReplayer::BindStageResources(const RhiShader& aShader, int aStage)
{
    const StageRegisters& registers = myRegisters[aStage];
    const GLuint blockBase = RhiShader::GetBlockBase(aShader.GetStage());
    for (std::uint32_t slot : aShader.GetConstantBufferRegisters())
    {
        const RhiBuffer* buffer = registers.myConstantBuffers[slot];
        // A buffer whose newest bytes sit in the ring is bound as just its own range of the ring.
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
        // A texture whose GL target differs from what the unit declares is treated as an empty
        // register and reads zeros.
        if (name != 0 && texture->GetGLTarget() != targets[static_cast<int>(unit.myKind)])
            name = 0;
        if (name == 0)
            name = GetZeroTexture(static_cast<std::uint8_t>(unit.myKind), unit.myIsShadow);
        glBindTextureUnit(unit.myUnit, name);
        const RhiSampler* sampler = unit.mySamplerRegister < registers.mySamplers.size()
                                        ? registers.mySamplers[unit.mySamplerRegister]
                                        : nullptr;
        // An empty sampler register, or one without a GL name, gets the default sampler.
        glBindSampler(unit.myUnit, sampler && sampler->GetGLName() != 0 ? sampler->GetGLName() : myDefaultSampler);
    }
}

// Space is reserved for the buffer's whole size, rounded up to the alignment: 300 bytes at 256
// take 512. The buffer then records where its newest bytes are in the ring.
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
    // If the next upload would cross into the following segment, this segment is fenced and left.
    // The ring moves on one segment, wrapping 3 to 0, waits for that segment's fence from its last
    // use, and starts at its base.
    if (offset + span > (myRingSegment + 1) * RingSegmentBytes)
    {
        // Leave this segment behind a fence; the next one is reused once its own fence passed.
        myRingFences[myRingSegment] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        myRingSegment = (myRingSegment + 1) % myRingFences.size();
        if (void* fence = myRingFences[myRingSegment])
        {
            // The flush bit makes sure the fence is submitted before waiting on it without a time
            // limit.
            glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64(0));
            glDeleteSync(static_cast<GLsync>(fence));
            myRingFences[myRingSegment] = nullptr;
        }
        offset = myRingSegment * RingSegmentBytes;
    }
    std::memcpy(myRingMemory + offset, someBytes, aByteCount);
    myRingHead = offset + span;
    // Listed only on the first upload since the last write-back, so myUploaded holds no
    // duplicates.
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
        // Skips buffers already written home by the too-big path in Upload.
        if (buffer->myRingSize == 0)
            continue;
        glCopyNamedBufferSubData(myRing, buffer->GetGLName(), static_cast<GLintptr>(buffer->myRingOffset), 0,
                                 static_cast<GLsizeiptr>(buffer->GetByteSize()));
        // Clearing the ring size makes later binds use the buffer's own storage.
        buffer->myRingSize = 0;
    }
    myUploaded.clear();
}

namespace
{
GLenum RunCountTarget(RhiShaderStage aStage)
{
    switch (aStage)
    {
    case RhiShaderStage::Vertex:
        return GL_VERTEX_SHADER_INVOCATIONS_ARB;
    case RhiShaderStage::Geometry:
        return GL_GEOMETRY_SHADER_INVOCATIONS;
    case RhiShaderStage::Pixel:
        // Not the pixel stage's invocations, which GL lets a driver count for fragments its
        // early depth test drops before the stage runs: a sample that passed was shaded.
        return GL_SAMPLES_PASSED;
    }
    return GL_VERTEX_SHADER_INVOCATIONS_ARB;
}
} // namespace

// Starts one query per stage marked in myCountedStages, taken from that stage's pool. The guard is
// held by shared pointer until NoteCountedRuns reads the result.
void RhiReplayer::BeginRunCounts()
{
    for (int stage = 0; stage < StageCount; ++stage)
    {
        if ((myCountedStages & (1u << stage)) == 0)
            continue;
        // A query keeps the target it was first begun with: one pool per stage.
        const RhiShaderStage shaderStage = myShaders[stage]->GetStage();
        std::vector<std::uint32_t>& free = myFreeQueries[static_cast<std::size_t>(shaderStage)];
        GLuint query = 0;
        if (free.empty())
        {
            glGenQueries(1, &query);
        }
        else
        {
            query = free.back();
            free.pop_back();
        }
        glBeginQuery(RunCountTarget(shaderStage), query);
        // The stage is stored so the query goes back to its own pool.
        myRunCounts.push_back({myShaders[stage]->GetGuard(), query, shaderStage});
    }
}

// Ends the same stages in the same order. myShaders must not change between BeginRunCounts and
// this call.
void RhiReplayer::EndRunCounts()
{
    for (int stage = 0; stage < StageCount; ++stage)
    {
        if ((myCountedStages & (1u << stage)) != 0)
            glEndQuery(RunCountTarget(myShaders[stage]->GetStage()));
    }
    myCountedStages = 0;
}

void RhiReplayer::NoteCountedRuns()
{
    // Never waits: a count not there yet is asked again at the next frame's end. Reading a count
    // costs the GL more than making one (bench/MEASUREMENTS.md), so once a count shows a module
    // run, or it is proven, its other counts go back to the pool unread.
    std::vector<const ShaderCacheFile::ModuleGuard*> run;
    // Entries whose result is not ready stay for the next frame. Every other entry is removed and
    // its query returned to its stage's pool.
    std::erase_if(myRunCounts, [&](const RunCount& aCount) {
        const ShaderCacheFile::ModuleGuard* guard = aCount.myGuard.get();
        // A guard that no longer needs noting, or that already ran in this pass, has its count
        // recycled unread.
        if (guard->NeedsNoting() && std::find(run.begin(), run.end(), guard) == run.end())
        {
            // GL_QUERY_RESULT_NO_WAIT leaves the value untouched when the result is not ready, so
            // all ones means not yet.
            constexpr GLuint64 NotThere = ~GLuint64(0);
            GLuint64 runs = NotThere;
            glGetQueryObjectui64v(aCount.myQuery, GL_QUERY_RESULT_NO_WAIT, &runs);
            if (runs == NotThere)
                return false;
            if (ShaderCacheFile::NoteRuns(*aCount.myGuard, runs))
                run.push_back(guard);
        }
        myFreeQueries[static_cast<std::size_t>(aCount.myStage)].push_back(aCount.myQuery);
        return true;
    });
}

// Indices are 32-bit, so the first index in myArgs[1] becomes a byte offset: index 10 starts at
// byte 40. Base vertex and base instance are 0; myArgs[2] is the instance count.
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
    // With no state bound, the default description applies.
    const RasterizerStateDesc desc = myRasterizerState ? myRasterizerState->GetDesc() : RasterizerStateDesc();
    // Fill mode 2 draws lines; every other value fills.
    glPolygonMode(GL_FRONT_AND_BACK, desc.myFillMode == 2 ? GL_LINE : GL_FILL);
    // Cull mode 1 turns culling off, 2 culls front faces, and every other value culls back faces.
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
    // The slope-scaled bias is the factor and the constant bias the units. The clamp is passed
    // only where GL 4.6 or the extension provides glPolygonOffsetClamp.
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
    // The scissor test is always left off here.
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
        // Both faces use the same reference and read mask; only the function and operations differ
        // per face.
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
    // All eight targets are set. Without independent blend, each target takes target 0's
    // description.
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
        // Write mask bits 1, 2, 4 and 8 enable red, green, blue and alpha in turn.
        glColorMaski(i, (target.myWriteMask & 1) != 0, (target.myWriteMask & 2) != 0, (target.myWriteMask & 4) != 0,
                     (target.myWriteMask & 8) != 0);
    }
}
