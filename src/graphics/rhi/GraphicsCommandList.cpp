/*
 * Records draw and state calls as RhiCommand entries for later replay. Each recording method calls
 * Push, which checks the list is still recording, appends a command and stamps it with the current
 * size of myRefs. The method then appends the command's resource references to myRefs in a fixed
 * order, so a command's references run from its myRefBegin up to the next command's.
 * Variable-length payloads (buffer-update bytes and section names) go into myArena, and the
 * command keeps their offset and length rather than a pointer. The PSO override is state of the
 * list, not a command: SetPSO applies it at the moment it records.
 */
#include "graphics/rhi/GraphicsCommandList.h"

#include "foundation/Assert.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiSampler.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Sampler.h"
#include "graphics/rhi/Texture.h"

#include <algorithm>
#include <cstring>

using Logger::LogLevel;

namespace
{
// The six floats go in this order: top-left x, top-left y, width, height, min depth, max depth.
void SetViewportFloats(RhiCommand& aCommand, const Viewport& aViewport)
{
    aCommand.myFloats[0] = aViewport.myTopLeftX;
    aCommand.myFloats[1] = aViewport.myTopLeftY;
    aCommand.myFloats[2] = aViewport.myWidth;
    aCommand.myFloats[3] = aViewport.myHeight;
    aCommand.myFloats[4] = aViewport.myMinDepth;
    aCommand.myFloats[5] = aViewport.myMaxDepth;
}

// Binding operations only look at the graphics stages; compute has no stage here.
std::uint8_t GraphicsStages(std::uint32_t aStages)
{
    // Any other bit, Compute included, is dropped: Vertex|Compute (0x2|0x8) yields 0x2. The three
    // kept bits together are 0x26, so narrowing to 8 bits loses nothing.
    return static_cast<std::uint8_t>(aStages &
                                     (ShaderStageFlags::Vertex | ShaderStageFlags::Geometry | ShaderStageFlags::Pixel));
}
} // namespace

// Every recording method reaches this through Push, so recording into a list not made by the RHI,
// or after Finish, trips an assertion.
void GraphicsCommandList::AssertRecording() const
{
    VIMO_ASSERT(myIsCreated, "Record only into a list made by RHI::CreateGraphicsCommandList.");
    VIMO_ASSERT(!myIsFinished, "Recording into a finished command list; Reset it first.");
}

RhiCommand& GraphicsCommandList::Push(RhiCommandType aType)
{
    AssertRecording();
    // The returned reference is good only until the next Push, since emplace_back may move the
    // elements of myCommands.
    RhiCommand& command = myCommands.emplace_back();
    command.myType = aType;
    // The command's references are those pushed to myRefs after this point and before the next
    // Push, so callers push them right after Push returns.
    command.myRefBegin = static_cast<std::uint32_t>(myRefs.size());
    return command;
}

void GraphicsCommandList::Finish()
{
    VIMO_ASSERT(myIsCreated, "Finish a list made by RHI::CreateGraphicsCommandList.");
    // A second Finish ends an empty recording, as a deferred context would.
    if (myIsFinished)
        ClearRecording();
    myIsFinished = true;
}

void GraphicsCommandList::Reset()
{
    ClearRecording();
}

void GraphicsCommandList::SetPSO(const PipelineStateObject& aPSO)
{
    VIMO_ASSERT(!aPSO.myName.empty(), "A pipeline state needs a name.");
    // The mask and override are read now, so a later SetPSOOverride, ClearPSOOverride or mask
    // change never alters a SetPSO already recorded.
    const std::uint32_t mask = myOverrideMask;
    const PipelineStateObject& over = myOverride;
    RhiCommand& command = Push(RhiCommandType::SetPSO);
    // The stencil reference travels with the depth-stencil state: with DepthStencilState in the
    // mask, both come from the override. Topology and input layout are never overridden.
    command.myArgs[0] = (mask & PSOOverrideFlags::DepthStencilState) ? over.myStencilRef : aPSO.myStencilRef;
    command.myArgs[1] = aPSO.myTopology;
    // Seven references in a fixed order (vertex, pixel and geometry shader, input layout,
    // rasterizer, blend, depth-stencil), read back by position.
    myRefs.push_back((mask & PSOOverrideFlags::VertexShader) ? over.myVertexShader : aPSO.myVertexShader);
    myRefs.push_back((mask & PSOOverrideFlags::PixelShader) ? over.myPixelShader : aPSO.myPixelShader);
    myRefs.push_back((mask & PSOOverrideFlags::GeometryShader) ? over.myGeometryShader : aPSO.myGeometryShader);
    myRefs.push_back(aPSO.myInputLayout);
    myRefs.push_back((mask & PSOOverrideFlags::RasterizerState) ? over.myRasterizerState : aPSO.myRasterizerState);
    myRefs.push_back((mask & PSOOverrideFlags::BlendState) ? over.myBlendState : aPSO.myBlendState);
    myRefs.push_back((mask & PSOOverrideFlags::DepthStencilState) ? over.myDepthStencilState
                                                                  : aPSO.myDepthStencilState);
}

