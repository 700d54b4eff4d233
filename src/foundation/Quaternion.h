#pragma once
// Rotation quaternion, stored w, x, y, z (scalar first). q rotates v as q·v·q⁻¹; q1 × q2 rotates
// by q2 first, then by q1, so a child's world rotation is parent × local.

#include <cmath>

#include "foundation/Vector.h"

namespace CommonUtilities
{
template <typename T>
class Matrix4x4;
}

class Quaternion
{
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float aW, float aX, float aY, float aZ) : w(aW), x(aX), y(aY), z(aZ) {}

    // A turn of aAngle radians about aAxis (normalised here, so any non-zero length will do).
    static Quaternion CreateFromAxisAngle(const CommonUtilities::Vector3<float>& aAxis, float aAngle);
    // Angles in radians about x, y and z. Applied to a vector the z turn comes first, then x, then
    // y: the result is qY · qX · qZ.
    static Quaternion CreateFromEuler(const CommonUtilities::Vector3<float>& aAngles);
    // From the rotation part of a transform (rows are the scaled axes); scale is divided out.
    static Quaternion CreateFromMatrix(const CommonUtilities::Matrix4x4<float>& aMatrix);
    // The rotation whose forward (z) axis points along aForward, its up axis as near aUp as it can.
    static Quaternion CreateLookRotation(const CommonUtilities::Vector3<float>& aForward,
                                         const CommonUtilities::Vector3<float>& aUp);

    // Spherical blend along the shorter arc; aT is clamped to [0, 1]. Not normalised.
    static Quaternion Slerp(const Quaternion& aFrom, const Quaternion& aTo, float aT);
    // Component blend along the shorter arc, normalised: cheaper, with uneven angular speed.
    static Quaternion Nlerp(const Quaternion& aFrom, const Quaternion& aTo, float aT);

    static CommonUtilities::Vector3<float> RotateVector(const Quaternion& aRotation,
                                                        const CommonUtilities::Vector3<float>& aVector);
    CommonUtilities::Vector3<float> RotateVector(const CommonUtilities::Vector3<float>& aVector) const
    {
        return RotateVector(*this, aVector);
    }

    // Angles (radians) that CreateFromEuler turns back into this rotation.
    CommonUtilities::Vector3<float> GetEulerAngles() const;
    CommonUtilities::Matrix4x4<float> GetRotationMatrix() const;

    CommonUtilities::Vector3<float> GetRight() const { return RotateVector({1.0f, 0.0f, 0.0f}); }
    CommonUtilities::Vector3<float> GetUp() const { return RotateVector({0.0f, 1.0f, 0.0f}); }
    CommonUtilities::Vector3<float> GetForward() const { return RotateVector({0.0f, 0.0f, 1.0f}); }

    constexpr float Dot(const Quaternion& aOther) const
    {
        return w * aOther.w + x * aOther.x + y * aOther.y + z * aOther.z;
    }
    constexpr float LengthSqr() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSqr()); }

    // Returns the length measured before normalising; a zero quaternion becomes the identity.
    float Normalize()
    {
        const float length = Length();
        if (length == 0.0f)
        {
            *this = Quaternion();
            return length;
        }
        w /= length;
        x /= length;
        y /= length;
        z /= length;
        return length;
    }
    Quaternion GetNormalized() const
    {
        Quaternion copy = *this;
        copy.Normalize();
        return copy;
    }

    // The inverse of a unit quaternion.
    constexpr Quaternion GetConjugate() const { return {w, -x, -y, -z}; }
    // For any non-zero quaternion.
    constexpr Quaternion GetInverse() const
    {
        const float lengthSqr = LengthSqr();
        return {w / lengthSqr, -x / lengthSqr, -y / lengthSqr, -z / lengthSqr};
    }

    // Hamilton product: rotates by aOther first, then by this. Not normalised.
    constexpr Quaternion operator*(const Quaternion& aOther) const
    {
        return {w * aOther.w - x * aOther.x - y * aOther.y - z * aOther.z,
                w * aOther.x + x * aOther.w + y * aOther.z - z * aOther.y,
                w * aOther.y - x * aOther.z + y * aOther.w + z * aOther.x,
                w * aOther.z + x * aOther.y - y * aOther.x + z * aOther.w};
    }
    constexpr Quaternion& operator*=(const Quaternion& aOther) { return *this = *this * aOther; }
    constexpr Quaternion operator*(float aScalar) const { return {w * aScalar, x * aScalar, y * aScalar, z * aScalar}; }
    constexpr Quaternion operator+(const Quaternion& aOther) const
    {
        return {w + aOther.w, x + aOther.x, y + aOther.y, z + aOther.z};
    }
    constexpr Quaternion operator-(const Quaternion& aOther) const
    {
        return {w - aOther.w, x - aOther.x, y - aOther.y, z - aOther.z};
    }
    constexpr Quaternion operator-() const { return {-w, -x, -y, -z}; }
    constexpr bool operator==(const Quaternion&) const = default;
};

