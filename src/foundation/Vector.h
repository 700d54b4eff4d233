/*
 * Defines Vector2, Vector3 and Vector4 as class templates with public components, length, dot and
 * normalisation members, and compound assignment operators. The binary operators outside the
 * classes are generated by one macro. Each copies its left operand and applies the matching
 * compound operator, so changing a compound operator changes the binary one too. Free Dot, Cross,
 * Distance, DistanceSqr and Lerp forward to the members or to those operators. Only Vector4 turns
 * a zero vector into something other than zero when normalising.
 */
#pragma once
// Small vectors of float, int or unsigned int. Plain values: the components and nothing else, so
// arrays of them can be read from files and handed to the GPU as they are. Vectors are rows; they
// multiply matrices from the left (see Matrix4x4.h).

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace CommonUtilities
{
template <typename T>
class Vector2
{
public:
    // Value-initialised, so a default vector is all zeros.
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T aX, T aY) : x(aX), y(aY) {}
    // Explicit, so a conversion must be written out. Float to int truncates toward zero: (1.7,
    // -1.7) becomes (1, -1).
    template <typename U>
    constexpr explicit Vector2(const Vector2<U>& aOther) : x(static_cast<T>(aOther.x)), y(static_cast<T>(aOther.y))
    {
    }

    // Any index other than 0 reads y; there is no range check.
    constexpr T& operator[](std::size_t aIndex) { return aIndex == 0 ? x : y; }
    constexpr const T& operator[](std::size_t aIndex) const { return aIndex == 0 ? x : y; }

    // No square root is taken, and squared lengths order the same way as lengths, which suits
    // nearest-point comparisons.
    constexpr T LengthSqr() const { return x * x + y * y; }
    // For integer vectors the square root is taken in floating point and truncated: (1, 1) has
    // length 1.
    T Length() const { return static_cast<T>(std::sqrt(LengthSqr())); }
    constexpr T Dot(const Vector2& aOther) const { return x * aOther.x + y * aOther.y; }
    // The z of the 3-D cross product: positive when aOther lies anticlockwise of this.
    constexpr T Cross(const Vector2& aOther) const { return x * aOther.y - y * aOther.x; }

    // Returns the length measured before normalising. The zero vector stays zero (length 0);
    // a NaN length spreads to every component.
    T Normalize()
    {
        // For float, components so small that their squares underflow give length 0. So (1e-30, 0)
        // is zeroed rather than scaled up.
        const T length = Length();
        if (length == T(0))
        {
            x = y = T(0);
            return length;
        }
        // For example, (3, 4) has length 5: the components become (0.6, 0.8) and 5 is returned.
        x /= length;
        y /= length;
        return length;
    }
    // Leaves this vector unchanged and drops the length.
    Vector2 GetNormalized() const
    {
        Vector2 copy = *this;
        copy.Normalize();
        return copy;
    }

    // Each compound operator returns *this; the free binary operators below are built on these.
    constexpr Vector2& operator+=(const Vector2& aOther)
    {
        x += aOther.x;
        y += aOther.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& aOther)
    {
        x -= aOther.x;
        y -= aOther.y;
        return *this;
    }
    constexpr Vector2& operator*=(T aScalar)
    {
        x *= aScalar;
        y *= aScalar;
        return *this;
    }
    constexpr Vector2& operator/=(T aScalar)
    {
        x /= aScalar;
        y /= aScalar;
        return *this;
    }
    // Compares every component exactly; for floats, NaN never compares equal, even to itself.
    constexpr bool operator==(const Vector2&) const = default;
};

template <typename T>
class Vector3
{
public:
    T x{};
    T y{};
    T z{};

    constexpr Vector3() = default;
    constexpr Vector3(T aX, T aY, T aZ) : x(aX), y(aY), z(aZ) {}
    template <typename U>
    constexpr explicit Vector3(const Vector3<U>& aOther)
        : x(static_cast<T>(aOther.x)), y(static_cast<T>(aOther.y)), z(static_cast<T>(aOther.z))
    {
    }

    // Index 0 reads x, 1 reads y, and anything else reads z.
    constexpr T& operator[](std::size_t aIndex) { return aIndex == 0 ? x : aIndex == 1 ? y : z; }
    constexpr const T& operator[](std::size_t aIndex) const { return aIndex == 0 ? x : aIndex == 1 ? y : z; }

    constexpr T LengthSqr() const { return x * x + y * y + z * z; }
    T Length() const { return static_cast<T>(std::sqrt(LengthSqr())); }
    constexpr T Dot(const Vector3& aOther) const { return x * aOther.x + y * aOther.y + z * aOther.z; }
    // Right-handed order: (1,0,0) cross (0,1,0) gives (0,0,1), and swapping the operands negates
    // the result.
    constexpr Vector3 Cross(const Vector3& aOther) const
    {
        return {y * aOther.z - z * aOther.y, z * aOther.x - x * aOther.z, x * aOther.y - y * aOther.x};
    }

