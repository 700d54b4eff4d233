// The player as the game makes it (its factory, the camera, the level layout, the sound bank's
// events), run through the input scripts of tests/gameplay/scripts on the player world's course,
// against the settings the game ships: what each frame's record shows, what the mix carried.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlayerRig.h"
#include "PlayerWorld.h"
#include "RunFolder.h"
#include "assets/PlayerSettingsAsset.h"
#include "audio/components/SoundComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraphComponent.h"
#include "support/PlayerControllerTestAccess.h"
#include "support/TestSupport.h"

namespace
{
using PlayerWorld::Frame;
using PlayerWorld::World;
using State = EntityStateType;
using Access = PlayerControllerTestAccess;
constexpr float Gravity = 1964.0f; // cm/s²

class PlayerWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ToolSupport::EnterRunFolder()) << "build/bin/Settings.json"; }

    // The script's world, started; aEdit changes the script first.
    template <typename Edit = void (*)(PlayerWorld::Script&)>
    std::unique_ptr<World> Start(
        const std::string& aScript, Edit anEdit = [](PlayerWorld::Script&) {})
    {
        PlayerWorld::Script script;
        std::string error;
        const std::filesystem::path path = std::filesystem::path(VIMO_TEST_DATA_DIR) / "scripts" / (aScript + ".json");
        EXPECT_TRUE(PlayerWorld::ReadScript(path, script, error)) << error;
        anEdit(script);
        auto world = std::make_unique<World>();
        EXPECT_TRUE(world->Start(script, error)) << error;
        myDt = script.myDt;
        mySettings = world->GetSettings();
        myCourse = world->GetCourse();
        return world;
    }
    // The whole script.
    template <typename Edit = void (*)(PlayerWorld::Script&)>
    std::vector<Frame> Run(
        const std::string& aScript, Edit anEdit = [](PlayerWorld::Script&) {})
    {
        std::unique_ptr<World> world = Start(aScript, anEdit);
        while (!world->IsDone())
            world->Step();
        mySettings = world->GetSettings();
        myCourse = world->GetCourse();
        return world->GetFrames();
    }

    static std::size_t First(const std::vector<Frame>& someFrames, State aState, std::size_t aFrom = 0)
    {
        for (std::size_t i = aFrom; i < someFrames.size(); ++i)
            if (someFrames[i].myState == aState)
                return i;
        return someFrames.size();
    }
    static bool Heard(const Frame& aFrame, const char* aSound)
    {
        return std::find(aFrame.mySounds.begin(), aFrame.mySounds.end(), aSound) != aFrame.mySounds.end();
    }
    static float Horizontal(const Frame& aFrame) { return std::hypot(aFrame.myVelocity.x, aFrame.myVelocity.z); }

    float myDt = 1.0f / 60.0f;
    PlayerSettings mySettings;
    PlayerWorld::Course myCourse;
};
} // namespace

TEST_F(PlayerWorldTest, RunningAlongTheCamerasForwardReachesWalkSpeedInTimeAndClimbsTheRampAlongItsSlope)
{
    const std::vector<Frame> frames = Run("run");
    const std::size_t walking = First(frames, State::Walking);
    ASSERT_LT(walking, frames.size());
    std::size_t atSpeed = walking;
    while (atSpeed < frames.size() && Horizontal(frames[atSpeed]) < mySettings.myWalkMaxVelocity - 0.1f)
        ++atSpeed;
    ASSERT_LT(atSpeed, frames.size());
    EXPECT_LE(frames[atSpeed].myTime - frames[walking].myTime,
              mySettings.myWalkMaxVelocity / mySettings.myWalkForce + 0.05f);
    int onRamp = 0;
    for (std::size_t i = walking; i < frames.size() && frames[i].myState == State::Walking; ++i)
    {
        EXPECT_LE(Horizontal(frames[i]), mySettings.myWalkMaxVelocity + 0.01f) << i;
        // "W" is the camera's forward: the camera stands behind the player, who faces +x.
        EXPECT_NEAR(frames[i].myVelocity.z, 0.0f, 1.0f) << i;
        if (frames[i].myGrounded && frames[i].myPosition.x > 850.0f && frames[i].myPosition.x < 1600.0f)
        {
            ++onRamp;
            EXPECT_NEAR(frames[i].myVelocity.y / frames[i].myVelocity.x, std::tan(30.0f * 3.14159265f / 180.0f), 0.01f)
                << i;
        }
    }
    EXPECT_GT(frames[walking + 10].myVelocity.x, 0.0f);
    EXPECT_GE(onRamp, 5) << "the run reaches the ramp";
}

TEST_F(PlayerWorldTest, FootstepsAreHeardOnlyWhileWalking)
{
    const std::vector<Frame> frames = Run("run");
    int heard = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
    {
        // A step's tone lasts some frames: where it begins counts.
        if (!Heard(frames[i], "Footstep") || Heard(frames[i - 1], "Footstep"))
            continue;
        ++heard;
        // The mix of a frame carries what the frame before started.
        EXPECT_TRUE(frames[i].myState == State::Walking || frames[i - 1].myState == State::Walking) << i;
    }
    EXPECT_GE(heard, 2);
}

TEST_F(PlayerWorldTest, LettingGoBrakesByTheFrictionEveryFrame)
{
    const std::vector<Frame> frames = Run("letgo");
    const std::size_t walking = First(frames, State::Walking);
    const std::size_t idle = First(frames, State::Idle, walking);
    ASSERT_LT(idle, frames.size());
    const float expected = std::exp(myDt * mySettings.myBreakFriction);
    int checked = 0;
    for (std::size_t i = idle + 1; i < frames.size() && Horizontal(frames[i]) > 20.0f; ++i, ++checked)
        EXPECT_NEAR(Horizontal(frames[i]) / Horizontal(frames[i - 1]), expected, 0.01f * expected) << i;
    EXPECT_GE(checked, 10);
}

TEST_F(PlayerWorldTest, AJumpPeaksAtItsSpeedsApexAtEachRateThenLandsAndIdles)
{
    for (const char* script : {"jump30", "jump", "jump144"})
    {
        SCOPED_TRACE(script);
        const std::vector<Frame> frames = Run(script);
        const std::size_t jump = First(frames, State::Jump);
        ASSERT_LT(jump, frames.size());
        EXPECT_FLOAT_EQ(frames[jump].myVelocity.y, mySettings.myJumpForce);
        const float takeOff = frames[jump - 1].myPosition.y;
        float apex = takeOff;
        for (std::size_t i = jump; i < frames.size(); ++i)
            apex = std::max(apex, frames[i].myPosition.y);
        const float j = mySettings.myJumpForce;
        const float expected = j * j / (2.0f * Gravity);
        EXPECT_NEAR(apex - takeOff, expected, 0.015f * expected);
        const std::size_t landing = First(frames, State::Landing, jump);
        ASSERT_LT(landing, frames.size());
        EXPECT_LT(First(frames, State::Idle, landing), frames.size());
    }
}

TEST_F(PlayerWorldTest, ReleasingJumpEarlyKeepsFifteenPercentOfTheRise)
{
    const std::vector<Frame> frames = Run("early_release");
    const std::size_t jump = First(frames, State::Jump);
    const std::size_t airborne = First(frames, State::Airborne, jump);
    ASSERT_LT(airborne, frames.size());
    // The cut is of the frame's rise after its gravity.
    const float before = frames[airborne - 1].myVelocity.y - Gravity * myDt;
    EXPECT_GT(before, 0.0f);
    EXPECT_NEAR(frames[airborne].myVelocity.y, 0.15f * before, 0.01f * before);
}

TEST_F(PlayerWorldTest, AJumpOverTheCapIsBrakedAboveTheMaximumHeight)
{
    const std::vector<Frame> frames = Run("high_jump");
    const std::size_t jump = First(frames, State::Jump);
    ASSERT_LT(jump, frames.size());
    const float j = mySettings.myJumpForce;
    ASSERT_FLOAT_EQ(j, 1500.0f) << "the script's setting";
    const float takeOff = frames[jump - 1].myPosition.y;
    float apex = takeOff;
    for (std::size_t i = jump; i < frames.size(); ++i)
        apex = std::max(apex, frames[i].myPosition.y);
    // Gravity alone up to the cap, then gravity and the brake. The capsule moves in whole physics
    // steps (1/30 s), so the brake may start up to a step late: up to that step's rise more.
    const float cap = mySettings.myMaxJumpHeight;
    const float atCap = j * j - 2.0f * Gravity * cap;
    const float expected = cap + atCap / (2.0f * (Gravity - mySettings.myMaxJumpBreakCoEfficient));
    EXPECT_GE(apex - takeOff, 0.95f * expected);
    EXPECT_LE(apex - takeOff, 1.05f * expected + std::sqrt(atCap) / 30.0f);
    EXPECT_LT(apex - takeOff, j * j / (2.0f * Gravity) - 100.0f) << "well under an unbraked jump";
}

TEST_F(PlayerWorldTest, ASlideHalvesTheCapsuleAndStandsUpOnlyPastTheTunnel)
{
    const std::vector<Frame> frames = Run("slide");
    const std::size_t slide = First(frames, State::Sliding);
    ASSERT_LT(slide, frames.size());
    std::size_t i = slide;
    for (; i < frames.size() && frames[i].myState == State::Sliding; ++i)
    {
        EXPECT_FLOAT_EQ(frames[i].myHeight, 40.0f) << i;
        EXPECT_LE(Horizontal(frames[i]), mySettings.mySlideMaxVelocity + 0.01f) << i;
    }
    ASSERT_LT(i, frames.size());
    // The slide lasts its duration, longer under the tunnel's roof (110 cm over the floor).
    EXPECT_GE(frames[i].myTime - frames[slide].myTime, mySettings.mySlideDuration - myDt);
    const float roofEnd = myCourse.myTunnelEnd; // cm
    EXPECT_GT(frames[i].myPosition.x, roofEnd - 30.0f) << "stood up under the roof";
    EXPECT_EQ(frames[i].myState, State::Walking);
    EXPECT_FLOAT_EQ(frames[i].myHeight, 80.0f);
}

