// The player in its world in the air: air kicks, wall kicks, dash bubbles and plunges.

#include "PlayerWorldTestSupport.h"

#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

using namespace PlayerWorldTesting;

TEST_F(PlayerWorldTest, AnAirKickWhileFallingLiftsAndPushesAndALatePressJumpsOnLanding)
{
    // Run gives the recorded frames of the named script, and First gives the index of the first
    // frame in a state. Each ASSERT_LT treats frames.size() as "not found", so it guards every
    // later index into frames.
    const std::vector<Frame> frames = Run("air_kick");
    const std::size_t kick = First(frames, State::AirKick);
    ASSERT_LT(kick, frames.size());
    // Reading kick - 1 relies on the kick not being the first frame. The player must still be
    // falling just before the kick, because that is the case in which the full lift applies.
    EXPECT_LT(frames[kick - 1].myVelocity.y, 0.0f) << "falling when it kicked";
    // A kick taken while falling replaces the vertical speed outright with the kick force, so the
    // match is exact instead of near.
    EXPECT_FLOAT_EQ(frames[kick].myVelocity.y, mySettings.myAirKickJumpForce);
    // The push keeps the faster of the speed before the kick and the kick force, then caps it at
    // the airborne maximum. For example, 300 before with a force of 800 and a cap of 1000 gives
    // 800, while 1200 before gives 1000.
    const float push = std::min(std::max(Horizontal(frames[kick - 1]), mySettings.myAirKickHorizontalForce),
                                mySettings.myAirborneMaxVelocity);
    EXPECT_NEAR(Horizontal(frames[kick]), push, 0.5f);
    // The sound is looked for in the frame after the kick, not in the kick frame itself.
    EXPECT_TRUE(Heard(frames[kick + 1], "AirKick"));
    // A press within 100 cm of the ground is kept and jumps at the landing, without a Landing.
    const std::size_t jump = First(frames, State::Jump, kick);
    ASSERT_LT(jump, frames.size());
    // The jump comes straight out of Airborne: the kept press skips the Landing state that a plain
    // touchdown would enter.
    EXPECT_EQ(frames[jump - 1].myState, State::Airborne);
    EXPECT_LT(First(frames, State::Landing, kick), frames.size()) << "the later landing";
    // The Landing that follows belongs to the jump's own flight.
    EXPECT_GT(First(frames, State::Landing, kick), jump);
}

TEST_F(PlayerWorldTest, AWallKickReflectsThePlayerAndItsMarkGoesAfterTwoSeconds)
{
    // Start returns a world that is stepped by hand, so the test can look at the scene between
    // steps.
    std::unique_ptr<World> world = Start("wall_kick");
    // The world's own loaded settings replace the fixture's, so the comparisons below use the
    // values this run actually played with.
    mySettings = world->GetSettings();
    // mark reports whether an object named "WallKick Object" is in the scene; that object is the
    // trace the wall kick leaves.
    auto mark = [&] {
        for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
            if (object->GetName() == "WallKick Object")
                return true;
        return false;
    };
    // Steps until the wall kick or the script's end; the ASSERT below tells the two outcomes
    // apart.
    while (!world->IsDone() && world->GetController()->GetCurrentState() != State::KickedWall)
        world->Step();
    ASSERT_EQ(world->GetController()->GetCurrentState(), State::KickedWall);
    const Frame kicked = world->GetFrames().back();
    EXPECT_NEAR(kicked.myVelocity.x, -mySettings.myWallKickHorizontalForce, 0.5f) << "off the wall, back along −x";
    EXPECT_NEAR(kicked.myVelocity.y, mySettings.myWallKickVerticalForce, 0.5f);
    EXPECT_TRUE(mark());
    // Time is counted only while the mark still exists, and the 3 s cap ends the loop if the mark
    // never goes. The mark must vanish 2 s after the kick, give or take two frames plus rounding.
    float seconds = 0.0f;
    for (; mark() && seconds < 3.0f; seconds += myDt)
        world->Step();
    EXPECT_NEAR(seconds, 2.0f, 2.0f * myDt + 1e-3f);
}

