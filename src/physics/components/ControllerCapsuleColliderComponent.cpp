/*
 * Adopts a controller's existing capsule with a counted reference and keeps its rotation for
 * FixedUpdate's placement.
 */
#include "physics/components/ControllerCapsuleColliderComponent.h"

ControllerCapsuleColliderComponent::ControllerCapsuleColliderComponent(physics::Shape* aShape,
                                                                       const Quaternion& aRotation)
{
    SetShape(aShape);
    myRotation = aRotation;
}
