#pragma once
// One fade of a level's overlay waiting for the running one to end.

#include "foundation/Vector.h"

#include <cstdint>
#include <string>

struct FadeRequest
{
    float myFadeInTime = 0.0f;  // seconds
    float myHoldTime = 0.0f;    // seconds
    float myFadeOutTime = 0.0f; // seconds
    std::int32_t myDelayFrames = 0;
    std::string myMaterialName;
    CommonUtilities::Vector2<float> myPosition; // centre, screen fractions
    CommonUtilities::Vector2<float> mySize;     // screen fractions
};
