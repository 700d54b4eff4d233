/*
 * A value-type 4×4 matrix for transforms. It has factories for translation, scale, axis turns,
 * quaternion TRS and look-at frames, a general cofactor inverse and a rigid fast path,
 * decomposition back into translation, rotation and scale, and row-vector transforms.
 * QuaternionFromRows is the shared bridge: Decompose, Quaternion::CreateFromMatrix and
 * Quaternion::CreateLookRotation all pass it three rows. Quaternion::GetRotationMatrix goes the
 * other way through CreateRotation and CreateFromTRS. Those Quaternion members are defined after
 * the class, where Matrix4x4<float> is complete.
 */
#pragma once
// 4×4 matrix, row-major: element (row r, column c) is at index 4r + c. Row vectors multiply from
// the left, (p, 1) × M. In a transform rows 0, 1 and 2 are the right, up and forward axes (each
// scaled) and row 3 is the translation; applying A then B is A × B, so a child's world matrix is
// local × parent.

#include <array>
#include <cmath>
#include <cstddef>

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

namespace CommonUtilities
{
template <typename T>
class Matrix4x4
{
public:
    // The identity is the default member value, so CreateTranslation and CreateScale only write
    // the elements they change.
    std::array<T, 16> myData{T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0),
                             T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1)};

    // The identity.
    constexpr Matrix4x4() = default;
    constexpr explicit Matrix4x4(const std::array<T, 16>& someElements) : myData(someElements) {}
    // Each argument is a whole row, w included; for a transform, row 3 would be (x, y, z, 1).
    constexpr Matrix4x4(const Vector4<T>& aRow0, const Vector4<T>& aRow1, const Vector4<T>& aRow2,
                        const Vector4<T>& aRow3)
    {
        SetRow(0, aRow0);
        SetRow(1, aRow1);
        SetRow(2, aRow2);
        SetRow(3, aRow3);
    }

    // Row and column run from 0 to 3. For example, (3, 0) is element 12, the x translation.
    constexpr T& operator()(std::size_t aRow, std::size_t aColumn) { return myData[aRow * 4 + aColumn]; }
    constexpr const T& operator()(std::size_t aRow, std::size_t aColumn) const { return myData[aRow * 4 + aColumn]; }
    constexpr T& operator[](std::size_t aIndex) { return myData[aIndex]; }
    constexpr const T& operator[](std::size_t aIndex) const { return myData[aIndex]; }
    T* GetData() { return myData.data(); }
    const T* GetData() const { return myData.data(); }

    constexpr Vector4<T> GetRow(std::size_t aRow) const
    {
        return {myData[aRow * 4], myData[aRow * 4 + 1], myData[aRow * 4 + 2], myData[aRow * 4 + 3]};
    }
    constexpr void SetRow(std::size_t aRow, const Vector4<T>& aValue)
    {
        myData[aRow * 4] = aValue.x;
        myData[aRow * 4 + 1] = aValue.y;
        myData[aRow * 4 + 2] = aValue.z;
        myData[aRow * 4 + 3] = aValue.w;
    }
    // These rows carry their scale, so their lengths are not 1 once the matrix is scaled.
    constexpr Vector3<T> GetRight() const { return GetRow(0).XYZ(); }
    constexpr Vector3<T> GetUp() const { return GetRow(1).XYZ(); }
    constexpr Vector3<T> GetForward() const { return GetRow(2).XYZ(); }
    constexpr Vector3<T> GetTranslation() const { return GetRow(3).XYZ(); }
    // Only elements 12 to 14 are written; element 15 and the 3×3 part stay as they were.
    constexpr void SetTranslation(const Vector3<T>& aTranslation)
    {
        myData[12] = aTranslation.x;
        myData[13] = aTranslation.y;
        myData[14] = aTranslation.z;
    }

    static constexpr Matrix4x4 CreateIdentity() { return Matrix4x4(); }
    static constexpr Matrix4x4 CreateTranslation(const Vector3<T>& aTranslation)
    {
        Matrix4x4 result;
        result.SetTranslation(aTranslation);
        return result;
    }
    // Only the diagonal elements 0, 5 and 10 change; the rest stays identity.
    static constexpr Matrix4x4 CreateScale(const Vector3<T>& aScale)
    {
        Matrix4x4 result;
        result.myData[0] = aScale.x;
        result.myData[5] = aScale.y;
        result.myData[10] = aScale.z;
        return result;
    }
    // Right-handed turns by aAngle radians, matching Quaternion::CreateFromAxisAngle.
    static Matrix4x4 CreateRotationAroundX(T aAngle)
    {
        const T c = std::cos(aAngle), s = std::sin(aAngle);
        // At aAngle = π/2, c = 0 and s = 1, so row 1 becomes (0, 0, 1, 0): y is carried to z.
        return Matrix4x4({T(1), T(0), T(0), T(0), T(0), c, s, T(0), T(0), -s, c, T(0), T(0), T(0), T(0), T(1)});
    }
    static Matrix4x4 CreateRotationAroundY(T aAngle)
    {
        const T c = std::cos(aAngle), s = std::sin(aAngle);
        // At π/2, row 0 becomes (0, 0, −1, 0): x is carried to −z, and row 2 carries z to x.
        return Matrix4x4({c, T(0), -s, T(0), T(0), T(1), T(0), T(0), s, T(0), c, T(0), T(0), T(0), T(0), T(1)});
    }
    static Matrix4x4 CreateRotationAroundZ(T aAngle)
    {
        const T c = std::cos(aAngle), s = std::sin(aAngle);
        // At π/2, row 0 is (0, 1, 0, 0): x is carried to y.
        return Matrix4x4({c, s, T(0), T(0), -s, c, T(0), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1)});
    }
    // Row i is axis i rotated by aRotation.
    static constexpr Matrix4x4 CreateRotation(const Quaternion& aRotation)
    {
        // With zero position and unit scale, CreateFromTRS leaves only the rotation rows and the
        // identity translation row.
        return CreateFromTRS(Vector3<T>(), aRotation, Vector3<T>(T(1), T(1), T(1)));
    }
    // Scale first, then rotation, then translation: (v, 1) × M = q·(s∘v)·q⁻¹ + p.
    static constexpr Matrix4x4 CreateFromTRS(const Vector3<T>& aPosition, const Quaternion& aRotation,
                                             const Vector3<T>& aScale)
    {
        // The terms assume a unit quaternion; the input is used as given. For w = 1 and x = y = z
        // = 0, the three rows are the unit axes.
        const T w = aRotation.w, x = aRotation.x, y = aRotation.y, z = aRotation.z;
        Matrix4x4 result;
        // Multiplying the whole row by one scale component scales that local axis before the
        // rotation is applied.
        result.SetRow(0,
                      Vector4<T>(T(1) - T(2) * (y * y + z * z), T(2) * (x * y + w * z), T(2) * (x * z - w * y), T(0)) *
                          aScale.x);
        result.SetRow(1,
                      Vector4<T>(T(2) * (x * y - w * z), T(1) - T(2) * (x * x + z * z), T(2) * (y * z + w * x), T(0)) *
                          aScale.y);
        result.SetRow(2,
                      Vector4<T>(T(2) * (x * z + w * y), T(2) * (y * z - w * x), T(1) - T(2) * (x * x + y * y), T(0)) *
                          aScale.z);
        result.SetRow(3, Vector4<T>(aPosition, T(1)));
        return result;
    }

    // A world matrix at aPosition facing aTarget (rows: right, up, forward, position). When the view
    // runs along aUp the right axis falls back to world x, so a camera looking straight down still
    // gets a whole frame rather than a zero right axis.
    static Matrix4x4 CreateLookAt(const Vector3<T>& aPosition, const Vector3<T>& aTarget,
                                  const Vector3<T>& aUp = Vector3<T>(T(0), T(1), T(0)))
    {
        // Forward points from the position toward the target and becomes row 2.
        const Vector3<T> forward = (aTarget - aPosition).GetNormalized();
        Vector3<T> right = aUp.Cross(forward);
        // Looking straight down, forward is (0, −1, 0) and aUp is (0, 1, 0), so the cross product
        // is zero and right becomes (1, 0, 0). Then up = forward × right = (0, 0, 1).
        if (right.LengthSqr() <= T(1e-12))
            right = Vector3<T>(T(1), T(0), T(0));
        right.Normalize();
        // Up is rebuilt from forward, not taken from aUp, so it is perpendicular to forward even
        // when aUp was not.
        const Vector3<T> up = forward.Cross(right);
        Matrix4x4 result;
        result.SetRow(0, Vector4<T>(right, T(0)));
        result.SetRow(1, Vector4<T>(up, T(0)));
        result.SetRow(2, Vector4<T>(forward, T(0)));
        result.SetRow(3, Vector4<T>(aPosition, T(1)));
        return result;
    }

    // Copies the matrix and mirrors it about the diagonal.
    static constexpr Matrix4x4 Transpose(const Matrix4x4& aMatrix)
    {
        Matrix4x4 result = aMatrix;
        // Only pairs above the diagonal are swapped, each once; looping over every pair would swap
        // each one back.
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t c = r + 1; c < 4; ++c)
            {
                const T temp = result(r, c);
                result(r, c) = result(c, r);
                result(c, r) = temp;
            }
        return result;
    }
    constexpr Matrix4x4 GetTransposed() const { return Transpose(*this); }

    constexpr T GetDeterminant() const
    {
        // For the identity, c0 = 1 and c1 = c2 = 0, so only m[0]·m[5]·c0 survives, giving 1.
        const T* m = myData.data();
        // 2×2 sub-determinants of rows 2 and 3, then the expansion along row 0.
        const T c0 = m[10] * m[15] - m[11] * m[14];
        const T c1 = m[9] * m[15] - m[11] * m[13];
        const T c2 = m[9] * m[14] - m[10] * m[13];
        const T c3 = m[8] * m[15] - m[11] * m[12];
        const T c4 = m[8] * m[14] - m[10] * m[12];
        const T c5 = m[8] * m[13] - m[9] * m[12];
        return m[0] * (m[5] * c0 - m[6] * c1 + m[7] * c2) - m[1] * (m[4] * c0 - m[6] * c3 + m[7] * c4) +
               m[2] * (m[4] * c1 - m[5] * c3 + m[7] * c5) - m[3] * (m[4] * c2 - m[5] * c4 + m[6] * c5);
    }

    // General inverse: the adjugate over the determinant. A singular matrix is not detected and
    // gives non-finite elements; callers that may hold one check the determinant themselves.
    constexpr Matrix4x4 GetInverse() const
    {
        const T* m = myData.data();
        // Sub-determinants of rows 0-1 (s) and rows 2-3 (c).
        const T s0 = m[0] * m[5] - m[1] * m[4];
        const T s1 = m[0] * m[6] - m[2] * m[4];
        const T s2 = m[0] * m[7] - m[3] * m[4];
        const T s3 = m[1] * m[6] - m[2] * m[5];
        const T s4 = m[1] * m[7] - m[3] * m[5];
        const T s5 = m[2] * m[7] - m[3] * m[6];
        // These c names run in the opposite order to GetDeterminant's: c5 here is the minor
        // GetDeterminant calls c0.
        const T c5 = m[10] * m[15] - m[11] * m[14];
        const T c4 = m[9] * m[15] - m[11] * m[13];
        const T c3 = m[9] * m[14] - m[10] * m[13];
        const T c2 = m[8] * m[15] - m[11] * m[12];
        const T c1 = m[8] * m[14] - m[10] * m[12];
        const T c0 = m[8] * m[13] - m[9] * m[12];

        // Cofactors of row 0; the determinant is their expansion along row 0.
        const T a00 = m[5] * c5 - m[6] * c4 + m[7] * c3;
        const T a01 = -(m[4] * c5 - m[6] * c2 + m[7] * c1);
        const T a02 = m[4] * c4 - m[5] * c2 + m[7] * c0;
        const T a03 = -(m[4] * c3 - m[5] * c1 + m[6] * c0);
        const T determinant = m[0] * a00 + m[1] * a01 + m[2] * a02 + m[3] * a03;
        const T inverse = T(1) / determinant;

        // The result is the transposed cofactor matrix times 1/det. That is why the row-0
        // cofactors a00 to a03 fill column 0 (r[0], r[4], r[8], r[12]), while the other entries
        // are built from the s and c minors.
        Matrix4x4 result;
        T* r = result.myData.data();
        r[0] = a00 * inverse;
        r[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * inverse;
        r[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * inverse;
        r[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * inverse;
        r[4] = a01 * inverse;
        r[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * inverse;
        r[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * inverse;
        r[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * inverse;
        r[8] = a02 * inverse;
        r[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * inverse;
        r[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * inverse;
        r[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * inverse;
        r[12] = a03 * inverse;
        r[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * inverse;
        r[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * inverse;
        r[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * inverse;
        return result;
    }

    // Inverse of a matrix made only of a rotation and a translation (no scale); not checked.
    constexpr Matrix4x4 GetFastInverse() const
    {
        // Starting from the identity keeps column 3 at (0, 0, 0, 1).
        Matrix4x4 result;
        // The transpose of the 3×3 part is its inverse only when those rows are orthonormal, hence
        // the no-scale precondition.
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c)
                result(r, c) = (*this)(c, r);
        const Vector3<T> t = GetTranslation();
        for (std::size_t c = 0; c < 3; ++c)
            result(3, c) = -(t.x * result(0, c) + t.y * result(1, c) + t.z * result(2, c));
        return result;
    }

    // Splits a transform into translation, rotation and scale. A mirrored matrix (negative
    // determinant) keeps its mirroring in the x scale. A zero scale gives non-finite results.
    static void Decompose(const Matrix4x4& aMatrix, Vector3<T>& outTranslation, Quaternion& outRotation,
                          Vector3<T>& outScale)
    {
        outTranslation = aMatrix.GetTranslation();
        // Each axis row's length is that axis's scale, since CreateFromTRS multiplied whole rows
        // by it.
        T sx = aMatrix.GetRight().Length();
        const T sy = aMatrix.GetUp().Length();
        const T sz = aMatrix.GetForward().Length();
        // Negating sx also flips r0 below, so the three rows form a proper rotation again. For
        // example, CreateScale((−2, 3, 4)) has determinant −24, giving sx = −2, r0 = (1, 0, 0) and
        // the identity rotation.
        if (aMatrix.GetDeterminant() < T(0))
            sx = -sx;
        outScale = {sx, sy, sz};

        const Vector3<T> r0 = aMatrix.GetRight() / sx;
        const Vector3<T> r1 = aMatrix.GetUp() / sy;
        const Vector3<T> r2 = aMatrix.GetForward() / sz;
        outRotation = QuaternionFromRows(r0, r1, r2);
    }
    void Decompose(Vector3<T>& outTranslation, Quaternion& outRotation, Vector3<T>& outScale) const
    {
        Decompose(*this, outTranslation, outRotation, outScale);
    }

    // Unit quaternion of a pure rotation given by its rows (row i = image of axis i), by the trace
    // method. Ties go to the later branch.
    static Quaternion QuaternionFromRows(const Vector3<T>& aRow0, const Vector3<T>& aRow1, const Vector3<T>& aRow2)
    {
        // rij is row i, column j of the rotation.
        const T r00 = aRow0.x, r01 = aRow0.y, r02 = aRow0.z;
        const T r10 = aRow1.x, r11 = aRow1.y, r12 = aRow1.z;
        const T r20 = aRow2.x, r21 = aRow2.y, r22 = aRow2.z;
        const T trace = r00 + r11 + r22;
        Quaternion q;
        // For the identity, the trace is 3, so s = 2, w = 1 and x = y = z = 0.
        if (trace > T(0))
        {
            const T s = std::sqrt(trace + T(1));
            q = Quaternion(s / T(2), (r12 - r21) / (T(2) * s), (r20 - r02) / (T(2) * s), (r01 - r10) / (T(2) * s));
        }
        else if (r00 > r11 && r00 > r22)
        {
            const T s = T(2) * std::sqrt(T(1) + r00 - r11 - r22);
            q = Quaternion((r12 - r21) / s, s / T(4), (r10 + r01) / s, (r20 + r02) / s);
        }
        else if (r11 > r22)
        {
            const T s = T(2) * std::sqrt(T(1) + r11 - r00 - r22);
            q = Quaternion((r20 - r02) / s, (r10 + r01) / s, s / T(4), (r21 + r12) / s);
        }
        else
        {
            const T s = T(2) * std::sqrt(T(1) + r22 - r00 - r11);
            q = Quaternion((r01 - r10) / s, (r20 + r02) / s, (r21 + r12) / s, s / T(4));
        }
        // Divided by its length as it stands: NaN stays NaN, as for a zero-scale input.
        const T length = q.Length();
        return Quaternion(q.w / length, q.x / length, q.y / length, q.z / length);
    }

    // (p, 1) × M and (d, 0) × M.
    constexpr Vector3<T> TransformPoint(const Vector3<T>& aPoint) const
    {
        // Row 3 is added, so the translation applies to points.
        return {aPoint.x * myData[0] + aPoint.y * myData[4] + aPoint.z * myData[8] + myData[12],
                aPoint.x * myData[1] + aPoint.y * myData[5] + aPoint.z * myData[9] + myData[13],
                aPoint.x * myData[2] + aPoint.y * myData[6] + aPoint.z * myData[10] + myData[14]};
    }
    constexpr Vector3<T> TransformDirection(const Vector3<T>& aDirection) const
    {
        // Row 3 is left out, so directions are rotated and scaled but not moved.
        return {aDirection.x * myData[0] + aDirection.y * myData[4] + aDirection.z * myData[8],
                aDirection.x * myData[1] + aDirection.y * myData[5] + aDirection.z * myData[9],
                aDirection.x * myData[2] + aDirection.y * myData[6] + aDirection.z * myData[10]};
    }

    // The result applies this matrix first, then aOther, following the row-vector order.
    constexpr Matrix4x4& operator*=(const Matrix4x4& aOther) { return *this = *this * aOther; }
    constexpr Matrix4x4& operator+=(const Matrix4x4& aOther)
    {
        for (std::size_t i = 0; i < 16; ++i)
            myData[i] += aOther.myData[i];
        return *this;
    }
    constexpr Matrix4x4& operator-=(const Matrix4x4& aOther)
    {
        for (std::size_t i = 0; i < 16; ++i)
            myData[i] -= aOther.myData[i];
        return *this;
    }
    constexpr Matrix4x4& operator*=(T aScalar)
    {
        for (T& element : myData)
            element *= aScalar;
        return *this;
    }
    // Compares all 16 elements with exact floating-point equality.
    constexpr bool operator==(const Matrix4x4&) const = default;

    friend constexpr Matrix4x4 operator*(const Matrix4x4& aLeft, const Matrix4x4& aRight)
    {
        // Each element of the result is row r of aLeft dotted with column c of aRight.
        Matrix4x4 result;
        for (std::size_t r = 0; r < 4; ++r)
        {
            const T a0 = aLeft.myData[r * 4], a1 = aLeft.myData[r * 4 + 1];
            const T a2 = aLeft.myData[r * 4 + 2], a3 = aLeft.myData[r * 4 + 3];
            for (std::size_t c = 0; c < 4; ++c)
                result.myData[r * 4 + c] = a0 * aRight.myData[c] + a1 * aRight.myData[4 + c] +
                                           a2 * aRight.myData[8 + c] + a3 * aRight.myData[12 + c];
        }
        return result;
    }
    // The left side is taken by value, so the compound operator works on a copy.
    friend constexpr Matrix4x4 operator+(Matrix4x4 aLeft, const Matrix4x4& aRight) { return aLeft += aRight; }
    friend constexpr Matrix4x4 operator-(Matrix4x4 aLeft, const Matrix4x4& aRight) { return aLeft -= aRight; }
    friend constexpr Matrix4x4 operator*(Matrix4x4 aMatrix, T aScalar) { return aMatrix *= aScalar; }
};

// Row vector times matrix: result j = v.x·M(0, j) + v.y·M(1, j) + v.z·M(2, j) + v.w·M(3, j).
template <typename T>
constexpr Vector4<T> operator*(const Vector4<T>& aVector, const Matrix4x4<T>& aMatrix)
{
    // With w = 1 this gives the same xyz as TransformPoint, and with w = 0 the same as
    // TransformDirection.
    const T* m = aMatrix.myData.data();
    return {aVector.x * m[0] + aVector.y * m[4] + aVector.z * m[8] + aVector.w * m[12],
            aVector.x * m[1] + aVector.y * m[5] + aVector.z * m[9] + aVector.w * m[13],
            aVector.x * m[2] + aVector.y * m[6] + aVector.z * m[10] + aVector.w * m[14],
            aVector.x * m[3] + aVector.y * m[7] + aVector.z * m[11] + aVector.w * m[15]};
}
template <typename T>
constexpr Vector4<T>& operator*=(Vector4<T>& aVector, const Matrix4x4<T>& aMatrix)
{
    return aVector = aVector * aMatrix;
}

using Matrix4x4f = Matrix4x4<float>;
} // namespace CommonUtilities

// Normalising the rows strips the scale before they reach QuaternionFromRows; the translation is
// ignored.
inline Quaternion Quaternion::CreateFromMatrix(const CommonUtilities::Matrix4x4<float>& aMatrix)
{
    using M = CommonUtilities::Matrix4x4<float>;
    return M::QuaternionFromRows(aMatrix.GetRight().GetNormalized(), aMatrix.GetUp().GetNormalized(),
                                 aMatrix.GetForward().GetNormalized());
}

inline Quaternion Quaternion::CreateLookRotation(const CommonUtilities::Vector3<float>& aForward,
                                                 const CommonUtilities::Vector3<float>& aUp)
{
    const CommonUtilities::Vector3<float> forward = aForward.GetNormalized();
    // A forward of zero length yields the identity quaternion rather than a frame.
    if (forward.LengthSqr() == 0.0f)
        return Quaternion();
    // Right is aUp × forward, the same order as CreateLookAt, so both build the same frame.
    CommonUtilities::Vector3<float> right = aUp.GetNormalized().Cross(forward).GetNormalized();
    // Right collapses when aUp runs along forward; world x stands in, as in CreateLookAt.
    if (right.LengthSqr() < 0.0001f)
        right = {1.0f, 0.0f, 0.0f};
    const CommonUtilities::Vector3<float> up = forward.Cross(right).GetNormalized();
    // The third row is right × up, which equals forward when right is perpendicular to forward.
    return CommonUtilities::Matrix4x4<float>::QuaternionFromRows(right, up, right.Cross(up));
}

inline CommonUtilities::Matrix4x4<float> Quaternion::GetRotationMatrix() const
{
    // Goes through CreateFromTRS with zero translation and unit scale, so only the rotation rows
    // differ from the identity.
    return CommonUtilities::Matrix4x4<float>::CreateRotation(*this);
}
