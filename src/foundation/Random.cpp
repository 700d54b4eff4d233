/*
 * Gives each thread its own Mersenne twister and reseeds it only when needed. SeedRandom and
 * UnseedRandom bump a global generation counter, and ThreadRandomEngine reseeds a thread's own
 * generator whenever the generation it stored is older. While a RandomStream lives, the
 * thread-local myCurrent points at the stream's engine, so RandomFloat and RandomInt draw from it.
 * Each stream puts back the pointer it replaced, so nested streams must end in reverse order of
 * creation.
 */
#include "foundation/Random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Bumped by every SeedRandom and UnseedRandom; a thread whose generator is older seeds it again.
std::atomic<std::uint64_t> ourGeneration{1};
std::atomic<bool> ourIsSeeded{false};
std::atomic<std::uint32_t> ourSeed{0};

struct ThreadRandom
{
    std::mt19937 myOwn;
    std::uint64_t myGeneration = 0;
    // The generator draws come from: myOwn, or the innermost RandomStream's.
    std::mt19937* myCurrent = nullptr;
};

ThreadRandom& ThisThread()
{
    // Built on each thread's first call; myGeneration starts at 0 while ourGeneration starts at 1,
    // so the first draw always seeds it.
    thread_local ThreadRandom random;
    return random;
}

void SeedOwn(ThreadRandom& aRandom, std::uint64_t aGeneration)
{
    if (ourIsSeeded.load())
        aRandom.myOwn.seed(ourSeed.load());
    else
        aRandom.myOwn.seed(std::random_device{}());
    aRandom.myGeneration = aGeneration;
}

// FNV-1a, 32 bits.
std::uint32_t HashName(std::string_view aName)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : aName)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}
} // namespace

namespace CommonUtilities
{
std::mt19937& ThreadRandomEngine()
{
    ThreadRandom& random = ThisThread();
    // A live stream's engine wins; the staleness check runs only when no stream is active.
    if (random.myCurrent != nullptr && random.myCurrent != &random.myOwn)
        return *random.myCurrent;
    const std::uint64_t generation = ourGeneration.load();
    if (random.myGeneration != generation)
        SeedOwn(random, generation);
    random.myCurrent = &random.myOwn;
    return random.myOwn;
}

void SeedRandom(std::uint32_t aSeed)
{
    ourSeed.store(aSeed);
    ourIsSeeded.store(true);
    // The pre-incremented value marks the calling thread current, while every other thread now
    // holds an older number.
    SeedOwn(ThisThread(), ++ourGeneration);
}

void UnseedRandom()
{
    ourIsSeeded.store(false);
    SeedOwn(ThisThread(), ++ourGeneration);
}

bool IsRandomSeeded()
{
    return ourIsSeeded.load();
}

void SeedThisThreadRandom(std::uint32_t aSeed)
{
    ThreadRandom& random = ThisThread();
    random.myOwn.seed(aSeed);
    // Storing the current generation stops ThreadRandomEngine from overwriting this seed until the
    // next SeedRandom or UnseedRandom.
    random.myGeneration = ourGeneration.load();
}

RandomStream::RandomStream(std::string_view aName)
{
    if (!ourIsSeeded.load())
        return;
    // The same seed and name give the same sequence on whichever thread runs the work.
    std::seed_seq sequence{ourSeed.load(), HashName(aName)};
    myEngine.seed(sequence);
    ThreadRandom& random = ThisThread();
    myPrevious = random.myCurrent;
    random.myCurrent = &myEngine;
    myIsActive = true;
}

RandomStream::~RandomStream()
{
    // Only a stream that took over myCurrent hands it back.
    if (myIsActive)
        ThisThread().myCurrent = myPrevious;
}
} // namespace CommonUtilities

float RandomFloat(float aMin, float aMax)
{
    // Widen by one step so that aMax itself can come out of a half-open draw.
    const float high = std::nextafter(aMax, std::numeric_limits<float>::max());
    const float unit =
        static_cast<float>(CommonUtilities::ThreadRandomEngine()() >> 8) * (1.0f / 16777216.0f); // 24 bits, [0, 1)
    const float value = unit * (high - aMin) + aMin;
    // The widened bound, or rounding near it, must not leak past the requested range.
    return std::min(value, std::max(aMin, aMax));
}

int RandomInt(int aMin, int aMax)
{
    // Multiply-and-shift with rejection (Lemire), on unsigned 32-bit arithmetic.
    std::mt19937& engine = CommonUtilities::ThreadRandomEngine();
    // For 1..6 this gives 6; for INT_MIN..INT_MAX it wraps to 0, meaning all 2^32 values.
    const std::uint32_t range = static_cast<std::uint32_t>(aMax) - static_cast<std::uint32_t>(aMin) + 1u;
    if (range == 0)
        return static_cast<int>(static_cast<std::uint32_t>(aMin) + static_cast<std::uint32_t>(engine()));
    std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * range;
    if (static_cast<std::uint32_t>(m) < range)
    {
        // For range 6 this is 4: low words below 4 are redrawn, leaving each of the six results an
        // equal share.
        const std::uint32_t threshold = (0u - range) % range;
        while (static_cast<std::uint32_t>(m) < threshold)
            m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * range;
    }
    return static_cast<int>(static_cast<std::uint32_t>(aMin) + static_cast<std::uint32_t>(m >> 32));
}
