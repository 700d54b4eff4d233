#pragma once

#include "foundation/Vector.h"
#include "physics/components/ColliderComponent.h"

class BoxColliderComponent : public ColliderComponent
{
public:
    // Half extents (50, 50, 50).
    BoxColliderComponent();

    // Refuses half extents that are not finite and positive (warning; the box is kept).
    void SetHalfExtents(const CommonUtilities::Vector3f& aHalfExtents);
};