TEST_F(PlayerWorldTest, ASlideJumpRisesByItsForceAndIsAirborneAtItsDuration)
{
    const std::vector<Frame> frames = Run("slide_jump");
    const std::size_t jump = First(frames, State::SlideJump);
    ASSERT_LT(jump, frames.size());
    EXPECT_EQ(frames[jump - 1].myState, State::Sliding);
    EXPECT_FLOAT_EQ(frames[jump].myVelocity.y, mySettings.mySlideJumpForce);
    const std::size_t airborne = First(frames, State::Airborne, jump);
    ASSERT_LT(airborne, frames.size());
    EXPECT_NEAR(frames[airborne].myTime - frames[jump].myTime, mySettings.mySlideJumpDuration, myDt + 1e-4f);
}

TEST_F(PlayerWorldTest, AnAirKickWhileFallingLiftsAndPushesAndALatePressJumpsOnLanding)
{
    const std::vector<Frame> frames = Run("air_kick");
    const std::size_t kick = First(frames, State::AirKick);
    ASSERT_LT(kick, frames.size());
    EXPECT_LT(frames[kick - 1].myVelocity.y, 0.0f) << "falling when it kicked";
    EXPECT_FLOAT_EQ(frames[kick].myVelocity.y, mySettings.myAirKickJumpForce);
    const float push = std::min(std::max(Horizontal(frames[kick - 1]), mySettings.myAirKickHorizontalForce),
                                mySettings.myAirborneMaxVelocity);
    EXPECT_NEAR(Horizontal(frames[kick]), push, 0.5f);
    EXPECT_TRUE(Heard(frames[kick + 1], "AirKick"));
    // A press within 100 cm of the ground is kept and jumps at the landing, without a Landing.
    const std::size_t jump = First(frames, State::Jump, kick);
    ASSERT_LT(jump, frames.size());
    EXPECT_EQ(frames[jump - 1].myState, State::Airborne);
    EXPECT_LT(First(frames, State::Landing, kick), frames.size()) << "the later landing";
    EXPECT_GT(First(frames, State::Landing, kick), jump);
}

TEST_F(PlayerWorldTest, AWallKickReflectsThePlayerAndItsMarkGoesAfterTwoSeconds)
{
    std::unique_ptr<World> world = Start("wall_kick");
    mySettings = world->GetSettings();
    auto mark = [&] {
        for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
            if (object->GetName() == "WallKick Object")
                return true;
        return false;
    };
    while (!world->IsDone() && world->GetController()->GetCurrentState() != State::KickedWall)
        world->Step();
    ASSERT_EQ(world->GetController()->GetCurrentState(), State::KickedWall);
    const Frame kicked = world->GetFrames().back();
    EXPECT_NEAR(kicked.myVelocity.x, -mySettings.myWallKickHorizontalForce, 0.5f) << "off the wall, back along −x";
    EXPECT_NEAR(kicked.myVelocity.y, mySettings.myWallKickVerticalForce, 0.5f);
    EXPECT_TRUE(mark());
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
    const PlayerWorld::Vector3f target = myCourse.myBubble - PlayerWorld::Vector3f(0.0f, 100.0f, 0.0f);
    EXPECT_LE(frames[stasis].myTime - frames[First(frames, State::BubbleEnter)].myTime,
              mySettings.myBubbleEnterDuration + 2.0f * myDt + 1e-4f);
    EXPECT_NEAR((frames[stasis + 5].myPosition - target).Length(), 0.0f, 2.0f);
    const std::size_t jump = First(frames, State::BubbleJump, stasis);
    ASSERT_LT(jump, frames.size());
    EXPECT_FLOAT_EQ(frames[jump].myVelocity.y, mySettings.myBubbleDashVerticalForce);
    EXPECT_NEAR(frames[jump].myVelocity.x,
                std::min(mySettings.myBubbleDashHorizontalForce, mySettings.myAirborneMaxVelocity), 0.5f);
    EXPECT_EQ(First(frames, State::BubbleEnter, jump), frames.size()) << "the popped bubble does not catch again";
}

TEST_F(PlayerWorldTest, ALedgeIsGrabbedHungFromAndClimbed)
{
    const std::vector<Frame> frames = Run("ledge");
    const std::size_t hang = First(frames, State::LedgeGrab);
    ASSERT_LT(hang, frames.size());
    EXPECT_EQ(frames[First(frames, State::LedgeGrabBegin)].myState, State::LedgeGrabBegin);
    const std::size_t climb = First(frames, State::LedgeClimb, hang);
    ASSERT_LT(climb, frames.size());
    const Frame& hanging = frames[climb - 1];
    EXPECT_NEAR(hanging.myPosition.y, myCourse.myLedgeTop + mySettings.myLedgeGrabPointHeightOffset, 2.0f);
    EXPECT_NEAR(hanging.myPosition.x, myCourse.myLedgeFace - (25.0f + 2.0f), 2.0f);
    EXPECT_NEAR(frames[climb].myVelocity.y, mySettings.myLedgeJumpForce, 1.0f);
    EXPECT_NEAR(frames.back().myPosition.y, myCourse.myLedgeTop, 2.0f) << "standing on top";
    EXPECT_GT(frames.back().myPosition.x, myCourse.myLedgeFace);
}

TEST_F(PlayerWorldTest, APlungeHitsTheGroundAndLandingStraightFromItsJumpIsSilent)
{
    const std::vector<Frame> frames = Run("plunge");
    // The drop-in at the start lands with both tones: they can be heard.
    const std::size_t firstLanding = First(frames, State::Landing);
    ASSERT_LT(firstLanding + 2, frames.size());
    EXPECT_TRUE(Heard(frames[firstLanding + 1], "Land") && Heard(frames[firstLanding + 1], "Gasp"));

    const std::size_t channel = First(frames, State::PlungeChannel);
    const std::size_t plunge = First(frames, State::Plunge, channel);
    ASSERT_LT(plunge, frames.size());
    EXPECT_LE(frames[plunge].myVelocity.y, -mySettings.myPlungeForce + 1.0f);
    const std::size_t finish = First(frames, State::PlungeFinish, plunge);
    ASSERT_LT(finish + 1, frames.size());
    EXPECT_TRUE(Heard(frames[finish + 1], "GroundPoundLand"));
    const std::size_t jump = First(frames, State::PlungeJump, finish);
    ASSERT_LT(jump, frames.size());
    const std::size_t landing = First(frames, State::Landing, jump);
    ASSERT_LT(landing, frames.size());
    EXPECT_EQ(frames[landing - 1].myState, State::PlungeJump) << "landed straight from the plunge jump";
    for (std::size_t i = landing; i < frames.size() && i < landing + 8; ++i)
        EXPECT_FALSE(Heard(frames[i], "Land") || Heard(frames[i], "Gasp")) << i;
}

TEST_F(PlayerWorldTest, DeathFadesTheScreenInRespawnsAndFadesItOut)
{
    for (const bool electric : {false, true})
    {
        SCOPED_TRACE(electric ? "electric" : "hazard");
        std::unique_ptr<World> world = Start(electric ? "electric_death" : "death");
        GameObject* copy = nullptr;
        std::vector<bool> copyShown;
        while (!world->IsDone())
        {
            world->Step();
            if (!copy)
                for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
                    if (object->GetName() == "ElectricDeathVFX")
                        copy = object;
            copyShown.push_back(copy && !copy->GetComponent<AnimatedMeshComponent>()->IsHidden());
        }
        const std::vector<Frame>& frames = world->GetFrames();
        const float dt = myDt;
        const std::size_t dead = First(frames, State::Dead);
        ASSERT_LT(dead, frames.size());
        EXPECT_TRUE(Heard(frames[dead + 1], electric ? "DeathSpark" : "Death"));
        std::size_t shown = dead;
        while (shown < frames.size() && !frames[shown].myDeathScreenVisible)
            ++shown;
        ASSERT_LT(shown, frames.size());
        EXPECT_NEAR(frames[shown].myTime - frames[dead].myTime, 0.5f, 1.5f * dt + 1e-4f);
        std::size_t full = shown;
        while (full < frames.size() && frames[full].myDeathScreenAlpha < 0.999f)
            ++full;
        EXPECT_NEAR(frames[full].myTime - frames[shown].myTime, 0.1f, 1.5f * dt + 1e-4f);
        const std::size_t idle = First(frames, State::Idle, dead);
        ASSERT_LT(idle, frames.size());
        EXPECT_NEAR(frames[idle].myPosition.x, 0.0f, 1.0f) << "back at the spawnpoint";
        EXPECT_EQ(copyShown[dead], electric);
        EXPECT_FALSE(copyShown[idle]);
        // Input is ignored for the countdown; then the screen fades out over 0.2 s.
        std::size_t fading = idle;
        while (fading < frames.size() && frames[fading].myDeathScreenAlpha >= 0.999f)
            ++fading;
        ASSERT_LT(fading, frames.size());
        EXPECT_NEAR(frames[fading].myTime - frames[idle].myTime, 0.5f, 1.5f * dt + 1e-4f);
        std::size_t gone = fading;
        while (gone < frames.size() && frames[gone].myDeathScreenAlpha > 0.001f)
            ++gone;
        ASSERT_LT(gone, frames.size());
        EXPECT_NEAR(frames[gone].myTime - frames[fading].myTime, 0.2f, 1.5f * dt + 1e-4f);
    }
}

TEST_F(PlayerWorldTest, ALockedPickupHoldsTheCameraInItsSequenceAndUnlocksTheSlide)
{
    std::unique_ptr<World> world = Start("pickup");
    PlayerControllerComponent* controller = world->GetController();
    ASSERT_FALSE(Access::SlideUnlocked(*controller)) << "the first level starts without it";
    while (!world->IsDone())
        world->Step();
    const std::vector<Frame>& frames = world->GetFrames();
    const std::size_t sequence = First(frames, State::AbilitySequenceSlide);
    ASSERT_LT(sequence + 1, frames.size());
    EXPECT_TRUE(frames[sequence + 1].myCameraHoldAfterSequence);
    EXPECT_EQ(frames[sequence + 1].myCameraMode, 6) << "the camera plays CSQ_Pickup_01";
    EXPECT_TRUE(Access::SlideUnlocked(*controller)) << "the clip ran out and the pickup triggered";
}

