// The capsule character controller walked over the course.

#include "ControllerCourse.h"
#include "physics/ControllerManager.h"

#include <limits>

using namespace PhysicsTest;
namespace Ids = physics::EventIds;

// Fixture with nothing of its own; AddPlayer, Walk, the course and the event helpers come from
// ControllerCourse.
class CharacterController : public ControllerCourse
{
};

TEST_F(CharacterController, CreationKeepsTheDescriptionAndTheSlopeLimit)
{
    // PlayerDesc gives the 25 radius and 80 height checked below; only the layer and mask are
    // changed here.
    physics::CapsuleControllerDesc desc = PlayerDesc();
    desc.layer = 2;
    desc.mask = 5;
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f}, desc);
    // The expected values fit a limit equal to the cosine of slopeAngle, clamped at 0: 0.70710678
    // is cos 45°, pi/2 gives 0, and 2 rad, whose cosine is about -0.42, also gives 0 rather than a
    // negative limit.
    EXPECT_NEAR(player->GetSlopeLimit(), 0.70710678f, 1e-5f);
    EXPECT_TRUE(player->IsController());
    EXPECT_TRUE(player->IsKinematic());
    EXPECT_FALSE(player->IsGrounded());
    EXPECT_EQ(player->GetLayer(), 2u);
    EXPECT_EQ(player->GetMask(), 5u);
    EXPECT_FLOAT_EQ(player->GetRadius(), 25.0f);
    EXPECT_FLOAT_EQ(player->GetHeight(), 80.0f);
    const physics::Shape* capsule = player->GetCapsuleShape();
    EXPECT_EQ(capsule->GetDesc().name, "CapsuleController Capsule");
    EXPECT_EQ(capsule->GetDesc().geometry.kind, physics::GeometryKind::Capsule);
    EXPECT_TRUE(player->HasShape(capsule));
    // The capsule shape is attached to this controller once, so the controller holds its only
    // reference.
    EXPECT_EQ(capsule->GetReferenceCount(), 1);
    // AddPlayer's position is the foot: a player added at the origin stands with its foot at
    // height 0.
    EXPECT_NEAR(FootHeight(player), 0.0f, 1e-4f);

    desc.slopeAngle = std::numbers::pi_v<float> / 2.0f;
    EXPECT_FLOAT_EQ(AddPlayer({500.0f, 0.0f, 0.0f}, desc)->GetSlopeLimit(), 0.0f);
    desc.slopeAngle = 2.0f;
    EXPECT_FLOAT_EQ(AddPlayer({900.0f, 0.0f, 0.0f}, desc)->GetSlopeLimit(), 0.0f);

    physics::CapsuleControllerDesc bad = PlayerDesc();
    bad.radius = 0.0f;
    physics::CapsuleController* untouched = nullptr;
    physics::Shape* untouchedShape = nullptr;
    TestSupport::LogCapture log;
    // A zero radius makes the underlying PhysX controller creation fail; CreateCapsuleController
    // then returns false, leaves the out pointer null and logs that failure.
    EXPECT_FALSE(myScene->CreateCapsuleController(untouched, untouchedShape, bad));
    EXPECT_EQ(untouched, nullptr);
    EXPECT_TRUE(log.Contains(
        "Failed to create CapsuleController! Call to physx::PxControllerManager::createController failed!"));
}

TEST_F(CharacterController, DroppedOntoTheFloorItLandsOnceAndStandsStill)
{
    physics::CapsuleController* player = AddPlayer({0.0f, 50.0f, 0.0f});
    EventRecorder heard(*player);
    std::vector<CommonUtilities::Event> events;
    // Thirty zero-velocity moves drop it from 50 above the floor; events from every move are
    // collected so the landing can be counted once over the whole fall.
    for (int i = 0; i < 30; ++i)
    {
        Walk(player, {});
        for (auto& event : heard.Take())
            events.push_back(event);
    }
    ASSERT_TRUE(player->IsGrounded());
    EXPECT_NEAR(FootHeight(player), 0.0f, 0.2f);
    EXPECT_EQ(CountOf(events, Ids::ControllerGrounded), 0u) << "the recorder does not listen to it";

    // Grounded and ungrounded events reach only listeners subscribed on the controller's own event
    // manager; this listener is attached after the landing, so it must hear nothing while the
    // player stands.
    CommonUtilities::TEventListener groundListener;
    groundListener.SetEventManager(
        CommonUtilities::Reference<CommonUtilities::TEventManager>(&player->GetEventManager()));
    groundListener.Subscribe(Ids::ControllerGrounded);
    groundListener.Subscribe(Ids::ControllerUngrounded);
    // Exactly one CollisionEnter with the floor occurs over the whole fall and landing.
    EXPECT_EQ(CountOf(With(events, myFloor), Ids::CollisionEnter), 1u);

    const Vector3f rest = player->GetCenterPosition();
    for (int i = 0; i < 60; ++i)
        Walk(player, {});
    player->DispatchEvents();
    CommonUtilities::Event event;
    EXPECT_FALSE(groundListener.PollEvent(event)) << "no grounded or left-ground event while standing";
    const auto standing = heard.Take();
    EXPECT_EQ(CountOf(standing, Ids::CollisionEnter), 0u);
    EXPECT_EQ(CountOf(standing, Ids::CollisionExit), 0u);
    // Standing still still yields a contact point on each of the 60 moves, while enters and exits
    // stay at 0.
    EXPECT_GE(CountOf(standing, Ids::ContactPoint), 60u) << "a contact point each move";
    EXPECT_NEAR((player->GetCenterPosition() - rest).Length(), 0.0f, 0.01f) << "no drift";
}

