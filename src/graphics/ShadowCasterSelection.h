#pragma once
// Which of the frame's shadow casters can throw a shadow into one light's maps, by the cheapest
// test that fits the light: a directional or spot light keeps the casters whose sphere is not
// outside its own view frustum, a point light those whose sphere overlaps its range. Point and
// spot lights whose range sphere lies outside the camera's frustum are skipped whole: nothing they
// would shadow can be seen. The selections keep caster-list order and are reused light after
// light, so a frame allocates them once.

#include "graphics/FrustumPlanes.h"
#include "graphics/LightInstance.h"
#include "graphics/Model.h"

#include <cstddef>
#include <vector>

class ShadowCasterSelection
{
public:
    // Fills both selections with indices into the caster lists; false, leaving them empty, when the
    // light gets no shadow work this frame (culled, or of no known type).
    bool Select(const LightBufferData& aLight, const FrustumPlanes& aCameraFrustum,
                const std::vector<BoundingSphere>& someStaticSpheres,
                const std::vector<BoundingSphere>& someAnimatedSpheres);

    const std::vector<std::size_t>& GetStatic() const { return myStatic; }
    const std::vector<std::size_t>& GetAnimated() const { return myAnimated; }

private:
    std::vector<std::size_t> myStatic;
    std::vector<std::size_t> myAnimated;
};
