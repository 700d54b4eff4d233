#pragma once
// A cone of light along its owner's forward axis, with a perspective shadow projection from 1 cm
// to its range over the full outer cone.

#include "graphics/components/LightComponent.h"

class SpotLightComponent : public LightComponent
{
public:
    ~SpotLightComponent() override;
    // Magenta, intensity 1000, inner angle pi/12, outer half-angle pi/4, range 1000 cm.
    void OnAttach(GameObject* aOwner) override;

    // Centimetres; rebuilds the projection. A range of 1 or less (the near plane) keeps the light
    // as it was and warns: the projection would not be finite.
    void SetRange(float aRange);
    // Radians, the inner cone of the light shader; the projection stays.
    void SetInnerAngle(float aRadians);
    // Radians, the outer half-angle; rebuilds the projection. Outside (0, pi/2) keeps the light as
    // it was and warns.
    void SetOuterAngle(float aRadians);

private:
    bool RebuildProjection(float aHalfAngle, float aRange, const char* aWhat);
};
