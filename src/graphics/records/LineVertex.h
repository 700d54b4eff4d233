#pragma once
// One vertex of a debug line, byte for byte as LineVertexLayout reads it.

#include "foundation/Vector.h"

#include <cstddef>

struct LineVertex
{
    CommonUtilities::Vector4<float> myPosition{0.0f, 0.0f, 0.0f, 1.0f}; // world space, centimetres
    CommonUtilities::Vector4<float> myColor{1.0f, 1.0f, 1.0f, 1.0f};    // RGBA
    float myWidth = 1.0f;                                               // pixels on screen
};

static_assert(sizeof(LineVertex) == 36, "LineVertex must match the 36-byte line layout.");
static_assert(offsetof(LineVertex, myColor) == 16 && offsetof(LineVertex, myWidth) == 32,
              "LineVertex fields must sit where the line layout reads them.");
