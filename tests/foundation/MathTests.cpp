/*
 * Tests the vector, 4x4 matrix and quaternion math against hand-worked values and against each
 * other. Matrices use the row-vector convention: a point multiplies from the left, translation
 * lives in row 3, and in a product the left matrix applies first. Quaternions store w first and
 * apply the right factor of a product first, so the matrix of a product is the product of the
 * matrices in reverse. Randomised checks use fixed seeds so failures repeat. Tolerances are
 * widened where float error builds up through inverses and decompositions.
 */
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "foundation/MathUtils.h"
#include "foundation/Matrix4x4.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector2;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using Matrix = Matrix4x4<float>;
using V3 = Vector3<float>;

namespace
{
// Default tolerance for results of a single step; tests that chain inverses, rotations or
// decompositions pass looser values.
constexpr float kEps = 1e-5f;

void ExpectNear(const V3& aActual, const V3& aExpected, float aTolerance = kEps)
{
    EXPECT_NEAR(aActual.x, aExpected.x, aTolerance);
    EXPECT_NEAR(aActual.y, aExpected.y, aTolerance);
    EXPECT_NEAR(aActual.z, aExpected.z, aTolerance);
}

// Compares component by component, so q and -q count as different; ExpectSameRotation is for when
// only the rotation matters.
void ExpectNear(const Quaternion& aActual, const Quaternion& aExpected, float aTolerance = kEps)
{
    EXPECT_NEAR(aActual.w, aExpected.w, aTolerance);
    EXPECT_NEAR(aActual.x, aExpected.x, aTolerance);
    EXPECT_NEAR(aActual.y, aExpected.y, aTolerance);
    EXPECT_NEAR(aActual.z, aExpected.z, aTolerance);
}

// q and −q are the same rotation.
void ExpectSameRotation(const Quaternion& aActual, const Quaternion& aExpected, float aTolerance = 1e-4f)
{
    // A negative dot puts the two on opposite hemispheres, so the expected value is negated first.
    // For example, actual (-1,0,0,0) against the identity has dot -1 and is compared with
    // (-1,0,0,0).
    const Quaternion expected = aActual.Dot(aExpected) < 0.0f ? -aExpected : aExpected;
    ExpectNear(aActual, expected, aTolerance);
}

void ExpectNear(const Matrix& aActual, const Matrix& aExpected, float aTolerance = kEps)
{
    // Indexes the 16 floats flat, so element i is row i / 4 and column i % 4.
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(aActual[i], aExpected[i], aTolerance) << "element " << i;
}

Quaternion RandomRotation(std::mt19937& aRandom)
{
    // Each Euler angle is drawn from about -3.1 to 3.1 radians, so the rotations cover near-full
    // turns about every axis.
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    return Quaternion::CreateFromEuler({angle(aRandom), angle(aRandom), angle(aRandom)});
}
} // namespace

TEST(MathVector, LayoutIsJustTheComponents)
{
    // These sizes show the types hold only their components, with no padding or extra members, so
    // arrays of them are packed floats.
    static_assert(sizeof(Vector2<float>) == 8 && sizeof(Vector3<float>) == 12 && sizeof(Vector4<float>) == 16);
    static_assert(sizeof(Vector3<int>) == 12 && sizeof(Vector3<unsigned int>) == 12);
    static_assert(sizeof(Matrix) == 64 && sizeof(Quaternion) == 16);
    static_assert(std::is_trivially_copyable_v<V3> && std::is_trivially_copyable_v<Matrix> &&
                  std::is_trivially_copyable_v<Quaternion>);
    static_assert(std::is_standard_layout_v<V3> && std::is_standard_layout_v<Quaternion>);

    const Vector4<float> v;
    EXPECT_EQ(v, Vector4<float>(0, 0, 0, 0));
    const Quaternion q;
    // A default Quaternion is the identity: w = 1 and x, y, z = 0.
    EXPECT_EQ(q, Quaternion(1, 0, 0, 0));
    // Scalar first in memory.
    const Quaternion stored(1.0f, 2.0f, 3.0f, 4.0f);
    // Reading through a float pointer shows the first constructor argument, w, stored first and
    // the last, z, stored fourth.
    EXPECT_EQ(reinterpret_cast<const float*>(&stored)[0], 1.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(&stored)[3], 4.0f);
}