constexpr Quaternion operator*(float aScalar, const Quaternion& aQuaternion)
{
    return aQuaternion * aScalar;
}

// (cos(a/2), axis·sin(a/2)), divided by its length.
inline Quaternion QuaternionFromAxisAngle(const CommonUtilities::Vector3<float>& aAxis, float aAngle)
{
    const float halfSin = std::sin(aAngle * 0.5f);
    return Quaternion(std::cos(aAngle * 0.5f), aAxis.x * halfSin, aAxis.y * halfSin, aAxis.z * halfSin).GetNormalized();
}

inline Quaternion Quaternion::CreateFromAxisAngle(const CommonUtilities::Vector3<float>& aAxis, float aAngle)
{
    return QuaternionFromAxisAngle(aAxis, aAngle);
}

inline Quaternion Quaternion::CreateFromEuler(const CommonUtilities::Vector3<float>& aAngles)
{
    const float cx = std::cos(aAngles.x * 0.5f), sx = std::sin(aAngles.x * 0.5f);
    const float cy = std::cos(aAngles.y * 0.5f), sy = std::sin(aAngles.y * 0.5f);
    const float cz = std::cos(aAngles.z * 0.5f), sz = std::sin(aAngles.z * 0.5f);
    return {cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
            cx * cy * sz - sx * sy * cz};
}

inline Quaternion Quaternion::Slerp(const Quaternion& aFrom, const Quaternion& aTo, float aT)
{
    // !(aT > 0) also catches NaN.
    const float t = !(aT > 0.0f) ? 0.0f : (aT > 1.0f ? 1.0f : aT);
    float d = aFrom.Dot(aTo);
    Quaternion to = aTo;
    if (d < 0.0f)
    {
        to = -aTo;
        d = -d;
    }
    const float theta = std::acos(d);
    // d a hair above 1 gives NaN; tiny angles would divide by a vanishing sine.
    if (std::isnan(theta) || std::fabs(theta) < 0.001f)
        return aFrom;
    const float s = std::sin(theta);
    const float fromWeight = std::sin((1.0f - t) * theta) / s;
    const float toWeight = std::sin(t * theta) / s;
    return {fromWeight * aFrom.w + toWeight * to.w, fromWeight * aFrom.x + toWeight * to.x,
            fromWeight * aFrom.y + toWeight * to.y, fromWeight * aFrom.z + toWeight * to.z};
}

inline Quaternion Quaternion::Nlerp(const Quaternion& aFrom, const Quaternion& aTo, float aT)
{
    const Quaternion to = aFrom.Dot(aTo) < 0.0f ? -aTo : aTo;
    return (aFrom + (to - aFrom) * aT).GetNormalized();
}

inline CommonUtilities::Vector3<float> Quaternion::RotateVector(const Quaternion& aRotation,
                                                                const CommonUtilities::Vector3<float>& aVector)
{
    // v' = (w² − u·u)·v + 2(u·v)·u + 2w·(u × v), u the vector part.
    const CommonUtilities::Vector3<float> u(aRotation.x, aRotation.y, aRotation.z);
    const float w = aRotation.w;
    return aVector * (w * w - u.Dot(u)) + u * (2.0f * u.Dot(aVector)) + u.Cross(aVector) * (2.0f * w);
}

inline CommonUtilities::Vector3<float> Quaternion::GetEulerAngles() const
{
    // Elements of the rotation matrix (row i = image of axis i) that the qY·qX·qZ order fixes.
    const float m21 = 2.0f * (y * z - w * x); // −sin(x)
    const float m20 = 2.0f * (x * z + w * y);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    const float m01 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    const float sinX = -m21;
    if (std::fabs(sinX) < 0.99999f)
        return {std::asin(sinX), std::atan2(m20, m22), std::atan2(m01, m11)};
    // Looking straight up or down: y and z turn about the same axis; put it all in y.
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m02 = 2.0f * (x * z - w * y);
    return {std::copysign(1.57079632679f, sinX), std::atan2(-m02, m00), 0.0f};
}

namespace CommonUtilities
{
using ::Quaternion;
using ::QuaternionFromAxisAngle;
} // namespace CommonUtilities

// The conversions to and from matrices live with the matrix.
#include "foundation/Matrix4x4.h"