    // Returns the length measured before normalising. The zero vector stays zero (length 0);
    // a NaN length spreads to every component.
    T Normalize()
    {
        // Same rules as Vector2::Normalize, including the underflow-to-zero case.
        const T length = Length();
        if (length == T(0))
        {
            x = y = z = T(0);
            return length;
        }
        x /= length;
        y /= length;
        z /= length;
        return length;
    }
    Vector3 GetNormalized() const
    {
        Vector3 copy = *this;
        copy.Normalize();
        return copy;
    }

    constexpr Vector2<T> XY() const { return {x, y}; }
    // The ground-plane part (x, z) of a position.
    constexpr Vector2<T> XZ() const { return {x, z}; }

    constexpr Vector3& operator+=(const Vector3& aOther)
    {
        x += aOther.x;
        y += aOther.y;
        z += aOther.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& aOther)
    {
        x -= aOther.x;
        y -= aOther.y;
        z -= aOther.z;
        return *this;
    }
    constexpr Vector3& operator*=(T aScalar)
    {
        x *= aScalar;
        y *= aScalar;
        z *= aScalar;
        return *this;
    }
    constexpr Vector3& operator/=(T aScalar)
    {
        x /= aScalar;
        y /= aScalar;
        z /= aScalar;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
};

// Unlike Vector2 and Vector3 it has no in-place Normalize, only GetNormalized with its own zero
// rule.
template <typename T>
class Vector4
{
public:
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr Vector4() = default;
    constexpr Vector4(T aX, T aY, T aZ, T aW) : x(aX), y(aY), z(aZ), w(aW) {}
    // Widens a Vector3 with a given fourth component, e.g. Vector4(position, 1).
    constexpr Vector4(const Vector3<T>& aXYZ, T aW) : x(aXYZ.x), y(aXYZ.y), z(aXYZ.z), w(aW) {}
    template <typename U>
    constexpr explicit Vector4(const Vector4<U>& aOther)
        : x(static_cast<T>(aOther.x)), y(static_cast<T>(aOther.y)), z(static_cast<T>(aOther.z)),
          w(static_cast<T>(aOther.w))
    {
    }

    // Indices above 2 read w.
    constexpr T& operator[](std::size_t aIndex) { return aIndex == 0 ? x : aIndex == 1 ? y : aIndex == 2 ? z : w; }
    constexpr const T& operator[](std::size_t aIndex) const
    {
        return aIndex == 0 ? x : aIndex == 1 ? y : aIndex == 2 ? z : w;
    }

    constexpr T LengthSqr() const { return x * x + y * y + z * z + w * w; }
    T Length() const { return static_cast<T>(std::sqrt(LengthSqr())); }
    constexpr T Dot(const Vector4& aOther) const { return x * aOther.x + y * aOther.y + z * aOther.z + w * aOther.w; }

    // Over all four components. An all-zero vector has no direction; the renderer relies on it
    // coming out as the normalised (1, 1, 1, 1) rather than as zeros.
    Vector4 GetNormalized() const
    {
        // For example, (0,0,0,0) is replaced by (1,1,1,1), whose length is 2, giving
        // (0.5,0.5,0.5,0.5).
        Vector4 source = *this;
        if (source.x == T(0) && source.y == T(0) && source.z == T(0) && source.w == T(0))
            source = Vector4(T(1), T(1), T(1), T(1));
        const T length = source.Length();
        // Still reachable for float: (1e-30, 0, 0, 0) is not all zero, but its squared length
        // underflows to 0 and the zero vector is returned.
        if (length == T(0))
            return Vector4();
        return Vector4(source.x / length, source.y / length, source.z / length, source.w / length);
    }

    // Drops w without dividing by it.
    constexpr Vector3<T> XYZ() const { return {x, y, z}; }