TEST(MathVector, ArithmeticDotCrossLerp)
{
    const V3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, V3(5, -3, 9));
    EXPECT_EQ(a - b, V3(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, V3(2, 4, 6));
    EXPECT_EQ(2.0f * a, V3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, V3(2, -2.5f, 3));
    EXPECT_EQ(-a, V3(-1, -2, -3));
    // operator* between two vectors is component-wise, neither dot nor cross: (1*4, 2*-5, 3*6).
    EXPECT_EQ(a * b, V3(4, -10, 18));
    EXPECT_FLOAT_EQ(a.Dot(b), 12.0f);
    EXPECT_EQ(V3(1, 0, 0).Cross(V3(0, 1, 0)), V3(0, 0, 1));
    // (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4) = (27, 6, -13).
    EXPECT_EQ(CommonUtilities::Cross(a, b), V3(27, 6, -13));
    EXPECT_EQ(CommonUtilities::Lerp(a, b, 0.5f), V3(2.5f, -1.5f, 4.5f));
    EXPECT_FLOAT_EQ(CommonUtilities::Distance(V3(1, 1, 1), V3(1, 4, 5)), 5.0f);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[2], 3.0f);

    // Integer and unsigned vectors get the same operators, and LengthSqr stays integral: 9 + 16 =
    // 25.
    const Vector2<int> i(3, -4);
    EXPECT_EQ(i * 2, Vector2<int>(6, -8));
    EXPECT_EQ(i.LengthSqr(), 25);
    const Vector3<unsigned int> u(1u, 2u, 3u);
    EXPECT_EQ(u + u, Vector3<unsigned int>(2u, 4u, 6u));
}

TEST(MathVector, NormalizeReturnsTheLengthItMeasured)
{
    Vector2<float> v2(3.0f, 4.0f);
    // Normalize scales in place and returns the length before scaling: |(3,4)| = 5, giving (0.6,
    // 0.8).
    EXPECT_FLOAT_EQ(v2.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v2.x, 0.6f);
    EXPECT_FLOAT_EQ(v2.y, 0.8f);

    Vector2<float> zero2;
    // A zero vector reports length 0 and stays zero instead of becoming NaN.
    EXPECT_EQ(zero2.Normalize(), 0.0f);
    EXPECT_EQ(zero2, Vector2<float>(0, 0));

    V3 zero3;
    EXPECT_EQ(zero3.Normalize(), 0.0f);
    EXPECT_EQ(zero3, V3(0, 0, 0));

    const V3 v3(0.0f, -3.0f, 4.0f);
    const V3 unit = v3.GetNormalized();
    EXPECT_EQ(v3, V3(0, -3, 4)); // the original is untouched
    ExpectNear(unit, {0.0f, -0.6f, 0.8f});

    // One NaN component reaches the others through the length, so y turns NaN as well.
    V3 nan(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f);
    nan.Normalize();
    EXPECT_TRUE(std::isnan(nan.y));
}

TEST(MathVector, Vector4NormalizesOverAllFourComponents)
{
    const Vector4<float> v(1, 1, 1, 1);
    const Vector4<float> n = v.GetNormalized();
    // (1,1,1,1) has length 2, so each component becomes 0.5.
    EXPECT_FLOAT_EQ(n.x, 0.5f);
    EXPECT_FLOAT_EQ(n.w, 0.5f);
    // All zeros normalise as (1, 1, 1, 1) would.
    EXPECT_EQ(Vector4<float>().GetNormalized(), n);
}

TEST(MathMatrix, RowVectorTimesTranslation)
{
    Matrix m;
    // Row 3 holds the translation. With identity elsewhere, a point with w = 1 picks it up and a
    // direction with w = 0 does not.
    m.SetRow(3, {10, 20, 30, 1});
    EXPECT_EQ(Vector4<float>(1, 2, 3, 1) * m, Vector4<float>(11, 22, 33, 1));
    // A direction ignores the translation.
    EXPECT_EQ(Vector4<float>(1, 2, 3, 0) * m, Vector4<float>(1, 2, 3, 0));
    EXPECT_EQ(m.TransformPoint({1, 2, 3}), V3(11, 22, 33));
    EXPECT_EQ(m.TransformDirection({1, 2, 3}), V3(1, 2, 3));
    // (3,1) is flat element 3 * 4 + 1 = 13, so storage is row-major.
    EXPECT_EQ(m(3, 1), 20.0f);
    EXPECT_EQ(m[13], 20.0f);
}

