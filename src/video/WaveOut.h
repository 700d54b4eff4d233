#pragma once
// Plays a video's sound: a ring of fixed-size PCM buffers; each buffer that becomes full is handed
// to the device. A buffer is refilled only once the device has given it back; bytes that find the
// next buffer still queued are dropped and counted rather than waited for.

#include "video/WaveFormat.h"
#include "video/WaveOutDevice.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class WaveOut
{
public:
    // Opens SDL2's audio queue for the format.
    WaveOut(const WaveFormat& aFormat, int aBufferCount, int aBufferSize);
    // Over any device (tests give a fake that hands buffers back on request).
    WaveOut(std::unique_ptr<WaveOutDevice> aDevice, int aBufferCount, int aBufferSize);
    ~WaveOut();
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    void Write(const std::uint8_t* someBytes, std::size_t aCount);

    int GetCurrentBuffer() const { return myCurrent; }
    int GetBufferCount() const { return static_cast<int>(myBuffers.size()); }
    int GetFill(int aBuffer) const { return myBuffers[static_cast<std::size_t>(aBuffer)].myFill; }
    bool IsQueued(int aBuffer) const;
    std::uint64_t GetDroppedBytes() const { return myDroppedBytes; }
    std::uint64_t GetSubmittedBytes() const { return mySubmittedBytes; }

private:
    struct Buffer
    {
        std::vector<std::uint8_t> myMemory;
        int myFill = 0;
        bool myIsSubmitted = false;
        std::uint64_t myEnd = 0; // the device's byte count at the end of this buffer
    };

    void Drop(std::size_t aCount);

    std::unique_ptr<WaveOutDevice> myDevice;
    std::vector<Buffer> myBuffers;
    int myCurrent = 0;
    std::uint64_t mySubmittedBytes = 0;
    std::uint64_t myDroppedBytes = 0;
    std::uint64_t myUnreportedDrops = 0;
    std::chrono::steady_clock::time_point myLastDropWarning{};
};
