#pragma once
// The master channel group: its volume is the gain of everything heard (OpenAL's listener gain).

#include "audio/StudioResult.h"

namespace Studio
{
class System;

class ChannelGroup
{
public:
    Result SetVolume(float aVolume);
    Result GetVolume(float* aOutVolume) const;

private:
    friend class System;
    explicit ChannelGroup(System& aSystem) : mySystem(aSystem) {}

    System& mySystem;
    float myVolume = 1.0f;
};
} // namespace Studio
