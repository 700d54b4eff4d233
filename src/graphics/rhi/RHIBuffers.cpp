// The RHI's buffers (constant, vertex and index) and sampler states.
#include "graphics/rhi/RHI.h"

#include "foundation/Assert.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiSampler.h"
#include "graphics/rhi/Sampler.h"

#include <cstring>

using Logger::LogLevel;

namespace
{
// Upper bound on a constant buffer's size, checked before any other rule in CreateConstantBuffer;
// the error message quotes the same number.
constexpr std::size_t MaxConstantBufferBytes = 65536;

// Copies aByteCount bytes into a new vector so the buffer object owns its initial data; a count of
// 0 returns an empty vector without reading someData.
std::vector<std::byte> CopyBytes(const void* someData, std::size_t aByteCount)
{
    std::vector<std::byte> bytes(aByteCount);
    if (aByteCount > 0)
        std::memcpy(bytes.data(), someData, aByteCount);
    return bytes;
}
} // namespace

// Makes a dynamic constant buffer with no initial data and fills the record; the stride equals the
// whole size. An oversize request returns before the record is touched, while a zero or misaligned
// size first clears its buffer. E.g. 48 bytes passes (48 % 16 == 0), 40 bytes is refused.
bool RHI::CreateConstantBuffer(std::string_view aName, std::size_t aSize, GPUBuffer& aOutBuffer)
{
    if (aSize > MaxConstantBufferBytes)
    {
        LogRhi.Log(
            LogLevel::Error,
            "Failed to create constant buffer '{}'! Requested size was {} but a constant buffer must be between 0 "
            "and 65536 bytes.",
            aName, aSize);
        return false;
    }
    aOutBuffer.myBuffer.reset();
    // D3D refuses these at creation; GL would not, so the refusal is made here.
    if (aSize == 0 || aSize % 16 != 0)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Constant Buffer '{}'! Reason: '{}'", aName,
                   HResultToString(HResult::E_InvalidArg));
        return false;
    }
    auto buffer = myQueue->Make<RhiBuffer>(aName, aSize, true, std::vector<std::byte>());
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Constant;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = aSize;
    aOutBuffer.myStride = static_cast<std::uint32_t>(aSize);
    return true;
}

bool RHI::CreateDynamicVertexBuffer(std::string_view aName, unsigned aStride, unsigned aCount, GPUBuffer& aOutBuffer)
{
    aOutBuffer.myBuffer.reset();
    // The product is taken in 64 bits, so two 32-bit counts cannot wrap before the check; e.g.
    // stride 32 and count 1000 give 32000 bytes.
    const std::uint64_t byteSize = static_cast<std::uint64_t>(aStride) * aCount;
    // Takes one pending simulated failure, if any: the weak compare-exchange reloads simulated
    // when another thread changed the counter, and the loop ends once it decrements or sees 0. A
    // non-zero value here means this call fails and has used up one.
    unsigned simulated = mySimulatedBufferFailures.load();
    while (simulated > 0 && !mySimulatedBufferFailures.compare_exchange_weak(simulated, simulated - 1))
    {
    }
    // D3D refuses an empty buffer; a size past 32 bits would wrap to a buffer too small for its count.
    if (simulated > 0 || byteSize == 0 || byteSize > 0xffffffffu)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Dynamic Vertex Buffer '{}'!", aName);
        return false;
    }
    auto buffer = myQueue->Make<RhiBuffer>(aName, byteSize, true, std::vector<std::byte>());
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Vertex;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = byteSize;
    aOutBuffer.myStride = aStride;
    return true;
}

// Makes an immutable vertex buffer from a copy of the vertices, with stride sizeof(MeshVertex). An
// empty list returns false before the record is touched.
bool RHI::CreateVertexBuffer(std::string_view aName, const std::vector<MeshVertex>& aVertexList, GPUBuffer& aOutBuffer)
{
    if (aVertexList.empty())
    {
        LogRhi.Log(LogLevel::Error,
                   "Static Vertex Buffers must be created with data but aVertexList is empty for '{}'!", aName);
        return false;
    }
    aOutBuffer.myBuffer.reset();
    const std::size_t byteSize = aVertexList.size() * sizeof(MeshVertex);
    auto buffer = myQueue->Make<RhiBuffer>(aName, byteSize, false, CopyBytes(aVertexList.data(), byteSize));
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Vertex;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = byteSize;
    aOutBuffer.myStride = sizeof(MeshVertex);
    return true;
}

// Same scheme for 32-bit indices: e.g. 36 indices give 144 bytes with stride 4. An empty list
// leaves the record as it was.
bool RHI::CreateIndexBuffer(std::string_view aName, const std::vector<std::uint32_t>& anIndexList,
                            GPUBuffer& aOutBuffer)
{
    if (anIndexList.empty())
    {
        LogRhi.Log(LogLevel::Error, "Index Buffers must be created with indices but aIndexList is empty for '{}'!",
                   aName);
        return false;
    }
    aOutBuffer.myBuffer.reset();
    const std::size_t byteSize = anIndexList.size() * sizeof(std::uint32_t);
    auto buffer = myQueue->Make<RhiBuffer>(aName, byteSize, false, CopyBytes(anIndexList.data(), byteSize));
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Index;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = byteSize;
    aOutBuffer.myStride = sizeof(std::uint32_t);
    return true;
}

bool RHI::CreateSamplerState(const SamplerDesc& aDesc, Sampler& aOutSampler)
{
    VIMO_ASSERT(!aDesc.myName.empty(), "A sampler needs a name.");
    // The record's state is cleared before validating, so a refused description leaves it without
    // a sampler; on success every description field is copied into the record beside the made
    // object.
    aOutSampler.myState.reset();
    // What D3D refuses as an invalid description.
    if (!RhiSampler::IsValidFilter(aDesc.myFilter) || aDesc.myAddressMode < 1 || aDesc.myAddressMode > 5 ||
        aDesc.myComparisonFunc < 1 || aDesc.myComparisonFunc > 8)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Sampler State '{}'!", aDesc.myName);
        return false;
    }
    auto sampler = myQueue->Make<RhiSampler>(aDesc.myName, aDesc.myFilter, aDesc.myAddressMode, aDesc.myComparisonFunc,
                                             aDesc.myBorderColor);
    myQueue->Submit(sampler);
    aOutSampler.myState = std::move(sampler);
    aOutSampler.myName = aDesc.myName;
    aOutSampler.myFilter = aDesc.myFilter;
    aOutSampler.myAddressMode = aDesc.myAddressMode;
    aOutSampler.myComparisonFunc = aDesc.myComparisonFunc;
    aOutSampler.myBorderColor = aDesc.myBorderColor;
    return true;
}
