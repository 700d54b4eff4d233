// Each level opens with a fly-over of its course, and the player waits through it: forward held from
// before the level's first frame (a habit across a loading screen) leaves the player alive at its
// start until the camera's opening sequence ends, then walks at once. The game runs in-process
// from a 320 x 180 run folder without the splash; the level is pushed by its registered name once
// the menu is up and the key is scripted as `--input` scripts it.

#include "GymTestSupport.h"

#include "app/RunOptions.h"
#include "engine/VimoWindow.h"
#include "foundation/EntityStateType.h"
#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "graphics/Camera.h"
#include "graphics/records/RenderData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace AppTest;
using namespace GymTesting;
using Vector3f = CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
constexpr float FlyOverSeconds = 6.0f; // the levels' CSQ_Level<N>_Intro, s
constexpr float HeldDrift = 0.5f;      // cm: a held player moves no further across the ground

// What a run saw of the level, frame by frame of the level's own updates.
struct LevelWatch
{
    std::uint64_t myLevelFrames = 0; // frames the level updated
    float mySeconds = 0.0f;          // of game time in the level
    Vector3f mySpawn;
    bool myDiedInFlyOver = false; // Dead seen before the sequence ended
    bool mySawSequence = false;
    float myMostDrift = 0.0f;          // cm across the ground from the spawn while the sequence played
    std::vector<std::string> myUnheld; // "0.50 s: Walking", while the sequence played
    float mySequenceEnd = -1.0f;       // s of level time the camera left the sequence
    State myStateAtEnd = State::EMPTY;
    float myDriftAtEnd = -1.0f;           // cm
    float myFirstWalk = -1.0f;            // s after the end the player was first seen Walking
    float myMovedAfterHalf = -1.0f;       // cm across the ground in the half second after the end
    std::map<float, State> myAfterPauses; // s of level time a pause menu closed: the state then
    int myDeathsAfter = 0;                // deaths after the sequence ended
    State myAfterRespawn = State::EMPTY;  // the state the last of them left Dead for
    bool myWalkedAfterRespawn = false;
    bool mySequenceAgain = false; // the camera played a sequence after the opening one
    PixelImage myEndPicture;      // the frame the sequence ended in
    // Where the player's chest is in that picture, as fractions of it (y up); -1 out of view.
    CommonUtilities::Vector2<float> myPlayerInPicture{-1.0f, -1.0f};
};

// The run options' hooks (the push, the scripted keys) and a look at the level after each frame.
class FlyOverRun : public RunOptionHooks
{
public:
    FlyOverRun(RunOptions someOptions, std::vector<ScriptedInput> someInputs, float aStep)
        : RunOptionHooks(std::move(someOptions), std::move(someInputs)), myStep(aStep)
    {
    }

    bool ShouldRender(std::uint64_t) override
    {
        // The frames round the sequence's end, so its last one is drawn.
        return myWatch.mySequenceEnd < 0.0f && myWatch.mySeconds > FlyOverSeconds - 0.5f;
    }

    void AfterFrame(std::uint64_t aFrame) override
    {
        RunOptionHooks::AfterFrame(aFrame);
        SceneManager& scenes = *Engine::Get()->GetSceneManager();
        Scene* top = scenes.GetStackSize() == 0 ? nullptr : scenes.GetScene(scenes.GetStackSize() - 1);
        auto* level = dynamic_cast<LevelScene*>(top);
        if (level == nullptr)
        {
            myPaused = myWatch.myLevelFrames > 0;
            if (myPaused)
                Resume();
            return;
        }
        GameObject* player = level->GetCheckpointManager().GetPlayerObject();
        auto* controller = player ? player->GetComponent<PlayerControllerComponent>() : nullptr;
        if (controller == nullptr || controller->GetCurrentState() == State::EMPTY)
            return;
        if (myWatch.myLevelFrames++ == 0)
            myWatch.mySpawn = level->GetCheckpointManager().GetStartPosition();
        else
            myWatch.mySeconds += myStep;
        Look(*player, *controller);
        Pause();
        if (myDeathAt > 0.0f && myWatch.mySeconds >= myDeathAt)
        {
            myDeathAt = -1.0f;
            controller->Die(true); // as a watcher's shot or the electric pit kills
        }
    }

