#pragma once
// The frame clock: a capped, scaled delta for game code, the raw delta for fixed-step physics and
// the time since construction. All values in seconds.

#include <cstdint>

class Timer
{
public:
    // Reads the steady clock once; every value reads 0 until the first update.
    Timer();

    // Measures the time since the previous update (or since construction). Once per frame.
    void Update();
    // The same with a steady-clock reading (nanosecond ticks) given by the caller, so a frame of
    // known length can be replayed.
    void UpdateAt(std::int64_t aNowTicks);

    float GetDeltaTime() const { return myDeltaTime; }
    float GetUnscaledDeltaTime() const { return myUnscaledDeltaTime; }
    float GetTotalTime() const { return myTotalTime; }
    // Caps the scaled delta from the next update on; the raw delta and the total stay uncapped.
    void SetMaxDeltaTime(float aSeconds) { myMaxDeltaTime = aSeconds; }

    std::int64_t GetStartTicks() const { return myStartTime; }
    static std::int64_t ReadClock();

private:
    std::int64_t myStartTime;
    std::int64_t myLastTime;
    float myTimeScale = 1.0f;
    float myDeltaTime = 0.0f;
    float myUnscaledDeltaTime = 0.0f;
    float myTotalTime = 0.0f;
    float myMaxDeltaTime;
};
