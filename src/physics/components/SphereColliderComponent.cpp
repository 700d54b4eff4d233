/*
 * Builds a sphere collider shape of radius 100 and reads or changes its radius.
 */
#include "physics/components/SphereColliderComponent.h"

#include "physics/components/ColliderShape.h"

#include <cmath>

SphereColliderComponent::SphereColliderComponent()
{
    physics::ShapeDesc desc = ColliderShape::Describe("Sphere", physics::Geometry::Sphere(100.0f));
    CreateShape(desc);
}

void SphereColliderComponent::SetRadius(float aRadius)
{
    // The test rejects NaN, infinity, zero and negative values.
    if (!std::isfinite(aRadius) || aRadius <= 0.0f)
    {
        WarnInvalidSize("radius", aRadius);
        return;
    }
    if (myShape != nullptr)
        myShape->SetGeometry(physics::Geometry::Sphere(aRadius));
}

float SphereColliderComponent::GetRadius() const
{
    // 0 when there is no shape.
    return myShape != nullptr ? myShape->GetDesc().geometry.radius : 0.0f;
}
