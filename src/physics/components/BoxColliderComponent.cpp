/*
 * Creates a box collider with half extents of 50 on every axis and lets them be changed. Sizes are
 * checked here before a new box geometry is handed to the shape.
 */
#include "physics/components/BoxColliderComponent.h"

#include "physics/components/ColliderShape.h"

#include <cmath>

BoxColliderComponent::BoxColliderComponent()
{
    physics::ShapeDesc desc = ColliderShape::Describe("Box", physics::Geometry::Box({50.0f, 50.0f, 50.0f}));
    CreateShape(desc);
}

void BoxColliderComponent::SetHalfExtents(const CommonUtilities::Vector3f& aHalfExtents)
{
    // One bad component refuses the whole change.
    for (float extent : {aHalfExtents.x, aHalfExtents.y, aHalfExtents.z})
        if (!std::isfinite(extent) || extent <= 0.0f)
        {
            WarnInvalidSize("half extent", extent);
            return;
        }
    // Without a shape, a valid size is accepted but changes nothing.
    if (myShape != nullptr)
        myShape->SetGeometry(physics::Geometry::Box(aHalfExtents));
}