TEST_F(CharacterController, LandingPostsOneGroundedEventAndWalkingOffALedgeOneLeftGround)
{
    AddBlock({-200.0f, 0.0f, -200.0f}, {200.0f, 100.0f, 200.0f});
    physics::CapsuleController* player = AddPlayer({0.0f, 100.5f, 0.0f});
    CommonUtilities::TEventListener listener;
    listener.SetEventManager(CommonUtilities::Reference<CommonUtilities::TEventManager>(&player->GetEventManager()));
    listener.Subscribe(Ids::ControllerGrounded);
    listener.Subscribe(Ids::ControllerUngrounded);
    std::vector<CommonUtilities::StringId> order;
    for (int i = 0; i < 90; ++i)
    {
        // Walking at 300 per second for 90 moves, about 900 in all, carries it off the block's
        // edge at x = 200: it lands on the block top, leaves it, then lands on the floor, which
        // gives exactly this event order.
        Walk(player, {300.0f, 0.0f, 0.0f});
        player->DispatchEvents();
        CommonUtilities::Event event;
        while (listener.PollEvent(event))
            order.push_back(event.myId);
    }
    const std::vector<CommonUtilities::StringId> expected{Ids::ControllerGrounded, Ids::ControllerUngrounded,
                                                          Ids::ControllerGrounded};
    EXPECT_EQ(order, expected);
    EXPECT_NEAR(FootHeight(player), 0.0f, 0.2f) << "landed on the floor below";
}

namespace
{
// One course case: either a box step of stepHeight or a ramp of rampDegrees, the climbing mode
// given to the controller, and whether it should get over.
struct Obstacle
{
    const char* what;
    float stepHeight;  // 0 for a ramp
    float rampDegrees; // 0 for a step
    std::uint16_t climbing;
    bool climbs;
};

// The cases bracket the limits: steps of 2, 8 and 12 pass in Easy mode while 30 does not, the same
// 12 is refused in Constrained mode, and ramps of 30 and 44 degrees pass while 50 and 60 do not.
const Obstacle obstacles[] = {
    {"step 2 cm", 2.0f, 0.0f, physics::ClimbingMode::Easy, true},
    {"step 8 cm", 8.0f, 0.0f, physics::ClimbingMode::Easy, true},
    {"step 12 cm easy", 12.0f, 0.0f, physics::ClimbingMode::Easy, true},
    {"step 12 cm constrained", 12.0f, 0.0f, physics::ClimbingMode::Constrained, false},
    {"step 30 cm", 30.0f, 0.0f, physics::ClimbingMode::Easy, false},
    {"ramp 30 degrees", 0.0f, 30.0f, physics::ClimbingMode::Easy, true},
    {"ramp 44 degrees", 0.0f, 44.0f, physics::ClimbingMode::Easy, true},
    {"ramp 50 degrees", 0.0f, 50.0f, physics::ClimbingMode::Easy, false},
    {"ramp 60 degrees", 0.0f, 60.0f, physics::ClimbingMode::Easy, false},
};

// Parameterised over obstacles, with the same course setup as CharacterController.
class CharacterControllerObstacles : public ControllerCourse, public ::testing::WithParamInterface<Obstacle>
{
};
} // namespace

