#include "ScenePlacement.h"

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace SampleScene
{
Matrix4x4<float> Place(const Vector3<float>& aPosition, const Vector3<float>& aScale)
{
    Matrix4x4<float> world = Matrix4x4<float>::CreateScale(aScale);
    world.SetRow(3, Vector4<float>(aPosition, 1.0f));
    return world;
}

Matrix4x4<float> Place(const Vector3<float>& aPosition, float aScale)
{
    return Place(aPosition, {aScale, aScale, aScale});
}
} // namespace SampleScene
