#pragma once
// One collision shape of a level actor, handed to its game-object factory.

#include <cstdint>

#include "foundation/Matrix4x4.h"

struct FactoryBounds
{
    enum ShapeType : std::int32_t
    {
        Sphere = 1,
        Box = 2,
        Capsule = 3,
    };

    // Placement relative to the actor.
    CommonUtilities::Matrix4x4<float> myLocalMatrix;
    // 1 sphere, 2 box, 3 capsule; other values are unsupported shapes.
    std::int32_t myShapeType = 0;
    // Centimetres. Sphere radius, box half extent in x, capsule radius.
    float myA = 0.0f;
    // Box half extent in y, capsule half height; 0 for a sphere.
    float myB = 0.0f;
    // Box half extent in z; 0 for a sphere and a capsule.
    float myC = 0.0f;
};