TEST_F(PlayerWorldTest, TheFinalPickupPushesTheOutroOnceAndThePlayerRunsOnWithoutFault)
{
    const std::vector<Frame> frames = Run("final_pickup");
    const std::size_t final = First(frames, State::FinalSequence);
    ASSERT_LT(final, frames.size());
    int pushes = 0;
    std::size_t pushed = frames.size();
    for (std::size_t i = final + 1; i < frames.size(); ++i)
        if (frames[i].myTopScene == "OutroSlideshow" && frames[i - 1].myTopScene != "OutroSlideshow")
        {
            ++pushes;
            pushed = std::min(pushed, i);
        }
    EXPECT_EQ(pushes, 1);
    ASSERT_LT(pushed, frames.size());
    EXPECT_GT(frames[pushed].myTime - frames[final].myTime, 16.0f);
    EXPECT_GE(frames.back().myTime - frames[pushed].myTime, 30.0f - 2.0f * myDt);
    EXPECT_EQ(frames.back().myState, State::FinalSequence);
}

TEST_F(PlayerWorldTest, TheGamepadsStickRunsAndItsSouthButtonJumps)
{
    const std::vector<Frame> frames = Run("gamepad_run");
    const std::size_t walking = First(frames, State::Walking);
    ASSERT_LT(walking + 20, frames.size());
    EXPECT_NEAR(frames[walking + 20].myVelocity.x, mySettings.myWalkMaxVelocity, 0.5f) << "up on the stick is forward";
    const std::size_t jump = First(frames, State::Jump, walking);
    ASSERT_LT(jump, frames.size());
    EXPECT_FLOAT_EQ(frames[jump].myVelocity.y, mySettings.myJumpForce);
}

TEST(PlayerWorldScripts, BadScriptsAreRefusedNamingTheScriptAndTheFault)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2]", "is not a json object"},
        {R"({ "dt": 0 })", "has a dt outside"},
        {R"({ "start": "Moon" })", "unknown spot 'Moon'"},
        {R"({ "settings": { "Gravity": 5 } })", "sets 'Gravity'"},
        {R"({ "inputs": [ { "at": 1, "key": "NoSuchKey", "down": true } ] })", "unknown key 'NoSuchKey'"},
        {R"({ "inputs": [ { "at": 1, "button": "z", "down": true } ] })", "unknown button 'z'"},
        {R"({ "inputs": [ { "at": 1, "axis": "leftx", "value": 2 } ] })", "no \"value\" in -1..1"},
        {R"({ "inputs": [ { "at": 1 } ] })", "without a \"key\", \"button\" or \"axis\""},
    };
    for (const auto& [text, fault] : cases)
    {
        PlayerWorld::Script script;
        std::string error;
        EXPECT_FALSE(PlayerWorld::ParseScript(text, "bad.json", script, error)) << text;
        EXPECT_NE(error.find("'bad.json'"), std::string::npos) << error;
        EXPECT_NE(error.find(fault), std::string::npos) << error;
    }
    PlayerWorld::Script script;
    std::string error;
    ASSERT_TRUE(PlayerWorld::ParseScript(
        R"({ "dt": 0.00694444, "inputs": [ { "at": 2, "key": "W", "down": false }, { "at": 1, "axis": "lefty", "value": -0.5 } ] })",
        "good.json", script, error))
        << error;
    ASSERT_EQ(script.myInputs.size(), 2u);
    EXPECT_EQ(script.myInputs[0].myKind, PlayerWorld::ScriptInput::Kind::Axis) << "in time order";
    EXPECT_FLOAT_EQ(script.myInputs[0].myValue, -0.5f);
}

namespace
{
const float Rates[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f};

// Indices of the frames in which the state became aState.
std::vector<std::size_t> Entries(const std::vector<Frame>& someFrames, State aState)
{
    std::vector<std::size_t> entries;
    for (std::size_t i = 1; i < someFrames.size(); ++i)
        if (someFrames[i].myState == aState && someFrames[i - 1].myState != aState)
            entries.push_back(i);
    return entries;
}
bool Has(const std::vector<std::string>& someNames, const char* aName)
{
    return std::find(someNames.begin(), someNames.end(), aName) != someNames.end();
}
// Steps until aDone holds (at most aSeconds); true when it did.
template <typename Done>
bool StepUntil(World& aWorld, float aSeconds, Done aDone)
{
    for (int i = 0; i < 10000 && !aDone(); ++i)
    {
        if (!aWorld.GetFrames().empty() && aWorld.GetFrames().back().myTime > aSeconds)
            return false;
        aWorld.Step();
    }
    return aDone();
}
State Now(const World& aWorld)
{
    return aWorld.GetController()->GetCurrentState();
}
} // namespace

TEST_F(PlayerWorldTest, ThreeAirKicksOffTheCorridorsWallsSpendTheChargesAndOnlyALandingRestoresThem)
{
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
            ASSERT_TRUE(StepUntil(*world, 10.0f, [&] { return Now(*world) != State::KickedWall; }));
            ASSERT_EQ(Now(*world), State::Airborne);
            world->Key("Space", true);
            world->Step();
            world->Key("Space", false);
            if (kick < 4)
                EXPECT_EQ(Now(*world), State::AirKick);
            else
                EXPECT_EQ(Now(*world), State::Airborne) << "no charge left for a fourth kick";
        }
        ASSERT_TRUE(StepUntil(*world, 10.0f, [&] { return Now(*world) == State::Landing; }));
        // A new flight kicks again.
        for (int i = 0; i < static_cast<int>(0.5f / dt); ++i)
            world->Step();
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
        const std::size_t landing = First(frames, State::Landing, kicks.empty() ? 0 : kicks.front());
        ASSERT_EQ(kicks.size(), 4u);
        ASSERT_GE(wallKicks.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
        {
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
        std::unique_ptr<World> world =
            Start("hazard_wall", [lane](PlayerWorld::Script& aScript) { aScript.myStart = lane; });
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
        EXPECT_GT(myCourse.myWallFace - frames[kick].myPosition.x, 25.0f + 1.0f);
        EXPECT_LT(myCourse.myWallFace - frames[kick].myPosition.x, reach);
        EXPECT_EQ(First(frames, State::KickedWall) < frames.size(), !hazard);
        EXPECT_EQ(mark, !hazard) << "\"WallKick Object\"";
        EXPECT_EQ(First(frames, State::Dead) < frames.size(), hazard);
    }
}

TEST_F(PlayerWorldTest, PullingBackOnALedgeLetsGo)
{
    const std::vector<Frame> frames = Run("ledge_letgo");
    const std::size_t hang = First(frames, State::LedgeGrab);
    ASSERT_LT(hang, frames.size());
    // "S" goes down at 2.5 s: pulled back that frame, the player lets go.
    const std::size_t pull = static_cast<std::size_t>(std::lround(2.5f / myDt));
    ASSERT_LT(pull + 2, frames.size());
    EXPECT_EQ(frames[pull - 1].myState, State::LedgeGrab);
    EXPECT_EQ(frames[pull].myState, State::Airborne);
    const std::size_t landing = First(frames, State::Landing, pull);
    ASSERT_LT(landing, frames.size()) << "it drops to the floor";
    EXPECT_GE(First(frames, State::LedgeGrabBegin, pull), landing) << "without catching the ledge again";
    EXPECT_NEAR(frames.back().myPosition.y, 0.0f, 2.0f);
    EXPECT_LT(frames.back().myPosition.x, myCourse.myLedgeFace);
}

TEST_F(PlayerWorldTest, ALedgeWithinTheClearAirBelowThePlayerIsNeverGrabbed)
{
    // Jumping straight up against the low ledge's face and falling back: with the game's
    // MinAirHeight the feet are never clear of the floor where the edge would be in reach; without
    // it the same fall hangs from the edge.
    float shippedTop = 0.0f;
    for (const float minAirHeight : {-1.0f, 0.0f})
    {
        const bool shipped = minAirHeight < 0.0f;
        SCOPED_TRACE(shipped ? "MinAirHeight as shipped" : "MinAirHeight 0");
        const std::vector<Frame> frames = Run("low_ledge", [minAirHeight](PlayerWorld::Script& aScript) {
            if (minAirHeight >= 0.0f)
                aScript.mySettings.emplace_back("MinAirHeight", minAirHeight);
        });
        const PlayerSettings& s = mySettings;
        if (shipped)
        {
            ASSERT_FLOAT_EQ(myCourse.myLowLedgeTop, s.myLedgeMinHeight + s.myLedgeMinAirHeight + 30.0f);
            shippedTop = myCourse.myLowLedgeTop;
        }
        else
        {
            ASSERT_FLOAT_EQ(s.myLedgeMinAirHeight, 0.0f);
            ASSERT_FLOAT_EQ(myCourse.myLowLedgeTop, shippedTop) << "the course is sized from the game's settings";
        }
        const std::size_t jump = First(frames, State::Jump);
        ASSERT_LT(jump, frames.size());
        EXPECT_NEAR(myCourse.myLedgeFace - frames[jump].myPosition.x, 25.0f, 1.0f) << "against the face";
        const std::size_t grab = First(frames, State::LedgeGrabBegin, jump);
        if (shipped)
        {
            EXPECT_EQ(grab, frames.size());
            EXPECT_LT(First(frames, State::Landing, jump), frames.size()) << "back on the floor";
            continue;
        }
        ASSERT_LT(grab, frames.size());
        EXPECT_LE(myCourse.myLowLedgeTop - frames[grab - 1].myPosition.y, 200.0f);
        EXPECT_GE(myCourse.myLowLedgeTop - frames[grab].myPosition.y, s.myLedgeMinHeight - 15.0f);
    }
}

TEST_F(PlayerWorldTest, ASlideDropsTheStepOffsetAndItsEndRestoresTheStepHeight)
{
    const std::vector<Frame> frames = Run("slide");
    const std::size_t slide = First(frames, State::Sliding);
    ASSERT_LT(slide, frames.size());
    EXPECT_FLOAT_EQ(frames[slide - 1].myStepOffset, mySettings.myStepHeight);
    std::size_t i = slide;
    for (; i < frames.size() && frames[i].myState == State::Sliding; ++i)
        EXPECT_FLOAT_EQ(frames[i].myStepOffset, 0.0f) << i;
    ASSERT_LT(i, frames.size());
    for (; i < frames.size(); ++i)
        EXPECT_FLOAT_EQ(frames[i].myStepOffset, mySettings.myStepHeight) << i;
}