void GraphicsCommandList::SetPSOOverride(const PipelineStateObject& aPSO, std::uint32_t aMask)
{
    // Only stored; it acts on SetPSO calls recorded after this, for the states whose bits are in
    // aMask.
    myOverride = aPSO;
    myOverrideMask = aMask;
}

void GraphicsCommandList::ClearPSOOverride()
{
    myOverride = PipelineStateObject();
    myOverrideMask = 0;
}

void GraphicsCommandList::SetPSOOverrideMask(std::uint32_t aMask)
{
    // Keeps the stored override PSO, so the mask alone can switch override states on and off.
    myOverrideMask = aMask;
}

void GraphicsCommandList::ClearRenderTarget(const Texture& aTexture)
{
    RhiCommand& command = Push(RhiCommandType::ClearRenderTarget);
    // The clear colour is copied into the command now, so changing the texture's colour later does
    // not affect this clear.
    std::copy(aTexture.myClearColor.begin(), aTexture.myClearColor.end(), command.myFloats);
    myRefs.push_back(aTexture.myRenderTargetView);
}

void GraphicsCommandList::ClearDepthStencil(const Texture& aTexture)
{
    Push(RhiCommandType::ClearDepthStencil);
    myRefs.push_back(aTexture.myDepthStencilView);
}

void GraphicsCommandList::ClearGBuffer(const GBuffer& aGBuffer)
{
    for (const GBufferChannel& channel : aGBuffer.myChannels)
    {
        // One clear per channel, each with that channel's render-target view as its only
        // reference; no clear colour is written into these commands' floats.
        Push(RhiCommandType::ClearRenderTarget);
        myRefs.push_back(channel.myRenderTargetView);
    }
}

void GraphicsCommandList::SetRenderTarget(const Texture* aColor, const Texture* aDepth)
{
    // The address of aColor serves as a one-element span; a null aColor still records one colour
    // slot, with a null view.
    SetRenderTargets(std::span<const Texture* const>(&aColor, 1), aDepth);
}

void GraphicsCommandList::SetRenderTargets(std::span<const Texture* const> someColors, const Texture* aDepth)
{
    VIMO_ASSERT(!someColors.empty() && someColors.size() <= GBuffer::ChannelCount, "One to six colour targets.");
    // With the assertion off, more than ChannelCount colours are cut to the first ChannelCount.
    someColors = someColors.first(std::min<std::size_t>(someColors.size(), GBuffer::ChannelCount));
    // An empty span, possible only with the assertion off, gives zero colours and the depth
    // texture's viewport.
    const Texture* first = someColors.empty() ? nullptr : someColors.front();
    PushRenderTargets(someColors.size(), first ? &first->myViewport : nullptr, aDepth);
    // One reference per colour slot, null for a null texture, then always one for depth, null
    // without a depth texture: count + 1 references in all.
    for (const Texture* color : someColors)
        myRefs.push_back(color ? color->myRenderTargetView : nullptr);
    myRefs.push_back(aDepth ? aDepth->myDepthStencilView : nullptr);
}

void GraphicsCommandList::SetGBufferRenderTargets(const GBuffer* aGBuffer, const Texture* aDepth)
{
    // Always ChannelCount colour slots: a null aGBuffer records that many null views and takes the
    // viewport from aDepth.
    PushRenderTargets(GBuffer::ChannelCount, aGBuffer ? &aGBuffer->myViewport : nullptr, aDepth);
    for (std::size_t i = 0; i < GBuffer::ChannelCount; ++i)
        myRefs.push_back(aGBuffer ? aGBuffer->myChannels[i].myRenderTargetView : nullptr);
    myRefs.push_back(aDepth ? aDepth->myDepthStencilView : nullptr);
}

