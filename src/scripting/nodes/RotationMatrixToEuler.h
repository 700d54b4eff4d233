#pragma once
// Euler angles (radians, x y z) of a rotation, inverting Quaternion::CreateFromEuler's order.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

CommonUtilities::Vector3<float> RotationMatrixToEuler(const Quaternion& aRotation);