TEST_F(PlayerWorldTest, ASlideJumpKeepsTheTrailThatTheSlideStartedAndAirborneStopsIt)
{
    const std::vector<Frame> frames = Run("slide_jump");
    const std::size_t slide = First(frames, State::Sliding);
    const std::size_t jump = First(frames, State::SlideJump, slide);
    const std::size_t airborne = First(frames, State::Airborne, jump);
    ASSERT_LT(airborne, frames.size());
    auto trail = [](const Frame& aFrame) { return aFrame.myAfterImages && Has(aFrame.myEmitters, "GlitterTrail"); };
    auto trailOff = [](const Frame& aFrame) {
        return !aFrame.myAfterImages && !Has(aFrame.myEmitters, "GlitterTrail");
    };
    EXPECT_TRUE(trailOff(frames[slide - 1]));
    for (std::size_t i = slide; i < airborne; ++i)
        EXPECT_TRUE(trail(frames[i])) << i << " " << PlayerWorld::FormatFrame(frames[i]);
    EXPECT_TRUE(trailOff(frames[airborne]));
}

TEST_F(PlayerWorldTest, ADiagonalStickInASlideJumpSteersOnlySideways)
{
    // The same slide jump with "W" alone and with "W" and "D".
    for (const bool diagonal : {false, true})
    {
        SCOPED_TRACE(diagonal ? "W and D" : "W");
        const std::vector<Frame> frames = Run("slide_jump_diagonal", [diagonal](PlayerWorld::Script& aScript) {
            if (!diagonal)
                std::erase_if(aScript.myInputs,
                              [](const PlayerWorld::ScriptInput& anInput) { return anInput.myCode == SDL_SCANCODE_D; });
        });
        const PlayerSettings& s = mySettings;
        const std::size_t jump = First(frames, State::SlideJump);
        ASSERT_LT(jump, frames.size());
        EXPECT_EQ(frames[jump - 1].myState, State::Sliding);
        int steered = 0;
        for (std::size_t i = jump + 1; i < frames.size() && frames[i].myState == State::SlideJump; ++i)
        {
            // Steering starts once the state time reaches the input delay; under the speed cap.
            const float stateTime = frames[i].myTime - frames[jump].myTime;
            if (stateTime < s.mySlideJumpInputDelay + 1e-4f || Horizontal(frames[i]) >= s.mySlideMaxVelocity - 1.0f)
                continue;
            ++steered;
            const float dx = frames[i].myVelocity.x - frames[i - 1].myVelocity.x;
            const float dz = frames[i].myVelocity.z - frames[i - 1].myVelocity.z;
            // The slide's own push is forward (+x); "W" adds to it only without a sideways part.
            const float forward = myDt * (s.mySlideForce + (diagonal ? 0.0f : s.myAirMovementForce));
            EXPECT_NEAR(dx, forward, 0.5f) << i;
            EXPECT_NEAR(std::abs(dz), diagonal ? myDt * s.myAirMovementForce : 0.0f, 0.5f) << i;
        }
        EXPECT_GE(steered, 5);
    }
}

TEST_F(PlayerWorldTest, WalkingOffTheFloorsEndIdlesThenFallsAtTheAirborneDelayAndTheShadowSinksOutOfSight)
{
    for (const float dt : Rates)
    {
        SCOPED_TRACE(dt);
        std::unique_ptr<World> world = Start("edge", [dt](PlayerWorld::Script& aScript) {
            aScript.myDt = dt;
            aScript.myInputs.erase(aScript.myInputs.begin() + 1); // let go at the edge instead
        });
        const PlayerSettings s = world->GetSettings();
        const float edge = world->GetCourse().myEdge;
        // Running, let go just before the end: the braking carries the player over it.
        ASSERT_TRUE(
            StepUntil(*world, 5.0f, [&] { return world->GetPlayer()->GetTransform().GetPosition().x > edge - 40.0f; }));
        world->Key("W", false);
        ASSERT_TRUE(StepUntil(*world, 8.0f, [&] { return Now(*world) == State::Airborne; }));
        for (int i = 0; i < static_cast<int>(0.3f / dt); ++i)
            world->Step();
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t airborne = First(frames, State::Airborne, First(frames, State::Walking));
        ASSERT_LT(airborne, frames.size());
        std::size_t off = airborne;
        while (off > 0 && !frames[off - 1].myGrounded)
            --off;
        // Without input Walking gave way to Idle; Idle fell at the airborne delay, counted from the
        // frame after the first without ground (the controller reads the contact of the frame before).
        EXPECT_EQ(frames[airborne - 1].myState, State::Idle);
        const float ungrounded = frames[airborne].myTime - frames[off].myTime;
        EXPECT_GE(ungrounded, s.myAirborneDelay - 1e-4f);
        EXPECT_LT(ungrounded, s.myAirborneDelay + dt + 1e-4f);
        // The shadow lay on the floor, then 5000 below the player over the pit.
        EXPECT_NEAR(frames[off - 1].myShadowY, 1.0f, 0.5f);
        const Frame& falling = frames.back();
        EXPECT_GT(falling.myPosition.x, edge);
        EXPECT_NEAR(falling.myShadowY, falling.myPosition.y - 5000.0f, 0.5f);
    }
}

