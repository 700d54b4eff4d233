#pragma once
// One start value of a particle attribute: a constant, or a random range drawn each time a
// particle spawns. A plain record of four 32-bit fields (type, cached, min, max).

#include <cstdint>

class ParticleValue
{
public:
    enum Type : std::int32_t
    {
        Constant = 0,
        RandomFloat = 1,
        RandomInt = 2,
    };

    // Constant: the value is kept in min.
    ParticleValue(float aValue);
    // Random float in [aMin, aMax]; aMax itself can come out.
    ParticleValue(float aMin, float aMax);
    // Random integer in [aMin, aMax], both ends included, handed out as a float.
    ParticleValue(int aMin, int aMax);

    // A fresh draw, also stored as the cached value. An unknown type logs an error and returns
    // the cached value unchanged.
    float Sample();
    // Draws the same way and only stores the result.
    void Cache();
    // The largest value a draw can give (0 after an error for an unknown type).
    float GetMax() const;

    // The cached value as the last draw left it. Emitters of one asset are added on pool workers
    // while the main thread draws from the same settings, so it is read and written atomically.
    float GetCached() const;

    // Seeds the calling thread's generator; for tests that need known draws. Draws come from the
    // thread's generator of foundation/Random.h, seeded as it says.
    static void SeedThisThread(std::uint32_t aSeed);

    union Bound {
        float myFloat;
        std::int32_t myInt;
    };

    // One of Type; scripts and tests may store any other number, which draws report as an error.
    std::int32_t myType;
    float myCached;
    // Constant: myMin.myFloat. RandomFloat: both myFloat. RandomInt: both myInt.
    Bound myMin;
    Bound myMax;

private:
    // False (after the error line) for an unknown type.
    bool Draw(float& aOut) const;
    void StoreCached(float aValue);
};
