/*
 * Sets up a spot light at attach and keeps its shadow projection in step with the outer angle and
 * range. Both of those setters validate and rebuild the projection before storing the value, so a
 * rejected value changes neither.
 */
#include "graphics/components/SpotLightComponent.h"

#include "foundation/GraphicsLogCategories.h"
#include "scene/GameObject.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float RadiansToDegrees = 57.295776f;
constexpr float DegreesToRadians = 0.017453292f;
constexpr float NearPlane = 1.0f;
} // namespace

SpotLightComponent::~SpotLightComponent() = default;

void SpotLightComponent::OnAttach(GameObject* aOwner)
{
    const Transform& transform = aOwner->GetTransform();
    myLightInstance.InitSpot(transform.GetForward(), transform.GetPosition(), transform.GetGlobalMatrix(),
                             {1.0f, 0.0f, 1.0f}, 1000.0f, 0.261799f, 0.785398f, 1000.0f, 1.0f);
}

void SpotLightComponent::SetRange(float aRange)
{
    if (RebuildProjection(myLightInstance.GetData().myConeAngle, aRange, "range"))
        myLightInstance.SetRange(aRange);
}

void SpotLightComponent::SetInnerAngle(float aRadians)
{
    myLightInstance.SetSpotAngle(aRadians);
}

void SpotLightComponent::SetOuterAngle(float aRadians)
{
    if (RebuildProjection(aRadians, myLightInstance.GetData().myRange, "outer angle"))
        myLightInstance.SetConeAngle(aRadians);
}

bool SpotLightComponent::RebuildProjection(float aHalfAngle, float aRange, const char* aWhat)
{
    // The tangent of the half-angle is zero at 0 and unbounded at pi/2, and aRange - NearPlane is
    // the divisor below, so these bounds keep every element finite.
    const bool angleValid = aHalfAngle > 0.0f && aHalfAngle < std::numbers::pi_v<float> * 0.5f;
    const bool rangeValid = aRange > NearPlane && std::isfinite(aRange);
    if (!angleValid || !rangeValid)
    {
        LogSpotLight.Log(Logger::LogLevel::Warning,
                         "Spot light '{}': ignoring {} (outer half-angle {} rad, range {}); the shadow projection "
                         "needs a half-angle in (0, pi/2) and a range above {}.",
                         GetOwner() != nullptr ? GetOwner()->GetName() : std::string(), aWhat, aHalfAngle, aRange,
                         NearPlane);
        return false;
    }
    // Half of the full cone, through degrees, as the light shaders expect it.
    const float t = std::tan(aHalfAngle * RadiansToDegrees * 2.0f * DegreesToRadians * 0.5f);
    // Equal to t up to rounding, so the vertical scale matches the horizontal one.
    const float t2 = std::tan(std::atan(t));
    CommonUtilities::Matrix4x4<float> projection;
    projection(0, 0) = 1.0f / t;
    projection(1, 1) = 1.0f / t2;
    // A range of 1000 gives 1000 / 999, about 1.001, here and its negative two lines below, since
    // the near plane is 1.
    projection(2, 2) = aRange / (aRange - NearPlane);
    projection(2, 3) = 1.0f;
    projection(3, 2) = -aRange / (aRange - NearPlane);
    projection(3, 3) = 0.0f;
    myLightInstance.SetProjection(projection);
    return true;
}
