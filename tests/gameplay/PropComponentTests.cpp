/*
 * Tests the scene's prop components frame by frame: the self-destroy timer, the swinging axe's
 * pendulum, the dash bubble's pop, wait and respawn stages, and the billboard that turns a plane
 * toward the object tagged "Camera". Each test builds objects in the fixture's scene, advances it
 * with Frame and reads component getters or transforms. DestroyProbe counts OnDestroy calls into
 * an int the test owns, and SwingAngle recovers the swing from a rotation about x alone.
 */
#include "GameplayTestSupport.h"

#include "gameplay/props/BillboardComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/props/SelfDestroyTimerComponent.h"
#include "gameplay/props/SwingingAxeComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/SphereColliderComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace GameplayTest;

namespace
{
// Multiplying degrees by this gives radians; dividing an angle in radians by it gives degrees, as
// the checks do.
constexpr float Degrees = std::numbers::pi_v<float> / 180.0f;

class PropTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        Scan();
    }
};

// Counts its object's destruction; the object itself is deleted at the end of that frame.
class DestroyProbe : public Component
{
public:
    explicit DestroyProbe(int* aCount) : myCount(aCount) {}
    // The counter is a local of the test body and must outlive the object it watches.
    void OnDestroy() override { ++*myCount; }

private:
    int* myCount;
};

// The swing angle about the axe's original right axis (x here), from its local rotation.
float SwingAngle(const GameObject* anAxe)
{
    const Quaternion& q = anAxe->GetTransform().GetLocalRotation();
    // Valid only while the rotation is about x: such a quaternion is (sin(θ/2), 0, 0, cos(θ/2)),
    // so atan2 yields θ/2. For 60°, x = 0.5 and w ≈ 0.866, atan2 gives 30° and the doubling 60°.
    return 2.0f * std::atan2(q.x, q.w);
}
} // namespace

TEST_F(PropTest, ATimerDestroysItsObjectInTheFirstFrameWhoseSummedTimesReachIt)
{
    int shortLivedEnds = 0;
    GameObject* shortLived = Create("WallKick Object");
    shortLived->AddComponent<DestroyProbe>(&shortLivedEnds);
    shortLived->AddComponent<SelfDestroyTimerComponent>()->SetTime(2.0f);
    GameObject* unset = Create("Forever");
    auto* never = unset->AddComponent<SelfDestroyTimerComponent>();
    // An unset timer reports the largest finite float, so the 200 half-second frames below (100 s)
    // never run it out.
    EXPECT_EQ(never->GetRemainingTime(), 3.4028235e38f);

    // 0.25 s frames: the eighth frame brings the sum to exactly 2.
    for (int frame = 1; frame <= 7; ++frame)
    {
        // 0.25 is exact in binary, so seven frames sum to exactly 1.75 and rounding cannot make
        // the destruction come early.
        Frame(0.25f);
        ASSERT_EQ(shortLivedEnds, 0) << "frame " << frame;
    }
    Frame(0.25f);
    // The eighth frame brings the sum to exactly 2.0: reaching the time, not only passing it,
    // destroys the object in that frame.
    EXPECT_EQ(shortLivedEnds, 1);

    for (int frame = 0; frame < 200; ++frame)
        Frame(0.5f);
    EXPECT_FALSE(unset->IsDestroyed());
    // Still 1: the destroyed object's OnDestroy is not called again in later frames.
    EXPECT_EQ(shortLivedEnds, 1);
}

TEST_F(PropTest, TheAxeSwingsAsAPendulumAboutItsOriginalRightAxis)
{
    GameObject* axe = Create("SwingingAxe");
    auto* swing = axe->AddComponent<SwingingAxeComponent>();
    // The samples below expect 60° at 0.5 s, 0 at 1 s, −60° at 1.5 s and 0 at 2 s: a sine of
    // amplitude 60° and period 2 s.
    swing->SetSwing(60.0f, 2.0f);
    Frame(0.0f); // starts it

    struct Sample
    {
        float myTime;  // seconds
        float myAngle; // degrees
    };
    float time = 0.0f;
    for (const Sample& sample : {Sample{0.5f, 60.0f}, Sample{1.0f, 0.0f}, Sample{1.5f, -60.0f}, Sample{2.0f, 0.0f}})
    {
        // The 1e-4 margin stops a sum of 0.05 steps that lands a hair below a sample time, such as
        // 0.49999, from taking one frame too many.
        while (time < sample.myTime - 1e-4f)
        {
            Frame(0.05f);
            time += 0.05f;
        }
        // The second check reads the same angle back from the transform, so the component's angle
        // and the applied rotation must agree.
        EXPECT_NEAR(swing->GetAngle() / Degrees, sample.myAngle, 0.5f) << "at " << sample.myTime << " s";
        EXPECT_NEAR(SwingAngle(axe) / Degrees, sample.myAngle, 0.5f) << "at " << sample.myTime << " s";
    }
}

