#pragma once
// The description every collider kind starts its shape from.

#include "physics/Geometry.h"
#include "physics/Shape.h"

namespace ColliderShape
{
inline physics::ShapeDesc Describe(const char* aName, const physics::Geometry& aGeometry)
{
    physics::ShapeDesc desc;
    desc.name = aName;
    desc.flags = physics::ShapeFlags::SimulationShape | physics::ShapeFlags::SceneQueryShape |
                 physics::ShapeFlags::Visualization;
    desc.layer = 1;
    desc.mask = 0xffffffffu;
    desc.isExclusive = true;
    desc.geometry = aGeometry;
    return desc;
}
} // namespace ColliderShape