TEST_F(PlayerWorldTest, FourAlternatingEmotePressesStartTheEmoteAndAGapOverASecondStartsTheCountAgain)
{
    for (const float dt : Rates)
        for (const char* script : {"emote", "emote_gap"})
        {
            SCOPED_TRACE(std::string(script) + " " + std::to_string(dt));
            const std::vector<Frame> frames = Run(script, [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
            // The last press of each script starts it (the fourth, or the sixth after the gap).
            const float last = std::string(script) == "emote" ? 2.4f : 3.9f;
            const std::size_t emote = First(frames, State::Emote);
            ASSERT_LT(emote, frames.size());
            EXPECT_NEAR(frames[emote].myTime - dt, last, dt + 1e-3f);
        }
}

TEST_F(PlayerWorldTest, ADeathPostsItsTwoEventsInOrderIgnoresInputUntilTheCountdownEndsAndRevives)
{
    for (const float dt : Rates)
    {
        SCOPED_TRACE(dt);
        std::unique_ptr<World> world = Start("death", [dt](PlayerWorld::Script& aScript) {
            aScript.myDt = dt;
            aScript.myInputs.pop_back(); // "W" stays down through the respawn
        });
        ASSERT_TRUE(StepUntil(*world, 5.0f, [&] { return Now(*world) == State::Dead; }));
        ASSERT_TRUE(StepUntil(*world, 5.0f, [&] { return Now(*world) == State::Idle; }));
        world->Key("Space", true);
        ASSERT_TRUE(StepUntil(*world, 6.0f, [&] { return Now(*world) != State::Idle; }));
        world->Key("Space", false);
        for (int i = 0; i < static_cast<int>(0.6f / dt); ++i)
            world->Step();
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t dead = First(frames, State::Dead);
        // Both events, in this order, without payload, each once, at the end of the dying frame.
        std::vector<std::string> events;
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (const std::string& event : frames[i].myEvents)
            {
                events.push_back(event);
                EXPECT_EQ(i, dead) << event;
            }
        EXPECT_EQ(events, (std::vector<std::string>{"PlayerDeath", "ResetScripts"}));
        // Respawned, the player stands still while the countdown runs, with "W" and "Space"
        // down; the first frame after it, the input acts.
        const std::size_t respawn = First(frames, State::Idle, dead);
        std::size_t moved = respawn;
        while (moved < frames.size() && frames[moved].myState == State::Idle)
            ++moved;
        ASSERT_LT(moved, frames.size());
        EXPECT_EQ(frames[moved].myState, State::Walking);
        EXPECT_NEAR(frames[moved].myTime - frames[respawn].myTime, 0.5f, dt + 1e-3f);
        for (std::size_t i = respawn; i < moved; ++i)
            EXPECT_LT(Horizontal(frames[i]), 1.0f) << i;
        // The revive effect comes with the fade-out, 0.5 s after the respawn.
        std::size_t revive = respawn;
        while (revive < frames.size() && !Has(frames[revive].myEmitters, "revive"))
            ++revive;
        ASSERT_LT(revive, frames.size());
        EXPECT_NEAR(frames[revive].myTime - frames[respawn].myTime, 0.5f, dt + 1e-3f);
        std::size_t fading = respawn + static_cast<std::size_t>(0.25f / dt); // shown in full by then
        while (fading < frames.size() && frames[fading].myDeathScreenAlpha >= 0.999f)
            ++fading;
        EXPECT_LE(fading > revive ? fading - revive : revive - fading, 1u);
    }
}

// Respawned on the flat start without input, the player is still and stays at its spawn until the
// run ends, at every rate: the death held it without gravity, and the ground's hold must not take away a pull the
// capsule never added (the electric floor's rim leaves a tilted ground normal behind for a frame).
TEST_F(PlayerWorldTest, ARespawnedPlayerStandsStillWhereverItDied)
{
    for (const float dt : Rates)
        for (const char* script : {"death", "electric_death"})
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", " << script);
            const std::vector<Frame> frames = Run(script, [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
            const std::size_t respawn = First(frames, State::Idle, First(frames, State::Dead));
            ASSERT_LT(respawn + static_cast<std::size_t>(1.0f / dt), frames.size()) << "watched for a second";
            for (std::size_t i = respawn; i < frames.size(); ++i)
            {
                EXPECT_LT(frames[i].myVelocity.Length(), 0.5f) << i;
                // The capsule may settle by a few millimetres; the step before the death must
                // not carry the drawn player on from the spawn.
                EXPECT_LT((frames[i].myPosition - frames[respawn].myPosition).Length(), 1.5f) << i;
            }
        }
}

TEST_F(PlayerWorldTest, AnAbilityPickUpTakesInteractOnlyFromHalfASecond)
{
    for (const float dt : Rates)
    {
        SCOPED_TRACE(dt);
        std::unique_ptr<World> world = Start("pickup", [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
        PlayerControllerComponent* controller = world->GetController();
        ASSERT_TRUE(StepUntil(*world, 8.0f, [&] { return Access::SlideUnlocked(*controller); }));
        auto* graphs = world->GetPlayer()->GetComponent<ScriptGraphComponent>();
        ASSERT_NE(graphs, nullptr);
        auto has = [&](const char* aName) { return graphs->GetArguments().count(aName) > 0; };
        ASSERT_TRUE(has("Pickup") && has("DeviceType"));
        EXPECT_EQ(*graphs->GetArguments().find("Pickup")->second.Get<int>(), 1) << "the slide";
        EXPECT_EQ(*graphs->GetArguments().find("DeviceType")->second.Get<int>(), 0) << "keyboard";
        // The player's graph answers the pickup with AbilityPickUp.
        EXPECT_EQ(Now(*world), State::AbilityPickUp);
        EXPECT_EQ(controller->GetPreviousState(), State::AbilitySequenceSlide);
        GameObjectManager& objects = *world->GetScene().GetGameObjectManager();
        ASSERT_NE(objects.FindGameObjectWithTag("Pickup_Slide"), nullptr);
        EXPECT_FALSE(has("Interact"));

        // "E" every other frame from a quarter second on: taken only once the state time is 0.5.
        ASSERT_TRUE(StepUntil(*world, 20.0f, [&] { return controller->GetStateTime() >= 0.25f; }));
        int ignored = 0;
        float takenAt = -1.0f;
        while (takenAt < 0.0f && controller->GetStateTime() < 1.0f)
        {
            const float before = controller->GetStateTime();
            world->Key("E", true);
            world->Step();
            world->Key("E", false);
            if (!has("Interact"))
            {
                ++ignored;
                EXPECT_LT(controller->GetStateTime(), 0.5f);
                EXPECT_EQ(Now(*world), State::AbilityPickUp);
                ASSERT_NE(objects.FindGameObjectWithTag("Pickup_Slide"), nullptr);
                world->Step();
                continue;
            }
            takenAt = before + dt;
            EXPECT_EQ(objects.FindGameObjectWithTag("Pickup_Slide"), nullptr) << "the pickup is taken";
            // What follows is the graph's: Idle.
            EXPECT_EQ(Now(*world), State::Idle);
        }
        EXPECT_GE(ignored, static_cast<int>(0.2f / (2.0f * dt)));
        EXPECT_GE(takenAt, 0.5f - 1e-4f);
        EXPECT_LT(takenAt, 0.5f + 2.0f * dt + 1e-4f);
        EXPECT_TRUE(*graphs->GetArguments().find("Interact")->second.Get<bool>());
    }
}

TEST_F(PlayerWorldTest, APickupOfAnAbilityAlreadyUnlockedIsIgnored)
{
    std::unique_ptr<World> world = Start("pickup_unlocked");
    PlayerControllerComponent* controller = world->GetController();
    while (!world->IsDone())
        world->Step();
    ASSERT_TRUE(Access::SlideUnlocked(*controller)) << "the second level starts with it";
    const std::vector<Frame>& frames = world->GetFrames();
    EXPECT_EQ(First(frames, State::AbilitySequenceSlide), frames.size());
    EXPECT_GT(frames.back().myPosition.x, 400.0f) << "ran through it";
    EXPECT_NE(world->GetScene().GetGameObjectManager()->FindGameObjectWithTag("Pickup_Slide"), nullptr);
    auto* graphs = world->GetPlayer()->GetComponent<ScriptGraphComponent>();
    EXPECT_EQ(graphs->GetArguments().count("Pickup"), 0u) << "no script run";
}

TEST_F(PlayerWorldTest, FootstepsStartOnlyInWalkingFramesInEveryRunWithSteps)
{
    // Runs that leave Walking for other states while the run clip is still blending out.
    int heard = 0;
    for (const char* script : {"letgo", "slide", "slide_jump", "gamepad_run", "edge"})
    {
        SCOPED_TRACE(script);
        const std::vector<Frame> frames = Run(script);
        for (std::size_t i = 1; i < frames.size(); ++i)
        {
            if (!Heard(frames[i], "Footstep") || Heard(frames[i - 1], "Footstep"))
                continue;
            ++heard;
            EXPECT_TRUE(frames[i].myState == State::Walking || frames[i - 1].myState == State::Walking) << i;
        }
    }
    EXPECT_GE(heard, 5);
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
    EXPECT_LT(frames[kick].myVelocity.y, mySettings.myAirKickJumpForce - 100.0f);
    EXPECT_EQ(frames[kick].myAirKickCharges, 2);
}

TEST_F(PlayerWorldTest, UnderTheTunnelsRoofTheSlideLogsEachFrameThatItCannotStandUp)
{
    testing::internal::CaptureStdout();
    TestSupport::LogCapture log;
    const std::vector<Frame> frames = Run("slide");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("stand up"), std::string::npos)
        << "the log, not standard output";
    const int lines = static_cast<int>(log.Count("[Game] Failed to stand up, continue sliding!"));
    // One line for every frame of the slide past its duration, while the roof is overhead.
    const std::size_t slide = First(frames, State::Sliding);
    int blocked = 0;
    for (std::size_t i = slide; i < frames.size() && frames[i].myState == State::Sliding; ++i)
        if (frames[i].myTime - frames[slide].myTime >= mySettings.mySlideDuration - 1e-4f)
            ++blocked;
    EXPECT_GE(blocked, 5) << "the roof outlasts the slide";
    EXPECT_NEAR(lines, blocked, 1);
}

TEST_F(PlayerWorldTest, ALedgeClimbArmsTheJumpCapAtItsMaximumHeight)
{
    // The climb lands on the top while still rising, so the cap is read where it is armed.
    std::unique_ptr<World> world = Start("ledge");
    ASSERT_TRUE(StepUntil(*world, 4.0f, [&] { return Now(*world) == State::LedgeClimb; }));
    const auto* movement = world->GetPlayer()->GetComponent<PlayerMovementComponent>();
    const Frame& climb = world->GetFrames().back();
    EXPECT_TRUE(movement->IsJumpCapArmed());
    EXPECT_NEAR(movement->GetJumpCapHeight(), climb.myPosition.y + mySettings.myLedgeMaxJumpHeight, 1.0f);
    EXPECT_NEAR(climb.myVelocity.y, mySettings.myLedgeJumpForce, 1.0f);
}

TEST_F(PlayerWorldTest, APlungeLeavesItsHitEffectOnTheFloorForTenSeconds)
{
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
    auto alive = [&] {
        for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
            if (object == hit && !object->IsDestroyed())
                return true;
        return false;
    };
    const float landed = world->GetFrames().back().myTime;
    ASSERT_TRUE(StepUntil(*world, 15.0f, [&] { return !alive(); }));
    EXPECT_NEAR(world->GetFrames().back().myTime - landed, 10.0f, 2.0f * myDt + 1e-3f);
}

namespace
{
using Vector3f = CommonUtilities::Vector3f;

PlayerWorld::ScriptInput KeyAt(float aSeconds, SDL_Scancode aKey, bool aDown)
{
    PlayerWorld::ScriptInput input;
    input.myAt = aSeconds;
    input.myKind = PlayerWorld::ScriptInput::Kind::Key;
    input.myCode = static_cast<int>(aKey);
    input.myDown = aDown;
    return input;
}

bool Finite(const CommonUtilities::Vector3f& aVector)
{
    return std::isfinite(aVector.x) && std::isfinite(aVector.y) && std::isfinite(aVector.z);
}
} // namespace

// A watcher near a walking player scares it into the fear share of its walking speed, once: the
// speed settles there at every frame rate instead of compounding into a crawl.
TEST_F(PlayerWorldTest, AFrightenedPlayerWalksAtItsFearShareOfTheWalkingMaximumAtEveryRate)
{
    for (const float dt : Rates)
        for (const float distance : {300.0f, 750.0f})
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", watcher " << distance << " cm away");
            PlayerWorld::Script script;
            script.myDt = dt;
            script.mySeconds = 2.4f;
            script.myStart = "Edge";
            script.myInputs = {KeyAt(0.9f, SDL_SCANCODE_W, true)};
            World world;
            std::string error;
            ASSERT_TRUE(world.Start(script, error)) << error;
            const PlayerSettings& s = world.GetSettings();
            GameObject* watcher = world.GetScene().GetGameObjectManager()->CreateGameObject("Watcher");
            watcher->AddTag("PatrollingWatcher");
            while (!world.IsDone())
            {
                // Beside the player, at the same distance all the way.
                watcher->GetTransform().SetPosition(world.GetPlayer()->GetTransform().GetPosition() +
                                                    Vector3f(0.0f, 0.0f, distance));
                world.Step(false);
            }
            const float fear =
                1.0f -
                std::clamp((distance - s.myMinFearDistance) / (s.myMaxFearDistance - s.myMinFearDistance), 0.0f, 1.0f);
            const float expected = (fear * (s.myFearMultiplier - 1.0f) + 1.0f) * s.myWalkMaxVelocity;
            ASSERT_LT(expected, s.myWalkMaxVelocity - 50.0f) << "the watcher is near enough to scare";
            const std::vector<Frame>& frames = world.GetFrames();
            const std::size_t walking = First(frames, State::Walking);
            ASSERT_LT(walking, frames.size());
            int settled = 0;
            for (std::size_t i = walking; i < frames.size(); ++i)
            {
                EXPECT_EQ(frames[i].myState, State::Walking) << i;
                EXPECT_LE(Horizontal(frames[i]), expected * 1.02f) << i;
                // Half a second in, it walks at the share.
                if (frames[i].myTime - frames[walking].myTime >= 0.5f)
                {
                    ++settled;
                    EXPECT_NEAR(Horizontal(frames[i]), expected, 0.02f * expected) << i;
                }
            }
            EXPECT_GE(settled, static_cast<int>(0.8f / dt));
        }
}

// A Jump pressed in the frame the player lands jumps then (or, a frame later, from Landing); it is
// never kept to jump again at a later landing that had no press.
TEST_F(PlayerWorldTest, AJumpPressedOnTheLandingFrameJumpsAtOnceAndNeverAgainWithoutAPress)
{
    for (const float dt : Rates)
    {
        PlayerWorld::Script first;
        first.myDt = dt;
        first.mySeconds = 2.6f;
        first.myInputs = {KeyAt(1.0f, SDL_SCANCODE_SPACE, true), KeyAt(1.7f, SDL_SCANCODE_SPACE, false)};
        std::size_t landing = 0;
        {
            World world;
            std::string error;
            ASSERT_TRUE(world.Start(first, error)) << error;
            while (!world.IsDone())
                world.Step(false);
            const std::vector<Frame>& frames = world.GetFrames();
            landing = First(frames, State::Landing, First(frames, State::Jump));
            ASSERT_LT(landing, frames.size()) << "dt " << dt;
        }
        for (const std::size_t offset : {0u, 1u})
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", pressed " << offset << " frames after landing");
            PlayerWorld::Script script = first;
            const float pressed = static_cast<float>(landing + offset) * dt;
            // A later jump from the ground, well after the second landing, then nothing.
            const float later = static_cast<float>(landing) * dt + 1.6f;
            script.myInputs.push_back(KeyAt(pressed, SDL_SCANCODE_SPACE, true));
            script.myInputs.push_back(KeyAt(pressed + 3.0f * dt, SDL_SCANCODE_SPACE, false));
            script.myInputs.push_back(KeyAt(later, SDL_SCANCODE_SPACE, true));
            script.myInputs.push_back(KeyAt(later + 0.1f, SDL_SCANCODE_SPACE, false));
            script.mySeconds = later + 2.0f;
            World world;
            std::string error;
            ASSERT_TRUE(world.Start(script, error)) << error;
            while (!world.IsDone())
                world.Step(false);
            const std::vector<Frame>& frames = world.GetFrames();
            ASSERT_EQ(frames[landing].myState == State::Landing || frames[landing].myState == State::Jump, true)
                << "the same flight as without the press";
            const std::vector<std::size_t> jumps = Entries(frames, State::Jump);
            ASSERT_EQ(jumps.size(), 3u) << "the first, the landing frame's and the later press's; no more";
            EXPECT_GE(jumps[1], landing);
            EXPECT_LE(jumps[1], landing + 1);
            const auto laterFrame = static_cast<std::size_t>(std::lround(later / dt));
            EXPECT_GE(jumps[2] + 1, laterFrame);
            EXPECT_LE(jumps[2], laterFrame + 1);
            // The last flight ends in a plain landing.
            EXPECT_LT(First(frames, State::Landing, jumps[2]), frames.size());
        }
    }
}

