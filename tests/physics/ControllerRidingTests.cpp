// A platform carries the player through the controller's own sweeps, so walls stop it; a player
// pushed against a solid by a moving one stays on the pushing side and hears one crush.

#include "ControllerCourse.h"

#include <string>

using namespace PhysicsTest;
namespace Ids = physics::EventIds;

namespace
{
struct Ride
{
    float speed;     // cm/s of the platform
    float thickness; // cm of the wall hanging over its path
};

std::vector<Ride> Rides()
{
    std::vector<Ride> rows;
    for (const float speed : {300.0f, 650.0f, 1100.0f, 1200.0f, 1500.0f})
        for (const float thickness : {2.0f, 10.0f, 20.0f, 40.0f})
            rows.push_back({speed, thickness});
    return rows;
}

std::string RideName(const ::testing::TestParamInfo<Ride>& aInfo)
{
    return "speed" + std::to_string(static_cast<int>(aInfo.param.speed)) + "_wall" +
           std::to_string(static_cast<int>(aInfo.param.thickness)) + "cm";
}

class ControllerRiding : public ControllerCourse, public ::testing::WithParamInterface<Ride>
{
};

// Counts the controller events of one actor.
class ControllerEvents
{
public:
    explicit ControllerEvents(physics::Actor& aActor) : myActor(&aActor)
    {
        myListener.SetEventManager(
            CommonUtilities::Reference<CommonUtilities::TEventManager>(&aActor.GetEventManager()));
        myListener.Subscribe(Ids::ControllerCrushed);
    }
    std::size_t Crushes()
    {
        myActor->DispatchEvents();
        CommonUtilities::Event event;
        while (myListener.PollEvent(event))
            myCrushes += event.myId == Ids::ControllerCrushed ? 1 : 0;
        return myCrushes;
    }

private:
    physics::Actor* myActor;
    CommonUtilities::TEventListener myListener;
    std::size_t myCrushes = 0;
};
} // namespace

TEST_P(ControllerRiding, AWallOverThePlatformStopsThePlayerItCarries)
{
    const Ride& ride = GetParam();
    // A 4 m platform, its top 20 cm up, moving +x; the wall's near face at x = 150, its bottom
    // 30 cm over the platform: the platform passes under, the player's body does not.
    physics::RigidDynamic* platform = AddPlatform({0.0f, 20.0f, 0.0f}, {200.0f, 10.0f, 200.0f});
    constexpr float WallX = 150.0f;
    AddBlock({WallX, 50.0f, -300.0f}, {WallX + ride.thickness, 400.0f, 300.0f});
    physics::CapsuleController* player = AddPlayer({0.0f, 20.5f, 0.0f});
    for (int i = 0; i < 5; ++i)
        Walk(player, {});
    ASSERT_TRUE(player->IsGrounded());

    float platformX = 0.0f;
    bool carried = false;
    for (int step = 1; step <= 60; ++step)
    {
        platformX += ride.speed * Dt;
        platform->SetKinematicTarget({platformX, 10.0f, 0.0f});
        Walk(player, {});
        const float x = player->GetCenterPosition().x;
        carried = carried || x > 100.0f;
        ASSERT_LE(x, WallX - 25.0f + 0.01f) << "step " << step << ": never into or through the wall";
        physics::OverlapHit hit;
        ASSERT_FALSE(
            myScene->Overlap(physics::Geometry::Capsule(24.9f, 40.0f), player->GetCenterPosition(),
                             Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, std::numbers::pi_v<float> / 2.0f),
                             &hit, 0, physics::LayerFilterNoTriggers) &&
            hit.actor != player)
            << "step " << step << ": overlapping " << (hit.actor ? hit.actor->GetName() : std::string("?"));
    }
    EXPECT_TRUE(carried) << "the platform carried the player up to the wall";
    EXPECT_NEAR(player->GetCenterPosition().x, WallX - 25.0f - 0.1f, 0.5f) << "held at the wall's near face";
}

INSTANTIATE_TEST_SUITE_P(Platforms, ControllerRiding, ::testing::ValuesIn(Rides()), RideName);

class ControllerCrush : public ControllerCourse
{
};

TEST_F(ControllerCrush, AMovingWallPressingThePlayerIntoAThinWallLeavesItOnTheNearSideAndPostsOneCrush)
{
    // A 2 cm wall at x = 100; a kinematic wall sweeps +x at 120 cm/s through where the player stands.
    constexpr float ThinWallX = 100.0f;
    AddBlock({ThinWallX, 0.0f, -300.0f}, {ThinWallX + 2.0f, 300.0f, 300.0f});
    physics::RigidDynamic* pusher =
        DropBox({-50.0f, 151.0f, 0.0f}, {10.0f, 150.0f, 300.0f}, physics::RigidBodyFlags::Kinematic);
    physics::CapsuleController* player = AddPlayer({40.0f, 0.0f, 0.0f});
    ControllerEvents events(*player);
    for (int i = 0; i < 5; ++i)
        Walk(player, {});

    float pusherX = -50.0f;
    float farthest = 0.0f;
    int crushedAt = -1;
    for (int step = 1; step <= 120; ++step)
    {
        pusherX += 120.0f * Dt;
        pusher->SetKinematicTarget({pusherX, 151.0f, 0.0f});
        Walk(player, {});
        const float x = player->GetCenterPosition().x;
        farthest = std::max(farthest, x);
        ASSERT_LE(x, ThinWallX - 25.0f + 0.01f) << "step " << step << ": never into or through the thin wall";
        if (crushedAt < 0 && events.Crushes() > 0)
            crushedAt = step;
    }
    EXPECT_GT(farthest, ThinWallX - 25.0f - 0.5f) << "pushed up against the thin wall";
    EXPECT_EQ(events.Crushes(), 1u) << "one crush while it lasts";
    // The pusher's face reaches the capsule held at the wall (x = 74.9) when its centre is at 39.9.
    EXPECT_GE(crushedAt, 0);
    EXPECT_LE(crushedAt, static_cast<int>(std::ceil((39.9f + 50.0f) / (120.0f * Dt))) + 2)
        << "crushed as soon as it is caught";
    EXPECT_NEAR(FootHeight(player), 0.0f, 0.5f) << "still on the floor";
}
