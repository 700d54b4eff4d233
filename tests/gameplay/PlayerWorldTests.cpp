// The player in its world on the ground: running, braking, walking off an edge, ramps, footsteps,
// a fright, the emote, the gamepad, its sounds and reasons, and the scripts it is refused.

#include "PlayerWorldTestSupport.h"

#include "audio/components/SoundComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <map>

using namespace PlayerWorldTesting;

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