namespace
{
// A script made in code, run to its end without the sound mix.
std::vector<Frame> RunQuietly(const PlayerWorld::Script& aScript)
{
    World world;
    std::string error;
    EXPECT_TRUE(world.Start(aScript, error)) << error;
    while (!world.IsDone())
        world.Step(false);
    return world.GetFrames();
}

// Running sideways on the open floor of the "Edge" spot, a jump at 1.2 s held to its top, the
// stick held on through the landing.
PlayerWorld::Script RunningJump(float aDt)
{
    PlayerWorld::Script script;
    script.myDt = aDt;
    script.mySeconds = 3.0f;
    script.myStart = "Edge";
    script.myInputs = {KeyAt(0.9f, SDL_SCANCODE_D, true), KeyAt(1.2f, SDL_SCANCODE_SPACE, true),
                       KeyAt(1.8f, SDL_SCANCODE_SPACE, false)};
    return script;
}
} // namespace

// The landing frame is a ground frame: the stick held through a landing keeps the ground speed
// (the capped walking speed, or the speed it came down with when slower) from the landing on, at
// every frame rate, after a running jump and after the air kick's flight.
TEST_F(PlayerWorldTest, HoldingTheStickThroughALandingKeepsTheGroundSpeedAtEveryRate)
{
    for (const float dt : Rates)
        for (const bool airKick : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << (airKick ? ", air kick" : ", running jump"));
            std::unique_ptr<World> world = Start("air_kick", [dt, airKick](PlayerWorld::Script& aScript) {
                if (airKick)
                    aScript.myDt = dt;
                else
                    aScript = RunningJump(dt);
            });
            while (!world->IsDone())
                world->Step(false);
            const std::vector<Frame>& frames = world->GetFrames();
            const std::size_t flight = First(frames, airKick ? State::AirKick : State::Jump);
            const std::size_t landing = First(frames, State::Landing, flight);
            ASSERT_LT(landing + 3, frames.size());
            const float before = std::min(Horizontal(frames[landing - 1]), mySettings.myWalkMaxVelocity);
            ASSERT_GT(before, 400.0f) << "running when it came down";
            for (std::size_t i = landing; i < landing + 3; ++i)
                EXPECT_GE(Horizontal(frames[i]), 0.95f * before) << "frame " << i - landing << " of the landing";
        }
}

// A Slide pressed in the frame the player lands, the stick held, slides from that frame on.
TEST_F(PlayerWorldTest, ASlidePressedOnTheLandingFrameSlidesAtEveryRate)
{
    for (const float dt : Rates)
    {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        const std::vector<Frame> first = RunQuietly(RunningJump(dt));
        const std::size_t landing = First(first, State::Landing, First(first, State::Jump));
        ASSERT_LT(landing, first.size());
        PlayerWorld::Script script = RunningJump(dt);
        const float pressed = static_cast<float>(landing) * dt;
        script.myInputs.push_back(KeyAt(pressed, SDL_SCANCODE_LSHIFT, true));
        script.myInputs.push_back(KeyAt(pressed + 3.0f * dt, SDL_SCANCODE_LSHIFT, false));
        const std::vector<Frame> frames = RunQuietly(script);
        ASSERT_EQ(frames[landing - 1].myState, first[landing - 1].myState) << "the same flight";
        EXPECT_EQ(frames[landing].myState, State::Sliding) << frames[landing].myTransitionReason;
        EXPECT_FLOAT_EQ(frames[landing + 1].myHeight, 40.0f) << "the slide's capsule";
    }
}

namespace
{
// The first frame from aFrom on after which the player stands still (under 1 cm/s, within 0.5 cm
// of where it stopped, on the ground) to the end; the end when it never does.
std::size_t StillFrom(const std::vector<Frame>& someFrames, std::size_t aFrom)
{
    std::size_t still = someFrames.size();
    for (std::size_t i = someFrames.size(); i-- > aFrom;)
    {
        const Frame& frame = someFrames[i];
        if (frame.myVelocity.Length() >= 1.0f || !frame.myGrounded ||
            (frame.myPosition - someFrames.back().myPosition).Length() > 0.5f)
            break;
        still = i;
    }
    return still;
}
} // namespace

// Letting go while running up the 30° ramp slows the player along the ramp and stands it still,
// at every frame rate: the speed along the slope only falls, the player stays on the ground, and
// once it has stopped it stands, watched for 2 s.
TEST_F(PlayerWorldTest, LettingGoOnTheRampSlowsThePlayerAlongItUntilItStandsStillAtEveryRate)
{
    const float angle = 30.0f * 3.14159265f / 180.0f;
    const Vector3f upSlope(std::cos(angle), std::sin(angle), 0.0f);
    const Vector3f normal(-std::sin(angle), std::cos(angle), 0.0f);
    for (const float dt : Rates)
    {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        std::unique_ptr<World> world = Start("run", [dt](PlayerWorld::Script& aScript) {
            aScript.myDt = dt;
            aScript.mySeconds = 5.5f;
        });
        while (!world->IsDone())
            world->Step(false);
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t walking = First(frames, State::Walking);
        const std::size_t idle = First(frames, State::Idle, walking);
        ASSERT_LT(idle, frames.size());
        ASSERT_GT(frames[idle - 1].myVelocity.Dot(upSlope), 500.0f) << "running up the ramp when let go";
        for (std::size_t i = idle; i < frames.size(); ++i)
        {
            ASSERT_GT(frames[i].myPosition.x, 850.0f) << "on the ramp " << i;
            ASSERT_LT(frames[i].myPosition.x, 1600.0f) << "on the ramp " << i;
            EXPECT_TRUE(frames[i].myGrounded) << i;
            EXPECT_EQ(frames[i].myState, State::Idle) << i;
            EXPECT_LE(frames[i].myVelocity.Length(), frames[i - 1].myVelocity.Length() + 0.01f) << i;
            EXPECT_GE(frames[i].myVelocity.Dot(upSlope), -0.01f) << "never back down " << i;
            EXPECT_NEAR(frames[i].myVelocity.Dot(normal), 0.0f, 1.0f) << "along the ramp " << i;
        }
        const std::size_t still = StillFrom(frames, idle);
        ASSERT_LT(still, frames.size()) << "the player never stood still";
        EXPECT_LT(frames[still].myTime - frames[idle].myTime, 1.5f) << "stopped by the brake";
        EXPECT_GE(frames.back().myTime - frames[still].myTime, 2.0f) << "and stood for 2 s";
    }
}

// Dropped onto a 44° ramp the player stands still on it at every rate; onto a 52° one, beyond the
// capsule's slope limit, it slides down to its foot.
TEST_F(PlayerWorldTest, ThePlayerStandsStillOnA44DegreeRampAndSlidesDownA52DegreeOne)
{
    for (const float dt : Rates)
        for (const char* start : {"Ramp44", "Ramp52"})
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", " << start);
            std::unique_ptr<World> world = Start("run", [dt, start](PlayerWorld::Script& aScript) {
                aScript.myDt = dt;
                aScript.mySeconds = 4.5f;
                aScript.myStart = start;
                aScript.myInputs.clear();
            });
            while (!world->IsDone())
                world->Step(false);
            const std::vector<Frame>& frames = world->GetFrames();
            const std::size_t landed = First(frames, State::Landing);
            ASSERT_LT(landed, frames.size());
            if (std::string(start) == "Ramp44")
            {
                const std::size_t still = StillFrom(frames, landed);
                ASSERT_LT(still, frames.size()) << "the player never stood still";
                EXPECT_GE(frames.back().myTime - frames[still].myTime, 2.0f) << "and stood for 2 s";
                EXPECT_GT(frames.back().myPosition.x, myCourse.myRamp44Foot + 100.0f) << "on the ramp";
                EXPECT_EQ(frames.back().myState, State::Idle);
            }
            else
            {
                EXPECT_LT(frames.back().myPosition.y, frames[landed].myPosition.y - 300.0f) << "slid down";
                EXPECT_LT(frames.back().myPosition.x, myCourse.myRamp52Foot + 20.0f) << "off the ramp's foot";
            }
        }
}

