#pragma once
// Uniform random numbers. Each thread draws from its own Mersenne twister: draws come from the main
// thread and from pool workers at once, and a shared one would need a lock on every particle spawn.
// Each is seeded from std::random_device, unless the process repeats its runs (SeedRandom): then
// every generator comes from one seed, so the same frame of the same run draws the same numbers.

#include <cstdint>
#include <random>
#include <string_view>

// A float in [aMin, aMax], both ends possible.
float RandomFloat(float aMin, float aMax);
// An int in [aMin, aMax], both ends included; the full int range is allowed.
int RandomInt(int aMin, int aMax);

namespace CommonUtilities
{
using ::RandomFloat;
using ::RandomInt;

// The seed of a run that repeats (a fixed-step run, the tests).
constexpr std::uint32_t RepeatableRandomSeed = 5489u;

// The calling thread's generator: its stream's while a RandomStream lives on the thread.
std::mt19937& ThreadRandomEngine();

// From now on every thread's generator starts from aSeed: the calling thread's at once, any other
// at its next draw. Work that may run on any thread takes a RandomStream as well.
void SeedRandom(std::uint32_t aSeed);
// Back to std::random_device: the calling thread at once, any other at its next draw.
void UnseedRandom();
// Whether SeedRandom is in force.
bool IsRandomSeeded();
// Only the calling thread's generator, for tests that need known draws.
void SeedThisThreadRandom(std::uint32_t aSeed);

// While SeedRandom is in force, the calling thread draws from a stream of its own for as long as
// this lives, started from the seed and aName: work that may run on any thread (a scene built on a
// pool worker) draws alike whichever thread runs it and whatever that thread drew before. Without
// a seed it changes nothing.
class RandomStream
{
public:
    explicit RandomStream(std::string_view aName);
    ~RandomStream();
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;

private:
    std::mt19937 myEngine;
    std::mt19937* myPrevious = nullptr;
    bool myIsActive = false;
};
} // namespace CommonUtilities
