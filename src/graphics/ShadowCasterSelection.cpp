/*
 * Picks, for one light, the indices of the static and animated casters it can reach. Select clears
 * both lists, drops unknown light types and point or spot lights that are off camera, then runs a
 * range test for point lights or a frustum test for the others.
 */
#include "graphics/ShadowCasterSelection.h"

#include "graphics/SphereCulling.h"

namespace
{
void SelectInFrustum(const FrustumPlanes& somePlanes, const std::vector<BoundingSphere>& someSpheres,
                     std::vector<std::size_t>& outSelected)
{
    // Appends rather than replaces, so Select clears the list first; each index is a position in
    // someSpheres.
    for (std::size_t i = 0; i < someSpheres.size(); ++i)
    {
        if (IsSphereInFrustum(somePlanes, someSpheres[i].myCenter, someSpheres[i].myRadius))
            outSelected.push_back(i);
    }
}

void SelectInRange(const CommonUtilities::Vector3<float>& aPosition, float aRange,
                   const std::vector<BoundingSphere>& someSpheres, std::vector<std::size_t>& outSelected)
{
    for (std::size_t i = 0; i < someSpheres.size(); ++i)
    {
        const CommonUtilities::Vector3<float> offset = someSpheres[i].myCenter - aPosition;
        const float reach = aRange + someSpheres[i].myRadius;
        // Squared lengths avoid a square root. A caster of radius 1 at distance 5 from a light of
        // range 4 gives reach 5, and 25 ≥ 25, so it is kept.
        if (reach * reach >= offset.x * offset.x + offset.y * offset.y + offset.z * offset.z)
            outSelected.push_back(i);
    }
}
} // namespace

bool ShadowCasterSelection::Select(const LightBufferData& aLight, const FrustumPlanes& aCameraFrustum,
                                   const std::vector<BoundingSphere>& someStaticSpheres,
                                   const std::vector<BoundingSphere>& someAnimatedSpheres)
{
    myStatic.clear();
    myAnimated.clear();
    const auto type = static_cast<LightType>(aLight.myLightType);
    if (type != LightType::Directional && type != LightType::Point && type != LightType::Spot)
        return false;
    // Directional lights skip this camera test and always go on to their frustum selection.
    if (type != LightType::Directional && !IsSphereInFrustum(aCameraFrustum, aLight.myPosition, aLight.myRange))
        return false;
    if (type == LightType::Point)
    {
        SelectInRange(aLight.myPosition, aLight.myRange, someStaticSpheres, myStatic);
        SelectInRange(aLight.myPosition, aLight.myRange, someAnimatedSpheres, myAnimated);
        return true;
    }
    // Spot and directional lights share this path: their view times projection gives the planes
    // each caster sphere is tested against.
    const FrustumPlanes lightFrustum = GetFrustumPlanes(aLight.myView * aLight.myProjection);
    SelectInFrustum(lightFrustum, someStaticSpheres, myStatic);
    SelectInFrustum(lightFrustum, someAnimatedSpheres, myAnimated);
    return true;
}