namespace
{
// A move's figure in one run: how high it rises (cm) above where it started.
struct MoveRow
{
    const char* myMove;
    const char* myScript;
    State myLaunch; // the state the move enters as it takes off
    // Edits the project's script; null keeps it.
    void (*myEdit)(PlayerWorld::Script&);
    // True: from the frame before the launch (the move takes off from rest: the ground, a ledge,
    // a bubble); false: the flight's highest point, the whole flight's frames being the same at
    // every rate (its inputs on frames of all three).
    bool myFromRest;
    // The take-off speed of a flight nothing brakes, whose rise is then v² / 2g; null for the others.
    float PlayerSettings::*mySpeed;
};

float RiseOf(const std::vector<Frame>& someFrames, State aLaunch, bool aFromRest)
{
    std::size_t launch = someFrames.size();
    for (std::size_t i = 1; i < someFrames.size() && launch == someFrames.size(); ++i)
        if (someFrames[i].myState == aLaunch && someFrames[i - 1].myState != aLaunch)
            launch = i;
    if (launch == someFrames.size())
        return -1.0f;
    float apex = someFrames[launch - 1].myPosition.y;
    for (std::size_t i = launch; i < someFrames.size(); ++i)
        apex = std::max(apex, someFrames[i].myPosition.y);
    return aFromRest ? apex - someFrames[launch - 1].myPosition.y : apex;
}
} // namespace

// Every kind of take-off rises alike at 30, 60 and 144 frames a second: within 3 % of the 60 fps
// rise, and the free flights near their speed's v² / 2g.
TEST_F(PlayerWorldTest, EveryTakeOffRisesAlikeAtEveryRate)
{
    const MoveRow rows[] = {
        {"jump", "jump", State::Jump, nullptr, true, &PlayerSettings::myJumpForce},
        {"high jump (braked above the cap)", "high_jump", State::Jump, nullptr, true, nullptr},
        {"slide jump", "slide_jump", State::SlideJump, nullptr, true, &PlayerSettings::mySlideJumpForce},
        {"air kick", "air_kick", State::AirKick,
         [](PlayerWorld::Script& aScript) {
             // A jump and a kick on its way down, every press on a frame of all three rates.
             aScript.mySeconds = 3.0f;
             aScript.myInputs = {KeyAt(5.0f / 6.0f, SDL_SCANCODE_D, true), KeyAt(1.0f, SDL_SCANCODE_SPACE, true),
                                 KeyAt(1.5f, SDL_SCANCODE_SPACE, false), KeyAt(10.0f / 6.0f, SDL_SCANCODE_SPACE, true),
                                 KeyAt(11.0f / 6.0f, SDL_SCANCODE_SPACE, false)};
         },
         false, nullptr},
        {"bubble jump", "dash", State::BubbleJump, nullptr, true, &PlayerSettings::myBubbleDashVerticalForce},
        {"plunge jump (braked above the cap)", "plunge", State::PlungeJump, nullptr, true, nullptr},
        {"ledge climb (braked above the cap)", "ledge", State::LedgeClimb, nullptr, true, nullptr},
    };
    for (const MoveRow& row : rows)
    {
        SCOPED_TRACE(row.myMove);
        float rise[3] = {};
        for (int rate = 0; rate < 3; ++rate)
        {
            const float dt = Rates[rate];
            std::unique_ptr<World> world = Start(row.myScript, [&row, dt](PlayerWorld::Script& aScript) {
                if (row.myEdit)
                    row.myEdit(aScript);
                aScript.myDt = dt;
            });
            while (!world->IsDone())
                world->Step(false);
            rise[rate] = RiseOf(world->GetFrames(), row.myLaunch, row.myFromRest);
            ASSERT_GT(rise[rate], 0.0f) << "dt " << dt << ": no take-off";
        }
        // Rates[] is 1/30, 1/60, 1/144.
        EXPECT_NEAR(rise[0], rise[1], 0.03f * rise[1]) << "at 30 against 60 frames a second";
        EXPECT_NEAR(rise[2], rise[1], 0.03f * rise[1]) << "at 144 against 60 frames a second";
        if (row.mySpeed)
        {
            const float speed = mySettings.*row.mySpeed;
            const float free = speed * speed / (2.0f * Gravity);
            for (const float each : rise)
                EXPECT_NEAR(each, free, 0.015f * free) << "the take-off speed's own rise";
        }
    }
}

