#pragma once
// Carries a value from a start to an end over a duration, shaped by one easing curve, with
// optional repeats, ping-pong and a pause between repeats. Used for positions and rotations.

#include <algorithm>
#include <cstdint>

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "scene/Easing.h"

template <typename T>
struct Tween
{
    bool myPingPong = false; // start and end swap at every repeat
    T myStart{};
    T myEnd{};
    T myCurrent{};
    float myDuration = 0.0f;    // seconds
    float myElapsed = 0.0f;     // seconds
    float myDelay = 0.0f;       // seconds still to wait after a repeat
    float myRepeatDelay = 0.0f; // the wait set after each repeat
    std::int32_t myRepeats = 0; // repeats still to run; negative for ever
    std::uint8_t myEasing = 0;  // an EasingType value

    bool IsFinished() const { return myRepeats == 0 && myElapsed >= myDuration; }

    float Ease(float t) const { return Easing::Ease(myEasing, t); }

    void Update(float aDeltaTime)
    {
        if (IsFinished())
        {
            myCurrent = myEnd;
            return;
        }
        if (myRepeats != 0)
        {
            myDelay -= aDeltaTime;
            if (myDelay > 0.0f)
                return;
            myDelay = 0.0f;
        }
        myElapsed += aDeltaTime;
        while (myElapsed > myDuration && myRepeats != 0)
        {
            myElapsed -= myDuration;
            if (myPingPong)
                std::swap(myStart, myEnd);
            if (myRepeats > 0)
                --myRepeats;
            if (myRepeats != 0)
            {
                myDelay = myRepeatDelay;
                return;
            }
        }
        // A zero-length repeating tween would divide 0 by 0 here; it sits at its end instead.
        const float t = myDuration > 0.0f ? std::clamp(myElapsed / myDuration, 0.0f, 1.0f) : 1.0f;
        const float e = std::clamp(Ease(t), 0.0f, 1.0f);
        // The ends are taken as they are, so a finished tween lands exactly on its end value.
        if (e >= 1.0f)
            myCurrent = myEnd;
        else if (e <= 0.0f)
            myCurrent = myStart;
        else
            myCurrent = Blend(myStart, myEnd, e);
    }

private:
    static CommonUtilities::Vector3<float> Blend(const CommonUtilities::Vector3<float>& aFrom,
                                                 const CommonUtilities::Vector3<float>& aTo, float e)
    {
        return aFrom + (aTo - aFrom) * e;
    }
    static Quaternion Blend(const Quaternion& aFrom, const Quaternion& aTo, float e)
    {
        return Quaternion::Slerp(aFrom, aTo, e);
    }
};