    LevelWatch myWatch;
    std::vector<float> myPauses; // s of level time the pause key is pressed at, in order
    float myDeathAt = -1.0f;     // s of level time the player dies at

private:
    void Look(GameObject& aPlayer, PlayerControllerComponent& aController)
    {
        const State state = aController.GetCurrentState();
        const Vector3f at = aPlayer.GetTransform().GetPosition();
        const float drift = std::hypot(at.x - myWatch.mySpawn.x, at.z - myWatch.mySpawn.z);
        myWatch.myDiedInFlyOver = myWatch.myDiedInFlyOver || (state == State::Dead && myWatch.mySequenceEnd < 0.0f);
        if (myPaused)
        {
            myPaused = false;
            myWatch.myAfterPauses[myWatch.mySeconds] = state;
        }
        GameObject* camera = aController.GetCameraObject();
        auto* cameraController = camera ? camera->GetComponent<GameCameraControllerComponent>() : nullptr;
        const bool inSequence = cameraController && cameraController->GetMode() == GameCameraMode::Sequence;
        if (inSequence && myWatch.mySequenceEnd < 0.0f)
        {
            myWatch.mySawSequence = true;
            myWatch.myMostDrift = std::max(myWatch.myMostDrift, drift);
            // The level's first frame is the player's start; the level's graph holds it at its end.
            if (myWatch.myLevelFrames > 1 && state != State::Inactive)
                myWatch.myUnheld.push_back(std::to_string(myWatch.mySeconds) +
                                           " s: " + globalEntityStateTypeNames.at(state));
            return;
        }
        if (myWatch.mySawSequence && myWatch.mySequenceEnd < 0.0f)
        {
            myWatch.mySequenceEnd = myWatch.mySeconds;
            myWatch.myStateAtEnd = state;
            myWatch.myDriftAtEnd = drift;
            myEndPosition = at;
            EXPECT_TRUE(myWatch.myEndPicture.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(),
                                                             *GraphicsEngine::Get()->GetBackBuffer()));
            myWatch.myPlayerInPicture = InPicture(at + Vector3f(0.0f, 90.0f, 0.0f));
            return;
        }
        if (myWatch.mySequenceEnd < 0.0f)
            return;
        myWatch.mySequenceAgain = myWatch.mySequenceAgain || inSequence;
        if (state == State::Dead && myLastState != State::Dead)
            ++myWatch.myDeathsAfter;
        if (state != State::Dead && myLastState == State::Dead)
            myWatch.myAfterRespawn = state;
        myWatch.myWalkedAfterRespawn =
            myWatch.myWalkedAfterRespawn || (myWatch.myAfterRespawn != State::EMPTY && state == State::Walking);
        myLastState = state;
        const float after = myWatch.mySeconds - myWatch.mySequenceEnd;
        if (state == State::Walking && myWatch.myFirstWalk < 0.0f)
            myWatch.myFirstWalk = after;
        if (after <= 0.5f + 0.5f * myStep)
            myWatch.myMovedAfterHalf = std::hypot(at.x - myEndPosition.x, at.z - myEndPosition.z);
    }

    // The pause key tapped once the level has run to the next pause's time.
    void Pause()
    {
        if (myPauseKeyDown)
        {
            AppTest::PushKey("P", false);
            myPauseKeyDown = false;
        }
        else if (!myPauses.empty() && myWatch.mySeconds >= myPauses.front())
        {
            myPauses.erase(myPauses.begin());
            AppTest::PushKey("P", true);
            myPauseKeyDown = true;
            myMenuFrames = 0;
        }
    }
    // Half a second on the pause menu, then "Resume" by keys, the pointer away from the buttons:
    // Down selects the first button.
    void Resume()
    {
        if (myPauseKeyDown)
        {
            AppTest::PushKey("P", false);
            myPauseKeyDown = false;
        }
        const int frame = myMenuFrames++;
        const int settled = static_cast<int>(std::lround(0.5f / myStep));
        if (frame == settled)
            SDL_WarpMouseInWindow(Game::Get()->GetWindow()->GetSDLWindow(), 5, 5);
        else if (frame == settled + 2 || frame == settled + 3)
            AppTest::PushKey("Down", frame == settled + 2);
        else if (frame == settled + 4 || frame == settled + 5)
            AppTest::PushKey("Return", frame == settled + 4);
    }

    // Where a world point lands in the picture of the camera the frame was drawn from.
    static CommonUtilities::Vector2<float> InPicture(const Vector3f& aPoint)
    {
        const RenderData* renderData = Engine::Get()->GetRenderData();
        const Camera* camera = renderData ? renderData->GetCamera() : nullptr;
        if (camera == nullptr)
            return {-1.0f, -1.0f};
        const CommonUtilities::Vector4<float> clip =
            CommonUtilities::Vector4<float>{aPoint.x, aPoint.y, aPoint.z, 1.0f} * camera->GetTransform().GetInverse() *
            camera->GetProjection();
        if (clip.w <= 0.0f)
            return {-1.0f, -1.0f};
        return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f};
    }

    float myStep = 0.0f;
    bool myPaused = false;
    bool myPauseKeyDown = false;
    State myLastState = State::EMPTY; // after the sequence's end
    int myMenuFrames = 0;             // frames the pause menu has been on top
    Vector3f myEndPosition;
};

