#pragma once
// Where a WaveOut sink's full buffers go: a device that plays bytes in order and tells how many it
// has consumed. The sink counts a buffer as given back once the device has consumed past its end.

#include "video/WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class WaveOutDevice
{
public:
    virtual ~WaveOutDevice() = default;
    // Queues the bytes behind everything submitted before.
    virtual void Submit(const std::uint8_t* someBytes, std::size_t aCount) = 0;
    // Bytes played (or dropped by Reset) since the device opened.
    virtual std::uint64_t GetConsumedBytes() const = 0;
    // Stops at once and gives back everything queued.
    virtual void Reset() = 0;

    // SDL2's audio queue on the default output. Silent when no device can be opened.
    static std::unique_ptr<WaveOutDevice> OpenSdl(const WaveFormat& aFormat);
};