    constexpr Vector4& operator+=(const Vector4& aOther)
    {
        x += aOther.x;
        y += aOther.y;
        z += aOther.z;
        w += aOther.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& aOther)
    {
        x -= aOther.x;
        y -= aOther.y;
        z -= aOther.z;
        w -= aOther.w;
        return *this;
    }
    constexpr Vector4& operator*=(T aScalar)
    {
        x *= aScalar;
        y *= aScalar;
        z *= aScalar;
        w *= aScalar;
        return *this;
    }
    constexpr Vector4& operator/=(T aScalar)
    {
        x /= aScalar;
        y /= aScalar;
        z /= aScalar;
        w /= aScalar;
        return *this;
    }
    constexpr bool operator==(const Vector4&) const = default;
};

// Arithmetic. Vector × vector is component by component; Dot and Cross are named.
#define VIMO_VECTOR_OPERATORS(V)                                                                                       \
    template <typename T>                                                                                              \
    constexpr V<T> operator+(V<T> aLeft, const V<T>& aRight)                                                           \
    {                                                                                                                  \
        return aLeft += aRight;                                                                                        \
    }                                                                                                                  \
    template <typename T>                                                                                              \
    constexpr V<T> operator-(V<T> aLeft, const V<T>& aRight)                                                           \
    {                                                                                                                  \
        return aLeft -= aRight;                                                                                        \
    }                                                                                                                  \
    template <typename T>                                                                                              \
    constexpr V<T> operator*(V<T> aVector, std::type_identity_t<T> aScalar)                                            \
    {                                                                                                                  \
        return aVector *= aScalar;                                                                                     \
    }                                                                                                                  \
    template <typename T>                                                                                              \
    constexpr V<T> operator*(std::type_identity_t<T> aScalar, V<T> aVector)                                            \
    {                                                                                                                  \
        return aVector *= aScalar;                                                                                     \
    }                                                                                                                  \
    template <typename T>                                                                                              \
    constexpr V<T> operator/(V<T> aVector, std::type_identity_t<T> aScalar)                                            \
    {                                                                                                                  \
        return aVector /= aScalar;                                                                                     \
    }

// Operators take the left vector by value, so the copy is modified and returned.
// std::type_identity_t keeps the scalar out of deduction, so T comes from the vector alone.
// Vector3f * 2.0 therefore converts the double to float, and 2 * Vector2f compiles.
VIMO_VECTOR_OPERATORS(Vector2)
VIMO_VECTOR_OPERATORS(Vector3)
VIMO_VECTOR_OPERATORS(Vector4)
#undef VIMO_VECTOR_OPERATORS

template <typename T>
constexpr Vector2<T> operator-(const Vector2<T>& aVector)
{
    // For unsigned vectors, negation wraps modulo 2^n: Vector2ui(1, 0) negates to (UINT_MAX, 0).
    return {-aVector.x, -aVector.y};
}
template <typename T>
constexpr Vector3<T> operator-(const Vector3<T>& aVector)
{
    return {-aVector.x, -aVector.y, -aVector.z};
}
template <typename T>
constexpr Vector4<T> operator-(const Vector4<T>& aVector)
{
    return {-aVector.x, -aVector.y, -aVector.z, -aVector.w};
}

template <typename T>
constexpr Vector2<T> operator*(const Vector2<T>& aLeft, const Vector2<T>& aRight)
{
    // Component by component, not a dot product: (1, 2) * (3, 4) gives (3, 8).
    return {aLeft.x * aRight.x, aLeft.y * aRight.y};
}
template <typename T>
constexpr Vector3<T> operator*(const Vector3<T>& aLeft, const Vector3<T>& aRight)
{
    return {aLeft.x * aRight.x, aLeft.y * aRight.y, aLeft.z * aRight.z};
}
template <typename T>
constexpr Vector4<T> operator*(const Vector4<T>& aLeft, const Vector4<T>& aRight)
{
    return {aLeft.x * aRight.x, aLeft.y * aRight.y, aLeft.z * aRight.z, aLeft.w * aRight.w};
}

// Works for any type with a Dot member, Vector2 to Vector4 alike.
template <typename V>
constexpr auto Dot(const V& aLeft, const V& aRight)
{
    return aLeft.Dot(aRight);
}
template <typename T>
constexpr Vector3<T> Cross(const Vector3<T>& aLeft, const Vector3<T>& aRight)
{
    // Only Vector3 has a vector cross product; the Vector2 member returns a scalar and is not
    // wrapped here.
    return aLeft.Cross(aRight);
}
// Not constexpr because Length uses std::sqrt; for integer vectors the result is truncated as in
// Length.
template <typename V>
auto Distance(const V& aFrom, const V& aTo)
{
    return (aTo - aFrom).Length();
}
// Cheaper than Distance for comparisons, since no square root is taken, and distances order the
// same way.
template <typename V>
constexpr auto DistanceSqr(const V& aFrom, const V& aTo)
{
    return (aTo - aFrom).LengthSqr();
}

// aFrom + (aTo − aFrom)·aT, not clamped.
template <typename T>
constexpr Vector2<T> Lerp(const Vector2<T>& aFrom, const Vector2<T>& aTo, std::type_identity_t<T> aT)
{
    // aT 0 gives aFrom and 1 gives aTo; values outside [0, 1] extrapolate, so from (0, 0) to (2,
    // 4) with 1.5 gives (3, 6).
    return aFrom + (aTo - aFrom) * aT;
}
template <typename T>
constexpr Vector3<T> Lerp(const Vector3<T>& aFrom, const Vector3<T>& aTo, std::type_identity_t<T> aT)
{
    return aFrom + (aTo - aFrom) * aT;
}
template <typename T>
constexpr Vector4<T> Lerp(const Vector4<T>& aFrom, const Vector4<T>& aTo, std::type_identity_t<T> aT)
{
    // w is interpolated like the other components, so two vectors with w 1 give w 1 for any finite
    // aT.
    return aFrom + (aTo - aFrom) * aT;
}

using Vector2f = Vector2<float>;
using Vector3f = Vector3<float>;
using Vector4f = Vector4<float>;
using Vector2i = Vector2<int>;
using Vector3i = Vector3<int>;
using Vector4i = Vector4<int>;
using Vector2ui = Vector2<unsigned int>;
using Vector3ui = Vector3<unsigned int>;
using Vector4ui = Vector4<unsigned int>;
} // namespace CommonUtilities
