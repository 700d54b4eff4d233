#pragma once
// The debug records the scene queues and the renderer's debug-line pass draws: world-space lines
// and boxes.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

struct DebugLine
{
    CommonUtilities::Vector3<float> myStart; // world position, centimetres
    CommonUtilities::Vector3<float> myEnd;
    CommonUtilities::Vector4<float> myColor; // RGBA
    float myWidth = 1.0f;                    // handed to the line shader
};

// A box: rows 0, 1 and 2 of the transform are its half axes, row 3 its centre, so the corners are
// row 3 ± row 0 ± row 1 ± row 2.
struct alignas(16) DebugShape
{
    CommonUtilities::Matrix4x4<float> myTransform;
    CommonUtilities::Vector4<float> myColor;
    float myWidth = 1.0f; // of its twelve edges
};
