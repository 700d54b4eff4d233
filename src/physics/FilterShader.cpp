/*
 * Applies the layer rule to one pair; a suppressed pair returns before aOutPairFlags is written.
 */
#include "physics/FilterShader.h"

namespace physics
{
std::uint16_t FilterShader(bool aIsTrigger0, const FilterData& aData0, bool aIsTrigger1, const FilterData& aData1,
                           std::uint16_t& aOutPairFlags)
{
    if (!ShapesInteract(aData0.word0, aData0.word1, aData1.word0, aData1.word1))
        return FilterFlags::Suppress;
    // Trigger flags lack SolveContact and NotifyContactPoints.
    aOutPairFlags = (aIsTrigger0 || aIsTrigger1) ? PairFlags::TriggerDefault : PairFlags::ContactDefault;
    return FilterFlags::Default;
}
} // namespace physics