TEST(MathMatrix, ProductAppliesTheLeftMatrixFirst)
{
    const Matrix scale = Matrix::CreateScale({2, 2, 2});
    const Matrix move = Matrix::CreateTranslation({10, 0, 0});
    const Vector4<float> p(1, 0, 0, 1);
    // Scale then move: (1,0,0) → (2,0,0) → (12,0,0); the other order gives (22,0,0).
    EXPECT_EQ(p * (scale * move), Vector4<float>(12, 0, 0, 1));
    EXPECT_EQ(p * (move * scale), Vector4<float>(22, 0, 0, 1));

    // Against a plain triple loop on arbitrary values.
    Matrix a, b;
    for (std::size_t i = 0; i < 16; ++i)
    {
        // a runs from -3.5 to 11.5 and b takes scattered halves from 0 to 5, so a product that
        // summed over a wrong index would differ.
        a[i] = static_cast<float>(i) - 3.5f;
        b[i] = static_cast<float>((i * 7) % 11) * 0.5f;
    }
    const Matrix c = a * b;
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t col = 0; col < 4; ++col)
        {
            float sum = 0.0f;
            for (std::size_t k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, col);
            EXPECT_FLOAT_EQ(c(r, col), sum);
        }
    // A default Matrix is the identity from either side.
    EXPECT_EQ(a * Matrix(), a);
    EXPECT_EQ(Matrix() * a, a);
}

TEST(MathMatrix, TransposeMirrorsAboutTheDiagonal)
{
    Matrix a;
    for (std::size_t i = 0; i < 16; ++i)
        a[i] = static_cast<float>(i);
    // The static Transpose and the member GetTransposed must agree, and transposing twice gives
    // back the original.
    const Matrix t = Matrix::Transpose(a);
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(t(r, c), a(c, r));
    EXPECT_EQ(a.GetTransposed(), t);
    EXPECT_EQ(Matrix::Transpose(t), a);
}

TEST(MathMatrix, RotationBuildersAgreeWithQuaternions)
{
    const float angle = 0.7f;
    // Each single-axis builder is compared with the quaternion of the same axis and angle, so both
    // paths keep one sign convention.
    ExpectNear(Matrix::CreateRotationAroundX(angle), Matrix::CreateRotation(QuaternionFromAxisAngle({1, 0, 0}, angle)));
    ExpectNear(Matrix::CreateRotationAroundY(angle), Matrix::CreateRotation(QuaternionFromAxisAngle({0, 1, 0}, angle)));
    ExpectNear(Matrix::CreateRotationAroundZ(angle), Matrix::CreateRotation(QuaternionFromAxisAngle({0, 0, 1}, angle)));
    // Right-handed: a quarter turn about y takes +z to +x, about z takes +x to +y.
    const float quarter = CommonUtilities::Pi / 2.0f;
    ExpectNear(Matrix::CreateRotationAroundY(quarter).TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(Matrix::CreateRotationAroundZ(quarter).TransformDirection({1, 0, 0}), {0, 1, 0});
}

TEST(MathMatrix, InverseOfATranslationMovesBack)
{
    // Moving by +10 in x is undone by moving -10.
    const Matrix inverse = Matrix::CreateTranslation({10, 0, 0}).GetInverse();
    ExpectNear(inverse, Matrix::CreateTranslation({-10, 0, 0}));
}

TEST(MathMatrix, InverseOfGeneralMatricesGivesTheIdentity)
{
    // Not affine either: the last column is filled as well.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    int checked = 0;
    for (int round = 0; round < 200; ++round)
    {
        Matrix m;
        for (float& element : m.myData)
            element = value(random);
        // Draws with |det| below 1 are skipped as too near singular for a 1e-3 check; the count
        // afterwards requires more than 100 of the 200 draws to have been checked.
        if (std::fabs(m.GetDeterminant()) < 1.0f)
            continue;
        ++checked;
        ExpectNear(m * m.GetInverse(), Matrix(), 1e-3f);
        ExpectNear(m.GetInverse() * m, Matrix(), 1e-3f);
    }
    EXPECT_GT(checked, 100);
}

TEST(MathMatrix, InverseOfASingularMatrixIsNotFinite)
{
    Matrix singular;
    // Zeroing row 1 of the identity makes the determinant exactly 0. The test then asks only that
    // some element of the inverse be infinite or NaN, not which one.
    singular.SetRow(1, {0, 0, 0, 0});
    EXPECT_EQ(singular.GetDeterminant(), 0.0f);
    const Matrix inverse = singular.GetInverse();
    bool anyNonFinite = false;
    for (float element : inverse.myData)
        anyNonFinite = anyNonFinite || !std::isfinite(element);
    EXPECT_TRUE(anyNonFinite);
}

TEST(MathMatrix, DeterminantOfScaleAndMirror)
{
    // A scale matrix's determinant is the product of its factors, 2*3*4 = 24; one negative factor
    // mirrors and flips the sign.
    EXPECT_FLOAT_EQ(Matrix::CreateScale({2, 3, 4}).GetDeterminant(), 24.0f);
    EXPECT_FLOAT_EQ(Matrix::CreateScale({-2, 3, 4}).GetDeterminant(), -24.0f);
}

TEST(MathMatrix, FastInverseMatchesTheGeneralOneForRigidTransforms)
{
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round)
    {
        // Unit scale keeps the transform rigid, the case under test; GetFastInverse must match the
        // general inverse within 1e-4.
        const Matrix rigid = Matrix::CreateFromTRS({5, -7, 120}, RandomRotation(random), {1, 1, 1});
        ExpectNear(rigid.GetFastInverse(), rigid.GetInverse(), 1e-4f);
    }
}