TEST_F(PropTest, TheSwingTurnsOnTopOfTheBaseRotationAndAnAxeWithoutTagsStaysStill)
{
    // Turned a quarter about y first: its right axis is then world -z.
    GameObject* axe = Create("SwingingAxe");
    const Quaternion base = Quaternion::CreateFromAxisAngle({0.0f, 1.0f, 0.0f}, 90.0f * Degrees);
    axe->GetTransform().SetLocalRotation(base);
    auto* swing = axe->AddComponent<SwingingAxeComponent>();
    swing->SetSwing(60.0f, 2.0f);
    Frame(0.0f);
    for (int i = 0; i < 10; ++i)
        Frame(0.05f); // 0.5 s: the top of the swing
    // The swing about world −z composed with the base in the quaternion library's order: the swing
    // turns on top of the base rotation.
    const Quaternion expected = Quaternion::CreateFromAxisAngle({0.0f, 0.0f, -1.0f}, 60.0f * Degrees) * base;
    const Quaternion& actual = axe->GetTransform().GetLocalRotation();
    // q and −q are the same rotation, so |dot| near 1 accepts either sign.
    EXPECT_NEAR(std::fabs(actual.Dot(expected)), 1.0f, 1e-4f);

    GameObject* still = Create("UntaggedAxe");
    auto* idle = still->AddComponent<SwingingAxeComponent>();
    idle->SetSwing(0.0f, 2.0f);
    // This call overrides the first, leaving a 60° swing with a zero period, which must keep the
    // axe still: an angle of exactly 0 and the identity rotation after 2 s.
    idle->SetSwing(60.0f, 0.0f);
    for (int i = 0; i < 40; ++i)
        Frame(0.05f);
    EXPECT_EQ(idle->GetAngle(), 0.0f);
    EXPECT_EQ(still->GetTransform().GetLocalRotation(), Quaternion());
}

TEST_F(PropTest, APoppedBubbleWaitsThenRespawnsWithItsOwnRadius)
{
    GameObject* bubble = Create("DashBubble");
    auto* body = bubble->AddComponent<RigidDynamicComponent>();
    body->SetKinematic(true);
    auto* sphere = bubble->AddComponent<SphereColliderComponent>();
    // The radius the respawn must restore.
    sphere->SetRadius(210.0f);
    auto* life = bubble->AddComponent<DashBubbleComponent>();
    Frame(0.0f);
    ASSERT_TRUE(life->IsActive());

    life->Pop();
    EXPECT_FALSE(life->IsActive());
    EXPECT_EQ(life->GetStage(), DashBubbleComponent::Popping);
    // Pop shrinks the collider to a radius of 1 at once, before any frame.
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 1.0f);

    // 0.01 s frames: count the inactive time and the respawn stage.
    float inactive = 0.0f;
    // The 10 s cap ends the loop if the bubble never comes back.
    while (!life->IsActive() && inactive < 10.0f)
    {
        Frame(0.01f);
        inactive += 0.01f;
    }
    // 0.25 s of popping plus 2 s of waiting; 0.021 allows about two 0.01 s frames of slack from
    // the summed steps.
    EXPECT_NEAR(inactive, 0.25f + 2.0f, 0.021f);
    EXPECT_EQ(life->GetStage(), DashBubbleComponent::Respawning);
    // The collider's own radius is back as soon as Respawning starts, not only at Ready.
    EXPECT_EQ(sphere->GetRadius(), 210.0f);

    float respawning = 0.0f;
    while (life->GetStage() == DashBubbleComponent::Respawning && respawning < 10.0f)
    {
        Frame(0.01f);
        respawning += 0.01f;
    }
    // Respawning lasts 1.5 s before the bubble is Ready.
    EXPECT_NEAR(respawning, 1.5f, 0.021f);
    EXPECT_EQ(life->GetStage(), DashBubbleComponent::Ready);
    EXPECT_TRUE(life->IsActive());
}

