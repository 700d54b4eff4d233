#pragma once
// One particle. An emitter's particle array is uploaded unchanged into its vertex buffer, so this
// record is also the particle vertex: 21 packed floats, 84 bytes, read by the particle vertex layout.

#include "foundation/Vector.h"

#include <cstddef>

struct Particle
{
    // Values a record takes when the array grows.
    CommonUtilities::Vector4<float> myPosition{0.0f, 0.0f, 0.0f, 1.0f}; // world space, cm; w carried along
    CommonUtilities::Vector4<float> myColor{1.0f, 1.0f, 1.0f, 1.0f};
    CommonUtilities::Vector3<float> myDirection{0.0f, 0.0f, 0.0f}; // world space
    float mySpeed = 0.0f;                                          // cm/s along the direction
    float myAge = 0.0f;                                            // seconds since birth; negative while waiting
    float myLifeTime = 0.0f;                                       // seconds
    float myAngle = 0.0f;                                          // radians
    CommonUtilities::Vector2<float> mySize{1.0f, 1.0f};            // cm
    CommonUtilities::Vector4<float> myChannelMask{1.0f, 1.0f, 1.0f, 1.0f};
};

static_assert(sizeof(Particle) == 84, "Particle must match the 84-byte particle vertex layout.");
static_assert(offsetof(Particle, myPosition) == 0, "POSITION at 0");
static_assert(offsetof(Particle, myColor) == 16, "COLOR at 16");
static_assert(offsetof(Particle, myDirection) == 32, "VELOCITYDIR at 32");
static_assert(offsetof(Particle, mySpeed) == 44, "VELOCITYSPEED at 44");
static_assert(offsetof(Particle, myAge) == 48, "CURRENTLIFETIME at 48");
static_assert(offsetof(Particle, myLifeTime) == 52, "MAXLIFETIME at 52");
static_assert(offsetof(Particle, myAngle) == 56, "ANGLE at 56");
static_assert(offsetof(Particle, mySize) == 60, "SIZE at 60");
static_assert(offsetof(Particle, myChannelMask) == 68, "CHANNELMASK at 68");