class OpeningFlyOverTest : public GameTest
{
protected:
    // Frames at aStep s from the game's start, the level pushed once the menu is up and W held from
    // the first frame for the whole run; the pause menu opened at each of somePauses (s of the
    // level's time) and resumed half a second later; the player killed at aDeathAt.
    LevelWatch Play(const char* aLevel, float aStep, float aSeconds, std::vector<float> somePauses = {},
                    float aDeathAt = -1.0f)
    {
        WriteSettings(SmallWindow(), MirrorAssetsWithout({"VID_SplashScreen.mp4"}));
        EXPECT_TRUE(Game::Initialize(nullptr, 0));
        RunOptions options;
        options.myFixedStep = aStep;
        options.myPushScene = aLevel;
        options.myFrames = static_cast<std::uint64_t>(std::lround(aSeconds / aStep));
        ScriptedInput forward;
        forward.myFrame = 1;
        forward.myName = "W";
        forward.myHold = options.myFrames + 1;
        FlyOverRun run(options, {forward}, aStep);
        run.myPauses = std::move(somePauses);
        run.myDeathAt = aDeathAt;
        Game::SetRunHooks(&run);
        EXPECT_TRUE(Game::Get()->Run());
        Game::SetRunHooks(nullptr);
        return run.myWatch;
    }
};

struct HeldCase
{
    const char* myLevel;
    float myStep; // s
};

class HeldThroughTheFlyOver : public OpeningFlyOverTest, public ::testing::WithParamInterface<HeldCase>
{
};

// Forward held from before the level's first frame: the player stands at the start, alive and
// Inactive, for the whole six seconds the camera flies; it is Idle the frame the sequence ends and
// walks off within two frames, half a second carrying it over 50 cm. The last frame of the sequence
// shows the player standing in front of the camera.
TEST_P(HeldThroughTheFlyOver, ForwardHeldFromTheFirstFrameWaitsForTheSequenceToEnd)
{
    const HeldCase row = GetParam();
    const LevelWatch seen = Play(row.myLevel, row.myStep, FlyOverSeconds + 3.0f);
    ASSERT_GT(seen.myLevelFrames, 0u) << row.myLevel << " never came on top";
    ASSERT_TRUE(seen.mySawSequence) << "the opening sequence never played";
    EXPECT_FALSE(seen.myDiedInFlyOver);
    // Each of the sequence's three segments ends on a whole frame, and the camera sees the end on
    // its next update: a few frames past the six seconds.
    EXPECT_GE(seen.mySequenceEnd, FlyOverSeconds) << "the opening sequence's end";
    EXPECT_LE(seen.mySequenceEnd, FlyOverSeconds + 6.0f * row.myStep) << "the opening sequence's end";
    EXPECT_LE(seen.myMostDrift, HeldDrift) << "cm from the spawn while the camera flew";
    EXPECT_TRUE(seen.myUnheld.empty()) << "the player was not held at " << ::testing::PrintToString(seen.myUnheld);
    EXPECT_EQ(seen.myStateAtEnd, State::Idle) << "the camera gives the player back at the sequence's end";
    EXPECT_LE(seen.myDriftAtEnd, HeldDrift);
    EXPECT_GE(seen.myFirstWalk, 0.0f) << "the player never walked after the sequence";
    EXPECT_LE(seen.myFirstWalk, 2.5f * row.myStep) << "s after the sequence's end";
    EXPECT_GT(seen.myMovedAfterHalf, 50.0f) << "cm walked in the half second after the sequence";

    // The sequence ends behind the start as the game camera stands: the player stands in the middle
    // of the picture the last frame of the sequence was drawn from (kept in the temporary folder).
    ASSERT_GT(seen.myEndPicture.GetWidth(), 0u);
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() /
        ("flyover_end_" + std::string(row.myLevel) + "At" + std::to_string(std::lround(1.0f / row.myStep)) + ".png");
    EXPECT_TRUE(seen.myEndPicture.WritePng(written));
    EXPECT_NEAR(seen.myPlayerInPicture.x, 0.5f, 0.05f) << "across the picture: " << written;
    EXPECT_GT(seen.myPlayerInPicture.y, 0.25f) << "up the picture: " << written;
    EXPECT_LT(seen.myPlayerInPicture.y, 0.75f) << "up the picture: " << written;
    // And the picture shows it there: the blue of its shirt at its chest, not the course behind.
    const float x = std::clamp(seen.myPlayerInPicture.x, 0.0f, 1.0f);
    const float y = std::clamp(seen.myPlayerInPicture.y, 0.0f, 1.0f);
    const std::uint32_t rgba = seen.myEndPicture.GetPixel(
        std::min(static_cast<std::uint32_t>(x * seen.myEndPicture.GetWidth()), seen.myEndPicture.GetWidth() - 1),
        std::min(static_cast<std::uint32_t>((1.0f - y) * seen.myEndPicture.GetHeight()),
                 seen.myEndPicture.GetHeight() - 1));
    const int red = static_cast<int>(rgba >> 24), green = static_cast<int>((rgba >> 16) & 0xFF),
              blue = static_cast<int>((rgba >> 8) & 0xFF);
    EXPECT_TRUE(blue >= 150 && blue > red + 40 && blue > green && green > 100)
        << "the player's chest is (" << red << ", " << green << ", " << blue << ") in " << written;
}

