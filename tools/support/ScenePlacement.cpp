#include "ScenePlacement.h"

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace SampleScene
{
Matrix4x4<float> LookAt(const Vector3<float>& aPosition, const Vector3<float>& aTarget)
{
    const Vector3<float> forward = (aTarget - aPosition).GetNormalized();
    const Vector3<float> right = Vector3<float>(0.0f, 1.0f, 0.0f).Cross(forward).GetNormalized();
    const Vector3<float> up = forward.Cross(right);
    Matrix4x4<float> world;
    world.SetRow(0, Vector4<float>(right, 0.0f));
    world.SetRow(1, Vector4<float>(up, 0.0f));
    world.SetRow(2, Vector4<float>(forward, 0.0f));
    world.SetRow(3, Vector4<float>(aPosition, 1.0f));
    return world;
}

Matrix4x4<float> Place(const Vector3<float>& aPosition, const Vector3<float>& aScale)
{
    Matrix4x4<float> world = Matrix4x4<float>::CreateScale(aScale);
    world.SetRow(3, Vector4<float>(aPosition, 1.0f));
    return world;
}
} // namespace SampleScene
