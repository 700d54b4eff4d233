#pragma once
// The record of one GPU buffer. The CPU side (kind, stride, name, size) is complete at once; the
// GPU object itself is made by the RHI and shared by every copy of the record. GL-free: asset
// loaders and tools use it.

#include <cstdint>
#include <memory>
#include <string>

// Defined by the RHI; the record only shares ownership of it.
class RhiBuffer;

enum class GPUBufferType : std::uint8_t
{
    None = 0,
    Vertex = 1,
    Index = 2,
    Constant = 3,
};

class GPUBuffer
{
public:
    GPUBuffer() = default;
    GPUBuffer(const GPUBuffer&) = default;
    // Copies share one GPU object; assigning a record to itself changes nothing.
    GPUBuffer& operator=(const GPUBuffer&) = default;
    ~GPUBuffer() = default;

    bool IsValid() const { return myBuffer != nullptr && myType != GPUBufferType::None; }

    GPUBufferType myType = GPUBufferType::None;
    std::uint32_t myStride = 0; // bytes per element
    std::string myName;
    std::shared_ptr<RhiBuffer> myBuffer;
    std::uint64_t myByteSize = 0; // bytes
};
