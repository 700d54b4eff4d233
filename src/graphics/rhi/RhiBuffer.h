#pragma once
// The GL buffer behind a GPUBuffer record. Dynamic buffers take updates from command lists;
// immutable ones keep the bytes they were made with.

#include "graphics/rhi/RhiObject.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class RhiBuffer final : public RhiObject
{
public:
    RhiBuffer(std::string_view aName, std::uint64_t aByteSize, bool anIsDynamic,
              std::vector<std::byte> someInitialData);
    ~RhiBuffer() override = default;

    std::uint64_t GetByteSize() const { return myByteSize; }
    bool IsDynamic() const { return myIsDynamic; }
    // 0 until made on the GL thread.
    std::uint32_t GetGLName() const { return myGLName; }

protected:
    void CreateGL() override;
    void DestroyGL() override;

private:
    friend class RhiReplayer;

    std::uint64_t myByteSize;
    bool myIsDynamic;
    // Kept only until the GL object exists.
    std::vector<std::byte> myInitialData;
    std::uint32_t myGLName = 0;
    // GL thread only: while a replay has uploaded newer contents into its upload ring, where they
    // are (bytes from the ring's start) and how many bytes the range spans; 0 when the buffer's
    // own storage is current.
    std::uint64_t myRingOffset = 0;
    std::uint64_t myRingSize = 0;
};