// The ledge climb rises past the ledge's rim and lands on top, at every rate: no landing below it.
// At 75 and 120 frames a second the rim's corner meets the capsule's round bottom on the way up.
TEST_F(PlayerWorldTest, TheLedgeClimbLandsOnTopOfTheLedgeAtEveryRate)
{
    for (const float dt : {Rates[0], Rates[1], Rates[2], 1.0f / 75.0f, 1.0f / 120.0f})
    {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        std::unique_ptr<World> world = Start("ledge", [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
        while (!world->IsDone())
            world->Step(false);
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t climb = First(frames, State::LedgeClimb);
        ASSERT_LT(climb, frames.size());
        const std::size_t landing = First(frames, State::Landing, climb);
        ASSERT_LT(landing, frames.size());
        EXPECT_NEAR(frames[landing].myPosition.y, myCourse.myLedgeTop, 1.0f) << frames[landing].myTransitionReason;
        EXPECT_GT(frames[landing].myPosition.x, myCourse.myLedgeFace) << "over the ledge";
        for (std::size_t i = climb; i < landing; ++i)
            EXPECT_NE(frames[i].myState, State::Walking) << i;
    }
}

// A state change runs the new state's entry before the old state's exit. A death (a shot, an
// axe) while the camera's look-ahead is locked by a plunge, a ledge catch or a bubble ends with the
// lock off while dead: Dead locks it on entry and the old state's exit then unlocks it; from the
// ground nothing unlocks it. The respawn unlocks it either way.
TEST_F(PlayerWorldTest, ADeathLeavesTheLookAheadLockAsTheEntryBeforeTheExitOrderSays)
{
    struct Row
    {
        const char* myScript;
        State myDiedIn;
        bool myLockedWhileDead;
    };
    for (const Row& row : {Row{"jump", State::Idle, true}, Row{"plunge", State::Plunge, false},
                           Row{"ledge", State::LedgeGrabBegin, false}, Row{"dash", State::BubbleStasis, false}})
    {
        SCOPED_TRACE(row.myScript);
        std::unique_ptr<World> world = Start(row.myScript);
        ASSERT_TRUE(
            StepUntil(*world, 3.5f, [&] { return world->GetFrames().size() > 30 && Now(*world) == row.myDiedIn; }));
        ASSERT_EQ(world->GetFrames().back().myCameraLookAheadLock, row.myDiedIn != State::Idle) << "locked before";
        world->GetController()->Die(false);
        ASSERT_EQ(Now(*world), State::Dead);
        EXPECT_EQ(world->GetCamera()->IsLookAheadLocked(), row.myLockedWhileDead);
        world->Step();
        EXPECT_EQ(world->GetFrames().back().myCameraLookAheadLock, row.myLockedWhileDead) << "while dead";
        ASSERT_TRUE(StepUntil(*world, 6.0f, [&] { return Now(*world) != State::Dead; }));
        EXPECT_FALSE(world->GetFrames().back().myCameraLookAheadLock) << "after the respawn";
    }
}

// A hazard and a locked pickup touched in one frame: the death stands and the respawn comes,
// whichever contact arrives first.
TEST_F(PlayerWorldTest, AHazardAndAPickupInOneFrameStillRespawn)
{
    for (const bool hazardFirst : {true, false})
    {
        SCOPED_TRACE(hazardFirst ? "hazard made first" : "pickup made first");
        std::unique_ptr<World> world = Start("pickup");
        Scene& scene = world->GetScene();
        const Vector3f at(300.0f, 60.0f, myCourse.myPickupsStart.z);
        const Vector3f size(40.0f, 60.0f, 200.0f);
        auto pickup = [&] { PlayerRig::Trigger(scene, "Pickup", at, size, 0x20)->AddTag("Pickup_AirKick"); };
        if (!hazardFirst)
            pickup();
        PlayerRig::Trigger(scene, "Hazard", at, size, 0x10);
        if (hazardFirst)
            pickup();
        while (!world->IsDone())
            world->Step(false);
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t dead = First(frames, State::Dead);
        ASSERT_LT(dead, frames.size());
        const std::size_t respawned = First(frames, State::Idle, dead);
        ASSERT_LT(respawned, frames.size()) << "the death ran its course";
        EXPECT_NEAR(frames[respawned].myPosition.x, myCourse.myPickupsStart.x, 1.0f);
        EXPECT_EQ(First(frames, State::AbilitySequenceAirKick, dead), frames.size());
    }
}

// An object with two ability tags gives the one the level lists first, not the first by name.
TEST_F(PlayerWorldTest, APickupWithTwoAbilityTagsGivesTheFirstInTheLevelsOrder)
{
    struct Row
    {
        const char* myFirst;
        const char* mySecond;
        State myExpected;
    };
    for (const Row& row : {Row{"Pickup_Plunge", "Pickup_AirKick", State::AbilitySequencePlunge},
                           Row{"Pickup_AirKick", "Pickup_Plunge", State::AbilitySequenceAirKick}})
    {
        SCOPED_TRACE(row.myFirst);
        std::unique_ptr<World> world = Start("pickup");
        // In front of the lane's slide pickup, so touched first.
        GameObject* pickup =
            PlayerRig::Trigger(world->GetScene(), "Pickup", Vector3f(250.0f, 60.0f, myCourse.myPickupsStart.z),
                               Vector3f(40.0f, 60.0f, 200.0f), 0x20);
        pickup->AddTag(row.myFirst);
        pickup->AddTag(row.mySecond);
        while (!world->IsDone())
            world->Step(false);
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t sequence = First(frames, row.myExpected);
        ASSERT_LT(sequence, frames.size());
        EXPECT_EQ(First(frames, State::AbilitySequenceSlide), frames.size());
    }
}

// The drop shadow goes with the capsule at the final pickup: its object is destroyed, nothing of
// the player turns NaN, and the record shows no shadow instead of a NaN height.
TEST_F(PlayerWorldTest, TheShadowGoesAtTheFinalPickupAndNothingTurnsNaN)
{
    std::unique_ptr<World> world =
        Start("final_pickup", [](PlayerWorld::Script& aScript) { aScript.mySeconds = 3.0f; });
    while (!world->IsDone())
    {
        const Frame& frame = world->Step(false);
        EXPECT_TRUE(Finite(frame.myPosition) && Finite(frame.myVelocity) && std::isfinite(frame.myShadowY))
            << frame.myIndex;
        EXPECT_EQ(frame.myShadow, frame.myState != State::FinalSequence) << frame.myIndex;
        EXPECT_EQ(PlayerWorld::FormatFrame(frame).find("nan"), std::string::npos) << frame.myIndex;
        for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
        {
            EXPECT_TRUE(Finite(object->GetTransform().GetPosition())) << object->GetName() << " " << frame.myIndex;
            if (frame.myState == State::FinalSequence)
            {
                EXPECT_NE(object->GetName(), "PlayerShadow") << frame.myIndex;
            }
        }
    }
    EXPECT_LT(First(world->GetFrames(), State::FinalSequence), world->GetFrames().size());
}

// The watcher's cone as the factory and the game's materials make it: green on patrol, red from
// the frame it spots the player, green again once the respawn resets it.
TEST_F(PlayerWorldTest, TheWatchersConeIsRedFromTheSpottingAndGreenAgainAfterTheReset)
{
    std::unique_ptr<World> world = Start("watcher");
    GameObject* object = world->GetScene().GetGameObjectManager()->FindGameObjectWithTag("PatrollingWatcher");
    ASSERT_NE(object, nullptr);
    auto* watcher = object->GetComponent<EnemyControllerComponent>();
    ASSERT_NE(watcher, nullptr);
    bool spotted = false;
    bool reset = false;
    while (!world->IsDone())
    {
        const Frame& frame = world->Step(false);
        GameObject* cone = watcher->GetLightCone();
        ASSERT_NE(cone, nullptr) << frame.myIndex;
        const auto& slots = cone->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
        ASSERT_FALSE(slots.empty());
        const std::shared_ptr<MaterialAsset>& expected =
            frame.myWatcherRed ? watcher->GetAggressiveMaterial() : watcher->GetCalmMaterial();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(expected->GetName(), frame.myWatcherRed ? "M_RedLightCone" : "M_GreenLightCone");
        for (std::size_t slot = 0; slot < std::min<std::size_t>(slots.size(), 2); ++slot)
            EXPECT_EQ(slots[slot], std::static_pointer_cast<Material>(expected)) << frame.myIndex << " slot " << slot;
        if (frame.myWatcherState == State::PlayerSpotted)
        {
            spotted = true;
            EXPECT_TRUE(frame.myWatcherRed) << frame.myIndex;
        }
        // The respawn's frame: the watchers are reset with it.
        if (spotted && frame.myIndex > 0 && world->GetFrames()[frame.myIndex - 1].myState == State::Dead &&
            frame.myState == State::Idle)
        {
            reset = true;
            EXPECT_FALSE(frame.myWatcherRed) << "reset with the respawn " << frame.myIndex;
        }
    }
    EXPECT_TRUE(spotted);
    EXPECT_TRUE(reset) << "the script ends after the respawn";
}

// Each of the player's sounds is there by its name as the factory adds it: played by that name,
// its own tone is what the mix carries.
TEST_F(PlayerWorldTest, ThePlayersNineteenSoundsPlayByTheirNames)
{
    const std::vector<std::string> names = {"Footstep",  "Jump",      "Slide",    "SlideJump",       "Land",
                                            "Airborne",  "AirKick",   "WallKick", "GroundPoundLand", "GroundPoundJump",
                                            "LedgeGrab", "LedgeJump", "Death",    "DeathSpark",      "Respawn",
                                            "Launch",    "Huh",       "Gasp",     "HitLever"};
    ASSERT_EQ(names.size(), 19u);
    std::unique_ptr<World> world = Start("letgo", [](PlayerWorld::Script& aScript) {
        aScript.myInputs.clear();
        aScript.mySeconds = 30.0f;
    });
    // Settled and quiet on the floor.
    for (int i = 0; i < 90; ++i)
        world->Step();
    ASSERT_TRUE(world->GetFrames().back().mySounds.empty());
    auto* sound = world->GetPlayer()->GetComponent<SoundComponent>();
    ASSERT_NE(sound, nullptr);
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(sound->PlaySound(name));
        const Frame heard = world->Step();
        EXPECT_TRUE(Heard(heard, name.c_str()));
        EXPECT_EQ(heard.mySounds.size(), 1u) << "only its own tone";
        sound->StopSound(name);
        // Quiet again before the next.
        for (int i = 0; i < 3; ++i)
            world->Step();
    }
    EXPECT_FALSE(sound->PlaySound("Footsteps")) << "no sound of another name";
}

// Every change of state names why in the frame it shows, and only there; the trace prints it last.
TEST_F(PlayerWorldTest, EachTransitionCarriesItsReason)
{
    struct Row
    {
        const char* myScript;
        State myAfter; // the first myState after the first of this one
        State myState;
        const char* myReason;
    };
    const Row rows[] = {{"jump", State::Idle, State::Airborne, "no ground for the airborne delay"},
                        {"jump", State::Idle, State::Jump, "jump"},
                        {"jump", State::Jump, State::Airborne, "falling after the jump clip"},
                        {"jump", State::Jump, State::Landing, "landed"},
                        {"jump", State::Jump, State::Idle, "landing clip over"},
                        {"slide", State::Idle, State::Sliding, "slide"},
                        {"death", State::Idle, State::Dead, "died"}};
    std::map<std::string, std::vector<Frame>> runs;
    for (const Row& row : rows)
    {
        if (!runs.count(row.myScript))
            runs[row.myScript] = Run(row.myScript);
        const std::vector<Frame>& frames = runs[row.myScript];
        const std::size_t at = First(frames, row.myState, First(frames, row.myAfter));
        ASSERT_LT(at, frames.size()) << row.myScript;
        ASSERT_GT(at, 0u) << row.myScript;
        EXPECT_EQ(frames[at].myTransitionReason, row.myReason) << row.myScript;
        const std::string line = PlayerWorld::FormatFrame(frames[at]);
        const std::string tail = std::string(" (reason: ") + row.myReason + ")";
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    }
    const std::vector<Frame> frames = Run("slide_jump");
    for (std::size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].myTransitionReason.empty(), frames[i].myState == frames[i - 1].myState) << i;
        EXPECT_EQ(frames[i].myTransitionReason.empty(),
                  PlayerWorld::FormatFrame(frames[i]).find("(reason:") == std::string::npos)
            << i;
    }
}

// The jump cap is armed where it is judged, at the capsule's height: a capped jump pressed again on
// its landing frame, while the drawn player still trails the capsule down above the floor, or
// buffered in the fall ("Another Jump!") rises as high as one from standing, at every rate.
TEST_F(PlayerWorldTest, ACappedJumpRisesAlikeFromStandingOnItsLandingFrameAndBuffered)
{
    enum class Press
    {
        Standing,     // the first jump, from rest
        LandingFrame, // again on the first jump's landing frame
        Buffered,     // again in the fall within the ground probe's reach, kept for the landing
    };
    struct Row
    {
        const char* myCase;
        Press myPress;
    };
    const Row rows[] = {{"from standing", Press::Standing},
                        {"pressed on its landing frame", Press::LandingFrame},
                        {"buffered in the fall", Press::Buffered}};
    for (const float dt : Rates)
    {
        // A jump from rest at 1 s that passes the cap (JumpForce 1500), let go of as it falls.
        PlayerWorld::Script script;
        script.myDt = dt;
        script.mySeconds = 4.0f;
        script.mySettings = {{"JumpForce", 1500.0f}};
        script.myInputs = {KeyAt(1.0f, SDL_SCANCODE_SPACE, true), KeyAt(1.8f, SDL_SCANCODE_SPACE, false)};
        const std::vector<Frame> first = RunQuietly(script);
        const std::size_t jump = First(first, State::Jump);
        const std::size_t landing = First(first, State::Landing, jump);
        ASSERT_LT(landing, first.size()) << "dt " << dt;
        const float floor = first[jump - 1].myPosition.y;
        // The first frame of the fall within 80 cm of the floor (the ground probe reaches 100).
        std::size_t low = jump;
        while (low < landing && !(first[low].myVelocity.y < 0.0f && first[low].myPosition.y < floor + 80.0f))
            ++low;
        ASSERT_LT(low, landing) << "dt " << dt;
        ASSERT_EQ(first[low].myState, State::Airborne) << "dt " << dt;
        ASSERT_GT(static_cast<float>(low) * dt, 1.8f) << "pressed after the first release";

        float rise[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            const Row& row = rows[i];
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", " << row.myCase);
            PlayerWorld::Script again = script;
            std::size_t launch = jump;
            if (row.myPress != Press::Standing)
            {
                const std::size_t pressed = row.myPress == Press::LandingFrame ? landing : low;
                again.myInputs.push_back(KeyAt(static_cast<float>(pressed) * dt, SDL_SCANCODE_SPACE, true));
                // Held past the apex: an early release would cut the rise.
                again.myInputs.push_back(KeyAt(static_cast<float>(landing) * dt + 0.8f, SDL_SCANCODE_SPACE, false));
                launch = landing;
            }
            const std::vector<Frame> frames = RunQuietly(again);
            ASSERT_EQ(frames[launch].myState, State::Jump) << frames[launch].myTransitionReason;
            ASSERT_NE(frames[launch - 1].myState, State::Jump);
            float apex = floor;
            for (std::size_t f = launch; f < frames.size() && frames[f].myState != State::Landing; ++f)
                apex = std::max(apex, frames[f].myPosition.y);
            rise[i] = apex - floor;
        }
        EXPECT_NEAR(rise[1], rise[0], 0.01f * rise[0]) << "dt " << dt << ": on the landing frame against from standing";
        EXPECT_NEAR(rise[2], rise[0], 0.01f * rise[0]) << "dt " << dt << ": buffered against from standing";
    }
}
