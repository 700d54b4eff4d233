#pragma once
// A gain group: every event routed to it, or to a bus below it, is scaled by its volume.

#include "audio/StudioResult.h"

#include <string>

namespace Studio
{
class System;

class Bus
{
public:
    Result SetVolume(float aVolume);
    Result GetVolume(float* aOutVolume) const;
    const std::string& GetPath() const { return myPath; }

private:
    friend class System;
    Bus(System& aSystem, std::string aPath, Bus* aParent, float aVolume)
        : mySystem(aSystem), myPath(std::move(aPath)), myParent(aParent), myVolume(aVolume)
    {
    }
    // This bus's volume times its parents'; the system's lock is held.
    float ChainGain() const;

    System& mySystem;
    std::string myPath;
    Bus* myParent;
    float myVolume;
};
} // namespace Studio
