#include "graphics/LightReach.h"

#include "graphics/LightBatch.h"
#include "graphics/LightInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double ReachMargin = 0.01; // of the view distance to the sphere's far side
} // namespace

float GetLightReachDepth(const LightBatch& aBatch, LightType aType, const CommonUtilities::Matrix4x4<float>& aView,
                         const CommonUtilities::Matrix4x4<float>& aProjection)
{
    double deepest = 0.0;
    for (std::size_t i = 0; i < aBatch.GetLightCount(); ++i)
    {
        const LightBufferData& light = aBatch.GetRecords()[i];
        if (light.myLightType != static_cast<std::int32_t>(aType))
            continue;
        const CommonUtilities::Vector3<float>& position = light.myPosition;
        // The light's centre along the view axis (the view matrix's third column).
        const double centre = static_cast<double>(position.x) * aView(0, 2) +
                              static_cast<double>(position.y) * aView(1, 2) +
                              static_cast<double>(position.z) * aView(2, 2) + aView(3, 2);
        const double range = std::max(static_cast<double>(light.myRange), 0.0);
        if (!std::isfinite(centre) || !std::isfinite(range))
            return 1.0f;
        const double farSide = centre + range;
        if (farSide <= 0.0)
            continue; // behind the camera: no visible surface is in reach
        const double reach = farSide * (1.0 + ReachMargin);
        const double clipZ = reach * aProjection(2, 2) + aProjection(3, 2);
        const double clipW = reach * aProjection(2, 3) + aProjection(3, 3);
        if (clipW <= 0.0)
            return 1.0f;
        deepest = std::max(deepest, clipZ / clipW);
        if (deepest >= 1.0)
            return 1.0f;
    }
    // Rounded up, so the float the draw uses is never nearer than the reach.
    const auto depth = static_cast<float>(deepest);
    return static_cast<double>(depth) < deepest ? std::nextafter(depth, 1.0f) : std::max(depth, 0.0f);
}