TEST_P(CharacterControllerObstacles, ClimbsWhatIsLowOrGentleEnoughAndNothingElse)
{
    const Obstacle& obstacle = GetParam();
    // A step is a box whose face is at x = 100 and which reaches to x = 600, spanning z from -300
    // to 300.
    if (obstacle.stepHeight > 0.0f)
        AddBlock({100.0f, 0.0f, -300.0f}, {600.0f, obstacle.stepHeight, 300.0f});
    else
        AddRamp(100.0f, obstacle.rampDegrees);
    physics::CapsuleControllerDesc desc = PlayerDesc();
    desc.climbingMode = obstacle.climbing;
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f}, desc);
    // One move with no velocity lets it settle on the floor before it walks.
    Walk(player, {});
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        Walk(player, {300.0f, 0.0f, 0.0f});
        highest = std::max(highest, FootHeight(player));
        // Stops the case at the first non-finite position, since every later check would be
        // meaningless.
        ASSERT_TRUE(std::isfinite(player->GetCenterPosition().x));
    }
    if (obstacle.climbs)
    {
        // Past x = 250 it is well onto the obstacle; on a step, its foot must also be at the
        // step's height within 0.5.
        EXPECT_GT(player->GetCenterPosition().x, 250.0f);
        if (obstacle.stepHeight > 0.0f)
            EXPECT_NEAR(FootHeight(player), obstacle.stepHeight, 0.5f) << "standing on the step";
        else
            EXPECT_GT(FootHeight(player), 50.0f) << "up the ramp";
        EXPECT_TRUE(player->IsGrounded());
    }
    else
    {
        // highest is the greatest foot height over all 60 moves; the extra 0.5 is tolerance.
        EXPECT_LE(highest, 10.0f + 0.5f) << "no higher than the step offset";
        EXPECT_LT(player->GetCenterPosition().x, 100.0f) << "stopped at the face";
        if (obstacle.stepHeight > 0.0f)
        {
            // The rounded bottom meets a low step's edge; the straight side a high one's face.
            const float rise = 25.0f - std::min(obstacle.stepHeight, 25.0f);
            // rise is how far below the centre of the capsule's lower hemisphere the step's top
            // edge lies, and the hemisphere touches that edge at a horizontal distance of sqrt(25²
            // − rise²). For the 12 step, rise is 13 and the centre stops about 21.4 from the face,
            // at x ≈ 78.6; a 30 step clamps rise to 0, so the straight side touches at x = 75.
            EXPECT_NEAR(player->GetCenterPosition().x, 100.0f - std::sqrt(25.0f * 25.0f - rise * rise), 0.5f)
                << "against the step, not in it";
        }
    }
}