TEST(MathMatrix, FromTRSPlacesScaledAxesAndTranslationInRows)
{
    const Quaternion q = QuaternionFromAxisAngle({0, 1, 0}, CommonUtilities::Pi / 2.0f);
    const Matrix m = Matrix::CreateFromTRS({1, 2, 3}, q, {2, 3, 4});
    // Rows 0 to 2 are the rotated axes times their scales. A quarter turn about y takes x to -z,
    // giving right (0,0,-2), and takes z to x, giving forward (4,0,0).
    ExpectNear(m.GetRight(), V3(0, 0, -2)); // x turned about y
    ExpectNear(m.GetUp(), V3(0, 3, 0));
    ExpectNear(m.GetForward(), V3(4, 0, 0));
    EXPECT_EQ(m.GetTranslation(), V3(1, 2, 3));
    EXPECT_EQ(m.GetRow(3).w, 1.0f);
    // The fourth column of the first three rows stays zero, as an affine row-vector matrix needs.
    for (std::size_t r = 0; r < 3; ++r)
        EXPECT_EQ(m(r, 3), 0.0f);

    // (v, 1) × M = q·(s∘v)·q⁻¹ + p
    const V3 v(0.3f, -1.2f, 2.5f);
    ExpectNear(m.TransformPoint(v), q.RotateVector(v * V3(2, 3, 4)) + V3(1, 2, 3), 1e-4f);
}

TEST(MathMatrix, DecomposeGivesBackTranslationRotationAndScale)
{
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round)
    {
        const Quaternion q = RandomRotation(random);
        const Matrix m = Matrix::CreateFromTRS({1, 2, 3}, q, {2, 3, 4});
        V3 translation, scale;
        // rotation starts as all zeros, so a Decompose that never wrote it could not pass as the
        // identity.
        Quaternion rotation(0, 0, 0, 0);
        Matrix::Decompose(m, translation, rotation, scale);
        ExpectNear(translation, {1, 2, 3});
        ExpectNear(scale, {2, 3, 4}, 1e-4f);
        ExpectSameRotation(rotation, q);
        // The rotation handed back must be unit length, not scaled by the scale that was removed.
        EXPECT_NEAR(rotation.Length(), 1.0f, 1e-5f);
    }
}

