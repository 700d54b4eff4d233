#pragma once
// Wraps the capsule that a character controller already has; creates no shape.

#include "physics/components/ColliderComponent.h"

class ControllerCapsuleColliderComponent : public ColliderComponent
{
public:
    ControllerCapsuleColliderComponent(physics::Shape* aShape, const Quaternion& aRotation);
};
