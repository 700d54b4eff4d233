// Counted objects, materials, shapes and rigid actors.

#include "PhysicsTestSupport.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/Material.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <limits>

using namespace PhysicsTest;

namespace
{
// Reports its own destruction through a borrowed bool, so a test can see that Release deleted it
// without touching the freed object afterwards.
class CountedProbe : public physics::Object
{
public:
    explicit CountedProbe(bool& aDeleted) : myDeleted(aDeleted) {}
    ~CountedProbe() override { myDeleted = true; }

private:
    // Refers to a local of the calling test, which must outlive the probe.
    bool& myDeleted;
};

// A quiet NaN that the geometry cases use to build sizes that are neither finite nor comparable.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

// The expected counts give this trace: a new probe starts at zero references, the two AddReference
// calls raise it to 2, the first Release drops it to 1 and leaves the object alive, and the second
// reaches 0 and deletes it.
TEST(PhysicsObject, ReleaseDeletesAtTheLastReferenceOnly)
{
    bool deleted = false;
    auto* probe = new CountedProbe(deleted);
    probe->AddReference();
    probe->AddReference();
    physics::Object::Release(&probe);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(probe->GetReferenceCount(), 1);
    // Release takes the address of a pointer but does not null it, so a copy is released here and
    // the test then compares only pointer values, never dereferencing the deleted probe.
    CountedProbe* holder = probe;
    physics::Object::Release(&holder);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(holder, probe) << "the holder's pointer is left as it was";

    // A null pointer, and a null address of a pointer, must both pass through Release without
    // effect; the test passes simply by not crashing.
    CountedProbe* none = nullptr;
    physics::Object::Release(&none);
    physics::Object::Release<CountedProbe>(nullptr);
}

// Adds nothing to PhysicsScenario; it only gives these tests their own suite name.
class PhysicsObjects : public PhysicsScenario
{
};

TEST_F(PhysicsObjects, DefaultMaterialHasTheEngineValues)
{
    // The default material exists only once Initialize has run, so the fixture's engine has one
    // while a fresh engine returns null.
    const physics::MaterialDesc& desc = myEngine.GetDefaultMaterial()->GetDesc();
    EXPECT_FLOAT_EQ(desc.staticFriction, 0.5f);
    EXPECT_FLOAT_EQ(desc.dynamicFriction, 0.5f);
    EXPECT_FLOAT_EQ(desc.restitution, 0.6f);
    EXPECT_FLOAT_EQ(desc.damping, 0.0f);
    EXPECT_EQ(desc.flags, 0);

    PhysicsEngine fresh;
    EXPECT_EQ(fresh.GetDefaultMaterial(), nullptr) << "no material before Initialize";
}

TEST_F(PhysicsObjects, SceneKeepsItsDescriptionAndStepRate)
{
    // These values come from EngineSceneDesc, and a count of 1 means only the fixture holds the
    // scene.
    EXPECT_EQ(myScene->GetDesc().name, "Physics Scene");
    EXPECT_FLOAT_EQ(myScene->GetStepRate(), 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(myScene->GetDesc().gravity.y, -1964.0f);
    EXPECT_EQ(myScene->GetPhysicsEngine(), &myEngine);
    EXPECT_EQ(myScene->GetReferenceCount(), 1);
    // SetStepRate also writes through to the stored description's StepRate, which later GetDesc
    // calls report.
    myScene->SetStepRate(2.0f / 30.0f);
    EXPECT_FLOAT_EQ(myScene->GetStepRate(), 2.0f / 30.0f);
    EXPECT_FLOAT_EQ(myScene->GetDesc().StepRate, 2.0f / 30.0f);
}

TEST_F(PhysicsObjects, AnActorKeepsItsSceneAliveAfterTheEngineSceneReleasesIt)
{
    // Attaching an actor to the scene adds one scene reference, which raises the count from the
    // fixture's 1 to 2.
    physics::RigidDynamic* box = DropBox({0.0f, 500.0f, 0.0f});
    EXPECT_EQ(box->GetScene(), myScene);
    EXPECT_EQ(myScene->GetReferenceCount(), 2);
    physics::Scene* scene = myScene;
    // Release leaves myScene pointing at the scene, so it is nulled by hand; otherwise TearDown
    // would release the scene a second time.
    physics::Object::Release(&myScene);
    myScene = nullptr;
    ASSERT_EQ(scene->GetReferenceCount(), 1);
    // With only the actor's reference left, a step still simulates, and gravity pulls the box
    // below its starting height of 500.
    EXPECT_TRUE(scene->Step()) << "the scene still works for its actor";
    EXPECT_LT(box->GetPosition().y, 500.0f);
    // Releasing the actor now deletes the scene after it (the sanitizer builds watch this).
    ReleaseActor(box);
}

TEST_F(PhysicsObjects, ShapeKeepsItsDescriptionAndFlags)
{
    // The flags 2 | 8 replace ShapeDescFor's default of 11 rather than adding to it.
    physics::ShapeDesc desc = ShapeDescFor(physics::Geometry::Capsule(20.0f, 60.0f), 2 | 8);
    desc.name = "Capsule";
    desc.layer = 6;
    desc.mask = 3;
    desc.localPosition = {1.0f, 2.0f, 3.0f};
    physics::Shape* shape = MakeShape(desc);
    EXPECT_EQ(shape->GetFlags(), 2 | 8) << "exactly the description's flags";
    EXPECT_EQ(shape->GetDesc().name, "Capsule");
    EXPECT_EQ(shape->GetLayer(), 6u);
    EXPECT_EQ(shape->GetMask(), 3u);
    EXPECT_EQ(shape->GetDesc().geometry.kind, physics::GeometryKind::Capsule);
    EXPECT_FLOAT_EQ(shape->GetDesc().localPosition.z, 3.0f);
    // A single reference means that only the fixture's myShapes list holds the new shape.
    EXPECT_EQ(shape->GetReferenceCount(), 1);
    EXPECT_EQ(shape->GetUserData(), nullptr);
    int owner = 0;
    shape->SetUserData(&owner);
    EXPECT_EQ(shape->GetUserData(), &owner);
}

TEST_F(PhysicsObjects, TriggerFlagsTurnFromElevenToFourteenAndBack)
{
    // The test pins the raw values: 11 becomes 14 when the shape turns into a trigger, and turning
    // it back restores 11 exactly, so the change is a full round trip.
    physics::Shape* shape = MakeBox({10.0f, 10.0f, 10.0f}, 11);
    ASSERT_FALSE(shape->IsTrigger());
    shape->SetTrigger(true);
    EXPECT_EQ(shape->GetFlags(), 14);
    EXPECT_TRUE(shape->IsTrigger());
    shape->SetTrigger(false);
    EXPECT_EQ(shape->GetFlags(), 11);

    // The same on an attached shape, which moves between the compound and an object of its own.
    physics::RigidDynamic* body = AddDynamic({0.0f, 0.0f, 0.0f});
    // Once attached, turning the shape into a trigger gives it a trigger object of its own, and
    // clearing the flag removes that object again.
    ASSERT_TRUE(body->AttachShape(shape));
    shape->SetTrigger(true);
    EXPECT_NE(shape->GetTriggerObject(), nullptr);
    shape->SetTrigger(false);
    EXPECT_EQ(shape->GetTriggerObject(), nullptr);
    EXPECT_EQ(shape->GetFlags(), 11);
}

TEST_F(PhysicsObjects, CreateShapeRefusesGeometryItCannotBuild)
{
    // Each case pairs a label for SCOPED_TRACE with a geometry that CreateShape must refuse.
    struct Case
    {
        const char* what;
        physics::Geometry geometry;
    };
    // The cases cover 9 as a kind outside the known ones, a default Geometry with no kind set, and
    // a ConvexMesh kind with no mesh data behind it.
    physics::Geometry unknown;
    unknown.kind = 9;
    physics::Geometry convex;
    convex.kind = physics::GeometryKind::ConvexMesh;
    const Case cases[] = {
        {"negative box", physics::Geometry::Box({-1.0f, -1.0f, -1.0f})},
        {"flat box", physics::Geometry::Box({10.0f, 0.0f, 10.0f})},
        {"NaN box", physics::Geometry::Box({10.0f, NaN, 10.0f})},
        {"infinite box", physics::Geometry::Box({std::numeric_limits<float>::infinity(), 1.0f, 1.0f})},
        {"zero sphere", physics::Geometry::Sphere(0.0f)},
        {"negative capsule", physics::Geometry::Capsule(-1.0f, 10.0f)},
        {"NaN capsule height", physics::Geometry::Capsule(10.0f, NaN)},
        {"no kind", physics::Geometry{}},
        {"unknown kind", unknown},
        {"convex mesh", convex},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        TestSupport::LogCapture log;
        // 0x1 is a non-null sentinel that is never dereferenced; it still being there afterwards
        // shows that a failed CreateShape leaves the out pointer untouched.
        auto* untouched = reinterpret_cast<physics::Shape*>(0x1);
        EXPECT_FALSE(myEngine.CreateShape(untouched, ShapeDescFor(testCase.geometry)));
        EXPECT_EQ(untouched, reinterpret_cast<physics::Shape*>(0x1));
        EXPECT_TRUE(log.Contains("[ PhysicsEngine.cpp->PhysicsEngine::CreateShape ] Failed to create Shape"));
    }

    // Beyond the generic failure line, the log names the offending extents, with the floats
    // printed as -1, 5 and 5.
    TestSupport::LogCapture log;
    physics::Shape* shape = nullptr;
    EXPECT_FALSE(myEngine.CreateShape(shape, ShapeDescFor(physics::Geometry::Box({-1.0f, 5.0f, 5.0f}))));
    EXPECT_EQ(shape, nullptr);
    EXPECT_TRUE(log.Contains("Box half extents (-1, 5, 5) must be finite and greater than zero."));
}

TEST_F(PhysicsObjects, SetGeometryRefusesABadSizeAndKeepsTheOldOne)
{
    // A rejected SetGeometry keeps the Box; a valid sphere afterwards switches the kind.
    physics::Shape* shape = MakeBox({10.0f, 10.0f, 10.0f});
    TestSupport::LogCapture log;
    EXPECT_FALSE(shape->SetGeometry(physics::Geometry::Sphere(NaN)));
    EXPECT_TRUE(log.Contains("Failed to set geometry of Shape"));
    EXPECT_EQ(shape->GetDesc().geometry.kind, physics::GeometryKind::Box);
    EXPECT_TRUE(shape->SetGeometry(physics::Geometry::Sphere(5.0f)));
    EXPECT_EQ(shape->GetDesc().geometry.kind, physics::GeometryKind::Sphere);
}

TEST_F(PhysicsObjects, MassIsTheVolumeOfTheSolidShapesAtDensityOne)
{
    // With half extents of 50 the box measures 100 cm a side, so its volume is 100³ = 1e6.
    physics::RigidDynamic* box = DropBox({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(box->GetMass(), 1.0e6f) << "a 100 cm cube";

    // This 400 cm trigger cube would add 6.4e7 if it counted, so an unchanged mass shows triggers
    // are left out.
    physics::Shape* trigger = MakeBox({200.0f, 200.0f, 200.0f});
    trigger->SetTrigger(true);
    ASSERT_TRUE(box->AttachShape(trigger));
    EXPECT_FLOAT_EQ(box->GetMass(), 1.0e6f) << "a trigger adds nothing";

    // A 20 cm cube adds 20³ = 8000, giving 1.008e6, and detaching it takes the body back to 1e6.
    physics::Shape* second = MakeBox({10.0f, 10.0f, 10.0f});
    ASSERT_TRUE(box->AttachShape(second));
    EXPECT_FLOAT_EQ(box->GetMass(), 1.008e6f);
    ASSERT_TRUE(box->DetachShape(second));
    EXPECT_FLOAT_EQ(box->GetMass(), 1.0e6f);

    // A sphere of radius 10 has volume 4/3·π·10³ ≈ 4188.8, and the 0.5 tolerance allows for float
    // π.
    physics::Shape* sphere = MakeShape(ShapeDescFor(physics::Geometry::Sphere(10.0f)));
    physics::RigidDynamic* ball = AddDynamic({500.0f, 0.0f, 0.0f});
    ASSERT_TRUE(ball->AttachShape(sphere));
    EXPECT_NEAR(ball->GetMass(), 4.0f / 3.0f * 3.14159265f * 1000.0f, 0.5f);
}

TEST_F(PhysicsObjects, KinematicBodiesNeverRecomputeTheirMass)
{
    // The mass of a kinematic body stays at the 42 set in its description through attach and
    // detach, while Bullet reports an inverse mass of zero.
    physics::RigidDynamicDesc desc;
    desc.rigidBodyFlags = physics::RigidBodyFlags::Kinematic;
    desc.mass = 42.0f;
    physics::RigidDynamic* body = nullptr;
    ASSERT_TRUE(myScene->CreateRigidDynamic(body, desc));
    myActors.push_back(body);
    EXPECT_TRUE(body->IsKinematic());
    physics::Shape* shape = MakeBox({50.0f, 50.0f, 50.0f});
    ASSERT_TRUE(body->AttachShape(shape));
    EXPECT_FLOAT_EQ(body->GetMass(), 42.0f);
    ASSERT_TRUE(body->DetachShape(shape));
    EXPECT_FLOAT_EQ(body->GetMass(), 42.0f);
    EXPECT_TRUE(body->GetBody()->isKinematicObject());
    EXPECT_FLOAT_EQ(body->GetBody()->getInvMass(), 0.0f) << "Bullet sees a kinematic body as immovable";
}

TEST_F(PhysicsObjects, HasShapeOnlyForItsOwnAttachedShapes)
{
    // Two separate boxes, so that a shape can be tested against an actor that does not own it.
    physics::RigidDynamic* first = DropBox({0.0f, 0.0f, 0.0f});
    physics::RigidDynamic* second = DropBox({500.0f, 0.0f, 0.0f});
    physics::Shape* mine = first->GetShapes().front();
    EXPECT_TRUE(first->HasShape(mine));
    EXPECT_FALSE(second->HasShape(mine)) << "another actor's shape";

    TestSupport::LogCapture log;
    // Attaching a shape already owned by another actor fails, and the exact log text is checked.
    EXPECT_FALSE(second->AttachShape(mine)) << "a shape belongs to one actor";
    EXPECT_TRUE(log.Contains("[ RigidDynamic.cpp->RigidDynamic::AttachShape ] Failed to attach Shape! "
                             "physx::PxRigidActor::attachShape failed!"));

    // After a detach the shape has no actor, so any actor can attach it; HasShape(nullptr) is
    // simply false.
    ASSERT_TRUE(first->DetachShape(mine));
    EXPECT_FALSE(first->HasShape(mine)) << "a detached shape";
    EXPECT_EQ(mine->GetActor(), nullptr);
    EXPECT_FALSE(first->HasShape(nullptr));
    EXPECT_TRUE(second->AttachShape(mine)) << "free again";
}

TEST_F(PhysicsObjects, RotationsCrossTheBoundaryAsWxyz)
{
    physics::RigidDynamic* body = AddDynamic({0.0f, 0.0f, 0.0f});
    // A new body carries the identity rotation; Bullet reads components as x, y, z, w, while
    // Quaternion's constructor takes w first, so (1, 0, 0, 0) is the same identity.
    const btQuaternion identity = body->GetBody()->getWorldTransform().getRotation();
    EXPECT_FLOAT_EQ(identity.x(), 0.0f);
    EXPECT_FLOAT_EQ(identity.y(), 0.0f);
    EXPECT_FLOAT_EQ(identity.z(), 0.0f);
    EXPECT_FLOAT_EQ(identity.w(), 1.0f);
    const Quaternion back = body->GetRotation();
    EXPECT_EQ(back, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));

    // A quarter turn about y, given unnormalised: stored normalised and read back (w, x, y, z).
    body->SetRotation(Quaternion(2.0f, 0.0f, 2.0f, 0.0f));
    // Worked example: (2, 0, 2, 0) has length √8 = 2√2, so each nonzero part becomes 2 / 2√2 =
    // √0.5 ≈ 0.7071, in both the wrapper and Bullet's y.
    const Quaternion turned = body->GetRotation();
    EXPECT_NEAR(turned.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(turned.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(body->GetBody()->getWorldTransform().getRotation().y(), std::sqrt(0.5f), 1e-6f);
}

TEST_F(PhysicsObjects, KinematicTargetKeepsTheRotationAndArrivesInOneStep)
{
    // A kinematic 20 cm box at y = 100, turned 0.7 rad about the y axis before it is moved.
    physics::RigidDynamic* body =
        DropBox({0.0f, 100.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, physics::RigidBodyFlags::Kinematic);
    const Quaternion turn = Quaternion::CreateFromAxisAngle({0.0f, 1.0f, 0.0f}, 0.7f);
    body->SetRotation(turn);
    // A kinematic target moves the body only during the next step.
    body->SetKinematicTarget({30.0f, 100.0f, -20.0f});
    EXPECT_FLOAT_EQ(body->GetPosition().x, 0.0f) << "the target is reached by the step, not at once";
    StepN(1);
    EXPECT_NEAR(body->GetPosition().x, 30.0f, 1e-3f);
    EXPECT_NEAR(body->GetPosition().z, -20.0f, 1e-3f);
    const Quaternion after = body->GetRotation();
    // q and -q give the same rotation, so comparing |dot| with 1 accepts either sign.
    EXPECT_NEAR(std::abs(after.Dot(turn)), 1.0f, 1e-5f);
    // Without a new target, a second step leaves the body where the first one put it.
    StepN(1);
    EXPECT_NEAR(body->GetPosition().x, 30.0f, 1e-3f) << "a kinematic body stays without a new target";
}

TEST_F(PhysicsObjects, ActorFlagsAndUserPointerAreKept)
{
    // Actor flags are kept exactly as given, including the extra bit 1 next to SendSleepNotifies.
    physics::RigidDynamic* body = AddDynamic({0.0f, 0.0f, 0.0f}, 0, physics::ActorFlags::SendSleepNotifies | 1);
    EXPECT_EQ(body->GetActorFlags(), physics::ActorFlags::SendSleepNotifies | 1);
    EXPECT_STREQ(body->GetName(), "Dynamic");
    EXPECT_TRUE(body->IsAwake());
    EXPECT_EQ(body->GetUserData(), nullptr);
    int owner = 0;
    body->SetUserData(&owner);
    EXPECT_EQ(body->GetUserData(), &owner);
    // Setting every bit stores only the bits that make up ActorFlags::All.
    body->SetActorFlags(0xFFFF);
    EXPECT_EQ(body->GetActorFlags(), physics::ActorFlags::All) << "only the known bits are kept";
}
