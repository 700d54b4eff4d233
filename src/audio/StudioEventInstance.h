#pragma once
// One playing (or ready) copy of an event. Starting takes an OpenAL source on the calling
// thread; stopping returns it. A released instance is freed by the system once it has stopped.

#include "audio/StudioAttributes3D.h"
#include "audio/StudioResult.h"
#include "audio/StudioVoice.h"

#include <cstdint>

namespace Studio
{
class EventDescription;
class System;

class EventInstance
{
public:
    // Restarts an instance that is already playing.
    Result Start();
    Result Stop(StopMode aMode);
    Result Release();
    Result Set3DAttributes(const Attributes3D& someAttributes);
    Result Get3DAttributes(Attributes3D* aOutAttributes) const;
    Result GetPlaybackState(PlaybackState* aOutState) const;
    EventDescription* GetDescription() const { return &myDescription; }

private:
    friend class System;
    EventInstance(System& aSystem, EventDescription& aDescription) : mySystem(aSystem), myDescription(aDescription) {}

    System& mySystem;
    EventDescription& myDescription;
    Attributes3D myAttributes;
    PlaybackState myState = PlaybackState::Stopped;
    bool myIsReleased = false;
    bool myIsActive = false; // in the system's list of instances that update visits
    std::uint64_t myStartOrder = 0;
    Voice myVoice;    // the sound chosen now
    Voice myOldVoice; // the sound it is crossing away from
    double myStopStart = 0.0;
    std::uint64_t myConditionStamp = 0; // sum of the change counts of the parameters its sounds read
};
} // namespace Studio