// gtest names allow only letters, digits and underscores, so each other character becomes '_':
// "step 12 cm easy" becomes step_12_cm_easy.
INSTANTIATE_TEST_SUITE_P(Course, CharacterControllerObstacles, ::testing::ValuesIn(obstacles),
                         [](const ::testing::TestParamInfo<Obstacle>& aInfo) {
                             std::string name = aInfo.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(CharacterController, GoingDownARampOrAStairItNeverLeavesTheGround)
{
    AddRamp(100.0f, 30.0f);
    // A 30° surface rises 500·tan 30° ≈ 288.7 over 500 of run, so this height puts the foot 1
    // above the ramp at x = 600, 500 along from the 100 the ramp is added at.
    physics::CapsuleController* player =
        AddPlayer({600.0f, 500.0f * std::tan(std::numbers::pi_v<float> / 6.0f) + 1.0f, 0.0f});
    for (int i = 0; i < 10; ++i)
        Walk(player, {});
    ASSERT_TRUE(player->IsGrounded());
    for (int i = 0; i < 20; ++i)
    {
        // Each move down the slope at 600 per second must stay grounded, so the controller has to
        // follow the surface down rather than leave it.
        Walk(player, {-600.0f, 0.0f, 0.0f});
        EXPECT_TRUE(player->IsGrounded()) << "step " << i;
    }
}

TEST_F(CharacterController, GoingDownAStairOf8CmStepsItNeverLeavesTheGround)
{
    for (int i = 0; i < 8; ++i)
        AddBlock({i * 40.0f, 0.0f, -200.0f}, {i * 40.0f + 40.0f, (8 - i) * 8.0f, 200.0f});
    physics::CapsuleController* player = AddPlayer({10.0f, 64.5f, 0.0f});
    for (int i = 0; i < 5; ++i)
        Walk(player, {});
    ASSERT_TRUE(player->IsGrounded());
    for (int i = 0; i < 60; ++i)
    {
        Walk(player, {200.0f, 0.0f, 0.0f});
        EXPECT_TRUE(player->IsGrounded()) << "step " << i;
    }
    // Past x = 400 it has left the last step, which ends at 320, and stands on the floor.
    EXPECT_GT(player->GetCenterPosition().x, 400.0f);
    EXPECT_NEAR(FootHeight(player), 0.0f, 0.5f) << "down on the floor";
}

TEST_F(CharacterController, WallsStopItAndItSlidesAlongThem)
{
    AddBlock({200.0f, 0.0f, -1000.0f}, {300.0f, 300.0f, 1000.0f});
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    // 45 moves at 300 per second would carry it well past the wall face at x = 200, so it stops at
    // 200 − 25 − 0.1 = 174.9.
    WalkFor(player, {300.0f, 0.0f, 0.0f}, 45);
    EXPECT_NEAR(player->GetCenterPosition().x, 200.0f - 25.0f - 0.1f, 0.2f)
        << "radius plus contact offset from the wall";
    EXPECT_NEAR(player->GetCenterPosition().z, 0.0f, 0.1f);

    // Pushing diagonally into the wall holds x at the wall while the z part of the motion is kept:
    // 30 moves at 300 per second, one second, give z ≈ 300.
    WalkFor(player, {300.0f, 0.0f, 300.0f}, 30);
    EXPECT_NEAR(player->GetCenterPosition().x, 200.0f - 25.0f - 0.1f, 0.2f);
    EXPECT_NEAR(player->GetCenterPosition().z, 300.0f, 5.0f) << "the tangential part kept";
}

TEST_F(CharacterController, AnInsideCornerHoldsItStill)
{
    AddBlock({200.0f, 0.0f, -1000.0f}, {300.0f, 300.0f, 1000.0f});
    // The second block's face is at z = 200, so together with the wall at x = 200 the corner holds
    // the centre at 174.9 on both axes, 25 + 0.1 from each face.
    AddBlock({-1000.0f, 0.0f, 200.0f}, {300.0f, 300.0f, 300.0f});
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    std::vector<Vector3f> positions;
    for (int i = 0; i < 60; ++i)
    {
        Walk(player, {300.0f, 0.0f, 250.0f});
        positions.push_back(player->GetCenterPosition());
    }
    // The last 10 positions must all lie within 0.1 of the final one, which proves it has stopped
    // rather than jittering in the corner.
    for (std::size_t i = positions.size() - 10; i < positions.size(); ++i)
        EXPECT_LT((positions[i] - positions.back()).Length(), 0.1f);
    EXPECT_NEAR(positions.back().x, 174.9f, 0.3f);
    EXPECT_NEAR(positions.back().z, 174.9f, 0.3f);
}

TEST_F(CharacterController, AJumpIntoTheCeilingStopsUnderIt)
{
    // The ceiling block's underside is at y = 160.
    AddBlock({-300.0f, 160.0f, -300.0f}, {300.0f, 200.0f, 300.0f});
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    Walk(player, {});
    ASSERT_TRUE(player->IsGrounded());
    bool bumped = false;
    float highestTop = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        // Only the first move passes 900 as Walk's third argument; every later move passes 0.
        Walk(player, {}, i == 0 ? 900.0f : 0.0f);
        // The Up collision flag on any move records that the capsule hit the ceiling.
        bumped = bumped || (player->GetCollisionFlags() & physics::ControllerCollisionFlags::Up);
        // The capsule's top is the centre plus half the 80 height plus the 25 radius, 40 + 25 =
        // 65; it must come within 0.5 of the ceiling at 160 and never pass it.
        highestTop = std::max(highestTop, player->GetCenterPosition().y + 65.0f);
    }
    EXPECT_TRUE(bumped);
    EXPECT_LE(highestTop, 160.0f);
    EXPECT_GT(highestTop, 159.5f);
    EXPECT_NEAR(FootHeight(player), 0.0f, 0.2f) << "back down";
}

TEST_F(CharacterController, StartingInsideGeometryItIsPushedOut)
{
    // Sunk 10 below the floor, a single move must lift it to stand on the floor.
    physics::CapsuleController* sunk = AddPlayer({0.0f, -10.0f, 0.0f});
    Walk(sunk, {});
    EXPECT_NEAR(FootHeight(sunk), 0.0f, 0.5f) << "standing on the floor after one move";

    // This box spans x 300–420 and y 0–120, so the second player starts with its foot 10 inside
    // it.
    AddBlock({300.0f, 0.0f, -60.0f}, {420.0f, 120.0f, 60.0f});
    physics::CapsuleController* buried = AddPlayer({330.0f, 10.0f, 0.0f});
    for (int i = 0; i < 5; ++i)
    {
        Walk(buried, {});
        const Vector3f centre = buried->GetCenterPosition();
        ASSERT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z));
    }
    physics::OverlapHit hit;
    // A sphere of radius 24, just under the capsule's 25, at the centre; the check fails only if
    // it overlaps an actor other than the player itself.
    EXPECT_FALSE(myScene->Overlap(physics::Geometry::Sphere(24.0f), buried->GetCenterPosition(), Quaternion(), &hit, 1,
                                  physics::LayerFilterNoTriggers) &&
                 hit.actor != buried)
        << "outside the box";
}

