#pragma once
// Where the sample scenes and the content tool's levels put things: shared by the render tests, the
// render probe, the benchmarks and the content tool, so each scene is put where the others put it.
// Cameras and lights of a drawn scene are aimed with Matrix4x4::CreateLookAt.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

namespace SampleScene
{
// Scale, then translation.
CommonUtilities::Matrix4x4<float> Place(const CommonUtilities::Vector3<float>& aPosition,
                                        const CommonUtilities::Vector3<float>& aScale);
// The same scale on all three axes.
CommonUtilities::Matrix4x4<float> Place(const CommonUtilities::Vector3<float>& aPosition, float aScale);
// At aPosition (cm), facing aYawDegrees about the up axis (0 faces +z), tilted down by
// aPitchDegrees; rows hold right, up and forward. Without a turn the rotation is exactly the
// identity.
CommonUtilities::Matrix4x4<float> PlaceFacing(const CommonUtilities::Vector3<float>& aPosition,
                                              float aYawDegrees = 0.0f, float aPitchDegrees = 0.0f);
} // namespace SampleScene