// The pause menu opens and resumes during the fly-over as at any time: the level (the camera's
// sequence with it) stands still under the menu, so the sequence still ends six of the level's
// seconds in, and the player is held until then. Paused again after the fly-over, the player comes
// back walking: a return to the level does not hold it again. Killed after that, it respawns at
// the start without a fly-over and walks on.
TEST_F(OpeningFlyOverTest, OnlyTheFlyOverHoldsThePlayerNotAPauseMenuNorARespawn)
{
    constexpr float step = 1.0f / 60.0f;
    const LevelWatch seen =
        Play("Level1", step, FlyOverSeconds + 6.0f, {3.0f, FlyOverSeconds + 1.0f}, FlyOverSeconds + 2.0f);
    ASSERT_EQ(seen.myAfterPauses.size(), 2u) << "pause menus closed";
    const auto during = seen.myAfterPauses.begin();
    const auto after = std::next(during);
    EXPECT_LT(during->first, FlyOverSeconds - 2.0f) << "s: the first pause closed during the fly-over";
    EXPECT_EQ(during->second, State::Inactive) << "back from the pause menu during the fly-over";
    EXPECT_GE(seen.mySequenceEnd, FlyOverSeconds) << "the opening sequence's end, in the level's time";
    EXPECT_LE(seen.mySequenceEnd, FlyOverSeconds + 6.0f * step) << "the opening sequence's end, in the level's time";
    EXPECT_TRUE(seen.myUnheld.empty()) << "the player was not held at " << ::testing::PrintToString(seen.myUnheld);
    EXPECT_LE(seen.myMostDrift, HeldDrift);
    EXPECT_EQ(seen.myStateAtEnd, State::Idle);
    EXPECT_GT(after->first, seen.mySequenceEnd + 0.5f) << "s: the second pause closed after the fly-over";
    EXPECT_EQ(after->second, State::Walking) << "back from the pause menu after the fly-over";
    EXPECT_FALSE(seen.myDiedInFlyOver);
    EXPECT_EQ(seen.myDeathsAfter, 1);
    EXPECT_EQ(seen.myAfterRespawn, State::Idle);
    EXPECT_TRUE(seen.myWalkedAfterRespawn);
    EXPECT_FALSE(seen.mySequenceAgain) << "a camera sequence after the opening one";
}

INSTANTIATE_TEST_SUITE_P(Levels, HeldThroughTheFlyOver,
                         ::testing::Values(HeldCase{"Level1", 1.0f / 60.0f}, HeldCase{"Level2", 1.0f / 60.0f},
                                           HeldCase{"Level3", 1.0f / 60.0f}, HeldCase{"Level1", 1.0f / 30.0f},
                                           HeldCase{"Level1", 1.0f / 144.0f}),
                         [](const ::testing::TestParamInfo<HeldCase>& anInfo) {
                             return std::string(anInfo.param.myLevel) + "At" +
                                    std::to_string(std::lround(1.0f / anInfo.param.myStep));
                         });

} // namespace