TEST_F(CharacterController, APlatformMovingSidewaysCarriesIt)
{
    physics::RigidDynamic* platform = AddPlatform({0.0f, 20.0f, 0.0f}, {100.0f, 10.0f, 100.0f});
    physics::CapsuleController* player = AddPlayer({0.0f, 20.5f, 0.0f});
    for (int i = 0; i < 5; ++i)
        Walk(player, {});
    ASSERT_TRUE(player->IsGrounded());
    const float startX = player->GetCenterPosition().x;
    for (int i = 1; i <= 60; ++i)
    {
        // 60 steps span 2 s, as the expectations here (200 at 100 per second) and in the turning
        // test (1 rad at 0.5 rad per second) both show.
        platform->SetKinematicTarget({100.0f * Dt * i, 10.0f, 0.0f});
        Walk(player, {});
        EXPECT_TRUE(player->IsGrounded()) << i;
        // The foot never drops more than 0.2 below the platform's top at 20.
        EXPECT_GE(FootHeight(player), 19.8f) << "never inside";
    }
    EXPECT_NEAR(player->GetCenterPosition().x - startX, 200.0f, 5.0f);
}

TEST_F(CharacterController, AnElevatorKeepsTheFootOnIt)
{
    physics::RigidDynamic* platform = AddPlatform({0.0f, 20.0f, 0.0f}, {100.0f, 10.0f, 100.0f});
    physics::CapsuleController* player = AddPlayer({0.0f, 20.5f, 0.0f});
    for (int i = 0; i < 5; ++i)
        Walk(player, {});
    float top = 20.0f;
    for (int i = 0; i < 60; ++i)
    {
        // The move comes before the step that takes the platform on: the foot is where the
        // platform was when the move was made.
        const float topAtMove = top;
        // The top rises 50 per second for the first 30 steps (one second, 50 in all) and falls at
        // the same rate for the next 30; the kinematic target is placed 10 below the tracked top.
        top += (i < 30 ? 50.0f : -50.0f) * Dt;
        platform->SetKinematicTarget({0.0f, top - 10.0f, 0.0f});
        Walk(player, {});
        EXPECT_TRUE(player->IsGrounded()) << i;
        EXPECT_NEAR(FootHeight(player), topAtMove, 0.5f) << i;
    }
}

TEST_F(CharacterController, ATurningPlatformCarriesItRound)
{
    physics::RigidDynamic* platform = AddPlatform({0.0f, 20.0f, 0.0f}, {200.0f, 10.0f, 200.0f});
    physics::CapsuleController* player = AddPlayer({100.0f, 20.5f, 0.0f});
    for (int i = 0; i < 5; ++i)
        Walk(player, {});
    for (int i = 1; i <= 60; ++i)
    {
        // The angle about +y grows by 0.5 rad per second, which reaches 1 rad after the 60 steps.
        platform->SetRotation(Quaternion::CreateFromAxisAngle({0.0f, 1.0f, 0.0f}, 0.5f * Dt * i));
        Walk(player, {});
        const Vector3f centre = player->GetCenterPosition();
        // Carried round, the centre stays within 2 of its 100 distance from the turning axis.
        EXPECT_NEAR(std::sqrt(centre.x * centre.x + centre.z * centre.z), 100.0f, 2.0f) << i;
    }
    const Vector3f centre = player->GetCenterPosition();
    // A positive turn about +y moves a point on +x toward −z, so atan2(−z, x) gives the angle
    // turned.
    EXPECT_NEAR(std::atan2(-centre.z, centre.x), 1.0f, 0.1f) << "a turn of 1 rad in 2 s";
}

