#pragma once
// The math types travel as their raw bytes: a Vector3<float> is 12 bytes x, y, z; a
// Matrix4x4<float> its 16 floats row by row (64 bytes); a Quaternion w, x, y, z.

#include "assets/KqSerialize.h"
#include "foundation/Matrix4x4.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

namespace kqserialize
{
template <typename T>
struct IsRaw<CommonUtilities::Vector2<T>> : IsRaw<T>
{
};
template <typename T>
struct IsRaw<CommonUtilities::Vector3<T>> : IsRaw<T>
{
};
template <typename T>
struct IsRaw<CommonUtilities::Vector4<T>> : IsRaw<T>
{
};
template <typename T>
struct IsRaw<CommonUtilities::Matrix4x4<T>> : IsRaw<T>
{
};
template <>
struct IsRaw<Quaternion> : std::true_type
{
};

static_assert(sizeof(CommonUtilities::Vector2<float>) == 8 &&
              std::is_trivially_copyable_v<CommonUtilities::Vector2<float>>);
static_assert(sizeof(CommonUtilities::Vector3<float>) == 12 &&
              std::is_trivially_copyable_v<CommonUtilities::Vector3<float>>);
static_assert(sizeof(CommonUtilities::Vector4<float>) == 16 &&
              std::is_trivially_copyable_v<CommonUtilities::Vector4<float>>);
static_assert(sizeof(CommonUtilities::Vector3<unsigned int>) == 12);
static_assert(sizeof(CommonUtilities::Matrix4x4<float>) == 64 &&
              std::is_trivially_copyable_v<CommonUtilities::Matrix4x4<float>>);
static_assert(sizeof(Quaternion) == 16 && std::is_trivially_copyable_v<Quaternion>);
} // namespace kqserialize
