#pragma once
// A capsule standing along the object's y axis (the shape's own capsule lies along x).

#include "physics/components/ColliderComponent.h"

class CapsuleColliderComponent : public ColliderComponent
{
public:
    // Radius 25, half height 50.
    CapsuleColliderComponent();

    // Each keeps the other value; sizes that are not finite, a radius ≤ 0 or a half height < 0 are
    // refused with a warning and nothing changes.
    void SetRadius(float aRadius);
    void SetHalfHeight(float aHalfHeight);
    float GetRadius() const { return myRadius; }
    float GetHalfHeight() const { return myHalfHeight; }

private:
    float myRadius = 25.0f;
    float myHalfHeight = 50.0f;
};