TEST_F(CharacterController, WalkingIntoAWallReportsEachTouchOnceToBothSides)
{
    physics::RigidStatic* wall = AddBlock({200.0f, 0.0f, -1000.0f}, {300.0f, 300.0f, 1000.0f});
    physics::CapsuleController* player = AddPlayer({150.0f, 0.0f, 0.0f});
    EventRecorder playerHeard(*player);
    EventRecorder wallHeard(*wall);
    // It starts with its side 25 from the wall; 10 moves walk it in and hold it there.
    WalkFor(player, {300.0f, 0.0f, 0.0f}, 10);
    const auto playerEvents = With(playerHeard.Take(), wall);
    const auto wallEvents = wallHeard.Take();
    EXPECT_EQ(CountOf(playerEvents, Ids::CollisionEnter), 1u);
    EXPECT_GE(CountOf(playerEvents, Ids::ContactPoint), 5u) << "one per move against the wall";
    ASSERT_EQ(CountOf(wallEvents, Ids::CollisionEnter), 1u);
    const auto wallEnters = OnlyOf(wallEvents, {Ids::CollisionEnter});
    // The wall's enter names its own shape and the player as the other actor but no other shape;
    // the player's own enter has no shape of its own and names the wall's shape.
    const auto& enter = std::any_cast<const Actor::EventCollisionEnter&>(wallEnters[0].myPayload);
    EXPECT_EQ(enter.shape, wall->GetShapes().front());
    EXPECT_EQ(enter.otherShape, nullptr);
    EXPECT_EQ(enter.otherActor, player);
    const auto playerEnters = OnlyOf(playerEvents, {Ids::CollisionEnter});
    const auto& own = std::any_cast<const Actor::EventCollisionEnter&>(playerEnters[0].myPayload);
    EXPECT_EQ(own.shape, nullptr);
    EXPECT_EQ(own.otherShape, wall->GetShapes().front());

    // Three moves back away from the wall give exactly one exit on each side.
    WalkFor(player, {-300.0f, 0.0f, 0.0f}, 3);
    EXPECT_EQ(CountOf(With(playerHeard.Take(), wall), Ids::CollisionExit), 1u);
    EXPECT_EQ(CountOf(wallHeard.Take(), Ids::CollisionExit), 1u);

    // Back against the wall, then a step without a move: every touch exits at that flush.
    WalkFor(player, {300.0f, 0.0f, 0.0f}, 5);
    // Events from walking back in are discarded, so only what the idle step produces is counted.
    playerHeard.Take();
    ASSERT_TRUE(myScene->Step());
    const auto idle = playerHeard.Take();
    EXPECT_EQ(CountOf(idle, Ids::CollisionExit), 2u) << "the wall and the floor";
}

TEST_F(CharacterController, ItWalksThroughWhatTheLayerRuleExcludesAndThroughTriggers)
{
    // Two blocks it should pass through: one whose shape mask leaves out the player's layer, and
    // one on a layer that the player's mask of 1 leaves out; exclusion by either side is enough.
    physics::RigidStatic* deaf = AddBlock({100.0f, 0.0f, -100.0f}, {150.0f, 200.0f, 100.0f});
    deaf->GetShapes().front()->SetMask(4); // does not list the player's layer 1
    physics::RigidStatic* unlisted = AddBlock({250.0f, 0.0f, -100.0f}, {300.0f, 200.0f, 100.0f});
    unlisted->GetShapes().front()->SetLayer(8); // not in the player's mask
    physics::RigidActor* trigger = AddTrigger({450.0f, 100.0f, 0.0f}, {50.0f, 100.0f, 100.0f});
    physics::CapsuleControllerDesc desc = PlayerDesc();
    desc.mask = 1;
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f}, desc);
    EventRecorder playerHeard(*player);
    EventRecorder triggerHeard(*trigger);
    // 80 moves at 300 per second take it through both blocks and the trigger at x = 450; the
    // trigger gives exactly one enter and one exit on each side.
    WalkFor(player, {300.0f, 0.0f, 0.0f}, 80);
    EXPECT_GT(player->GetCenterPosition().x, 700.0f) << "nothing blocked it";
    const auto playerEvents = OnlyOf(playerHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit});
    const auto triggerEvents = OnlyOf(triggerHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit});
    ASSERT_EQ(playerEvents.size(), 2u);
    ASSERT_EQ(triggerEvents.size(), 2u);
    EXPECT_EQ(playerEvents[0].myId, Ids::TriggerEnter);
    EXPECT_EQ(playerEvents[1].myId, Ids::TriggerExit);
    EXPECT_EQ(triggerEvents[0].myId, Ids::TriggerEnter);
    EXPECT_EQ(triggerEvents[1].myId, Ids::TriggerExit);
}

