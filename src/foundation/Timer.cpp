/*
 * Turns steady-clock nanosecond readings into float seconds for the frame clock.
 */
#include "foundation/Timer.h"

#include <chrono>
#include <limits>

Timer::Timer()
    : myStartTime(ReadClock()), myLastTime(myStartTime), myMaxDeltaTime(std::numeric_limits<float>::infinity())
{
}

std::int64_t Timer::ReadClock()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Timer::Update()
{
    UpdateAt(ReadClock());
}

void Timer::UpdateAt(std::int64_t aNowTicks)
{
    // Tick differences go to single precision before the division: seconds are floats throughout.
    myTotalTime = static_cast<float>(aNowTicks - myStartTime) / 1e9f;
    // Taken from the previous reading rather than as a difference of totals. A 60 Hz frame of
    // 16,666,667 ticks gives about 0.0167 s, which is then scaled and capped.
    myUnscaledDeltaTime = static_cast<float>(aNowTicks - myLastTime) / 1e9f;
    myLastTime = aNowTicks;
    myDeltaTime = myUnscaledDeltaTime * myTimeScale;
    if (myDeltaTime > myMaxDeltaTime)
        myDeltaTime = myMaxDeltaTime;
}
