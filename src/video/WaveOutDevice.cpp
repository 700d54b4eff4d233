/*
 * Opens SDL2's default audio output in queue mode, with no callback, and reports playback progress
 * as bytes consumed. Submit always adds to the submitted total and queues the bytes only when a
 * device is open. Consumed bytes are the submitted total minus what SDL still holds, so bytes
 * cleared by Reset also count as consumed. When the audio subsystem or the device cannot be
 * opened, the object stays silent and every byte counts as consumed at once. The destructor quits
 * the subsystem only if this object initialised it.
 */
#include "video/WaveOutDevice.h"

#include "foundation/VideoLogCategories.h"

#include <SDL.h>

using Logger::LogLevel;

namespace
{
class SdlQueueDevice final : public WaveOutDevice
{
public:
    explicit SdlQueueDevice(const WaveFormat& aFormat)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            LogVideoAudio.Log(LogLevel::Warning, "No sound device for video: {}", SDL_GetError());
            return;
        }
        myHasSubsystem = true;
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(aFormat.mySamplesPerSecond);
        // Any sample size other than 16 bits is opened as unsigned 8-bit.
        wanted.format = aFormat.myBitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
        wanted.channels = static_cast<Uint8>(aFormat.myChannels);
        wanted.samples = 1024;
        wanted.callback = nullptr; // queue mode
        SDL_AudioSpec obtained{};
        // With no changes allowed, SDL converts to the wanted format, so the sink's byte counts
        // match what is queued.
        myDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (myDevice == 0)
        {
            LogVideoAudio.Log(LogLevel::Warning, "No sound device for video: {}", SDL_GetError());
            return;
        }
        // SDL opens devices paused; unpausing starts playback of whatever gets queued.
        SDL_PauseAudioDevice(myDevice, 0);
    }

    ~SdlQueueDevice() override
    {
        if (myDevice != 0)
        {
            SDL_ClearQueuedAudio(myDevice);
            SDL_CloseAudioDevice(myDevice);
        }
        if (myHasSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Submit(const std::uint8_t* someBytes, std::size_t aCount) override
    {
        mySubmitted += aCount;
        if (myDevice != 0)
            SDL_QueueAudio(myDevice, someBytes, static_cast<Uint32>(aCount));
    }

    std::uint64_t GetConsumedBytes() const override
    {
        // Without a device nothing waits: every byte counts as played at once.
        if (myDevice == 0)
            return mySubmitted;
        // Example: 8192 bytes submitted with 3000 still queued gives 5192 consumed.
        return mySubmitted - SDL_GetQueuedAudioSize(myDevice);
    }

    void Reset() override
    {
        if (myDevice != 0)
            SDL_ClearQueuedAudio(myDevice);
    }

private:
    SDL_AudioDeviceID myDevice = 0;
    bool myHasSubsystem = false;
    std::uint64_t mySubmitted = 0;
};
} // namespace

std::unique_ptr<WaveOutDevice> WaveOutDevice::OpenSdl(const WaveFormat& aFormat)
{
    return std::make_unique<SdlQueueDevice>(aFormat);
}
