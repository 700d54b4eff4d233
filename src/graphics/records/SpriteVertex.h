#pragma once
// The one vertex of a sprite, byte for byte as SpriteVertexLayout reads it; the geometry shader
// makes the quad.

#include "foundation/Vector.h"

#include <cstddef>

struct SpriteVertex
{
    CommonUtilities::Vector2<float> myPosition{0.0f, 0.0f};         // normalised device coordinates
    CommonUtilities::Vector2<float> mySize{1.0f, 1.0f};             // fractions of the back buffer
    float myRotation = 0.0f;                                        // radians
    CommonUtilities::Vector2<float> myPivot{0.5f, 0.5f};            // fractions of the size
    CommonUtilities::Vector2<float> myTextureRectMin{0.0f, 0.0f};   // uv
    CommonUtilities::Vector2<float> myTextureRectMax{1.0f, 1.0f};   // uv
    CommonUtilities::Vector4<float> myTint{1.0f, 1.0f, 1.0f, 1.0f}; // RGBA
};

static_assert(sizeof(SpriteVertex) == 60, "SpriteVertex must match the 60-byte sprite layout.");
static_assert(offsetof(SpriteVertex, myRotation) == 16 && offsetof(SpriteVertex, myPivot) == 20 &&
                  offsetof(SpriteVertex, myTextureRectMin) == 28 && offsetof(SpriteVertex, myTextureRectMax) == 36 &&
                  offsetof(SpriteVertex, myTint) == 44,
              "SpriteVertex fields must sit where the sprite layout reads them.");