TEST_F(PlayerWorldTest, ADashBubbleHoldsThePlayerBelowItThenLaunchesIt)
{
    const std::vector<Frame> frames = Run("dash");
    const std::size_t stasis = First(frames, State::BubbleStasis);
    ASSERT_LT(stasis, frames.size());
    // The point the bubble holds the player at lies 100 units straight below the bubble's centre.
    const PlayerWorld::Vector3f target = myCourse.myBubble - PlayerWorld::Vector3f(0.0f, 100.0f, 0.0f);
    // The time from entering to stasis may run past the enter duration by at most two frames plus
    // float rounding.
    EXPECT_LE(frames[stasis].myTime - frames[First(frames, State::BubbleEnter)].myTime,
              mySettings.myBubbleEnterDuration + 2.0f * myDt + 1e-4f);
    // Five frames into stasis, the player must be held within 2 units of that point.
    EXPECT_NEAR((frames[stasis + 5].myPosition - target).Length(), 0.0f, 2.0f);
    const std::size_t jump = First(frames, State::BubbleJump, stasis);
    ASSERT_LT(jump, frames.size());
    EXPECT_FLOAT_EQ(frames[jump].myVelocity.y, mySettings.myBubbleDashVerticalForce);
    // The sideways launch is capped by the airborne maximum, in the same way as the air kick's
    // push.
    EXPECT_NEAR(frames[jump].myVelocity.x,
                std::min(mySettings.myBubbleDashHorizontalForce, mySettings.myAirborneMaxVelocity), 0.5f);
    // Searching from the jump onward, a result of frames.size() means the bubble never caught the
    // player a second time.
    EXPECT_EQ(First(frames, State::BubbleEnter, jump), frames.size()) << "the popped bubble does not catch again";
}

TEST_F(PlayerWorldTest, APlungeHitsTheGroundAndLandingStraightFromItsJumpIsSilent)
{
    const std::vector<Frame> frames = Run("plunge");
    // The drop-in at the start lands with both tones: they can be heard.
    const std::size_t firstLanding = First(frames, State::Landing);
    ASSERT_LT(firstLanding + 2, frames.size());
    // Both tones are checked in the frame after the landing.
    EXPECT_TRUE(Heard(frames[firstLanding + 1], "Land") && Heard(frames[firstLanding + 1], "Gasp"));

    const std::size_t channel = First(frames, State::PlungeChannel);
    // The search starts at the channel, so only a plunge that follows the channel counts.
    const std::size_t plunge = First(frames, State::Plunge, channel);
    ASSERT_LT(plunge, frames.size());
    // The plunge must move downward at least as fast as the plunge force, with 1 unit of slack.
    EXPECT_LE(frames[plunge].myVelocity.y, -mySettings.myPlungeForce + 1.0f);
    const std::size_t finish = First(frames, State::PlungeFinish, plunge);
    ASSERT_LT(finish + 1, frames.size());
    EXPECT_TRUE(Heard(frames[finish + 1], "GroundPoundLand"));
    const std::size_t jump = First(frames, State::PlungeJump, finish);
    ASSERT_LT(jump, frames.size());
    const std::size_t landing = First(frames, State::Landing, jump);
    ASSERT_LT(landing, frames.size());
    // The landing must come directly from PlungeJump, with no Airborne in between; this is the
    // case that stays silent.
    EXPECT_EQ(frames[landing - 1].myState, State::PlungeJump) << "landed straight from the plunge jump";
    // The window covers eight frames from the landing and stops early at the end of the recording.
    for (std::size_t i = landing; i < frames.size() && i < landing + 8; ++i)
        EXPECT_FALSE(Heard(frames[i], "Land") || Heard(frames[i], "Gasp")) << i;
}

