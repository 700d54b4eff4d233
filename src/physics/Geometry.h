#pragma once
// What a shape is: a kind and that kind's sizes, in centimetres.

#include "foundation/Vector.h"

#include <cstdint>

namespace physics
{
namespace GeometryKind
{
inline constexpr std::uint16_t Box = 1;
inline constexpr std::uint16_t Sphere = 2;
// Lies along its local x axis.
inline constexpr std::uint16_t Capsule = 3;
// The half-space below x = 0 of its local frame (normal +x).
inline constexpr std::uint16_t Plane = 4;
// Not supported: nothing in the engine builds convex meshes, so shapes of this kind are refused.
inline constexpr std::uint16_t ConvexMesh = 5;
} // namespace GeometryKind

struct Geometry
{
    std::uint16_t kind = 0;
    CommonUtilities::Vector3f halfExtents; // box, cm
    float radius = 0.0f;                   // sphere and capsule, cm
    float halfHeight = 0.0f;               // capsule: half the length of its straight part, cm

    static Geometry Box(const CommonUtilities::Vector3f& aHalfExtents)
    {
        Geometry geometry;
        geometry.kind = GeometryKind::Box;
        geometry.halfExtents = aHalfExtents;
        return geometry;
    }
    static Geometry Sphere(float aRadius)
    {
        Geometry geometry;
        geometry.kind = GeometryKind::Sphere;
        geometry.radius = aRadius;
        return geometry;
    }
    static Geometry Capsule(float aRadius, float aHalfHeight)
    {
        Geometry geometry;
        geometry.kind = GeometryKind::Capsule;
        geometry.radius = aRadius;
        geometry.halfHeight = aHalfHeight;
        return geometry;
    }
    static Geometry Plane()
    {
        Geometry geometry;
        geometry.kind = GeometryKind::Plane;
        return geometry;
    }
};
} // namespace physics
