/*
 * Plays PCM sound through a ring of fixed-size buffers that are filled in turn by Write and handed
 * to a WaveOutDevice. When a buffer fills, Write adds its size to the running submitted total,
 * stores that total as the buffer's end, submits it and moves to the next buffer. IsQueued
 * compares that end with the device's consumed byte count, so a buffer is free again once the
 * device has played or reset past it. When the next buffer is not yet free, Drop counts the bytes
 * instead of waiting and logs at most one warning a second.
 */
#include "video/WaveOut.h"

#include "foundation/VideoLogCategories.h"

#include <algorithm>
#include <cstring>

using Logger::LogLevel;

// OpenSdl always returns a device, even a silent one, so this sink always has a device.
WaveOut::WaveOut(const WaveFormat& aFormat, int aBufferCount, int aBufferSize)
    : WaveOut(WaveOutDevice::OpenSdl(aFormat), aBufferCount, aBufferSize)
{
}

WaveOut::WaveOut(std::unique_ptr<WaveOutDevice> aDevice, int aBufferCount, int aBufferSize)
    : myDevice(std::move(aDevice))
{
    // Negative counts or sizes become zero; a sink with no memory at all makes every Write warn
    // and return.
    myBuffers.resize(static_cast<std::size_t>(std::max(aBufferCount, 0)));
    for (Buffer& buffer : myBuffers)
        buffer.myMemory.resize(static_cast<std::size_t>(std::max(aBufferSize, 0)));
}

WaveOut::~WaveOut()
{
    // Stops at once; the part-filled buffer is never played.
    if (myDevice)
        myDevice->Reset();
}

bool WaveOut::IsQueued(int aBuffer) const
{
    const Buffer& buffer = myBuffers[static_cast<std::size_t>(aBuffer)];
    // Example: with 4096-byte buffers, the second one submitted has end 8192 and stays queued
    // while the device has consumed fewer than 8192 bytes.
    return buffer.myIsSubmitted && (!myDevice || myDevice->GetConsumedBytes() < buffer.myEnd);
}

void WaveOut::Drop(std::size_t aCount)
{
    myDroppedBytes += aCount;
    myUnreportedDrops += aCount;
    const auto now = std::chrono::steady_clock::now();
    // The warning reports every byte dropped since the last warning, so a long stall gives one
    // line a second rather than one per write.
    if (now - myLastDropWarning >= std::chrono::seconds(1))
    {
        LogVideoAudio.Log(LogLevel::Warning,
                          "WaveOut::Write: the device has not given back the next buffer; {} bytes of sound dropped",
                          myUnreportedDrops);
        myUnreportedDrops = 0;
        myLastDropWarning = now;
    }
}

void WaveOut::Write(const std::uint8_t* someBytes, std::size_t aCount)
{
    if (aCount == 0 || !someBytes)
        return;
    const bool anyMemory =
        std::any_of(myBuffers.begin(), myBuffers.end(), [](const Buffer& b) { return !b.myMemory.empty(); });
    // This check keeps the skip loop below from spinning forever and from taking the remainder by
    // a buffer count of zero.
    if (!anyMemory)
    {
        LogVideoAudio.Log(LogLevel::Warning, "WaveOut::Write: buffer too small");
        return;
    }
    while (aCount > 0)
    {
        // A buffer without memory is passed over as if it were the next one.
        while (myBuffers[static_cast<std::size_t>(myCurrent)].myMemory.empty())
            myCurrent = (myCurrent + 1) % GetBufferCount();
        Buffer& buffer = myBuffers[static_cast<std::size_t>(myCurrent)];
        // The check is made only when a buffer is about to start filling; a part-filled buffer was
        // already free when its first bytes went in.
        if (buffer.myFill == 0 && IsQueued(myCurrent))
        {
            // Waiting would stall the main thread; the ring keeps the sound at most its length behind.
            Drop(aCount);
            return;
        }
        // Example: a 4096-byte buffer holding 4000 bytes takes 96 of a 200-byte write; it is then
        // submitted and the other 104 go to the next buffer.
        const std::size_t room = buffer.myMemory.size() - static_cast<std::size_t>(buffer.myFill);
        const std::size_t copied = std::min(aCount, room);
        std::memcpy(buffer.myMemory.data() + buffer.myFill, someBytes, copied);
        buffer.myFill += static_cast<int>(copied);
        someBytes += copied;
        aCount -= copied;
        if (static_cast<std::size_t>(buffer.myFill) < buffer.myMemory.size())
            return; // waits, part-filled, for the next write
        buffer.myFill = 0;
        mySubmittedBytes += buffer.myMemory.size();
        // Both this total and the device's consumed count grow with every submitted byte in the
        // same order, which lets IsQueued compare them.
        buffer.myEnd = mySubmittedBytes;
        buffer.myIsSubmitted = true;
        if (myDevice)
            myDevice->Submit(buffer.myMemory.data(), buffer.myMemory.size());
        myCurrent = (myCurrent + 1) % GetBufferCount();
    }
}
