// Stairs at the game's speeds: every stair within the step offset is climbed as fast as the walk
// goes, whatever the tread; a riser above the step offset stops the player at its foot.

#include "ControllerCourse.h"

#include <string>

using namespace PhysicsTest;

namespace
{
struct Stairs
{
    float riser; // cm
    float tread; // cm
    float speed; // cm/s
    std::uint16_t climbing = physics::ClimbingMode::Easy;
};

constexpr int StairCount = 8;
constexpr float FirstRiserX = 100.0f;

std::vector<Stairs> ClimbableStairs()
{
    std::vector<Stairs> rows;
    for (const float riser : {2.0f, 5.0f, 8.0f, 9.0f, 10.0f})
        for (const float tread : {10.0f, 15.0f, 20.0f, 30.0f, 40.0f})
            for (const float speed : {300.0f, 650.0f, 1100.0f, 1500.0f})
                rows.push_back({riser, tread, speed});
    return rows;
}

// Easy climbing rides its rounded bottom over an edge a little above the step offset (the obstacle
// table's 12 cm step); constrained climbing takes nothing above it.
std::vector<Stairs> TooHighStairs()
{
    std::vector<Stairs> rows;
    for (const float tread : {10.0f, 30.0f})
        for (const float speed : {300.0f, 1100.0f, 1500.0f})
        {
            for (const float riser : {20.0f, 30.0f})
                rows.push_back({riser, tread, speed, physics::ClimbingMode::Easy});
            for (const float riser : {10.5f, 12.0f, 20.0f})
                rows.push_back({riser, tread, speed, physics::ClimbingMode::Constrained});
        }
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<Stairs>& aInfo)
{
    std::string name = "riser" + std::to_string(static_cast<int>(aInfo.param.riser * 10.0f)) + "mm_tread" +
                       std::to_string(static_cast<int>(aInfo.param.tread)) + "_speed" +
                       std::to_string(static_cast<int>(aInfo.param.speed));
    if (aInfo.param.climbing == physics::ClimbingMode::Constrained)
        name += "_constrained";
    return name;
}

class ControllerStairs : public ControllerCourse, public ::testing::WithParamInterface<Stairs>
{
protected:
    // Stair i (from 1) rises to i·riser from FirstRiserX + (i − 1)·tread; the last one runs on
    // as the landing.
    void BuildStairs(const Stairs& aStairs)
    {
        for (int i = 1; i <= StairCount; ++i)
        {
            const float start = FirstRiserX + static_cast<float>(i - 1) * aStairs.tread;
            const float end = i == StairCount ? start + 1000.0f : start + aStairs.tread;
            AddBlock({start, 0.0f, -300.0f}, {end, static_cast<float>(i) * aStairs.riser, 300.0f});
        }
    }
};

class ControllerClimbsStairs : public ControllerStairs
{
};
class ControllerRefusesStairs : public ControllerStairs
{
};
} // namespace

TEST_P(ControllerClimbsStairs, ReachesTheLandingInTheTimeTheWalkTakes)
{
    const Stairs& stairs = GetParam();
    BuildStairs(stairs);
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    Walk(player, {});
    ASSERT_TRUE(player->IsGrounded());

    // Standing wholly on the landing: the centre a radius past its riser.
    const float landingTop = StairCount * stairs.riser;
    const float goalX = FirstRiserX + (StairCount - 1) * stairs.tread + 25.0f;
    const float startX = player->GetCenterPosition().x;
    const int allowedSteps = static_cast<int>(std::ceil((goalX - startX) / stairs.speed / Dt * 1.1f));
    int reachedAt = -1;
    for (int step = 1; step <= allowedSteps + 30 && reachedAt < 0; ++step)
    {
        Walk(player, {stairs.speed, 0.0f, 0.0f});
        if (player->GetCenterPosition().x >= goalX && std::abs(FootHeight(player) - landingTop) < 0.5f)
            reachedAt = step;
    }
    ASSERT_GT(reachedAt, 0) << "stopped at x " << player->GetCenterPosition().x << ", foot " << FootHeight(player);
    EXPECT_LE(reachedAt, allowedSteps) << "on the landing after " << reachedAt << " steps";
    EXPECT_TRUE(player->IsGrounded());
}

INSTANTIATE_TEST_SUITE_P(Stairs, ControllerClimbsStairs, ::testing::ValuesIn(ClimbableStairs()), RowName);

TEST_P(ControllerRefusesStairs, StopsAtTheFirstRiser)
{
    const Stairs& stairs = GetParam();
    BuildStairs(stairs);
    physics::CapsuleControllerDesc desc = PlayerDesc();
    desc.climbingMode = stairs.climbing;
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f}, desc);
    Walk(player, {});
    float highest = 0.0f;
    for (int step = 0; step < 60; ++step)
    {
        Walk(player, {stairs.speed, 0.0f, 0.0f});
        highest = std::max(highest, FootHeight(player));
    }
    EXPECT_LE(highest, 10.5f) << "no higher than the step offset";
    EXPECT_LT(player->GetCenterPosition().x, FirstRiserX) << "against the first riser";
    EXPECT_GT(player->GetCenterPosition().x, FirstRiserX - 25.5f);
    EXPECT_NEAR(FootHeight(player), 0.0f, 0.5f) << "on the floor";
}

INSTANTIATE_TEST_SUITE_P(Stairs, ControllerRefusesStairs, ::testing::ValuesIn(TooHighStairs()), RowName);
