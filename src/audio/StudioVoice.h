#pragma once
// One sound of an event instance as it plays on an OpenAL source, with the fade it is on.

#include "audio/StudioSoundFile.h"

#include <memory>

namespace Studio
{
struct Voice
{
    unsigned mySource = 0; // 0: not playing
    int mySound = -1;      // index into the event's sounds
    std::unique_ptr<SoundStream> myStream;
    float myFadeFrom = 1.0f;
    float myFadeTo = 1.0f;
    double myFadeStart = 0.0;
    double myFadeSeconds = 0.0;

    bool IsPlaying() const { return mySource != 0; }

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