TEST_F(CharacterController, ResizeKeepsTheBottomOrTheCentre)
{
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    const float centre = player->GetCenterPosition().y;
    // A third argument of 0 keeps the bottom: dropping the height from 80 to 40 lowers the centre
    // by 20 while the foot stays at 0.
    player->Resize(40.0f, 25.0f, 0.0f);
    EXPECT_NEAR(player->GetCenterPosition().y, centre - 20.0f, 1e-4f);
    EXPECT_NEAR(FootHeight(player), 0.0f, 1e-4f) << "the bottom stays";
    EXPECT_FLOAT_EQ(player->GetHeight(), 40.0f);
    // With 1 the centre stays, so growing back to 80 leaves it 20 below its first value.
    player->Resize(80.0f, 25.0f, 1.0f);
    EXPECT_NEAR(player->GetCenterPosition().y, centre - 20.0f, 1e-4f) << "the centre stays";

    TestSupport::LogCapture log;
    // A negative height, a zero radius and a NaN height are each refused with a log line
    // containing "Refused", and the size stays 80 by 25.
    player->Resize(-1.0f, 25.0f, 0.0f);
    player->SetRadius(0.0f);
    player->SetHeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(player->GetHeight(), 80.0f);
    EXPECT_FLOAT_EQ(player->GetRadius(), 25.0f);
    EXPECT_EQ(log.Count("Refused"), 3u);
}

TEST_F(CharacterController, SetLayerChangesWhatQueriesSee)
{
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    Walk(player, {});
    const Vector3f above = player->GetCenterPosition() + Vector3f(0.0f, 200.0f, 0.0f);
    physics::QueryHit hit;
    // The ray starts 200 above the centre and is 150 long, so it ends 50 above the centre; the
    // capsule's top is 65 above the centre, so only the capsule lies in reach, and it is hit only
    // once the player's layer passes filter 2.
    EXPECT_FALSE(myScene->Raycast(above, {0.0f, -1.0f, 0.0f}, 150.0f, &hit, 2, physics::LayerFilter));
    player->SetLayer(2);
    EXPECT_EQ(player->GetLayer(), 2u);
    ASSERT_TRUE(myScene->Raycast(above, {0.0f, -1.0f, 0.0f}, 150.0f, &hit, 2, physics::LayerFilter));
    EXPECT_EQ(hit.actor, player);
}

TEST_F(CharacterController, ANonFiniteMoveDoesNothing)
{
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    Walk(player, {});
    const Vector3f before = player->GetCenterPosition();
    TestSupport::LogCapture log;
    // A NaN displacement is refused before any movement, so the centre is exactly unchanged.
    player->Move({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, 0.001f, Dt);
    EXPECT_EQ(player->GetCenterPosition(), before);
    EXPECT_TRUE(log.Contains("Refused a displacement that is not finite."));
}

TEST_F(CharacterController, ItsKinematicCapsulePushesSimulatedBodies)
{
    // The box sits 150 ahead of the player and is put on layer 4.
    physics::RigidDynamic* box = DropBox({150.0f, 26.0f, 0.0f}, {25.0f, 25.0f, 25.0f});
    box->GetShapes().front()->SetLayer(4);
    physics::CapsuleControllerDesc desc = PlayerDesc();
    // With bit 4 cleared from the controller's mask, its moves ignore the box, while the capsule
    // shape's full mask still lets the simulation see the box touch the kinematic capsule; the box
    // is therefore shoved rather than stopping the walk.
    desc.mask = ~4u; // its moves are not blocked by the box
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f}, desc);
    player->GetCapsuleShape()->SetMask(0xFFFFFFFFu); // but its capsule meets it
    WalkFor(player, {300.0f, 0.0f, 0.0f}, 30);
    EXPECT_GT(box->GetPosition().x, 200.0f) << "pushed ahead of the character";
}