TEST(MathMatrix, DecomposeCoversEveryTraceBranch)
{
    // Half turns about x, y and z have trace −1 and pick the x, y and z branches in turn.
    const float half = CommonUtilities::Pi;
    // The fourth axis, between x and y, is also a half turn with trace -1, but with equal x and y
    // diagonal entries (0, 0, -1), so it tests the branch choice on a tie.
    for (const V3& axis : {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 1, 0).GetNormalized()})
    {
        const Quaternion q = QuaternionFromAxisAngle(axis, half);
        V3 t, s;
        Quaternion r;
        // This uses the member form of Decompose, the other tests the static one; both fill
        // translation, rotation and scale.
        Matrix::CreateRotation(q).Decompose(t, r, s);
        ExpectSameRotation(r, q);
        ExpectNear(s, {1, 1, 1});
    }
}

TEST(MathMatrix, DecomposeKeepsMirroringInTheXScale)
{
    const Quaternion q = Quaternion::CreateFromEuler({0.4f, -1.0f, 2.0f});
    Matrix m = Matrix::CreateFromTRS({4, 5, 6}, q, {2, 3, 4});
    // Negating row 0 mirrors the matrix. The negative determinant must show up in scale x while
    // the rotation stays q.
    m.SetRow(0, -m.GetRow(0));
    V3 t, s;
    Quaternion r;
    Matrix::Decompose(m, t, r, s);
    ExpectNear(s, {-2, 3, 4}, 1e-4f);
    ExpectSameRotation(r, q);
}

