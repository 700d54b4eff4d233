/*
 * Capsule collider that keeps its radius and half height in fields, so each setter rebuilds the
 * geometry from the new value and the kept one. It also stores a fixed rotation in myRotation.
 */
#include "physics/components/CapsuleColliderComponent.h"

#include "physics/components/ColliderShape.h"

#include <cmath>

CapsuleColliderComponent::CapsuleColliderComponent()
{
    physics::ShapeDesc desc = ColliderShape::Describe("Capsule", physics::Geometry::Capsule(myRadius, myHalfHeight));
    CreateShape(desc);
    // Both nonzero components equal √0.5, a 90-degree turn, which stands the shape's capsule up
    // along the object's axis.
    const float half = std::sqrt(0.5f);
    myRotation = Quaternion(half, 0.0f, 0.0f, half).GetNormalized();
}

void CapsuleColliderComponent::SetRadius(float aRadius)
{
    if (!std::isfinite(aRadius) || aRadius <= 0.0f)
    {
        WarnInvalidSize("radius", aRadius);
        return;
    }
    // The field is stored before the shape check, so the value is kept even when there is no shape
    // to rebuild.
    myRadius = aRadius;
    if (myShape != nullptr)
        myShape->SetGeometry(physics::Geometry::Capsule(myRadius, myHalfHeight));
}

void CapsuleColliderComponent::SetHalfHeight(float aHalfHeight)
{
    if (!std::isfinite(aHalfHeight) || aHalfHeight < 0.0f)
    {
        WarnInvalidSize("half height", aHalfHeight);
        return;
    }
    myHalfHeight = aHalfHeight;
    if (myShape != nullptr)
        myShape->SetGeometry(physics::Geometry::Capsule(myRadius, myHalfHeight));
}
