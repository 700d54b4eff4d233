#pragma once

#include "physics/components/ColliderComponent.h"

class SphereColliderComponent : public ColliderComponent
{
public:
    // Radius 100.
    SphereColliderComponent();

    // Refuses a radius that is not finite and positive (warning; the sphere is kept).
    void SetRadius(float aRadius);
    // The radius of the shape's current geometry.
    float GetRadius() const;
};
