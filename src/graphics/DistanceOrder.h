#pragma once
// The two orders of mesh instances by distance from the camera: nearer first (opaque draws, to
// reject hidden pixels early) and farther first (blended draws, painted back to front). The key
// is the squared distance from the camera to the instance's translation row. Works on any
// instance type with GetTransform() (static and animated mesh instances).

#include "foundation/Vector.h"

template <typename Instance>
float GetSquaredCameraDistance(const Instance& anInstance, const CommonUtilities::Vector3<float>& aCameraPosition)
{
    const CommonUtilities::Vector3<float> offset = anInstance.GetTransform().GetTranslation() - aCameraPosition;
    return offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
}

template <typename Instance>
struct NearerFirst
{
    CommonUtilities::Vector3<float> myCameraPosition;

    bool operator()(const Instance* aFirst, const Instance* aSecond) const
    {
        return GetSquaredCameraDistance(*aFirst, myCameraPosition) <
               GetSquaredCameraDistance(*aSecond, myCameraPosition);
    }
};

template <typename Instance>
struct FartherFirst
{
    CommonUtilities::Vector3<float> myCameraPosition;

    bool operator()(const Instance* aFirst, const Instance* aSecond) const
    {
        return GetSquaredCameraDistance(*aFirst, myCameraPosition) >
               GetSquaredCameraDistance(*aSecond, myCameraPosition);
    }
};
