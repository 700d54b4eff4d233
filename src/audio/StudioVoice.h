#pragma once
// One sound of an event instance as it plays on an OpenAL source (or waits for one), with the
// fade it is on.

#include "audio/StudioSoundFile.h"

#include <memory>

namespace Studio
{
struct Voice
{
    unsigned mySource = 0; // 0: not heard
    int mySound = -1;      // index into the event's sounds
    // Playing without a source (all were taken): its timeline runs on from myTimelineStart, and
    // it is heard from where that has got to as soon as a source frees.
    bool myIsVirtual = false;
    double myTimelineStart = 0.0;
    std::unique_ptr<SoundStream> myStream;
    float myFadeFrom = 1.0f;
    float myFadeTo = 1.0f;
    double myFadeStart = 0.0;
    double myFadeSeconds = 0.0;

    bool IsPlaying() const { return mySource != 0 || myIsVirtual; }
    bool IsAudible() const { return mySource != 0; }

    // Linear from myFadeFrom to myFadeTo over the fade's length.
    float FadeAt(double aNow) const
    {
        if (myFadeSeconds <= 0.0 || aNow >= myFadeStart + myFadeSeconds)
            return myFadeTo;
        const double t = aNow <= myFadeStart ? 0.0 : (aNow - myFadeStart) / myFadeSeconds;
        return static_cast<float>(myFadeFrom + (myFadeTo - myFadeFrom) * t);
    }
    bool FadeDone(double aNow) const { return myFadeSeconds <= 0.0 || aNow >= myFadeStart + myFadeSeconds; }
};
} // namespace Studio
