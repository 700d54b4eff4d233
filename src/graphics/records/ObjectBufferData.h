#pragma once
// What the "Object Buffer" (constant-buffer slot 1) receives, byte for byte, and the three ways
// the mesh, particle and text draws fill it.

#include "foundation/Matrix4x4.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct ModelBounds;

struct ObjectBufferData
{
    CommonUtilities::Matrix4x4<float> myWorld;
    CommonUtilities::Matrix4x4<float> myNormal; // transpose of an inverse of myWorld
    std::int32_t myIsAnimated = 0;
    std::array<float, 3> myBoundsMin{}; // model space; zero without a model
    std::array<float, 3> myBoundsMax{};
    float myPadding = 0.0f;

    // Static meshes may carry any scale or shear: the normal matrix uses the general inverse.
    static ObjectBufferData ForStaticMesh(const CommonUtilities::Matrix4x4<float>& aWorld, const ModelBounds& aBounds);
    // Animated meshes and particle systems take the cheaper rigid inverse (scale not undone).
    static ObjectBufferData ForAnimatedMesh(const CommonUtilities::Matrix4x4<float>& aWorld,
                                            const ModelBounds& aBounds);
    static ObjectBufferData ForParticleSystem(const CommonUtilities::Matrix4x4<float>& aWorld);
    // The widget's pixel-space matrix mapped to device coordinates of a W×H back buffer.
    static ObjectBufferData ForTextWidget(const CommonUtilities::Matrix4x4<float>& aWidgetMatrix, unsigned aWidth,
                                          unsigned aHeight);
};

static_assert(sizeof(ObjectBufferData) == 160, "The object block must be the 160-byte slot-1 buffer.");
static_assert(offsetof(ObjectBufferData, myIsAnimated) == 128, "The animated flag follows the two matrices.");
static_assert(offsetof(ObjectBufferData, myBoundsMin) == 132, "The bounds follow the animated flag.");
static_assert(offsetof(ObjectBufferData, myBoundsMax) == 144, "The maximum corner follows the minimum.");
