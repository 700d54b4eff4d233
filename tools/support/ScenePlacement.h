#pragma once
// Where the sample scenes put things: shared by the render tests, the render probe and the
// benchmarks so each scene is put where the others put it. Cameras and lights are aimed with
// Matrix4x4::CreateLookAt.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

namespace SampleScene
{
// Scale, then translation.
CommonUtilities::Matrix4x4<float> Place(const CommonUtilities::Vector3<float>& aPosition,
                                        const CommonUtilities::Vector3<float>& aScale);
// The same scale on all three axes.
CommonUtilities::Matrix4x4<float> Place(const CommonUtilities::Vector3<float>& aPosition, float aScale);
} // namespace SampleScene
