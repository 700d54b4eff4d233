// Centimetres and seconds at the boundary, whatever Bullet runs in.

#include "PhysicsTestSupport.h"

#include <cmath>

using namespace PhysicsTest;

class PhysicsUnits : public PhysicsScenario
{
};

// The reference loop applies velocity before position (semi-implicit Euler) at 1/30 s with an
// acceleration of -1964 per second squared. After step one, v = -65.47 and y = 497.82. After 15
// steps the box must match both within 1.
TEST_F(PhysicsUnits, AFallingBoxFollowsSemiImplicitEulerInCentimetres)
{
    physics::RigidDynamic* box = DropBox({0.0f, 500.0f, 0.0f});
    const double dt = 1.0 / 30.0;
    double y = 500.0;
    double v = 0.0;
    for (int step = 0; step < 15; ++step)
    {
        v += -1964.0 * dt;
        y += v * dt;
    }
    StepN(15);
    EXPECT_NEAR(box->GetPosition().y, y, 1.0);
    EXPECT_NEAR(box->GetLinearVelocity().y, v, 1.0) << "cm/s";
    EXPECT_FLOAT_EQ(box->GetPosition().x, 0.0f);
}

TEST_F(PhysicsUnits, ContactPointsLieOnTheFloorsTop)
{
    physics::RigidActor* floor = AddFloor();
    // A box of half height 50 placed at y = 52 drops 2 cm and rests at 50.
    physics::RigidDynamic* box = DropBox({300.0f, 52.0f, -200.0f}, {40.0f, 50.0f, 30.0f});
    EventRecorder heard(*box);
    StepN(10);
    const auto points = OnlyOf(With(heard.Take(), floor), {physics::EventIds::ContactPoint});
    ASSERT_GE(points.size(), 1u);
    for (const auto& event : points)
    {
        const auto& point = std::any_cast<const Actor::EventContactPoint&>(event.myPayload);
        EXPECT_NEAR(point.position.y, 0.0f, 1.0f);
        // The tolerances are the box's half extents plus 0.5 (40.5 in x, 30.5 in z), so every
        // point lies under the box's footprint.
        EXPECT_NEAR(point.position.x, 300.0f, 40.5f);
        EXPECT_NEAR(point.position.z, -200.0f, 30.5f);
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-3f) << "from the floor towards the box";
        // The pair's impulse, the same vector for both actors: along the normal, not zero.
        EXPECT_GT(std::abs(point.impulse.y), 0.0f);
        EXPECT_NEAR(point.impulse.x, 0.0f, std::abs(point.impulse.y) * 1e-3f);
    }
    EXPECT_NEAR(box->GetPosition().y, 50.0f, 1.0f) << "resting with its bottom on y = 0";
}

TEST_F(PhysicsUnits, AKinematicBodyPushesASimulatedOne)
{
    AddFloor();
    // The pusher's right face starts at x = -150 and the box's left face is at -25. They meet once
    // the pusher is near x = -75, at about the thirteenth push.
    physics::RigidDynamic* pusher =
        DropBox({-200.0f, 50.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, physics::RigidBodyFlags::Kinematic);
    physics::RigidDynamic* box = DropBox({0.0f, 51.0f, 0.0f}, {25.0f, 25.0f, 25.0f});
    // Lets the box fall from y = 51 to rest at 25 before the pushing starts.
    StepN(10);
    for (int step = 1; step <= 30; ++step)
    {
        pusher->SetKinematicTarget({-200.0f + step * 10.0f, 50.0f, 0.0f});
        StepN(1);
    }
    EXPECT_NEAR(pusher->GetPosition().x, 100.0f, 1e-3f);
    // After 30 pushes of 10 cm the pusher is at x = 100 with its face at 150, so a box centre past
    // 140 was carried along.
    EXPECT_GT(box->GetPosition().x, 140.0f) << "pushed ahead of the kinematic box";
    EXPECT_NEAR(pusher->GetLinearVelocity().x, 300.0f, 1.0f) << "10 cm per 1/30 s";
}

TEST_F(PhysicsUnits, DisabledGravityKeepsABodyInPlaceAndCanBeTurnedBack)
{
    physics::RigidDynamic* box =
        DropBox({0.0f, 500.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, 0, physics::ActorFlags::DisableGravity);
    StepN(10);
    EXPECT_FLOAT_EQ(box->GetPosition().y, 500.0f);
    box->SetActorFlags(0);
    StepN(10);
    // With gravity back, ten steps from rest fall 55 × 1964 / 900, about 120 cm, to near y = 380.
    EXPECT_LT(box->GetPosition().y, 450.0f);
}

TEST_F(PhysicsUnits, APlaneWithItsNormalTurnedUpIsAFloor)
{
    physics::RigidStatic* ground = AddStatic({0.0f, -100.0f, 0.0f});
    physics::ShapeDesc desc = ShapeDescFor(physics::Geometry::Plane());
    // The plane's normal is its local +x; a quarter turn about z lifts it to +y.
    desc.localRotation = Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, 3.14159265f / 2.0f);
    ASSERT_TRUE(ground->AttachShape(MakeShape(desc)));
    physics::RigidDynamic* ball = AddDynamic({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(ball->AttachShape(MakeShape(ShapeDescFor(physics::Geometry::Sphere(25.0f)))));
    StepN(90);
    // A sphere of radius 25 resting on a plane at y = -100 has its centre at -75.
    EXPECT_NEAR(ball->GetPosition().y, -75.0f, 1.5f);
}

TEST_F(PhysicsUnits, ACapsuleLiesAlongItsLocalX)
{
    AddFloor();
    physics::RigidDynamic* capsule = AddDynamic({0.0f, 40.0f, 0.0f});
    ASSERT_TRUE(capsule->AttachShape(MakeShape(ShapeDescFor(physics::Geometry::Capsule(20.0f, 100.0f)))));
    StepN(60);
    // Standing along its axis it would rest higher than its radius; y = 20 means it lies flat.
    EXPECT_NEAR(capsule->GetPosition().y, 20.0f, 1.5f) << "lying down: its radius above the floor";
}

TEST_F(PhysicsUnits, AShapesLocalPosePlacesItInItsActor)
{
    AddFloor();
    physics::RigidDynamic* body = AddDynamic({0.0f, 200.0f, 0.0f});
    physics::Shape* low = MakeBox({50.0f, 50.0f, 50.0f});
    low->SetLocalPose({0.0f, -100.0f, 0.0f}, Quaternion());
    ASSERT_TRUE(body->AttachShape(low));
    StepN(60);
    // The shape's centre rests at 50 (half extent 50 on y = 0), and the actor sits 100 cm above
    // it, at 150.
    EXPECT_NEAR(body->GetPosition().y, 150.0f, 1.5f) << "the shape, 100 cm below the actor, rests on the floor";
}

TEST_F(PhysicsUnits, NewGeometryOnAnAttachedShapeIsWhatCollides)
{
    AddFloor();
    physics::RigidDynamic* body = DropBox({0.0f, 51.0f, 0.0f});
    StepN(10);
    ASSERT_NEAR(body->GetPosition().y, 50.0f, 1.5f);
    // The box first rests at y = 50; after the swap only a sphere of radius 10 meets the floor, so
    // the body sinks to 10.
    ASSERT_TRUE(body->GetShapes().front()->SetGeometry(physics::Geometry::Sphere(10.0f)));
    StepN(60);
    EXPECT_NEAR(body->GetPosition().y, 10.0f, 1.5f);
}