TEST_F(PlayerWorldTest, ThreeAirKicksOffTheCorridorsWallsSpendTheChargesAndOnlyALandingRestoresThem)
{
    // The whole flight is replayed at each rate in Rates, so the charge counts cannot depend on
    // the frame time.
    for (const float dt : Rates)
    {
        SCOPED_TRACE(dt);
        std::unique_ptr<World> world = Start("corridor", [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
        const PlayerSettings s = world->GetSettings();
        // Each kick is pressed in the first frame of the flight that follows a wall kick.
        for (int kick = 2; kick <= 4; ++kick)
        {
            SCOPED_TRACE(kick);
            ASSERT_TRUE(StepUntil(*world, 10.0f, [&] { return Now(*world) == State::KickedWall; }));
            // Waiting for KickedWall to end leaves the world on the first frame of the new flight,
            // which must be Airborne.
            ASSERT_TRUE(StepUntil(*world, 10.0f, [&] { return Now(*world) != State::KickedWall; }));
            ASSERT_EQ(Now(*world), State::Airborne);
            // The key is held for exactly one step, so the press is seen once.
            world->Key("Space", true);
            world->Step();
            world->Key("Space", false);
            if (kick < 4)
                EXPECT_EQ(Now(*world), State::AirKick);
            else
                EXPECT_EQ(Now(*world), State::Airborne) << "no charge left for a fourth kick";
        }
        // Only this landing may restore the charges.
        ASSERT_TRUE(StepUntil(*world, 10.0f, [&] { return Now(*world) == State::Landing; }));
        // A new flight kicks again.
        for (int i = 0; i < static_cast<int>(0.5f / dt); ++i)
            world->Step();
        // Jump is held until the rise turns into a fall, then let go for one step so the next
        // press counts as new. That press is a falling kick.
        world->Key("Space", true);
        ASSERT_TRUE(StepUntil(*world, 12.0f, [&] { return world->GetCapsule()->GetVelocity().y < 0.0f; }));
        world->Key("Space", false);
        world->Step();
        world->Key("Space", true);
        world->Step();
        world->Key("Space", false);
        EXPECT_EQ(Now(*world), State::AirKick);

        const std::vector<Frame>& frames = world->GetFrames();
        const std::vector<std::size_t> kicks = Entries(frames, State::AirKick);
        const std::vector<std::size_t> wallKicks = Entries(frames, State::KickedWall);
        // When no kicks were recorded, the search starts at 0, so this line still runs before the
        // size assert fails.
        const std::size_t landing = First(frames, State::Landing, kicks.empty() ? 0 : kicks.front());
        ASSERT_EQ(kicks.size(), 4u);
        ASSERT_GE(wallKicks.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
        {
            // A kick frame records the charges already spent by it: 2, 1, then 0 out of 3.
            EXPECT_EQ(frames[kicks[k]].myAirKickCharges, 2 - static_cast<int>(k)) << k;
            EXPECT_LT(kicks[k], wallKicks[k]) << "each kick ends at a wall";
            EXPECT_LT(wallKicks[k], landing) << "all in one flight";
            EXPECT_NEAR(Horizontal(frames[wallKicks[k]]), s.myWallKickHorizontalForce, 0.5f);
            // Back and forth between the two walls.
            EXPECT_NEAR(frames[wallKicks[k]].myVelocity.x,
                        k % 2 == 0 ? -s.myWallKickHorizontalForce : s.myWallKickHorizontalForce, 0.5f);
        }
        EXPECT_EQ(frames[landing - 1].myAirKickCharges, 0);
        EXPECT_EQ(frames[landing].myAirKickCharges, 3) << "the landing gives all three back";
        EXPECT_GT(kicks[3], landing);
        // The first kick of the new flight spends one of the three restored charges.
        EXPECT_EQ(frames[kicks[3]].myAirKickCharges, 2);
    }
}

TEST_F(PlayerWorldTest, AnAirKickAtAHazardWallNeverKicksOffItAndTouchingItKills)
{
    // The same run at the kick wall and at the hazard wall, as high and as far.
    for (const char* lane : {"Wall", "HazardWall"})
    {
        SCOPED_TRACE(lane);
        const bool hazard = std::string(lane) == "HazardWall";
        // Both lanes use one script and differ only in the start point.
        std::unique_ptr<World> world =
            Start("hazard_wall", [lane](PlayerWorld::Script& aScript) { aScript.myStart = lane; });
        // The mark is sampled after every step because the wall-kick object only lasts a limited
        // time.
        bool mark = false;
        while (!world->IsDone())
        {
            world->Step();
            for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
                mark = mark || object->GetName() == "WallKick Object";
        }
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t kick = First(frames, State::AirKick);
        ASSERT_LT(kick, frames.size());
        // Still clear of the wall when it kicked, and the wall within the kick's sweep (100 ahead
        // of a sphere of 0.95 r one unit back).
        const float reach = 100.0f + 0.95f * 25.0f - 1.0f;
        // More than the 25 radius plus 1 means the player was not touching the wall when it
        // kicked.
        EXPECT_GT(myCourse.myWallFace - frames[kick].myPosition.x, 25.0f + 1.0f);
        EXPECT_LT(myCourse.myWallFace - frames[kick].myPosition.x, reach);
        // Only the plain wall gives a wall kick and its mark, and only the hazard wall gives a
        // death.
        EXPECT_EQ(First(frames, State::KickedWall) < frames.size(), !hazard);
        EXPECT_EQ(mark, !hazard) << "\"WallKick Object\"";
        EXPECT_EQ(First(frames, State::Dead) < frames.size(), hazard);
    }
}

TEST_F(PlayerWorldTest, AnAirKickWhileRisingKeepsTheRiseWithoutTheLift)
{
    const std::vector<Frame> frames = Run("air_kick_rising");
    const std::size_t kick = First(frames, State::AirKick);
    ASSERT_LT(kick, frames.size());
    // The frame's gravity comes first: still rising when the kick is taken.
    const float rising = frames[kick - 1].myVelocity.y - Gravity * myDt;
    ASSERT_GT(rising, 0.0f);
    EXPECT_NEAR(frames[kick].myVelocity.y, rising, 0.5f);
    // A result well below the jump force shows that no lift was added.
    EXPECT_LT(frames[kick].myVelocity.y, mySettings.myAirKickJumpForce - 100.0f);
    // The kick spends one of the three charges even without the lift.
    EXPECT_EQ(frames[kick].myAirKickCharges, 2);
}

TEST_F(PlayerWorldTest, APlungeLeavesItsHitEffectOnTheFloorForTenSeconds)
{
    // The run lasts 15 s, long enough for a 10 s effect to expire.
    std::unique_ptr<World> world = Start("plunge", [](PlayerWorld::Script& aScript) { aScript.mySeconds = 15.0f; });
    // The ground effects left as objects of their own, by emitter name.
    auto effects = [&](const char* anEmitter) {
        std::vector<GameObject*> found;
        for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
            if (object->GetName() == "TemporaryParticle" && !object->IsDestroyed())
                if (auto* particles = object->GetComponent<ParticleSystemComponent>())
                    if (particles->GetParticleSystem())
                        for (const auto& emitter : particles->GetParticleSystem()->GetEmitters())
                            if (emitter->GetSettings() && emitter->GetSettings()->Name == anEmitter)
                                found.push_back(object);
        return found;
    };
    ASSERT_TRUE(StepUntil(*world, 5.0f, [&] { return Now(*world) == State::PlungeFinish; }));
    const std::vector<GameObject*> hits = effects("PlungeHit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits.front()->GetTransform().GetPosition().y, 0.0f, 1.0f) << "on the floor";
    // Its burst ends long before the object does; the object is followed by its address alone.
    const GameObject* hit = hits.front();
    // alive compares addresses only, so hit is never dereferenced after the manager has let go of
    // it.
    auto alive = [&] {
        for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
            if (object == hit && !object->IsDestroyed())
                return true;
        return false;
    };
    // The clock starts at the PlungeFinish frame.
    const float landed = world->GetFrames().back().myTime;
    ASSERT_TRUE(StepUntil(*world, 15.0f, [&] { return !alive(); }));
    // The effect must disappear 10 s after the landing, within two frames plus rounding.
    EXPECT_NEAR(world->GetFrames().back().myTime - landed, 10.0f, 2.0f * myDt + 1e-3f);
}
