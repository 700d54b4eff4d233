#pragma once
// A global parameter of the loaded banks: its range, and the value it glides to when set.

#include "audio/StudioBankData.h"

namespace Studio
{
struct Parameter
{
    ParameterData myData;
    float myValue = 0.0f;  // as events read it now
    float myTarget = 0.0f; // as last set
    float myGlideFrom = 0.0f;
    double myGlideStart = 0.0;
    double myGlideSeconds = 0.0;
    unsigned myChangeCount = 0; // raised whenever myValue moves

    // Moves myValue along the glide; true when it changed.
    bool Advance(double aNow)
    {
        if (myValue == myTarget)
            return false;
        float next = myTarget;
        if (myGlideSeconds > 0.0 && aNow < myGlideStart + myGlideSeconds)
        {
            const double t = aNow <= myGlideStart ? 0.0 : (aNow - myGlideStart) / myGlideSeconds;
            next = static_cast<float>(myGlideFrom + (myTarget - myGlideFrom) * t);
        }
        if (next == myValue)
            return false;
        myValue = next;
        ++myChangeCount;
        return true;
    }
};
} // namespace Studio