TEST(MathMatrix, DecomposeOfAZeroScaleIsNotFinite)
{
    const Matrix m = Matrix::CreateFromTRS({1, 2, 3}, Quaternion(), {0, 1, 1});
    V3 t, s;
    Quaternion r;
    Matrix::Decompose(m, t, r, s);
    // With a zero x scale the x axis cannot be normalised, so at least one rotation component
    // comes out NaN or infinite.
    EXPECT_FALSE(std::isfinite(r.w) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
}

TEST(MathMatrix, LookAtFacesTheTargetWithAnOrthonormalFrame)
{
    struct Case
    {
        Vector3<float> position, target, up;
    };
    // The third and fourth cases look along and against the up vector, where forward crossed with
    // up is zero; the frame must still come out orthonormal.
    const Case cases[] = {
        {{0.0f, 120.0f, -200.0f}, {0.0f, 40.0f, 60.0f}, {0.0f, 1.0f, 0.0f}},
        {{-400.0f, 500.0f, -150.0f}, {50.0f, 0.0f, 120.0f}, {0.0f, 1.0f, 0.0f}},
        {{10.0f, 900.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, // straight down, along the up
        {{0.0f, 0.0f, 0.0f}, {0.0f, 300.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},   // straight up
        {{5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, -95.0f}, {1.0f, 0.0f, 0.0f}},   // another up
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.position.x << "," << c.position.y << "," << c.position.z);
        const auto m = Matrix4x4<float>::CreateLookAt(c.position, c.target, c.up);
        // Rows 0, 1 and 2 hold right, up and forward, the same layout CreateFromTRS uses.
        const Vector3<float> right = m.GetRow(0).XYZ(), up = m.GetRow(1).XYZ(), forward = m.GetRow(2).XYZ();
        const Vector3<float> toTarget = (c.target - c.position).GetNormalized();
        EXPECT_NEAR(forward.Dot(toTarget), 1.0f, 1e-5f);
        for (const Vector3<float>& axis : {right, up, forward})
            EXPECT_NEAR(axis.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(right.Dot(up), 0.0f, 1e-5f);
        EXPECT_NEAR(right.Dot(forward), 0.0f, 1e-5f);
        EXPECT_NEAR(up.Dot(forward), 0.0f, 1e-5f);
        // Right-handed as the rest of the engine's frames: right × up = forward.
        EXPECT_NEAR(right.Cross(up).Dot(forward), 1.0f, 1e-5f);
        // Up can't stay equal to c.up once the view tilts, so the only requirement is that it not
        // point against it.
        EXPECT_GE(up.Dot(c.up), -1e-5f) << "the frame must not be upside down";
        EXPECT_EQ(m.GetTranslation(), c.position);
        EXPECT_EQ(m.GetRow(3).w, 1.0f);
    }
}

TEST(MathQuaternion, HamiltonProduct)
{
    const Quaternion q(0.5f, -0.1f, 0.7f, 0.2f);
    EXPECT_EQ(Quaternion() * q, q);
    EXPECT_EQ(q * Quaternion(), q);
    // i·i = -1.
    EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(0, 1, 0, 0), Quaternion(-1, 0, 0, 0));
    // i·j = k, j·i = −k.
    EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(0, 0, 1, 0), Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Quaternion(0, 0, 1, 0) * Quaternion(0, 1, 0, 0), Quaternion(0, 0, 0, -1));
    // Not normalised.
    EXPECT_FLOAT_EQ((Quaternion(2, 0, 0, 0) * Quaternion(2, 0, 0, 0)).w, 4.0f);
}

TEST(MathQuaternion, ProductRotatesByTheRightFactorFirst)
{
    const float quarter = CommonUtilities::Pi / 2.0f;
    const Quaternion aboutY = QuaternionFromAxisAngle({0, 1, 0}, quarter);
    const Quaternion aboutX = QuaternionFromAxisAngle({1, 0, 0}, quarter);
    // z → (about x) → −y → (about y) stays −y.
    ExpectNear((aboutY * aboutX).RotateVector({0, 0, 1}), {0, -1, 0});
    // z → (about y) → x → (about x) stays x.
    ExpectNear((aboutX * aboutY).RotateVector({0, 0, 1}), {1, 0, 0});
    // The matrix of a product is the product of the matrices in the opposite order.
    ExpectNear(Matrix::CreateRotation(aboutY * aboutX),
               Matrix::CreateRotation(aboutX) * Matrix::CreateRotation(aboutY));
}

TEST(MathQuaternion, RotateVectorAgreesWithTheMatrix)
{
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round)
    {
        const Quaternion q = RandomRotation(random);
        const V3 v(1.5f, -2.0f, 0.25f);
        ExpectNear(Quaternion::RotateVector(q, v), Matrix::CreateRotation(q).TransformDirection(v), 1e-4f);
        // Rotating by q and then by its conjugate returns v, because a unit quaternion's conjugate
        // is its inverse.
        ExpectNear(q.GetConjugate().RotateVector(q.RotateVector(v)), v, 1e-4f);
    }
}

TEST(MathQuaternion, EulerOrderIsZThenXThenY)
{
    const V3 angles(0.3f, 1.1f, -0.7f);
    // The right factor applies first, so this turns about z, then x, then y.
    const Quaternion composed = QuaternionFromAxisAngle({0, 1, 0}, angles.y) *
                                QuaternionFromAxisAngle({1, 0, 0}, angles.x) *
                                QuaternionFromAxisAngle({0, 0, 1}, angles.z);
    ExpectSameRotation(Quaternion::CreateFromEuler(angles), composed);
    ExpectNear(Quaternion::CreateFromEuler(angles).GetEulerAngles(), angles, 1e-4f);
    // Straight up: the y and z turns merge, but the rotation survives the round trip.
    const Quaternion up = Quaternion::CreateFromEuler({CommonUtilities::Pi / 2.0f, 0.4f, 0.0f});
    ExpectSameRotation(Quaternion::CreateFromEuler(up.GetEulerAngles()), up, 1e-3f);
}

TEST(MathQuaternion, InverseConjugateAndNormalize)
{
    const Quaternion q(2.0f, 1.0f, -1.0f, 0.5f);
    // q has length 2.5 (4 + 1 + 1 + 0.25 = 6.25), so a GetInverse that only conjugated would not
    // give the identity here.
    ExpectNear(q * q.GetInverse(), Quaternion());
    EXPECT_EQ(q.GetConjugate(), Quaternion(2.0f, -1.0f, 1.0f, -0.5f));
    Quaternion n = q;
    // Normalize returns the length it divided by, 2.5 for this q.
    EXPECT_FLOAT_EQ(n.Normalize(), q.Length());
    EXPECT_NEAR(n.Length(), 1.0f, 1e-6f);
    ExpectNear(n.GetConjugate(), n.GetInverse());
    Quaternion zero(0, 0, 0, 0);
    // A zero quaternion normalises to the identity rather than NaN.
    zero.Normalize();
    EXPECT_EQ(zero, Quaternion());
}

TEST(MathQuaternion, FromMatrixIgnoresScaleAndLookRotationPointsForward)
{
    const Quaternion q = Quaternion::CreateFromEuler({-0.2f, 2.5f, 0.9f});
    // Scales of 5, 0.5 and 2 must be stripped before the rotation is read.
    ExpectSameRotation(Quaternion::CreateFromMatrix(Matrix::CreateFromTRS({3, 3, 3}, q, {5, 0.5f, 2})), q);

    const V3 direction = V3(1, 0.5f, -2).GetNormalized();
    const Quaternion look = Quaternion::CreateLookRotation(direction, {0, 1, 0});
    ExpectNear(look.GetForward(), direction, 1e-5f);
    EXPECT_NEAR(look.GetRight().y, 0.0f, 1e-5f); // stays level
    ExpectNear(look.GetUp(), look.GetForward().Cross(look.GetRight()), 1e-5f);
}

TEST(MathQuaternion, SlerpEndPointsAndHalfWay)
{
    const Quaternion from = QuaternionFromAxisAngle({0, 1, 0}, 0.0f);
    const Quaternion to = QuaternionFromAxisAngle({0, 1, 0}, 1.2f);
    // Half way from 0 to 1.2 rad about y is 0.6 rad and a quarter is 0.3, so the interpolation is
    // even in angle.
    ExpectNear(Quaternion::Slerp(from, to, 0.0f), from);
    ExpectNear(Quaternion::Slerp(from, to, 1.0f), to);
    ExpectNear(Quaternion::Slerp(from, to, 0.5f), QuaternionFromAxisAngle({0, 1, 0}, 0.6f));
    ExpectNear(Quaternion::Slerp(from, to, 0.25f), QuaternionFromAxisAngle({0, 1, 0}, 0.3f));
}

TEST(MathQuaternion, SlerpClampsAndTakesTheShorterArc)
{
    const Quaternion a = Quaternion::CreateFromEuler({0.1f, 0.2f, 0.3f});
    const Quaternion b = Quaternion::CreateFromEuler({1.0f, -0.5f, 2.0f});
    // t is clamped to [0, 1], and a NaN t acts as 0.
    EXPECT_EQ(Quaternion::Slerp(a, b, 1.5f), Quaternion::Slerp(a, b, 1.0f));
    EXPECT_EQ(Quaternion::Slerp(a, b, -1.0f), Quaternion::Slerp(a, b, 0.0f));
    EXPECT_EQ(Quaternion::Slerp(a, b, std::numeric_limits<float>::quiet_NaN()), Quaternion::Slerp(a, b, 0.0f));

    // q and −q: the flip makes the angle 0.
    EXPECT_EQ(Quaternion::Slerp(a, -a, 0.7f), a);

    // 0.0005 rad apart (a quaternion angle of half that): the start comes back even at t = 1.
    const Quaternion near = QuaternionFromAxisAngle({0, 0, 1}, 0.0005f);
    EXPECT_EQ(Quaternion::Slerp(Quaternion(), near, 1.0f), Quaternion());

    // Through the flip, the half-way point of a quarter turn and its negated end is an eighth turn.
    const Quaternion quarter = QuaternionFromAxisAngle({1, 0, 0}, CommonUtilities::Pi / 2.0f);
    ExpectSameRotation(Quaternion::Slerp(Quaternion(), -quarter, 0.5f),
                       QuaternionFromAxisAngle({1, 0, 0}, CommonUtilities::Pi / 4.0f));
    // A positive w puts the result on the identity's hemisphere, so the negated end was flipped
    // and not reached the long way round.
    EXPECT_GT(Quaternion::Slerp(Quaternion(), -quarter, 0.5f).w, 0.0f);
}

TEST(MathHelpers, AnglesClampAndLerp)
{
    EXPECT_FLOAT_EQ(CommonUtilities::DegToRad(180.0f), CommonUtilities::Pi);
    EXPECT_FLOAT_EQ(CommonUtilities::RadToDeg(CommonUtilities::Pi / 2.0f), 90.0f);
    // Clamp works on ints and floats alike: 5 clamps to 3 and -1.0 to 0.0.
    EXPECT_EQ(CommonUtilities::Clamp(5, 0, 3), 3);
    EXPECT_EQ(CommonUtilities::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(CommonUtilities::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
}
