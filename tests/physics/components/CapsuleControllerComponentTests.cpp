/*
 * Tests a capsule controller component against a live physics scene. Each test builds game objects
 * with the fixture's Create, adds blocks and a player, advances with Frame or Frames, and then
 * reads the owner's transform, the controller's centre, velocities, grounding and the ground
 * normal. Player sets the component up so the owner's origin is the capsule's bottom, and Land
 * frames until it is grounded. A Recorder placed on the player's object drains the component's
 * re-posted events after each physics pass into per-kind vectors. Some tests skip the physics and
 * queue events straight on the actor's event manager, so only the component's reaction to them is
 * checked.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsComponentsTestSupport.h"
#include "physics/CapsuleController.h"
#include "physics/EventIds.h"
#include "physics/QueryHit.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/ControllerCapsuleColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/SceneQueryHit.h"

using PhysicsComponentsTest::Fixture;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
// Compares axis by axis, inclusive; a tolerance of 0 demands exact equality on every axis.
bool Near(const Vector3f& aA, const Vector3f& aB, float aTolerance)
{
    return std::abs(aA.x - aB.x) <= aTolerance && std::abs(aA.y - aB.y) <= aTolerance &&
           std::abs(aA.z - aB.z) <= aTolerance;
}

// Hears the re-posted events of one actor component in its post-step pass.
class Recorder : public Component
{
public:
    // Must run before the frames it should record; only these five ids are subscribed.
    void Listen(PhysicsActorComponent& aComponent)
    {
        myListener.SetEventManager(&aComponent.GetEventManager());
        for (auto id :
             {physics::EventIds::CollisionEnter, physics::EventIds::CollisionExit, physics::EventIds::TriggerEnter,
              physics::EventIds::TriggerExit, physics::EventIds::ContactPoint})
            myListener.Subscribe(id);
    }
    void PostPhysicsUpdate() override
    {
        CommonUtilities::Event event;
        // Empties everything queued since the last pass. CollisionExit is subscribed but matches
        // no branch, so it is dropped.
        while (myListener.PollEvent(event))
        {
            if (event.myId == physics::EventIds::ContactPoint)
                myPoints.push_back(std::any_cast<PhysicsActorComponent::EventContactPoint>(event.myPayload));
            else if (event.myId == physics::EventIds::CollisionEnter)
                myEnters.push_back(std::any_cast<PhysicsActorComponent::EventCollisionEnter>(event.myPayload));
            else if (event.myId == physics::EventIds::TriggerEnter)
                myTriggerEnters.push_back(std::any_cast<PhysicsActorComponent::EventTriggerEnter>(event.myPayload));
            else if (event.myId == physics::EventIds::TriggerExit)
                myTriggerExits.push_back(std::any_cast<PhysicsActorComponent::EventTriggerExit>(event.myPayload));
        }
    }

    CommonUtilities::TEventListener myListener;
    std::vector<PhysicsActorComponent::EventContactPoint> myPoints;
    std::vector<PhysicsActorComponent::EventCollisionEnter> myEnters;
    std::vector<PhysicsActorComponent::EventTriggerEnter> myTriggerEnters;
    std::vector<PhysicsActorComponent::EventTriggerExit> myTriggerExits;
};

struct CapsuleControllerComponentTest : Fixture
{
    // A static box with the given half extents, turned about z.
    RigidStaticComponent* Block(const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents,
                                float aTurnAboutZ = 0.0f)
    {
        GameObject* object = Create(aName);
        object->GetTransform().SetPosition(aCentre);
        // The turn is in radians about z, so a ramp's top normal tips toward -x for a positive
        // turn.
        object->GetTransform().SetRotation(Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, aTurnAboutZ));
        auto* component = object->AddComponent<RigidStaticComponent>();
        object->AddComponent<BoxColliderComponent>()->SetHalfExtents(aHalfExtents);
        return component;
    }
    // A floor whose top is at y = 0.
    RigidStaticComponent* Floor() { return Block("Floor", {0.0f, -50.0f, 0.0f}, {3000.0f, 50.0f, 3000.0f}); }
    // Set up as the player factory does: layer 2, height 80, radius 25, origin at the capsule's bottom.
    CapsuleControllerComponent* Player(const Vector3f& aPosition)
    {
        GameObject* player = Create("Player");
        player->GetTransform().SetPosition(aPosition);
        auto* controller = player->AddComponent<CapsuleControllerComponent>();
        controller->SetLayer(2);
        controller->SetHeight(80.0f);
        controller->SetRadius(25.0f);
        // Half the height plus the radius is 25 + 40 = 65, so the capsule's centre sits 65 above
        // the owner and its bottom on the owner's origin.
        controller->SetOffset({0.0f, 25.0f + 80.0f * 0.5f, 0.0f});
        return controller;
    }
    // Frames until the controller is grounded (at most 3 s), then a few more to settle.
    void Land(CapsuleControllerComponent* aController)
    {
        // Gives up after 90 frames without failing, so the callers' own checks catch a player that
        // never lands.
        for (int i = 0; i < 90 && !aController->IsGrounded(); ++i)
            Frame();
        Frames(5);
    }
    static Vector3f Position(CapsuleControllerComponent* aController)
    {
        return aController->GetOwner()->GetTransform().GetPosition();
    }
};
} // namespace

TEST_F(CapsuleControllerComponentTest, TheControllerIsMadeWithItsDescriptionAndAColliderAfterIt)
{
    GameObject* player = Create("Player");
    auto* component = player->AddComponent<CapsuleControllerComponent>();
    physics::CapsuleController* controller = component->GetController();
    ASSERT_NE(controller, nullptr);
    const physics::CapsuleControllerDesc& desc = controller->GetControllerDesc();
    EXPECT_EQ(desc.radius, 25.0f);
    // These are the component's defaults when nothing is set (height 125, layer 1), unlike what
    // Player sets.
    EXPECT_EQ(desc.height, 125.0f);
    EXPECT_EQ(desc.scaleCoeff, 0.95f);
    EXPECT_EQ(desc.stepOffset, 10.0f);
    EXPECT_EQ(desc.contactOffset, 0.1f);
    EXPECT_FLOAT_EQ(desc.slopeAngle, 0.7853982f);
    EXPECT_TRUE(Near(desc.upDirection, {0.0f, 1.0f, 0.0f}, 0.0f));
    EXPECT_EQ(desc.climbingMode, 0);
    EXPECT_EQ(desc.material, myPhysics.GetDefaultMaterial());
    EXPECT_EQ(desc.layer, 1u);
    EXPECT_EQ(desc.mask, 0xffffffffu);

    EXPECT_EQ(component->GetActor(), static_cast<physics::Actor*>(controller));
    EXPECT_EQ(controller->GetUserData(), static_cast<PhysicsActorComponent*>(component));
    // The comment names the two holders; releasing either alone leaves the controller alive.
    EXPECT_EQ(controller->GetReferenceCount(), 2); // myController and myActor

    ASSERT_EQ(player->GetComponents().size(), 2u);
    EXPECT_EQ(player->GetComponents()[0], component);
    auto* collider = dynamic_cast<ControllerCapsuleColliderComponent*>(player->GetComponents()[1]);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->GetShape(), controller->GetCapsuleShape());
    EXPECT_EQ(collider->GetShape()->GetUserData(), static_cast<ColliderComponent*>(collider));
    // The collider is added after the controller, and both wait for their start.
    EXPECT_EQ(player->GetPendingStart().size(), 2u);

    // Before the first update: no ground normal yet, nothing moves.
    EXPECT_TRUE(Near(component->GetGroundNormal(), {0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Near(component->GetVelocity(), {0.0f, 0.0f, 0.0f}, 0.0f));
    Frame();
    // The collider component exists, but the actor component's collider list stays empty because
    // the controller already owns its shape.
    EXPECT_TRUE(component->GetColliders().empty()); // the controller holds its shape already
    EXPECT_EQ(collider->GetPhysicsActorComponent(), component);
}

TEST_F(CapsuleControllerComponentTest, ThePlayersCapsuleStandsAlongUpAndItsTopIsWhereTheSizesSay)
{
    Floor();
    CapsuleControllerComponent* player = Player({0.0f, 0.0f, 0.0f});
    Land(player);
    const float centre = player->GetController()->GetCenterPosition().y;
    // The 65 offset plus the 0.1 the owner comes to rest above the floor, as the dropped-player
    // test also finds.
    EXPECT_NEAR(centre, 65.1f, 0.2f);
    // The capsule the world sees is the controller's scaled by 0.95: (40 + 25) × 0.95 above the centre.
    SceneQueryHit hit;
    ASSERT_TRUE(myScene->Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, 2, nullptr));
    // (40 + 25) × 0.95 = 61.75 above a 65.1 centre puts the top near 126.85; the layer argument 2
    // lets the ray see the player.
    EXPECT_NEAR(hit.position.y, centre + 65.0f * 0.95f, 0.5f);
    // Lying along x it would be reached 50 cm off the centre line; standing, it is not.
    EXPECT_FALSE(myScene->Raycast({50.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, 2, nullptr));
}

TEST_F(CapsuleControllerComponentTest, ADroppedPlayerLandsWithItsOriginOnTheFloorKeepingItsHorizontalVelocity)
{
    Floor();
    CapsuleControllerComponent* player = Player({0.0f, 100.0f, 0.0f});
    Frame(0.01); // no step yet: the owner stays where it was put
    EXPECT_TRUE(Near(Position(player), {0.0f, 100.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Near(player->GetStepDisplacement(), {0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_FALSE(player->IsGrounded());
    EXPECT_TRUE(Near(player->GetGroundNormal(), {0.0f, 1.0f, 0.0f}, 0.0f)); // airborne: up

    // The two values are x and z; the vertical part is kept.
    player->SetHorizontalVelocity({30.0f, -20.0f});
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_TRUE(player->IsGrounded());
    EXPECT_NEAR(Position(player).y, 0.1f, 0.2f);
    EXPECT_NEAR(player->GetVelocity().y, 0.0f, 1e-3f);
    // The floor's contact normals are up to a hair: the horizontal part stays to 0.1 %.
    EXPECT_NEAR(player->GetVelocity().x, 30.0f, 0.03f);
    EXPECT_NEAR(player->GetVelocity().z, -20.0f, 0.03f);
    // At 30 cm/s, more than 45 cm means at least 1.5 s of sliding happened, part of it after
    // landing.
    EXPECT_GT(Position(player).x, 30.0f * 1.5f);
}

TEST_F(CapsuleControllerComponentTest, AtAnyFrameRateTheOwnerAdvancesBySpeedTimesFrameTime)
{
    for (double frame : {1.0 / 60.0, 1.0 / 144.0, 0.1})
    {
        SCOPED_TRACE(frame);
        myScene = std::make_unique<Scene>();
        Floor();
        CapsuleControllerComponent* player = Player({-2000.0f, 0.0f, 0.0f});
        Land(player);
        const auto walk = [&] {
            player->SetHorizontalVelocity({300.0f, 0.0f});
            Frame(frame);
        };
        // Lets the owner catch up so that each measured frame shows only that frame's advance.
        for (int i = 0; i < 60; ++i) // the owner catches up with the controller
            walk();
        // A 0.1 s frame is cut to 0.05, so it moves 15 cm; 1/60 moves 5 cm and 1/144 about 2.08
        // cm, each within 1 %.
        const float dt = std::min(static_cast<float>(frame), 0.05f); // the timer's cap
        for (int i = 0; i < 40; ++i)
        {
            const float before = Position(player).x;
            walk();
            EXPECT_NEAR(Position(player).x - before, 300.0f * dt, 300.0f * dt * 0.01f) << "frame " << i;
        }
        EXPECT_NEAR(Position(player).y, 0.1f, 0.2f);
    }
}

TEST_F(CapsuleControllerComponentTest, ARespawnMovesTheControllerAtTheNextStep)
{
    Floor();
    CapsuleControllerComponent* player = Player({0.0f, 0.0f, 0.0f});
    Land(player);
    // Only the owner moves here; the controller takes the new place at the next step.
    player->GetOwner()->GetTransform().SetPosition(800.0f, 200.0f, -300.0f);
    Frame();
    // Placed, then moved by this frame's fall of one step's gravity.
    const Vector3f centre = player->GetController()->GetCenterPosition();
    EXPECT_NEAR(centre.x, 800.0f, 0.5f);
    // 200 + 65 puts the centre at 265, and one step falls v × dt = 1964 / 900, about 2.18, to near
    // 262.82.
    EXPECT_NEAR(centre.y, 265.0f - 1964.0f / 900.0f, 0.5f);
    EXPECT_NEAR(centre.z, -300.0f, 0.5f);
    EXPECT_FALSE(player->IsGrounded());
    Land(player);
    EXPECT_TRUE(Near(Position(player), {800.0f, 0.1f, -300.0f}, 0.3f));
}

TEST_F(CapsuleControllerComponentTest, TheGroundNormalFollowsARampAndIsUpInTheAir)
{
    const float turn = 30.0f * 3.14159265f / 180.0f;
    // A 30° turn about z tips the top normal to (-sin 30°, cos 30°, 0) = (-0.5, 0.866, 0).
    Block("Ramp", {0.0f, -50.0f, 0.0f}, {1000.0f, 50.0f, 1000.0f}, turn);
    CapsuleControllerComponent* player = Player({0.0f, 100.0f, 0.0f});
    // Zero before any frame, not up.
    EXPECT_TRUE(Near(player->GetGroundNormal(), {0.0f, 0.0f, 0.0f}, 0.0f));
    for (int i = 0; i < 60; ++i)
    {
        player->SetHorizontalVelocity({0.0f, 0.0f}); // the player stands still
        Frame();
    }
    ASSERT_TRUE(player->IsGrounded());
    EXPECT_TRUE(Near(player->GetGroundNormal(), {-0.5f, 0.866f, 0.0f}, 0.01f));

    // Lifted far above the ramp, the player is airborne within three frames and its normal falls
    // back to up.
    player->GetOwner()->GetTransform().SetPosition(0.0f, 2000.0f, 0.0f);
    Frames(3);
    EXPECT_FALSE(player->IsGrounded());
    EXPECT_TRUE(Near(player->GetGroundNormal(), {0.0f, 1.0f, 0.0f}, 0.0f));
}

TEST_F(CapsuleControllerComponentTest, GravityScaleZeroLeavesTheVerticalVelocityAlone)
{
    CapsuleControllerComponent* player = Player({0.0f, 1000.0f, 0.0f});
    player->SetGravityScale(0.0f);
    player->SetVelocity({0.0f, 30.0f, 0.0f});
    Frames(6);
    EXPECT_EQ(player->GetVelocity().y, 30.0f);
    // The expectation counts five steps of 1/30 s at 30 cm/s, 5 cm, over six frames, while gravity
    // scale 0 leaves the 30 untouched.
    EXPECT_NEAR(Position(player).y, 1000.0f + 30.0f * 5.0f / 30.0f, 1.5f);

    player->SetGravityScale(1.0f);
    player->SetVelocity({});
    const float before = player->GetVelocity().y;
    Frames(3);
    // Three steps of -1964 × (1/30 + 1e-5) come to about -196.46.
    EXPECT_NEAR(player->GetVelocity().y - before, -1964.0f * 3.0f * (1.0f / 30.0f + 1e-5f), 0.1f);
}

TEST_F(CapsuleControllerComponentTest, VelocityCorrectionsTakeOutOnlyThePartRunningIntoASurface)
{
    // `grounded` queues ControllerGrounded and `contact` queues a ContactPoint carrying `normal`;
    // `expected` is the velocity after one frame.
    struct Case
    {
        const char* name;
        Vector3f velocity;
        bool grounded;
        bool contact;
        Vector3f normal;
        Vector3f expected;
    };
    // Grounded, only a downward part is removed. A contact whose normal is zero cancels that
    // ground correction. A wall normal of (2, 0, 0), though not unit length, removes -300 running
    // into it and keeps +300 running away.
    const Case cases[] = {
        {"falling onto the ground", {0, -500, 0}, true, false, {}, {0, 0, 0}},
        {"falling with a horizontal part", {100, -500, 30}, true, false, {}, {100, 0, 30}},
        {"leaving the ground", {0, 300, 0}, true, false, {}, {0, 300, 0}},
        {"a zero-normal contact suppresses the ground correction", {0, -500, 0}, true, true, {0, 0, 0}, {0, -500, 0}},
        {"running into a wall", {-300, 0, 0}, false, true, {2, 0, 0}, {0, 0, 0}},
        {"running away from a wall", {300, 0, 0}, false, true, {2, 0, 0}, {300, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new player for each row, far above anything, so only the queued events act on it.
        CapsuleControllerComponent* player = Player({0.0f, 5000.0f, 0.0f}); // in the air: ground normal up
        player->SetGravityScale(0.0f);
        // A short frame that sets the airborne up normal, which the ground correction is measured
        // against.
        Frame(0.01);
        ASSERT_TRUE(Near(player->GetGroundNormal(), {0.0f, 1.0f, 0.0f}, 0.0f));
        player->SetVelocity(c.velocity);
        physics::Actor* actor = player->GetActor();
        if (c.contact)
        {
            physics::Actor::EventContactPoint point;
            point.normal = c.normal;
            // Queued on the actor's own manager, so the next frame treats them as that step's
            // events.
            actor->GetEventManager().QueueEvent(physics::EventIds::ContactPoint, std::any(point));
        }
        if (c.grounded)
            actor->GetEventManager().QueueEvent(physics::EventIds::ControllerGrounded);
        Frame();
        EXPECT_TRUE(Near(player->GetVelocity(), c.expected, 1e-3f));
        // Destroyed, with a short frame to carry it out, so the next row starts with one player.
        player->GetOwner()->Destroy();
        Frame(0.01);
    }
}

TEST_F(CapsuleControllerComponentTest, RotateSetHorizontalVelocityAndResizeGiveTheirValues)
{
    CapsuleControllerComponent* player = Player({0.0f, 0.0f, 0.0f});
    const Vector3f x{1.0f, 0.0f, 0.0f};
    // Without a normal, and for a normal pointing down, the vector comes back exactly as given.
    EXPECT_TRUE(Near(player->RotateToGroundNormal(x), x, 0.0f)); // no normal yet
    player->GetGroundNormal() = {0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(Near(player->RotateToGroundNormal(x), x, 1e-6f));
    player->GetGroundNormal() = {0.0f, -1.0f, 0.0f};
    EXPECT_TRUE(Near(player->RotateToGroundNormal(x), x, 0.0f));
    player->GetGroundNormal() = {-0.5f, 0.866f, 0.0f};
    // The turn that takes up to (-0.5, 0.866, 0) takes x to (0.866, 0.5, 0); z, the turn's axis,
    // stays.
    EXPECT_TRUE(Near(player->RotateToGroundNormal(x), {0.866f, 0.5f, 0.0f}, 1e-3f));
    EXPECT_TRUE(Near(player->RotateToGroundNormal({0.0f, 0.0f, 1.0f}), {0.0f, 0.0f, 1.0f}, 1e-5f));

    player->SetVelocity({1.0f, 2.0f, 5.0f});
    // x and z are replaced by 3 and 4, and y keeps 2.
    player->SetHorizontalVelocity({3.0f, 4.0f});
    EXPECT_TRUE(Near(player->GetVelocity(), {3.0f, 2.0f, 4.0f}, 0.0f));
    player->AddVelocity({1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(Near(player->GetVelocity(), {4.0f, 3.0f, 5.0f}, 0.0f));

    EXPECT_EQ(player->GetHeight(), 80.0f);
    EXPECT_EQ(player->GetRadius(), 25.0f);
    const Vector3f offset = player->GetOffset();
    // The offset moves by (1 - third) / 2 of the growth in full length (height + 2 × radius). With
    // 1 it stays; a 40 growth with 0 adds 20; a 20 growth with 0.5 adds 5, making 25.
    player->Resize(120.0f, 25.0f, 1.0f);
    EXPECT_TRUE(Near(player->GetOffset(), offset, 0.0f));
    EXPECT_EQ(player->GetHeight(), 120.0f);
    player->Resize(160.0f, 25.0f, 0.0f);
    EXPECT_TRUE(Near(player->GetOffset(), offset + Vector3f(0.0f, 20.0f, 0.0f), 1e-5f));
    player->Resize(160.0f, 35.0f, 0.5f); // the full length grows by 20: a quarter of it
    EXPECT_TRUE(Near(player->GetOffset(), offset + Vector3f(0.0f, 25.0f, 0.0f), 1e-5f));
    // The height stays what it was and the owner is not moved.
    player->Resize(-1.0f, 35.0f, 0.0f); // refused by the controller: nothing moves
    EXPECT_TRUE(Near(player->GetOffset(), offset + Vector3f(0.0f, 25.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(Near(Position(player), {0.0f, 0.0f, 0.0f}, 0.0f));
}

TEST_F(CapsuleControllerComponentTest, WalkingIntoAWallReportsContactsAndOneEnterWithoutAnOwnCollider)
{
    Floor();
    RigidStaticComponent* wall = Block("Wall", {300.0f, 200.0f, 0.0f}, {50.0f, 200.0f, 500.0f});
    CapsuleControllerComponent* player = Player({0.0f, 0.0f, 0.0f});
    auto* events = player->GetOwner()->AddComponent<Recorder>();
    events->Listen(*player);
    Land(player);
    events->myEnters.clear();
    events->myPoints.clear();
    for (int i = 0; i < 60; ++i)
    {
        player->SetHorizontalVelocity({300.0f, 0.0f});
        Frame();
    }
    // The wall's near face is at 300 - 50 = 250, so the capsule of radius 25 stops with its origin
    // at 225.
    EXPECT_NEAR(Position(player).x, 250.0f - 25.0f, 1.0f);
    EXPECT_NEAR(player->GetVelocity().x, 0.0f, 0.01f); // the part into the wall went in the last step
    std::vector<PhysicsActorComponent::EventCollisionEnter> wallEnters;
    for (const auto& enter : events->myEnters)
        if (enter.otherActor == wall)
            wallEnters.push_back(enter);
    ASSERT_EQ(wallEnters.size(), 1u);
    // The controller side carries no collider in its enter event; only the wall's side is named.
    EXPECT_EQ(wallEnters[0].collider, nullptr);
    EXPECT_EQ(wallEnters[0].otherCollider, wall->GetColliders().front());
    bool sawWall = false;
    for (const auto& point : events->myPoints)
        if (point.otherActor == wall)
        {
            sawWall = true;
            EXPECT_LT(point.normal.x, -0.9f); // towards the controller
            EXPECT_EQ(point.otherCollider, wall->GetColliders().front());
        }
    EXPECT_TRUE(sawWall);
}

TEST_F(CapsuleControllerComponentTest, TheStandingBodyEntersATriggerSlabJustAboveTheFloor)
{
    Floor();
    GameObject* slab = Create("Slab");
    slab->GetTransform().SetPosition(0.0f, 10.0f, 0.0f);
    // A kinematic slab 5 to 15 cm above the floor, low enough for the standing capsule to reach.
    slab->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    auto* slabCollider = slab->AddComponent<BoxColliderComponent>();
    slabCollider->SetHalfExtents({500.0f, 5.0f, 500.0f});
    slabCollider->SetTrigger(true);
    CapsuleControllerComponent* player = Player({0.0f, 0.0f, 0.0f});
    auto* events = player->GetOwner()->AddComponent<Recorder>();
    events->Listen(*player);
    Frames(10);
    ASSERT_EQ(events->myTriggerEnters.size(), 1u);
    // The trigger enter names the controller's own capsule collider, unlike the solid contact with
    // the wall.
    const ColliderComponent* own = player->GetOwner()->GetComponent<ControllerCapsuleColliderComponent>();
    EXPECT_EQ(events->myTriggerEnters[0].collider, own);
    EXPECT_EQ(events->myTriggerEnters[0].otherCollider, slabCollider);
    // Lifted clear of it: the body leaves.
    player->GetOwner()->GetTransform().SetPosition(0.0f, 300.0f, 0.0f);
    // Gravity off keeps it up, so the exit comes from the lift alone.
    player->SetGravityScale(0.0f);
    Frames(3);
    ASSERT_EQ(events->myTriggerExits.size(), 1u);
    EXPECT_EQ(events->myTriggerExits[0].collider, own);
}

TEST_F(CapsuleControllerComponentTest, TheLayerDecidesWhichRaysSeeTheCapsule)
{
    CapsuleControllerComponent* player = Player({0.0f, 0.0f, 0.0f});
    player->SetGravityScale(0.0f);
    Frames(2);
    SceneQueryHit hit;
    const Vector3f from{-300.0f, 65.0f, 0.0f};
    // The capsule is on layer 2, so a query with 1 misses and one with 2 hits.
    EXPECT_FALSE(myScene->Raycast(from, {1.0f, 0.0f, 0.0f}, 600.0f, hit, 1, nullptr));
    ASSERT_TRUE(myScene->Raycast(from, {1.0f, 0.0f, 0.0f}, 600.0f, hit, 2, nullptr));
    EXPECT_EQ(hit.actorComponent, player);
    EXPECT_EQ(hit.collider, player->GetOwner()->GetComponent<ControllerCapsuleColliderComponent>());
    // The side of a capsule with scaled radius 23.75, reached from -x.
    EXPECT_NEAR(hit.position.x, -25.0f * 0.95f, 0.5f);
}

TEST_F(CapsuleControllerComponentTest, WithoutAPhysicsSceneThereIsNoControllerAndTheGettersAnswerDefaults)
{
    // A scene made without physics, so no controller can be created.
    myScene = std::make_unique<Scene>(false);
    GameObject* player = Create("Player");
    auto* component = player->AddComponent<CapsuleControllerComponent>();
    EXPECT_EQ(component->GetController(), nullptr);
    EXPECT_EQ(component->GetActor(), nullptr);
    EXPECT_EQ(player->GetComponents().size(), 1u); // no collider
    component->SetVelocity({1.0f, 2.0f, 3.0f});
    component->SetHeight(50.0f);
    component->Resize(50.0f, 10.0f, 0.0f);
    EXPECT_NO_FATAL_FAILURE(Frames(3));
    // The setters went nowhere: the getters answer 0 and not the 50 just set, and the owner never
    // moved.
    EXPECT_EQ(component->GetHeight(), 0.0f);
    EXPECT_EQ(component->GetRadius(), 0.0f);
    EXPECT_FALSE(component->IsGrounded());
    EXPECT_TRUE(Near(component->GetUpDirection(), {0.0f, 1.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Near(player->GetTransform().GetPosition(), {0.0f, 0.0f, 0.0f}, 0.0f));
}

TEST_F(CapsuleControllerComponentTest, SwitchingTheControllerToSimulatedWarnsAndLeavesItKinematic)
{
    Floor();
    CapsuleControllerComponent* player = Player({0.0f, 0.0f, 0.0f});
    Land(player);
    const Vector3f standing = Position(player);
    {
        // The capture is scoped so it counts only the messages flushed inside this block.
        TestSupport::LogCapture log;
        player->SetKinematic(false);
        Logger::LogManager::Get().Flush();
        EXPECT_EQ(
            log.Count("'Player': SetKinematic does not apply to a character controller, whose capsule stays kinematic; "
                      "ignored."),
            1u);
    }
    // The request is ignored, so the landed player stays where it stood over the next 30 frames.
    EXPECT_TRUE(player->GetController()->IsKinematic());
    Frames(30);
    EXPECT_TRUE(player->IsGrounded());
    EXPECT_TRUE(Near(Position(player), standing, 0.05f)) << "still standing where it was, not falling or tumbling";
}
