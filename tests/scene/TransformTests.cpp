/*
 * Checks Transform, a node in a parent tree whose world matrix is its local matrix times its
 * parent's world matrix. It uses row vectors, so the first three rows are the rotated, scaled axes
 * and the fourth row is the position. The ParentChain fixture builds a three-level chain whose
 * expected world matrices are worked out by hand. Its tests read world values, write them back
 * through the parent's inverse, reparent with and without keeping the world pose, and track which
 * nodes are dirty after a write and clean after a read. The other tests cover Euler order, world
 * versus local rotation, moves, look-at, the child list, refused cycles and unlinking on
 * destruction.
 */
#include "scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace
{
using Vec3 = Vector3<float>;
using Mat = Matrix4x4<float>;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
// Absolute tolerance per component, sized for float error after a few matrix products; the
// reparenting checks loosen it to 1e-3 because their results pass through inverses.
constexpr float kEps = 1e-4f;

Quaternion AxisAngle(const Vec3& aAxis, float aAngle)
{
    return Quaternion::CreateFromAxisAngle(aAxis, aAngle);
}

::testing::AssertionResult Near(const Vec3& aActual, const Vec3& aExpected, float aEps = kEps)
{
    // Passes only when x, y and z are each within aEps, so a vector right in two components but
    // off in the third still fails; the message prints both vectors.
    if (std::fabs(aActual.x - aExpected.x) <= aEps && std::fabs(aActual.y - aExpected.y) <= aEps &&
        std::fabs(aActual.z - aExpected.z) <= aEps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << aActual.x << ", " << aActual.y << ", " << aActual.z << ") is not ("
                                         << aExpected.x << ", " << aExpected.y << ", " << aExpected.z << ")";
}

::testing::AssertionResult Near(const Mat& aActual, const Mat& aExpected, float aEps = kEps)
{
    // Walks all 16 elements through the matrix's flat index and reports the first one out of
    // tolerance, with its index.
    for (std::size_t i = 0; i < 16; ++i)
    {
        if (std::fabs(aActual[i] - aExpected[i]) > aEps)
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << aActual[i] << ", expected " << aExpected[i];
    }
    return ::testing::AssertionSuccess();
}

// The same rotation, allowing for the sign that a quaternion may carry.
::testing::AssertionResult SameRotation(const Quaternion& aActual, const Quaternion& aExpected, float aEps = kEps)
{
    // For unit quaternions the dot product is +1 or -1 exactly when they describe the same
    // rotation, so comparing its absolute value with 1 accepts q and -q alike.
    if (std::fabs(std::fabs(aActual.Dot(aExpected)) - 1.0f) <= aEps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << aActual.w << ", " << aActual.x << ", " << aActual.y << ", "
                                         << aActual.z << ") is not (" << aExpected.w << ", " << aExpected.x << ", "
                                         << aExpected.y << ", " << aExpected.z << ")";
}

// Builds three axis rows with w = 0 and a position row with w = 1, the layout the tests expect
// from GetLocalMatrix and GetGlobalMatrix.
Mat Rows(const Vec3& aRow0, const Vec3& aRow1, const Vec3& aRow2, const Vec3& aRow3)
{
    return Mat(Vector4<float>(aRow0, 0.0f), Vector4<float>(aRow1, 0.0f), Vector4<float>(aRow2, 0.0f),
               Vector4<float>(aRow3, 1.0f));
}

// A root turned 90° about Z with scale (2, 1, 1); a child turned 90° about X with scale (1, 3, 1);
// a grandchild with scale (1, 1, 2). Every expected matrix below is worked out by hand from
// world = local × parent.
struct ParentChain : ::testing::Test
{
    Transform myRoot;
    Transform myChild;
    Transform myGrandchild;

    // The root has no parent, so SetPosition there sets its local position; the child and
    // grandchild are attached before their local values are set.
    void SetUp() override
    {
        myRoot.SetPosition({10.0f, 0.0f, 0.0f});
        myRoot.SetLocalRotation(AxisAngle({0, 0, 1}, kHalfPi));
        myRoot.SetScale({2.0f, 1.0f, 1.0f});

        myChild.SetParent(&myRoot);
        myChild.SetLocalPosition({0.0f, 5.0f, 0.0f});
        myChild.SetLocalRotation(AxisAngle({1, 0, 0}, kHalfPi));
        myChild.SetScale({1.0f, 3.0f, 1.0f});

        myGrandchild.SetParent(&myChild);
        myGrandchild.SetLocalPosition({1.0f, 0.0f, 0.0f});
        myGrandchild.SetScale({1.0f, 1.0f, 2.0f});
    }

    // A 90° turn about Z takes x to y and y to -x, so the root's rows are 2·(0,1,0), (-1,0,0),
    // (0,0,1), with the position (10,0,0).
    static Mat RootWorld() { return Rows({0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0}); }
    // The child's local rows (1,0,0), (0,0,3), (0,-1,0) times the root give root row 0, 3·root row
    // 2 and -root row 1; its position is 5·(-1,0,0) + (10,0,0) = (5,0,0).
    static Mat ChildWorld() { return Rows({0, 2, 0}, {0, 0, 3}, {1, 0, 0}, {5, 0, 0}); }
    // The grandchild has no rotation, so its rows are the child's rows with the third doubled; its
    // position is child row 0 plus child row 3, (0,2,0) + (5,0,0).
    static Mat GrandchildWorld() { return Rows({0, 2, 0}, {0, 0, 3}, {2, 0, 0}, {5, 2, 0}); }
};
} // namespace

TEST(TransformTest, NewTransformIsCleanIdentityRoot)
{
    Transform t;
    // A fresh transform starts clean, so a read needs no recompute until a setter marks it dirty.
    EXPECT_FALSE(t.IsDirty());
    EXPECT_EQ(t.GetParent(), nullptr);
    EXPECT_EQ(t.GetGameObject(), nullptr);
    EXPECT_TRUE(t.GetChildren().empty());
    EXPECT_EQ(t.GetGlobalMatrix(), Mat());
    EXPECT_EQ(t.GetLocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(t.GetLocalRotation(), Quaternion(1, 0, 0, 0));
}

TEST(TransformTest, LocalMatrixRowsAreRotatedScaledAxesAndPosition)
{
    Transform t;
    t.SetPosition({1.0f, 2.0f, 3.0f});
    t.SetRotation(AxisAngle({0, 1, 0}, kHalfPi));
    t.SetScale({2.0f, 3.0f, 4.0f});
    // 90° about Y takes x to -z and z to x.
    EXPECT_TRUE(Near(t.GetLocalMatrix(), Rows({0, 0, -2}, {0, 3, 0}, {4, 0, 0}, {1, 2, 3})));
    // Multiplying (1,1,1) by the matrix sums the three rows and adds the position: (0,0,-2) +
    // (0,3,0) + (4,0,0) + (1,2,3) = (5,5,1).
    EXPECT_TRUE(Near(t.TransformPoint({1, 1, 1}), Vec3(1 + 4, 2 + 3, 3 - 2)));
}

TEST_F(ParentChain, WorldMatricesComposeLocalTimesParent)
{
    EXPECT_TRUE(Near(myRoot.GetGlobalMatrix(), RootWorld()));
    EXPECT_TRUE(Near(myChild.GetGlobalMatrix(), ChildWorld()));
    EXPECT_TRUE(Near(myGrandchild.GetGlobalMatrix(), GrandchildWorld()));
}

TEST_F(ParentChain, WorldReadersComposeWithTheParents)
{
    EXPECT_TRUE(Near(myGrandchild.GetPosition(), {5, 2, 0}));
    // World scale is the length of each world row: |(0,2,0)| = 2, |(0,0,3)| = 3, |(2,0,0)| = 2.
    EXPECT_TRUE(Near(myGrandchild.GetScale(), {2, 3, 2}));
    // The expected world rotation is the root's turn and the child's turn composed in the order
    // written here; the grandchild adds no turn of its own.
    EXPECT_TRUE(
        SameRotation(myGrandchild.GetRotation(), AxisAngle({0, 0, 1}, kHalfPi) * AxisAngle({1, 0, 0}, kHalfPi)));
    // The axes are the world rows, scale included.
    EXPECT_TRUE(Near(myGrandchild.GetRight(), {0, 2, 0}));
    EXPECT_TRUE(Near(myGrandchild.GetUp(), {0, 0, 3}));
    EXPECT_TRUE(Near(myGrandchild.GetForward(), {2, 0, 0}));
    EXPECT_TRUE(Near(myGrandchild.GetBackward(), {-2, 0, 0}));
    // The point (0,1,0) picks world row 1 and adds the world position: (0,0,3) + (5,2,0).
    EXPECT_TRUE(Near(myGrandchild.TransformPoint({0, 1, 0}), {5, 2, 3}));
    // A root answers with its local values.
    EXPECT_TRUE(Near(myRoot.GetScale(), {2, 1, 1}));
    EXPECT_TRUE(Near(myRoot.GetPosition(), {10, 0, 0}));
}

TEST_F(ParentChain, WorldPositionGoesThroughTheParentInverseAndBack)
{
    // The target is a world position, and only the local position is changed to reach it.
    myGrandchild.SetPosition({7.0f, 8.0f, 9.0f});
    // Solved by hand against the child's world rows: 4·(0,2,0) + 3·(0,0,3) + 2·(1,0,0) + (5,0,0).
    EXPECT_TRUE(Near(myGrandchild.GetLocalPosition(), {4, 3, 2}));
    EXPECT_TRUE(Near(myGrandchild.GetPosition(), {7, 8, 9}));
}

TEST_F(ParentChain, WorldRotationRoundTripsUnderRotatedParents)
{
    const Quaternion targets[] = {
        Quaternion(),
        AxisAngle({0, 1, 0}, 0.7f),
        AxisAngle({1, 2, 3}, -2.1f),
        Quaternion::CreateFromEuler({0.3f, -1.2f, 2.5f}),
    };
    // Each world rotation written under the two rotated ancestors must read back as the same
    // rotation, up to sign.
    for (const Quaternion& q : targets)
    {
        myGrandchild.SetRotation(q);
        EXPECT_TRUE(SameRotation(myGrandchild.GetRotation(), q));
    }
}

TEST_F(ParentChain, SetGlobalMatrixAndKeepGlobalReparentingKeepTheWorldPose)
{
    Transform other;
    other.SetPosition({-3.0f, 4.0f, 1.0f});
    other.SetLocalRotation(AxisAngle({0, 1, 0}, 1.1f));

    const Mat before = myGrandchild.GetGlobalMatrix();
    // The world matrix must stay as it was under a rotated, translated new parent, so the local
    // values have to change to match that parent.
    myGrandchild.SetParentKeepGlobal(&other);
    EXPECT_EQ(myGrandchild.GetParent(), &other);
    EXPECT_TRUE(Near(myGrandchild.GetGlobalMatrix(), before, 1e-3f));
    // The old parent no longer lists the grandchild.
    EXPECT_TRUE(myChild.GetChildren().empty());

    // Detaching to no parent keeps the same world matrix as well.
    myGrandchild.SetParentKeepGlobal(nullptr);
    EXPECT_EQ(myGrandchild.GetParent(), nullptr);
    EXPECT_TRUE(Near(myGrandchild.GetGlobalMatrix(), before, 1e-3f));

    // A pure rotation with unit scale at position (3,3,3), written under the root's rotation and
    // its non-uniform scale, must read back as the same world matrix.
    const Mat target = Rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {3, 3, 3});
    myChild.SetGlobalMatrix(target);
    EXPECT_TRUE(Near(myChild.GetGlobalMatrix(), target, 1e-3f));
}

TEST_F(ParentChain, SetParentKeepsTheLocalValues)
{
    Transform other;
    other.SetPosition({100.0f, 0.0f, 0.0f});
    // SetParent keeps the local position (1,0,0), so the world position moves with the new parent:
    // (100,0,0) + (1,0,0).
    myGrandchild.SetParent(&other);
    EXPECT_TRUE(Near(myGrandchild.GetLocalPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(myGrandchild.GetPosition(), {101, 0, 0}));
    // With no parent, the world position equals the local one.
    myGrandchild.SetParent(nullptr);
    EXPECT_TRUE(Near(myGrandchild.GetPosition(), {1, 0, 0}));
}

TEST_F(ParentChain, OnlyTheReadTransformAndItsAncestorsAreRecomputed)
{
    Transform sibling;
    sibling.SetParent(&myChild);
    // Both transforms are read first so that every transform in the chain starts clean.
    myGrandchild.GetGlobalMatrix();
    sibling.GetGlobalMatrix();

    // A write to the root marks it and each transform below it in this tree dirty, including the
    // sibling that nothing reads.
    myRoot.SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(myRoot.IsDirty());
    EXPECT_TRUE(myChild.IsDirty());
    EXPECT_TRUE(myGrandchild.IsDirty());
    EXPECT_TRUE(sibling.IsDirty());

    // Reading the grandchild recomputes only it and its ancestors; the sibling stays dirty until
    // something reads it.
    myGrandchild.GetPosition();
    EXPECT_FALSE(myRoot.IsDirty());
    EXPECT_FALSE(myChild.IsDirty());
    EXPECT_FALSE(myGrandchild.IsDirty());
    EXPECT_TRUE(sibling.IsDirty());

    // Moving the middle again must reach the grandchild even though the root is clean.
    myChild.SetLocalPosition({0.0f, 6.0f, 0.0f});
    EXPECT_FALSE(myRoot.IsDirty());
    EXPECT_TRUE(myGrandchild.IsDirty());
    // Reading the child must not clear the mark its descendant got from the earlier write.
    myChild.GetPosition();
    EXPECT_TRUE(myGrandchild.IsDirty());
    myRoot.SetPosition({0.0f, 1.0f, 0.0f});
    // Child world row 3 = 6·(-1, 0, 0) + (0, 1, 0); grandchild adds the child's row 0.
    EXPECT_TRUE(Near(myGrandchild.GetPosition(), {-6, 3, 0}));
}

TEST(TransformTest, ScaleIsNeverNegativeUnderAMirroredParentAndAxesKeepTheirScale)
{
    Transform parent;
    parent.SetScale({-1.0f, 1.0f, 1.0f});
    Transform child;
    child.SetParent(&parent);
    child.SetScale({2.0f, 2.0f, 2.0f});
    // The parent is mirrored on x, yet the child's world scale comes out as positive row lengths,
    // (2,2,2).
    EXPECT_TRUE(Near(child.GetScale(), {2, 2, 2}));

    Transform scaled;
    scaled.SetScale({2.0f, 2.0f, 2.0f});
    scaled.SetRotation(AxisAngle({1, 1, 0}, 0.8f));
    // The forward axis is a world row that includes scale, so under any rotation its length stays
    // 2.
    EXPECT_NEAR(scaled.GetForward().Length(), 2.0f, kEps);
}

TEST(TransformTest, EulerAnglesTurnAboutZThenXThenY)
{
    const Vec3 angleSets[] = {
        {kHalfPi, 0, 0}, {0, kHalfPi, 0}, {0, 0, kHalfPi}, {0.3f, -0.7f, 1.9f}, {-2.0f, 0.4f, -0.1f}};
    for (const Vec3& angles : angleSets)
    {
        Transform t;
        // A Vec3 argument is taken as Euler angles in radians.
        t.SetRotation(angles);
        // Row vectors: applying Z, then X, then Y is Mz × Mx × My.
        const Mat expected = Mat::CreateRotationAroundZ(angles.z) * Mat::CreateRotationAroundX(angles.x) *
                             Mat::CreateRotationAroundY(angles.y);
        EXPECT_TRUE(Near(t.GetGlobalMatrix(), expected)) << angles.x << ", " << angles.y << ", " << angles.z;
        // And the angles come back out of the rotation.
        Transform again;
        // Converting the rotation to Euler angles and back compares only the rotations, not the
        // angles themselves.
        again.SetRotation(t.GetRotation().GetEulerAngles());
        EXPECT_TRUE(SameRotation(again.GetRotation(), t.GetRotation()));
    }
    Transform pitch;
    pitch.SetRotation(Vec3(kHalfPi, 0, 0));
    // A 90° pitch about X takes z to -y, so forward points down.
    EXPECT_TRUE(Near(pitch.GetForward(), {0, -1, 0}));
    Transform yaw;
    yaw.SetRotation(Vec3(0, kHalfPi, 0));
    // A 90° yaw about Y takes z to x.
    EXPECT_TRUE(Near(yaw.GetForward(), {1, 0, 0}));
}

TEST(TransformTest, RotateIsWorldSpaceAndRotateLocalIsAboutOwnAxes)
{
    const Quaternion start = AxisAngle({0, 1, 0}, kHalfPi);
    const Quaternion turn = AxisAngle({1, 0, 0}, kHalfPi);

    Transform root;
    root.SetLocalRotation(start);
    // On a root the world rotation is the local one, so Rotate puts the turn on the left of the
    // product and RotateLocal puts it on the right.
    root.Rotate(turn);
    EXPECT_TRUE(SameRotation(root.GetLocalRotation(), turn * start));

    Transform local;
    local.SetLocalRotation(start);
    local.RotateLocal(turn);
    EXPECT_TRUE(SameRotation(local.GetLocalRotation(), start * turn));

    Transform parent;
    parent.SetLocalRotation(AxisAngle({0, 0, 1}, 0.6f));
    Transform child;
    child.SetParent(&parent);
    child.SetLocalRotation(start);
    const Quaternion worldBefore = child.GetRotation();
    // Under a rotated parent, Rotate still applies the turn to the world rotation, not to the
    // local one.
    child.Rotate(turn);
    EXPECT_TRUE(SameRotation(child.GetRotation(), turn * worldBefore));
    child.RotateLocal(turn);
    // RotateLocal turns about the child's own axes, so its turn lands on the right of the world
    // product.
    EXPECT_TRUE(SameRotation(child.GetRotation(), turn * worldBefore * turn));
}

TEST(TransformTest, LocalMovesFollowTheRotationButNotTheScale)
{
    Transform t;
    t.SetRotation(AxisAngle({0, 1, 0}, kHalfPi));
    t.SetScale({3.0f, 3.0f, 3.0f});
    // Forward after 90° about Y is (1,0,0); the move uses the unit axis, so a distance of 5 moves
    // 5 and not 15, despite scale 3.
    t.MoveForward(5.0f);
    EXPECT_TRUE(Near(t.GetLocalPosition(), {5, 0, 0}));
    t.MoveBackward(2.0f);
    EXPECT_TRUE(Near(t.GetLocalPosition(), {3, 0, 0}));
    t.MoveUp(4.0f);
    EXPECT_TRUE(Near(t.GetLocalPosition(), {3, 4, 0}));
    t.TranslateLocal({1.0f, 0.0f, 0.0f});
    // Right after the same turn is (0,0,-1), so one unit along local x moves z by -1.
    EXPECT_TRUE(Near(t.GetLocalPosition(), {3, 4, -1}));
}

TEST(TransformTest, LookAtPointsForwardAtTheTargetWithRightAlongUpCrossDirection)
{
    struct Case
    {
        Vec3 position, target, up, forward, right, upAxis;
    };
    // For the first case, right = up × direction = (0,1,0) × (1,0,0) = (0,0,-1), and forward ×
    // right gives back up (0,1,0).
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{5, 5, 5}, {5, 5, -5}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 3, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, // up parallel to the direction
        {{0, 0, 0}, {0, 0, 2}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  // zero up
    };
    for (const Case& c : cases)
    {
        Transform t;
        t.SetPosition(c.position);
        // Each case starts from an unrelated rotation, so the expected axes must come from LookAt
        // alone.
        t.SetRotation(AxisAngle({1, 1, 1}, 1.0f));
        t.LookAt(c.target, c.up);
        EXPECT_TRUE(Near(t.GetForward(), c.forward));
        EXPECT_TRUE(Near(t.GetRight(), c.right));
        EXPECT_TRUE(Near(t.GetUp(), c.upAxis));
    }
}

TEST(TransformTest, LookInDirectionSetsTheWorldRotationUnderARotatedParent)
{
    Transform parent;
    parent.SetLocalRotation(AxisAngle({0, 0, 1}, 1.3f));
    parent.SetPosition({4.0f, 0.0f, 0.0f});
    Transform child;
    child.SetParent(&parent);
    // The direction is in world space and its length is dropped: forward comes out as (0,0,-1)
    // even though the parent is turned about Z.
    child.LookInDirection(0.0f, 0.0f, -3.0f, {0, 1, 0});
    EXPECT_TRUE(Near(child.GetForward(), {0, 0, -1}));
    EXPECT_TRUE(Near(child.GetUp(), {0, 1, 0}));
}

TEST(TransformTest, ZeroLookDirectionChangesNothing)
{
    Transform t;
    const Quaternion q = AxisAngle({0, 1, 0}, 0.5f);
    t.SetRotation(q);
    // The transform is read first so it is clean; a zero direction must then leave it clean as
    // well as unrotated.
    t.GetGlobalMatrix();
    t.LookInDirection({0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(t.GetLocalRotation(), q);
    EXPECT_FALSE(t.IsDirty());
    // Looking at its own position gives the same zero direction.
    t.LookAt(t.GetPosition(), {0, 1, 0});
    EXPECT_EQ(t.GetLocalRotation(), q);
}

TEST(TransformTest, ChildListKeepsAttachmentOrderAndSingleMembership)
{
    Transform a, b, c1, c2, c3;
    a.AddChild(&c1);
    a.AddChild(&c2);
    a.AddChild(&c3);
    // Children stay in the order they were attached.
    ASSERT_EQ(a.GetChildren(), (std::vector<Transform*>{&c1, &c2, &c3}));

    // Adding to another parent leaves the first one.
    b.AddChild(&c2);
    EXPECT_EQ(a.GetChildren(), (std::vector<Transform*>{&c1, &c3}));
    EXPECT_EQ(c2.GetParent(), &b);

    a.RemoveChild(&c2); // not a child of a: nothing happens
    EXPECT_EQ(c2.GetParent(), &b);

    // DetachChildren clears each child's parent, and c1 is then dirty because its world matrix is
    // now just its local one.
    a.DetachChildren();
    EXPECT_TRUE(a.GetChildren().empty());
    EXPECT_EQ(c1.GetParent(), nullptr);
    EXPECT_EQ(c3.GetParent(), nullptr);
    EXPECT_TRUE(c1.IsDirty());
}

TEST(TransformTest, ParentingUnderItselfOrADescendantIsRefused)
{
    Transform root, child, grandchild;
    child.SetParent(&root);
    grandchild.SetParent(&child);

    // This would make the root a child of its own grandchild, so the call changes nothing.
    root.SetParent(&grandchild);
    EXPECT_EQ(root.GetParent(), nullptr);
    root.SetParentKeepGlobal(&child);
    EXPECT_EQ(root.GetParent(), nullptr);
    // This closes the loop from the other side, and child keeps its parent.
    grandchild.AddChild(&child);
    EXPECT_EQ(child.GetParent(), &root);
    child.SetParent(&child);
    EXPECT_EQ(child.GetParent(), &root);
    EXPECT_EQ(root.GetChildren(), (std::vector<Transform*>{&child}));

    // Reads still terminate.
    root.SetPosition({1, 2, 3});
    // The tree is unchanged, so a world read walks a finite parent chain and sees the root's new
    // position.
    EXPECT_TRUE(Near(grandchild.GetPosition(), {1, 2, 3}));
}

TEST(TransformTest, DestroyedTransformsLeaveNoDanglingLinks)
{
    Transform parent;
    Transform survivor;
    {
        // middle is destroyed at the end of this scope while still linked both to its parent and
        // to its child.
        Transform middle;
        middle.SetParent(&parent);
        survivor.SetParent(&middle);
        survivor.SetLocalPosition({1, 0, 0});
        middle.SetLocalPosition({10, 0, 0});
        EXPECT_TRUE(Near(survivor.GetPosition(), {11, 0, 0}));
    }
    // Its destruction removed it from parent's child list and left survivor with no parent.
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(survivor.GetParent(), nullptr);
    // survivor now answers with its local position, and its world matrix no longer carries
    // middle's offset of 10.
    EXPECT_TRUE(Near(survivor.GetPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(survivor.GetGlobalMatrix().GetTranslation(), {1, 0, 0}));
}
