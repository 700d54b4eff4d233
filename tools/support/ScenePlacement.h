#pragma once
// The two matrices the sample scenes are placed with, shared by the render tests, the render probe
// and the benchmarks so each scene is put where the others put it.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

namespace SampleScene
{
// A world matrix looking from aPosition at aTarget, y up (rows: right, up, forward, position).
CommonUtilities::Matrix4x4<float> LookAt(const CommonUtilities::Vector3<float>& aPosition,
                                         const CommonUtilities::Vector3<float>& aTarget);
// Scale, then translation.
CommonUtilities::Matrix4x4<float> Place(const CommonUtilities::Vector3<float>& aPosition,
                                        const CommonUtilities::Vector3<float>& aScale);
} // namespace SampleScene
