#pragma once
// Uniform random numbers from one Mersenne twister for the whole process, seeded once from
// std::random_device. Not locked: call from one thread (the main thread).

// A float in [aMin, aMax], both ends possible.
float RandomFloat(float aMin, float aMax);
// An int in [aMin, aMax], both ends included; the full int range is allowed.
int RandomInt(int aMin, int aMax);

namespace CommonUtilities
{
using ::RandomFloat;
using ::RandomInt;
} // namespace CommonUtilities