TEST_F(CharacterController, OneControllerSlidesOffAnothersTopAndBothRecordTheTouch)
{
    physics::CapsuleController* lower = AddPlayer({0.0f, 0.0f, 0.0f});
    // The upper one's foot starts at 140, which is 10 above the lower one's top at 130 (80 height
    // plus two 25 radii) and 10 to the side, so it lands off-centre and slides down.
    physics::CapsuleController* upper = AddPlayer({10.0f, 140.0f, 0.0f});
    EventRecorder upperHeard(*upper);
    for (int i = 0; i < 60; ++i)
    {
        Walk(lower, {});
        // The upper one only moves down, 20 per move, so any sideways travel comes from sliding
        // off the lower capsule.
        upper->Move({0.0f, -20.0f, 0.0f}, 0.001f, Dt);
        ASSERT_TRUE(myScene->Step());
    }
    EXPECT_NEAR(FootHeight(upper), 0.0f, 0.5f) << "slid down to the floor beside the other";
    // Resting side by side, the centres must be about two radii, 50, apart, less a small
    // tolerance.
    EXPECT_GT(std::abs(upper->GetCenterPosition().x - lower->GetCenterPosition().x), 49.0f);
    const auto touches = OnlyOf(With(upperHeard.Take(), lower), {Ids::CollisionEnter, Ids::ContactPoint});
    ASSERT_FALSE(touches.empty());
    // The first touch reported with the other controller is a contact point, not an enter.
    EXPECT_EQ(touches.front().myId, Ids::ContactPoint);
    const auto& contact = std::any_cast<const Actor::EventContactPoint&>(touches.front().myPayload);
    EXPECT_EQ(contact.shape, nullptr);
    EXPECT_EQ(contact.otherShape, nullptr) << "a controller hit names the other's actor only";
}

TEST_F(CharacterController, TwoControllersWalkingIntoEachOtherEachRecordTheOther)
{
    physics::CapsuleController* left = AddPlayer({0.0f, 0.0f, 0.0f});
    physics::CapsuleController* right = AddPlayer({200.0f, 0.0f, 0.0f});
    EventRecorder leftHeard(*left);
    EventRecorder rightHeard(*right);
    for (int i = 0; i < 20; ++i)
    {
        // Each iteration moves the left one, then the right one, at opposite speeds before a
        // single scene step; the vertical part of each move is one step's worth of gravity.
        for (auto [controller, speed] : {std::pair{left, 300.0f}, std::pair{right, -300.0f}})
        {
            if (controller->IsGrounded())
                myFallSpeed = 0.0f;
            controller->Move(Vector3f(speed * Dt, -Gravity * Dt * Dt, 0.0f), 0.001f, Dt);
        }
        ASSERT_TRUE(myScene->Step());
    }
    // They stop with their centres at least two radii, 50, apart.
    EXPECT_GE(right->GetCenterPosition().x - left->GetCenterPosition().x, 50.0f) << "they stop at each other";
    for (auto [heard, other] : {std::pair{&leftHeard, right}, std::pair{&rightHeard, left}})
    {
        // One from its own touches, one as the actor the other controller touched.
        const auto enters = OnlyOf(With(heard->Take(), other), {Ids::CollisionEnter});
        ASSERT_EQ(enters.size(), 2u);
        for (const auto& event : enters)
        {
            const auto& enter = std::any_cast<const Actor::EventCollisionEnter&>(event.myPayload);
            EXPECT_EQ(enter.shape, nullptr);
            EXPECT_EQ(enter.otherShape, nullptr) << "a controller is named by its actor alone";
        }
    }
}

TEST_F(CharacterController, TheScenesManagerListsItsControllersUntilEachIsReleased)
{
    const physics::ControllerManager& manager = myScene->GetControllerManager();
    EXPECT_TRUE(manager.GetControllers().empty());
    physics::CapsuleController* left = AddPlayer({0.0f, 0.0f, 0.0f});
    physics::CapsuleController* right = AddPlayer({200.0f, 0.0f, 0.0f});
    // The manager lists controllers in creation order, and the scene's hit report is the one the
    // manager owns.
    EXPECT_EQ(manager.GetControllers(), (std::vector<physics::CapsuleController*>{left, right}));
    EXPECT_EQ(&myScene->GetControllerHitReport(), &myScene->GetControllerManager().GetHitReport());

    // Released, the right one no longer stops the left one's walk.
    auto release = std::find(myControllers.begin(), myControllers.end(), right);
    ASSERT_NE(release, myControllers.end());
    // Releasing the right controller removes it from the manager's list at once.
    physics::Object::Release(&*release);
    *release = nullptr; // Release leaves the holder as it is; the fixture releases the rest
    EXPECT_EQ(manager.GetControllers(), (std::vector<physics::CapsuleController*>{left}));
    // 200 cm: with the right one still there it would stop 50 cm short of it.
    for (int i = 0; i < 40; ++i)
    {
        Walk(left, {300.0f, 0.0f, 0.0f});
        ASSERT_TRUE(myScene->Step());
    }
    // Past 190 the left one has reached where the right one stood at 200.
    EXPECT_GT(left->GetCenterPosition().x, 190.0f);
}
