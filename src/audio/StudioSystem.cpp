/*
 * Owns the OpenAL device and context and drives every event instance under one mutex. Initialize
 * opens a normal or loopback device and sets the clock, distance model, master channel group and
 * root bus. Update advances parameter glides, updates active instances and drops stopped ones,
 * freeing those already released. Teardown unloads banks, waits for loads, then deletes sources,
 * context and device in that order.
 */
#include "audio/StudioSystem.h"

#include "audio/StudioBank.h"
#include "audio/StudioBus.h"
#include "audio/StudioChannelGroup.h"
#include "audio/StudioEventDescription.h"
#include "audio/StudioEventInstance.h"
#include "audio/StudioParameter.h"
#include "audio/StudioSample.h"
#include "foundation/AudioLogCategories.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <utility>

using Logger::LogLevel;

namespace Studio
{
namespace
{
ALCdevice* Device(void* aDevice)
{
    return static_cast<ALCdevice*>(aDevice);
}
ALCcontext* Context(void* aContext)
{
    return static_cast<ALCcontext*>(aContext);
}
} // namespace

System::System() = default;

System::~System()
{
    UnloadAll();
    std::unique_lock lock(myMutex);
    // Blocks until myLoadsInFlight reaches zero, so the teardown below waits for loads still
    // counted as running.
    myLoadsEnded.wait(lock, [this] { return myLoadsInFlight == 0; });
    if (!myAllSources.empty())
        alDeleteSources(static_cast<ALsizei>(myAllSources.size()), myAllSources.data());
    myAllSources.clear();
    myFreeSources.clear();
    if (myContext)
    {
        // The context is made non-current before it is destroyed.
        if (alcGetCurrentContext() == Context(myContext))
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(Context(myContext));
    }
    if (myDevice)
        alcCloseDevice(Device(myDevice));
}

Result System::Initialize(int aMaxChannels, const SystemSettings& someSettings)
{
    std::lock_guard lock(myMutex);
    // A second Initialize on a live system fails rather than opening another device.
    if (myContext)
        return Result::ErrInvalidParam;
    // Zero or negative requests fall back to MaxPlayingInstances.
    myMaxChannels = aMaxChannels > 0 ? aMaxChannels : MaxPlayingInstances;
    myClock = someSettings.myClock;
    if (!myClock)
    {
        myClock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }

    std::vector<ALCint> attributes;
    ALCdevice* device = nullptr;
    if (someSettings.myUseLoopbackDevice)
    {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        // Loopback needs the ALC_SOFT_loopback extension; the attributes ask for stereo float
        // output at the caller's rate with HRTF off.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openLoopback)
            return Result::ErrOutputInit;
        device = openLoopback(nullptr);
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      someSettings.myLoopbackSampleRate,
                      ALC_HRTF_SOFT,
                      ALC_FALSE};
    }
    else
    {
        device = alcOpenDevice(someSettings.myDeviceName.empty() ? nullptr : someSettings.myDeviceName.c_str());
    }
    if (!device)
        return Result::ErrOutputInit;
    // Terminates the attribute list; for a normal device it is the only entry, so defaults apply.
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    // On failure the context and device are released here, since they are not yet stored in the
    // members the destructor frees.
    if (!context || !alcMakeContextCurrent(context))
    {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return Result::ErrOutputInit;
    }
    myDevice = device;
    myContext = context;
    myIsLoopback = someSettings.myUseLoopbackDevice;
    ALCint rate = 0;
    // Reads back the rate the device actually runs at.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    mySampleRate = rate;

    // FMOD's default 3D roll-off, and no pitch shift from movement.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    myMasterChannelGroup.reset(new ChannelGroup(*this));
    myBuses["bus:/"].reset(new Bus(*this, "bus:/", nullptr, 1.0f));
    ApplyListenerLocked();
    ApplyMasterVolumeLocked(1.0f);
    return Result::Ok;
}

bool System::IsInitialized() const
{
    std::lock_guard lock(myMutex);
    return myContext != nullptr;
}

double System::Now() const
{
    return myClock();
}

int System::GetSampleRate() const
{
    std::lock_guard lock(myMutex);
    return mySampleRate;
}

Result System::RenderLoopback(float* aOutSamples, int aFrames)
{
    std::lock_guard lock(myMutex);
    if (!myContext || !myIsLoopback || aFrames < 0 || !aOutSamples)
        return Result::ErrInvalidParam;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(Device(myDevice), "alcRenderSamplesSOFT"));
    if (!render)
        return Result::ErrOutputInit;
    render(Device(myDevice), aOutSamples, aFrames);
    return Result::Ok;
}

Result System::Update()
{
    // When the lock is busy and myIsPublishing is set, this update is skipped and reports Ok;
    // otherwise it waits for the lock.
    std::unique_lock lock(myMutex, std::try_to_lock);
    if (!lock.owns_lock())
    {
        if (myIsPublishing)
            return Result::Ok;
        lock.lock();
    }
    if (!myContext)
        return Result::ErrNotInitialized;
    const double now = Now();
    for (auto& [name, parameter] : myParameters)
        parameter->Advance(now);
    // Iterates a copy because stopped instances are erased from myActive and may be freed inside
    // the loop.
    std::vector<EventInstance*> active = myActive;
    for (EventInstance* instance : active)
    {
        if (instance->myState != PlaybackState::Stopped)
            UpdateInstance(*instance, now);
        // Rechecked after the update, so an instance that stops during this update leaves the list
        // in the same pass.
        if (instance->myState == PlaybackState::Stopped)
        {
            instance->myIsActive = false;
            myActive.erase(std::remove(myActive.begin(), myActive.end(), instance), myActive.end());
            if (instance->myIsReleased)
                FreeInstance(*instance);
        }
    }
    return Result::Ok;
}
} // namespace Studio
