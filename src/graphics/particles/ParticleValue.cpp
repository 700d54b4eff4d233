#include "graphics/particles/ParticleValue.h"

#include "foundation/LogCategories.h"
#include "foundation/Random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

static_assert(sizeof(ParticleValue) == 16, "ParticleValue is four 32-bit fields.");

ParticleValue::ParticleValue(float aValue) : myType(Constant), myCached(0.0f)
{
    myMin.myFloat = aValue;
    myMax.myFloat = 0.0f;
}

ParticleValue::ParticleValue(float aMin, float aMax) : myType(RandomFloat), myCached(0.0f)
{
    myMin.myFloat = aMin;
    myMax.myFloat = aMax;
}

ParticleValue::ParticleValue(int aMin, int aMax) : myType(RandomInt), myCached(0.0f)
{
    myMin.myInt = aMin;
    myMax.myInt = aMax;
}

void ParticleValue::SeedThisThread(std::uint32_t aSeed)
{
    CommonUtilities::SeedThisThreadRandom(aSeed);
}

bool ParticleValue::Draw(float& aOut) const
{
    switch (myType)
    {
    case Constant:
        aOut = myMin.myFloat;
        return true;
    case RandomFloat: {
        // 24 random bits give u in [0, 1); stretching the range to the next float above max lets
        // max itself come out.
        const float unit = static_cast<float>(CommonUtilities::ThreadRandomEngine()() >> 8) * (1.0f / 16777216.0f);
        const float above = std::nextafter(myMax.myFloat, std::numeric_limits<float>::max());
        aOut = myMin.myFloat + unit * (above - myMin.myFloat);
        return true;
    }
    case RandomInt: {
        // The distribution is undefined for min above max; such a range draws from [max, min].
        int low = myMin.myInt;
        int high = myMax.myInt;
        if (low > high)
            std::swap(low, high);
        aOut = static_cast<float>(std::uniform_int_distribution<int>(low, high)(CommonUtilities::ThreadRandomEngine()));
        return true;
    }
    default:
        LogGraphicsEngine.Log(Logger::LogLevel::Error, "Failed to cache ParticleValue! Unknown Type '{}'!", myType);
        return false;
    }
}

void ParticleValue::StoreCached(float aValue)
{
    std::atomic_ref<float>(myCached).store(aValue, std::memory_order_relaxed);
}

float ParticleValue::GetCached() const
{
    // atomic_ref needs a non-const object; the load does not change it.
    return std::atomic_ref<float>(const_cast<float&>(myCached)).load(std::memory_order_relaxed);
}

float ParticleValue::Sample()
{
    float value = 0.0f;
    if (!Draw(value))
        return GetCached();
    StoreCached(value);
    return value;
}

void ParticleValue::Cache()
{
    float value = 0.0f;
    if (Draw(value))
        StoreCached(value);
}

float ParticleValue::GetMax() const
{
    switch (myType)
    {
    case Constant:
        return myMin.myFloat;
    // A range written the wrong way round draws down to max, so its largest value is min.
    case RandomFloat:
        return std::max(myMin.myFloat, myMax.myFloat);
    case RandomInt:
        return static_cast<float>(std::max(myMin.myInt, myMax.myInt));
    default:
        LogGraphicsEngine.Log(Logger::LogLevel::Error, "Failed to get Max ParticleValue! Unknown Type '{}'!", myType);
        return 0.0f;
    }
}
