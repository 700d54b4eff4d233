// Slopes up to the walkable limit are walked up; steeper ones are stood on (a contact down, so the
// player may jump) but slid down under gravity and never walked up.

#include "ControllerCourse.h"

#include <string>

using namespace PhysicsTest;
namespace Flags = physics::ControllerCollisionFlags;

namespace
{
struct Slope
{
    float degrees;
    bool walkable;
};

const Slope slopes[] = {{40.0f, true}, {45.0f, true}, {46.0f, false}, {50.0f, false}, {60.0f, false}, {75.0f, false}};

class ControllerSlopes : public ControllerCourse, public ::testing::WithParamInterface<Slope>
{
protected:
    float Radians() const { return GetParam().degrees * std::numbers::pi_v<float> / 180.0f; }
    // The ramp's surface height at x (it starts at x = 100).
    float SurfaceAt(float aX) const { return (aX - 100.0f) * std::tan(Radians()); }
};

std::string SlopeName(const ::testing::TestParamInfo<Slope>& aInfo)
{
    return "ramp" + std::to_string(static_cast<int>(aInfo.param.degrees)) + "degrees";
}
} // namespace

TEST_P(ControllerSlopes, WalkingUpClimbsOnlyUpToTheLimit)
{
    AddRamp(100.0f, GetParam().degrees);
    physics::CapsuleController* player = AddPlayer({0.0f, 0.0f, 0.0f});
    Walk(player, {});
    float highest = 0.0f;
    for (int step = 0; step < 60; ++step)
    {
        Walk(player, {300.0f, 0.0f, 0.0f});
        highest = std::max(highest, FootHeight(player));
        if (GetParam().walkable)
        {
            ASSERT_TRUE(player->IsGrounded()) << "step " << step;
        }
    }
    if (GetParam().walkable)
    {
        // 60 steps of 10 cm, the first 100 cm to the ramp's foot: well up it.
        EXPECT_GT(FootHeight(player), SurfaceAt(player->GetCenterPosition().x) - 25.0f);
        EXPECT_GT(FootHeight(player), 250.0f * std::tan(Radians()));
    }
    else
    {
        EXPECT_LE(highest, 10.5f) << "no higher than the step offset";
        EXPECT_LT(player->GetCenterPosition().x, 100.0f);
    }
}

TEST_P(ControllerSlopes, LandedOnTheSlopeItIsDownOnItAndSteepOnesSlideItToTheFootAsGravityDoes)
{
    AddRamp(100.0f, GetParam().degrees);
    // Over the point of the ramp 150 cm up, its rounded bottom 2 cm above the surface.
    const float x = 100.0f + 150.0f / std::tan(Radians());
    physics::CapsuleController* player = AddPlayer({x, 150.0f + 25.0f / std::cos(Radians()) - 25.0f + 2.0f, 0.0f});

    // Gravity always pulls, as the game's movement does on steep ground.
    float fallSpeed = 0.0f;
    int firstDown = -1;
    int atFoot = -1;
    float startHeight = 0.0f;
    for (int step = 0; step < 120 && atFoot < 0; ++step)
    {
        fallSpeed -= Gravity * Dt;
        const float before = FootHeight(player);
        player->Move({0.0f, fallSpeed * Dt, 0.0f}, 0.001f, Dt);
        ASSERT_TRUE(myScene->Step());
        if (firstDown < 0 && (player->GetCollisionFlags() & Flags::Down))
        {
            firstDown = step;
            startHeight = before;
            // Touching from here on: the contact down is what the game may jump from.
            EXPECT_TRUE(player->IsGrounded());
        }
        if (firstDown >= 0 && !GetParam().walkable && FootHeight(player) > 0.5f)
        {
            EXPECT_TRUE(player->GetCollisionFlags() & Flags::Down) << "step " << step;
            EXPECT_TRUE(player->IsGrounded()) << "step " << step;
        }
        if (FootHeight(player) < 0.5f)
            atFoot = step;
        if (GetParam().walkable && firstDown >= 0 && step > firstDown + 30)
            break;
    }
    ASSERT_GE(firstDown, 0) << "it met the slope";
    EXPECT_LE(firstDown, 2) << "it met the slope at once";
    if (GetParam().walkable)
    {
        EXPECT_LT(atFoot, 0) << "it stands on a walkable slope";
        EXPECT_GT(FootHeight(player), 100.0f);
        return;
    }
    ASSERT_GE(atFoot, 0) << "it slid down to the floor; stopped at foot " << FootHeight(player);
    // A frictionless slide: the height falls as g·sin²θ·t²/2.
    const float sine = std::sin(Radians());
    const float slideTime = std::sqrt(2.0f * startHeight / (Gravity * sine * sine));
    EXPECT_LE(static_cast<float>(atFoot - firstDown), std::ceil(slideTime / Dt * 1.1f) + 1.0f);
    EXPECT_LT(player->GetCenterPosition().x, x) << "down the slope, not up it";
}

INSTANTIATE_TEST_SUITE_P(Ramps, ControllerSlopes, ::testing::ValuesIn(slopes), SlopeName);