TEST_F(PropTest, ABubblePoppedWhileRespawningStartsItsWaitAtOnce)
{
    GameObject* bubble = Create("DashBubble");
    auto* life = bubble->AddComponent<DashBubbleComponent>(); // no sphere, no mesh: those steps are skipped
    Frame(0.0f);
    life->Pop();
    // 25 frames of 0.01 s cover the pop, 200 the wait, and one more leaves the bubble just into
    // Respawning.
    for (int i = 0; i < 25 + 200 + 1; ++i)
        Frame(0.01f);
    ASSERT_EQ(life->GetStage(), DashBubbleComponent::Respawning);
    ASSERT_TRUE(life->IsActive());

    life->Pop(); // about 1.5 s of respawn left, already past the pop's 0.25 s
    Frame(0.01f);
    // One frame after the pop the bubble is already Waiting with the full 2 s on its timer:
    // popping is skipped and that frame does not count the wait down.
    EXPECT_EQ(life->GetStage(), DashBubbleComponent::Waiting);
    EXPECT_NEAR(life->GetStageTimer(), 2.0f, 1e-6f);
}

TEST_F(PropTest, ABillboardFacesTheCameraAndFollowsItsOwner)
{
    GameObject* camera = Create("Camera");
    // The billboard finds its camera by this tag.
    camera->AddTag("Camera");
    camera->GetTransform().SetPosition(300.0f, 200.0f, -400.0f);
    GameObject* ball = Create("EnemyProjectile");
    ball->GetTransform().SetPosition(10.0f, 50.0f, 20.0f);
    auto* billboard = ball->AddComponent<BillboardComponent>();
    billboard->SetMaterial("M_SparkyBall");
    // The plane exists as soon as the material is set, before any frame.
    GameObject* plane = billboard->GetPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetName(), "Billboard");
    EXPECT_NE(plane->GetComponent<StaticMeshComponent>(), nullptr);
    EXPECT_FLOAT_EQ(plane->GetTransform().GetLocalScale().x, 0.55f);

    for (const CommonUtilities::Vector3f& place :
         {CommonUtilities::Vector3f(10, 50, 20), CommonUtilities::Vector3f(-250, 0, 90)})
    {
        ball->GetTransform().SetPosition(place);
        Frame();
        EXPECT_LT((plane->GetTransform().GetPosition() - place).Length(), 1e-3f);
        // The flat plane's face (its up axis after the quarter turn) points at the camera.
        const CommonUtilities::Vector3f toCamera = (camera->GetTransform().GetPosition() - place).GetNormalized();
        const CommonUtilities::Vector3f face = plane->GetTransform().GetUp().GetNormalized();
        // fabs accepts the face turned either way along the line to the camera; the clamp keeps
        // rounding above 1 out of acos's domain.
        const float angle = std::acos(std::clamp(std::fabs(face.Dot(toCamera)), 0.0f, 1.0f));
        EXPECT_LT(angle, 1.0f * Degrees);
    }
}

TEST_F(PropTest, ABillboardWithoutACameraLogsOnceAndGoesWithItsPlane)
{
    GameObject* ball = Create("EnemyProjectile");
    auto* billboard = ball->AddComponent<BillboardComponent>();
    billboard->SetMaterial("M_SparkyBall");
    int planeEnds = 0;
    billboard->GetPlane()->AddComponent<DestroyProbe>(&planeEnds);
    Frame();
    // The first frame without a camera logs once and destroys the plane within that frame.
    EXPECT_EQ(myLog.Count("No Camera was found in scene! Destroying BillboardComponent on gameobject EnemyProjectile"),
              1u);
    EXPECT_EQ(planeEnds, 1);
    Frame();
    // One frame later the component has removed itself, its owner lives on, and the message is not
    // logged again.
    EXPECT_EQ(ball->GetComponent<BillboardComponent>(), nullptr);
    EXPECT_FALSE(ball->IsDestroyed());
    EXPECT_EQ(myLog.Count("No Camera was found"), 1u);
}