void GraphicsCommandList::PushRenderTargets(std::size_t aColorCount, const Viewport* aColorViewport,
                                            const Texture* aDepth)
{
    RhiCommand& command = Push(RhiCommandType::SetRenderTargets);
    command.myCount = static_cast<std::uint16_t>(aColorCount);
    // The colour viewport if given, else the depth texture's, else a zero-size viewport with depth
    // range 0 to 1.
    if (aColorViewport)
        SetViewportFloats(command, *aColorViewport);
    else if (aDepth)
        SetViewportFloats(command, aDepth->myViewport);
    else
        SetViewportFloats(command, Viewport{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
}

void GraphicsCommandList::SetGBufferShaderResources(const GBuffer& aGBuffer, unsigned aStartSlot, std::uint32_t aStages)
{
    // The channels take consecutive registers from aStartSlot, so the last, aStartSlot +
    // ChannelCount - 1, must not pass t127.
    VIMO_ASSERT(aStartSlot + GBuffer::ChannelCount <= TextureRegisterCount, "Texture registers end at t127.");
    RhiCommand& command = Push(RhiCommandType::SetTextures);
    command.myStages = GraphicsStages(aStages);
    command.myCount = static_cast<std::uint16_t>(GBuffer::ChannelCount);
    command.myArgs[0] = aStartSlot;
    for (const GBufferChannel& channel : aGBuffer.myChannels)
        myRefs.push_back(channel.myShaderResourceView);
}

void GraphicsCommandList::SetTextures(const Texture* const* someTextures, unsigned aCount, unsigned aStartSlot,
                                      std::uint32_t aStages)
{
    // The aCount == 0 test guards the unsigned subtraction, which would wrap for aStartSlot 0.
    // With aStartSlot 120, a count of 8 ends at t127 and passes; 9 reaches t128 and fails.
    VIMO_ASSERT(aCount == 0 || aStartSlot + aCount - 1 < TextureRegisterCount, "Texture registers end at t127.");
    RhiCommand& command = Push(RhiCommandType::SetTextures);
    command.myStages = GraphicsStages(aStages);
    command.myCount = static_cast<std::uint16_t>(aCount);
    command.myArgs[0] = aStartSlot;
    for (unsigned i = 0; i < aCount; ++i)
        myRefs.push_back(someTextures[i] ? someTextures[i]->myShaderResourceView : nullptr);
}

void GraphicsCommandList::SetTexture(const Texture* aTexture, unsigned aSlot, std::uint32_t aStages)
{
    // The same one-element use of an address as SetRenderTarget; a null texture empties the
    // register.
    SetTextures(&aTexture, 1, aSlot, aStages);
}

void GraphicsCommandList::SetSamplers(const Sampler* const* someSamplers, unsigned aCount, unsigned aStartSlot,
                                      std::uint32_t aStages)
{
    // The same bound as SetTextures, against the 16 sampler registers.
    VIMO_ASSERT(aCount == 0 || aStartSlot + aCount - 1 < SamplerRegisterCount, "Sampler registers end at s15.");
    RhiCommand& command = Push(RhiCommandType::SetSamplers);
    command.myStages = GraphicsStages(aStages);
    command.myCount = static_cast<std::uint16_t>(aCount);
    command.myArgs[0] = aStartSlot;
    for (unsigned i = 0; i < aCount; ++i)
        myRefs.push_back(someSamplers[i] ? someSamplers[i]->myState : nullptr);
}

void GraphicsCommandList::SetConstantBuffer(const GPUBuffer& aBuffer, unsigned aSlot, std::uint32_t aStages)
{
    VIMO_ASSERT(aSlot < ConstantBufferRegisterCount, "Constant-buffer registers end at b14.");
    RhiCommand& command = Push(RhiCommandType::SetConstantBuffer);
    command.myStages = GraphicsStages(aStages);
    command.myArgs[0] = aSlot;
    myRefs.push_back(aBuffer.myBuffer);
}

void GraphicsCommandList::SetVertexBuffer(const GPUBuffer& aBuffer)
{
    RhiCommand& command = Push(RhiCommandType::SetVertexBuffers);
    command.myCount = 1;
    // The stride travels in the command, so replay binds the buffer without the GPUBuffer; a count
    // of 1 means one buffer.
    command.myArgs[0] = aBuffer.myStride;
    myRefs.push_back(aBuffer.myBuffer);
}

void GraphicsCommandList::SetVertexBuffers(const GPUBuffer& someVertices, const GPUBuffer& someInstances)
{
    RhiCommand& command = Push(RhiCommandType::SetVertexBuffers);
    // Vertex data then instance data, with their strides in args 0 and 1 in that order.
    command.myCount = 2;
    command.myArgs[0] = someVertices.myStride;
    command.myArgs[1] = someInstances.myStride;
    myRefs.push_back(someVertices.myBuffer);
    myRefs.push_back(someInstances.myBuffer);
}

void GraphicsCommandList::SetIndexBuffer(const GPUBuffer& aBuffer)
{
    Push(RhiCommandType::SetIndexBuffer);
    myRefs.push_back(aBuffer.myBuffer);
}

void GraphicsCommandList::Draw(unsigned aVertexCount)
{
    Push(RhiCommandType::Draw).myArgs[0] = aVertexCount;
}

void GraphicsCommandList::DrawIndexed(unsigned anIndexCount, unsigned aStartIndex)
{
    RhiCommand& command = Push(RhiCommandType::DrawIndexed);
    command.myArgs[0] = anIndexCount;
    command.myArgs[1] = aStartIndex;
}

void GraphicsCommandList::DrawIndexedInstanced(unsigned anIndexCount, unsigned aStartIndex, unsigned anInstanceCount)
{
    RhiCommand& command = Push(RhiCommandType::DrawIndexedInstanced);
    command.myArgs[0] = anIndexCount;
    command.myArgs[1] = aStartIndex;
    command.myArgs[2] = anInstanceCount;
}

bool GraphicsCommandList::UpdateBuffer(const GPUBuffer& aBuffer, const void* someData, std::size_t aByteCount)
{
    const std::optional<std::size_t> reservedAt = ReserveBufferUpdate(aBuffer, aByteCount);
    if (!reservedAt)
        return false;
    // A zero-byte update is still recorded but copies nothing, so someData is not read then.
    if (aByteCount > 0)
        std::memcpy(GetUpdateBytes(*reservedAt), someData, aByteCount);
    return true;
}

std::optional<std::size_t> GraphicsCommandList::ReserveBufferUpdate(const GPUBuffer& aBuffer, std::size_t aByteCount)
{
    // Three refusals, each logged with the buffer's name and leaving the list unchanged: an
    // invalid buffer, more bytes than the buffer holds, and a buffer that is not dynamic.
    if (!aBuffer.IsValid())
    {
        LogRhi.Log(LogLevel::Error, "Failed to update Buffer '{}'. Buffer is null or invalid!", aBuffer.myName);
        return std::nullopt;
    }
    if (aByteCount > aBuffer.myBuffer->GetByteSize())
    {
        LogRhi.Log(LogLevel::Error, "Failed to update Buffer '{}'. Data provided is larger than the Buffer capacity!",
                   aBuffer.myName);
        return std::nullopt;
    }
    // Only buffers made writable take updates; mapping an immutable one fails.
    if (!aBuffer.myBuffer->IsDynamic())
    {
        LogRhi.Log(LogLevel::Error, "Failed to update Buffer '{}'! Failed to map Buffer.", aBuffer.myName);
        return std::nullopt;
    }
    // The offset is taken before Append, so it marks the first reserved byte: with 256 arena bytes
    // already used, a 64-byte update records offset 256 and length 64. Both are stored as 32-bit
    // values.
    const std::size_t offset = myArena.size();
    RhiCommand& command = Push(RhiCommandType::UpdateBuffer);
    command.myArgs[0] = static_cast<std::uint32_t>(offset);
    command.myArgs[1] = static_cast<std::uint32_t>(aByteCount);
    myRefs.push_back(aBuffer.myBuffer);
    myArena.Append(aByteCount);
    return offset;
}

bool GraphicsCommandList::CopyTexture(const Texture& aSource, Texture& aDestination)
{
    // The test after the assertion still refuses the copy when assertions are off.
    VIMO_ASSERT(aSource.myResource && aDestination.myResource, "CopyTexture needs two textures that hold a resource.");
    if (!aSource.myResource || !aDestination.myResource)
        return false;
    // Any difference in description returns false and records nothing.
    if (!(aSource.myResource->GetDesc() == aDestination.myResource->GetDesc()))
        return false;
    Push(RhiCommandType::CopyTexture);
    myRefs.push_back(aSource.myResource);
    myRefs.push_back(aDestination.myResource);
    // These fields change when the copy is recorded, not when it is replayed.
    aDestination.myViewport = aSource.myViewport;
    aDestination.myClearColor = aSource.myClearColor;
    return true;
}

void GraphicsCommandList::MarkSection(std::string_view aName)
{
    // The flag is read at record time: a list recorded while the timer is off carries no marks,
    // whatever the timer does at replay.
    if (!AreSectionsMarked())
        return;
    RhiCommand& command = Push(RhiCommandType::MarkSection);
    // The name's bytes are stored without a terminator; the command holds their offset and length.
    // An empty name records a zero-length mark and skips the copy.
    const std::size_t offset = myArena.Append(aName.size());
    command.myArgs[0] = static_cast<std::uint32_t>(offset);
    command.myArgs[1] = static_cast<std::uint32_t>(aName.size());
    if (!aName.empty())
        std::memcpy(myArena.data() + offset, aName.data(), aName.size());
}
