#include "GameplayTestSupport.h"

#include "assets/CameraSettingsAsset.h"
#include "assets/InputMapAsset.h"
#include "engine/EngineTestSupport.h"
#include "engine/GameOptions.h"
#include "engine/InputActionName.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/CamSequencerComponent.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>

using namespace GameplayTest;
using CommonUtilities::Vector3f;

namespace
{
constexpr float Degrees = std::numbers::pi_v<float> / 180.0f;
// The generated "CSET_CameraSettings" the tests read.
constexpr float OffsetHeight = 80.0f;         // cm
constexpr float PlayerDistance = 600.0f;      // cm
constexpr float UpperMinAngle = 25.0f;        // degrees
constexpr float LowerMinAngle = 40.0f;        // degrees
constexpr float VerticalPanSpeed = 700.0f;    // cm/s
constexpr float MaxHorizontalOffset = 120.0f; // cm

std::string ReadFile(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameCameraTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        EngineTestAccess::SetGameOptions(myEngine.Get(), &myOptions);
        const std::string settings =
            ReadFile(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Settings" / "CSET_CameraSettings.json");
        ASSERT_FALSE(settings.empty()) << "the content target writes CSET_CameraSettings";
        if (myWithSettings)
            myTree.WriteAsset("Settings/CSET_CameraSettings.json", myOwnSettings.empty() ? settings : myOwnSettings);
        Scan([](AssetRegistry& aRegistry) { aRegistry.RegisterAssetType<CameraSettingsAsset>(".json"); });

        myPlayer = Create("Player");
        myPlayer->AddTag("Player");
        myCameraObject = Create("Camera");
        myCameraObject->AddTag("Camera");
        myCameraObject->AddComponent<CamSequencerComponent>();
        myCamera = myCameraObject->AddComponent<GameCameraControllerComponent>();
        myCamera->SetTarget(myPlayer);
        Frame(0.0f);
    }

    GameObject* AddBox(const Vector3f& aCentre, const Vector3f& aHalfExtents)
    {
        GameObject* box = Create("Box");
        box->GetTransform().SetPosition(aCentre);
        box->AddComponent<RigidStaticComponent>();
        auto* collider = box->AddComponent<BoxColliderComponent>();
        collider->SetHalfExtents(aHalfExtents);
        collider->SetLayer(1);
        return box;
    }
    Vector3f CameraPosition() const { return myCameraObject->GetTransform().GetPosition(); }
    Vector3f Pivot() const { return myPlayer->GetTransform().GetPosition() + Vector3f(0.0f, OffsetHeight, 0.0f); }
    // Orbit behind the player, who looks along +z.
    void StartOrbit()
    {
        myCamera->SetMode(GameCameraMode::Orbit);
        myCamera->SnapBehindTarget();
        Frame();
    }
    // Moves the player a little, which makes the orbit place the camera again.
    void Nudge(float aDx = 1.0f)
    {
        myPlayer->GetTransform().SetPosition(myPlayer->GetTransform().GetPosition() + Vector3f(aDx, 0.0f, 0.0f));
        Frame();
    }

    bool myWithSettings = true;
    std::string myOwnSettings; // json; empty: the generated settings
    GameOptions myOptions;
    GameObject* myPlayer = nullptr;
    GameObject* myCameraObject = nullptr;
    GameCameraControllerComponent* myCamera = nullptr;
};

#define EXPECT_VECTOR_NEAR(actual, expected, tolerance)                                                                \
    EXPECT_LT(((actual) - (expected)).Length(), tolerance)                                                             \
        << "(" << (actual).x << ", " << (actual).y << ", " << (actual).z << ") vs (" << (expected).x << ", "           \
        << (expected).y << ", " << (expected).z << ")"
} // namespace

TEST_F(GameCameraTest, TheSettingsAreReadWithTheAnglesInRadiansAndTheMouseIsLeftAloneWithoutInput)
{
    ASSERT_TRUE(myCamera->HasSettings());
    EXPECT_FLOAT_EQ(myCamera->GetCurrentDistance(), PlayerDistance);
    EXPECT_NEAR(myCamera->GetUpperMinAngle(), UpperMinAngle * Degrees, 1e-6f);
    EXPECT_NEAR(myCamera->GetLowerMinAngle(), LowerMinAngle * Degrees, 1e-6f);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::None);
    EXPECT_TRUE(myCamera->IsShakeEnabled());
}

TEST_F(GameCameraTest, TheOrbitStaysExactlyThePlayerDistanceBehindThePivot)
{
    myPlayer->GetTransform().SetPosition(200.0f, 50.0f, -300.0f);
    StartOrbit();
    EXPECT_VECTOR_NEAR(CameraPosition(), Pivot() - Vector3f(0, 0, PlayerDistance), 0.1f);
    for (int i = 0; i < 30; ++i)
        Nudge(3.0f);
    EXPECT_VECTOR_NEAR(CameraPosition(), Pivot() - Vector3f(0, 0, PlayerDistance), 0.1f);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Orbit);
}

TEST_F(GameCameraTest, AWallPullsTheCameraInNeverNearerThanTheRadiusAndLetsItGoAgain)
{
    StartOrbit(); // camera at z = -600
    // A wall behind the camera, its near face at z = -680; the player backs up 380 cm, which
    // carries the camera into it.
    GameObject* wall = AddBox({0.0f, 0.0f, -730.0f}, {500.0f, 1000.0f, 50.0f});
    Frame();
    myPlayer->GetTransform().SetPosition(0.0f, 0.0f, -380.0f);
    Frame();
    EXPECT_NEAR(myCamera->GetCurrentDistance(), 300.0f, 0.5f);
    // The pivot sinks as the camera comes close; the camera stays behind it.
    EXPECT_VECTOR_NEAR(CameraPosition(), myCamera->GetPivot() - Vector3f(0, 0, 300.0f), 0.6f);

    // Right up to the wall: 5 cm from the pivot, the camera keeps its 10 cm.
    myPlayer->GetTransform().SetPosition(0.0f, 0.0f, -675.0f);
    Frame();
    EXPECT_NEAR(myCamera->GetCurrentDistance(), 10.0f, 1e-3f);

    wall->Destroy();
    Frame();
    Nudge();
    EXPECT_FLOAT_EQ(myCamera->GetCurrentDistance(), PlayerDistance);
    EXPECT_VECTOR_NEAR(CameraPosition(), myCamera->GetPivot() - Vector3f(0, 0, PlayerDistance), 0.1f);
}

// Nothing moves but a wall: the camera tests its way to the pivot in every frame, so a door or a
// platform coming between it and a player standing still pulls it in, and lets it go again.
TEST_F(GameCameraTest, AWallThatComesBetweenAStillPlayerAndTheCameraPullsTheCameraIn)
{
    StartOrbit(); // camera at z = -520
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_FLOAT_EQ(myCamera->GetCurrentDistance(), PlayerDistance);
    // A wall whose near face is 300 cm behind the pivot, made after the camera settled.
    GameObject* wall = AddBox({0.0f, 0.0f, -350.0f}, {500.0f, 1000.0f, 50.0f});
    Frame();
    Frame();
    EXPECT_NEAR(myCamera->GetCurrentDistance(), 300.0f, 0.5f);
    EXPECT_GE(CameraPosition().z, -300.5f) << "at the wall, not behind it";
    wall->Destroy();
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(myCamera->GetCurrentDistance(), PlayerDistance);
    EXPECT_VECTOR_NEAR(CameraPosition(), myCamera->GetPivot() - Vector3f(0, 0, PlayerDistance), 0.1f);
}

// Round a corner: the player walks past a wall's end, the camera slides along behind it. The
// camera's own way never crosses the wall, yet the wall comes between it and the pivot: it is
// pulled in front of the wall in every frame from then on, at any frame rate.
TEST_F(GameCameraTest, WalkingRoundAWallsEndPullsTheCameraInFrontOfTheWall)
{
    for (const float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f})
    {
        SCOPED_TRACE(dt);
        myPlayer->GetTransform().SetPosition(0.0f, 0.0f, 0.0f);
        StartOrbit(); // camera at z = -600, looking along +z
        ASSERT_FLOAT_EQ(myCamera->GetCurrentDistance(), PlayerDistance);
        // The wall's near face at z = -250, its west end at x = 100: clear of the camera's sphere.
        GameObject* wall = AddBox({450.0f, 0.0f, -300.0f}, {350.0f, 1000.0f, 50.0f});
        Frame(dt);
        ASSERT_FLOAT_EQ(myCamera->GetCurrentDistance(), PlayerDistance);
        // East along the wall at 600 cm/s, 4 m.
        bool pulledIn = false;
        for (float x = 0.0f; x < 400.0f;)
        {
            x = std::min(400.0f, x + 600.0f * dt);
            myPlayer->GetTransform().SetPosition(x, 0.0f, 0.0f);
            Frame(dt);
            const Vector3f camera = CameraPosition();
            if (camera.x >= 100.0f) // the wall lies between camera and pivot
            {
                pulledIn = true;
                ASSERT_GE(camera.z, -250.5f) << "behind the wall at x = " << x;
                EXPECT_NEAR(myCamera->GetCurrentDistance(), 250.0f, 1.0f) << "at x = " << x;
            }
        }
        EXPECT_TRUE(pulledIn);
        wall->Destroy();
        Frame(dt);
        Frame(dt);
        EXPECT_FLOAT_EQ(myCamera->GetCurrentDistance(), PlayerDistance);
    }
}

TEST_F(GameCameraTest, SnappingBehindTheTargetResolvesAgainstTheWall)
{
    AddBox({0.0f, 0.0f, -250.0f}, {500.0f, 1000.0f, 50.0f}); // near face at z = -200
    Frame();
    myCamera->SetMode(GameCameraMode::Orbit);
    myCamera->SnapBehindTarget();
    EXPECT_NEAR(myCamera->GetCurrentDistance(), 200.0f, 0.5f);
    EXPECT_VECTOR_NEAR(CameraPosition(), Pivot() - Vector3f(0, 0, 200.0f), 0.6f);
}

TEST_F(GameCameraTest, ASphereThatStartsInsideAShapeFallsBackToTheRay)
{
    StartOrbit();
    // After the player's step back the sphere starts beside a slab it overlaps (the ray passes
    // it), with a wall 300 cm behind the pivot.
    AddBox({0.0f, 0.0f, -650.0f}, {500.0f, 1000.0f, 50.0f});
    AddBox({14.0f, OffsetHeight, -290.0f}, {5.0f, 50.0f, 50.0f});
    Frame();
    myPlayer->GetTransform().SetPosition(0.0f, 0.0f, -300.0f);
    Frame();
    EXPECT_NEAR(myCamera->GetCurrentDistance(), 300.0f, 0.5f);
}

TEST_F(GameCameraTest, TheLookAheadShortensByTheWallAndIsFullWithNothingInReach)
{
    StartOrbit();
    const Vector3f target = myPlayer->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(myCamera->LookAheadLength(target, {1, 0, 0}), MaxHorizontalOffset);
    // A wall facing the ray (k = 1), its face 100 cm from the player: the ray starts 10 cm behind.
    AddBox(target + Vector3f(150.0f, 0.0f, 0.0f), {50.0f, 500.0f, 500.0f});
    Frame();
    EXPECT_NEAR(myCamera->LookAheadLength(target, {1, 0, 0}), 0.5f * 110.0f - 10.0f, 0.1f);
    EXPECT_FLOAT_EQ(myCamera->LookAheadLength(target, {-1, 0, 0}), MaxHorizontalOffset);
}

TEST_F(GameCameraTest, AShakeStaysWithinHalfItsStrengthAndDiesOutAndTheOptionTurnsItOff)
{
    StartOrbit();
    myCamera->Shake(0.5f, 20.0f);
    float time = 0.0f;
    bool moved = false;
    while (time < 0.5f - 1e-4f)
    {
        Frame(0.05f);
        time += 0.05f;
        const Vector3f offset = myCamera->GetShakeOffset();
        const float bound = 10.0f * (0.5f - time) / 0.5f + 1e-4f;
        EXPECT_LE(std::fabs(offset.x), bound);
        EXPECT_LE(std::fabs(offset.y), bound);
        EXPECT_LE(std::fabs(offset.z), bound);
        moved = moved || offset.Length() > 0.0f;
    }
    EXPECT_TRUE(moved);
    Frame(0.05f);
    EXPECT_EQ(myCamera->GetShakeOffset(), Vector3f());

    myOptions.myCameraShake = false;
    Frame();
    myCamera->Shake(0.5f, 20.0f);
    Frame(0.05f);
    EXPECT_EQ(myCamera->GetShakeOffset(), Vector3f());
}

TEST_F(GameCameraTest, SensitivityFollowsTheOptionClampedAndScaled)
{
    StartOrbit();
    for (const auto& [option, expected] :
         {std::pair{-1.0f, 0.1f}, {0.0f, 0.1f}, {0.5f, 1.05f}, {1.0f, 2.0f}, {2.0f, 2.0f}})
    {
        myOptions.myCameraSensitivity = option;
        Frame();
        EXPECT_NEAR(myCamera->GetSensitivity(), expected, 1e-5f) << "option " << option;
    }
}

TEST_F(GameCameraTest, PitchStopsAtBothLimits)
{
    StartOrbit();
    const auto angleFromUp = [&] {
        const Vector3f back = myCameraObject->GetTransform().GetBackward().GetNormalized();
        return std::acos(std::clamp(back.y, -1.0f, 1.0f)) / Degrees;
    };
    for (int i = 0; i < 40; ++i)
        myCamera->RotatePitch(0.1f);
    const float first = angleFromUp();
    for (int i = 0; i < 40; ++i)
        myCamera->RotatePitch(-0.1f);
    const float second = angleFromUp();
    // One direction reaches the upper limit from straight up, the other the lower from straight down.
    const float upper = std::min(first, second);
    const float lower = 180.0f - std::max(first, second);
    EXPECT_NEAR(upper, UpperMinAngle, 0.05f);
    EXPECT_NEAR(lower, LowerMinAngle, 0.05f);
    // A single turn far past the top is caught too.
    myCamera->RotatePitch(3.0f);
    const float afterBig = angleFromUp();
    EXPECT_TRUE(std::fabs(afterBig - UpperMinAngle) < 0.05f || std::fabs(180.0f - afterBig - LowerMinAngle) < 0.05f)
        << afterBig;
}

TEST_F(GameCameraTest, AHeightShiftDrainsAtItsSpeed)
{
    StartOrbit();
    const float dt = 1.0f / 60.0f;
    for (const float shift : {400.0f, 100.0f, -40.0f})
    {
        myCamera->CancelPivotLift();
        myCamera->LiftPivot(shift);
        const float before = myCamera->GetPivot().y;
        Frame(dt);
        const float q = std::clamp(std::fabs(shift) / 400.0f, 0.0f, 1.0f);
        const float step = (0.9f * q + 0.1f) * VerticalPanSpeed * dt;
        EXPECT_NEAR(myCamera->GetPivot().y - before, std::copysign(step, shift), 1e-3f) << shift;
        EXPECT_NEAR(myCamera->GetPendingLift(), shift - std::copysign(step, shift), 1e-3f);
        int frames = 0;
        while (myCamera->GetPendingLift() != 0.0f && frames++ < 1000)
            Frame(dt);
        EXPECT_EQ(myCamera->GetPendingLift(), 0.0f);
        // Then the automatic framing brings the pivot back to the player's height.
        for (int i = 0; i < 300; ++i)
            Frame(dt);
        EXPECT_NEAR(myCamera->GetPivot().y, Pivot().y, 0.01f);
    }
}

// The turn ends where the player looks at every frame rate: the step that passes the turn's end
// turns what is left (a frame's share short of it would be 4 degrees at 30 frames a second).
TEST_F(GameCameraTest, FocusTurnsToTheTargetsViewThenOrbits)
{
    for (const float frameTime : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f, 0.01f})
    {
        SCOPED_TRACE(frameTime);
        myPlayer->GetTransform().SetRotation(Quaternion());
        StartOrbit();
        // The player turns to look along +x.
        myPlayer->GetTransform().SetRotation(Quaternion::CreateFromAxisAngle({0, 1, 0}, 90.0f * Degrees));
        myCamera->SetMode(GameCameraMode::Focus);
        for (int i = 0; i < 200 && myCamera->GetMode() == GameCameraMode::Focus; ++i)
            Frame(frameTime);
        EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Orbit);
        const Vector3f forward = myCameraObject->GetTransform().GetForward();
        const Vector3f wanted = myPlayer->GetTransform().GetForward();
        EXPECT_NEAR(std::atan2(forward.x, forward.z), std::atan2(wanted.x, wanted.z), 0.1f * Degrees);
    }
}

TEST_F(GameCameraTest, ASequenceThatEndsReturnsThenOrbitsAndReleasesAnInactivePlayer)
{
    auto* controller = myPlayer->AddComponent<TestController>();
    Frame();
    controller->SetState(EntityStateType::Inactive);
    StartOrbit();
    myCameraObject->GetTransform().SetPosition(1000.0f, 800.0f, 1000.0f);
    myCamera->SetMode(GameCameraMode::Sequence); // the sequencer has nothing playing or queued
    Frame(0.01f);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Return);
    EXPECT_EQ(controller->GetCurrentState(), EntityStateType::Idle);

    float time = 0.0f;
    while (myCamera->GetMode() == GameCameraMode::Return && time < 5.0f)
    {
        Frame(0.05f);
        time += 0.05f;
    }
    EXPECT_NEAR(time, 0.6f, 0.051f);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Orbit);

    // Held after the sequence: the camera stays in Sequence.
    myCamera->HoldAfterSequence();
    myCamera->SetMode(GameCameraMode::Sequence);
    Frame();
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Sequence);
}

TEST_F(GameCameraTest, TooFarAwayIsPrintedOnceEachTimeTheHoldIsCleared)
{
    StartOrbit();
    testing::internal::CaptureStdout();
    for (int round = 0; round < 2; ++round)
    {
        myCamera->HoldVertical();
        myPlayer->GetTransform().SetPosition(0.0f, 0.0f, 0.0f);
        Frame();
        myPlayer->GetTransform().SetPosition(0.0f, 3000.0f, 0.0f); // far above the held camera
        Frame();
        Frame();
        EXPECT_FALSE(myCamera->IsHoldingVertical());
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Too far away!!\nToo far away!!\n");
}

TEST_F(GameCameraTest, WithoutATargetTheCameraFliesFree)
{
    myCamera->SetTarget(nullptr);
    for (const GameCameraMode mode : {GameCameraMode::Orbit, GameCameraMode::Follow, GameCameraMode::Focus})
    {
        myCamera->SetMode(mode);
        EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Free);
    }
    myCamera->SetMode(GameCameraMode::Return);
    Frame(0.01f);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Free);
}

TEST_F(GameCameraTest, FollowKeepsItsOffsetSmoothly)
{
    myCamera->SetMode(GameCameraMode::Follow);
    for (int i = 0; i < 200; ++i)
        Frame(0.02f);
    EXPECT_VECTOR_NEAR(CameraPosition(), myPlayer->GetTransform().GetPosition() + Vector3f(1164, 1383, -1164), 0.1f);
}

namespace
{
class GameCameraWithoutSettingsTest : public GameCameraTest
{
protected:
    void SetUp() override
    {
        myWithSettings = false;
        GameCameraTest::SetUp();
    }
};
} // namespace

TEST_F(GameCameraWithoutSettingsTest, TheCameraNamesTheMissingSettingsAndIdles)
{
    EXPECT_FALSE(myCamera->HasSettings());
    EXPECT_TRUE(myLog.Contains("Failed to load camera settings 'CSET_CameraSettings'!"));
    const Vector3f before = CameraPosition();
    myCamera->SetMode(GameCameraMode::Follow);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(CameraPosition(), before);
}

namespace
{
// The camera with the input system on a hidden window, the source tree's input maps merged as the
// game merges them (a test may edit their texts first); input arrives as SDL events before each
// frame.
class GameCameraInputTest : public GameCameraTest
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        myWindow = std::make_shared<VimoWindow>();
        myWindow->SetSize({320u, 240u});
        myInput = InputSystem::Create();
        myInput->SetWindow(myWindow);
        for (const std::string_view map : InputMapOrder)
        {
            const std::string file = std::string(map) + ".jsonc";
            std::string text = ReadFile(std::filesystem::path(VIMO_ASSETS_DIR) / "Input" / file);
            ASSERT_FALSE(text.empty()) << file;
            if (myEditMap)
                myEditMap(map, text);
            auto asset = std::make_shared<InputMapAsset>();
            asset->myName = map;
            ASSERT_TRUE(asset->Load(myMaps.Write(file, text)));
            ASSERT_TRUE(myInput->AddInputMap(map, asset));
        }
        GameCameraTest::SetUp(); // the camera starts now, with the input system there
    }
    void TearDown() override
    {
        GameCameraTest::TearDown();
        InputSystem::Destroy();
        myWindow.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    void Send(const SDL_Event& anEvent) { myInput->HandleSDLEvent(anEvent); }
    void Key(SDL_Scancode aKey, bool aDown) { Send(EngineTest::KeyEvent(aKey, aDown)); }
    // A frame as the engine runs it: the input latch, then the scene.
    void InputFrame(float aDeltaTime = 1.0f / 60.0f)
    {
        myInput->Update();
        Frame(aDeltaTime);
    }
    float Yaw() const
    {
        const Vector3f forward = myCameraObject->GetTransform().GetForward();
        return std::atan2(forward.x, forward.z);
    }

    std::function<void(std::string_view aMap, std::string& aText)> myEditMap;
    EngineTest::TempDir myMaps;
    std::shared_ptr<VimoWindow> myWindow;
    InputSystem* myInput = nullptr;
};
} // namespace

TEST_F(GameCameraInputTest, TheMouseIsLockedFromTheStartAndFreedWithTheCamera)
{
    // Confined to the window's centre pixel.
    const SDL_Rect* rect = SDL_GetWindowMouseRect(myWindow->GetSDLWindow());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->x, 160);
    EXPECT_EQ(rect->y, 120);
    myCameraObject->Destroy();
    Frame();
    EXPECT_EQ(SDL_GetWindowMouseRect(myWindow->GetSDLWindow()), nullptr);
}

TEST_F(GameCameraInputTest, SteeringLeansThePivotAheadUnlessLocked)
{
    StartOrbit();
    Key(SDL_SCANCODE_D, true); // steer right
    const float dt = 1.0f / 60.0f;
    myPlayer->GetTransform().SetPosition(25.0f, 0.0f, 0.0f); // moving at 25 cm a frame: full pan speed
    InputFrame(dt);
    EXPECT_FLOAT_EQ(myCamera->GetLookAheadTarget().x, MaxHorizontalOffset);
    EXPECT_FLOAT_EQ(myCamera->GetLookAheadTarget().y, 0.0f);
    EXPECT_NEAR(myCamera->GetPan().x, 180.0f * dt, 1e-3f); // "HorizontalPanSpeed"
    EXPECT_NEAR(myCamera->GetPivot().x, 25.0f + 180.0f * dt, 1e-3f) << "the camera's right is +x";

    // The lock: no look-ahead, and the pan returns at twice the return speed.
    myCamera->LockLookAhead();
    const float pan = myCamera->GetPan().x;
    InputFrame(dt);
    EXPECT_EQ(myCamera->GetLookAheadTarget().x, 0.0f);
    const float expected = pan - std::clamp(pan * pan / 10000.0f, 0.0f, 1.0f) * 240.0f * dt * 2.0f;
    EXPECT_NEAR(myCamera->GetPan().x, std::max(expected, 0.0f), 1e-4f);
    Key(SDL_SCANCODE_D, false);
}

TEST_F(GameCameraInputTest, TheMouseTurnsTheCameraByItsCoefficientAndTheSensitivity)
{
    StartOrbit();
    myOptions.myCameraSensitivity = 0.5f; // 1.05
    Frame();
    const float before = Yaw();
    Send(EngineTest::MouseMotionEvent(40, 0));
    myInput->Update();
    const float look = myInput->GetPlanar(CommonUtilities::TStringHash<char>("Look_Around")).x;
    ASSERT_NE(look, 0.0f);
    Frame();
    // "RotationSpeed" 1, "MouseCoEfficient" 0.003.
    const float turned = Yaw() - before;
    EXPECT_NEAR(std::fabs(turned), std::fabs(look * 1.0f * 1.05f * 0.003f), 1e-4f);
    // Still the player distance behind the pivot.
    EXPECT_NEAR((CameraPosition() - myCamera->GetPivot()).Length(), PlayerDistance, 0.1f);
}

TEST_F(GameCameraInputTest, TheFocusKeyTurnsTheCameraToThePlayersView)
{
    StartOrbit();
    Key(SDL_SCANCODE_F, true);
    InputFrame();
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Focus);
    Key(SDL_SCANCODE_F, false);
}

// The game reads its actions from the merged maps: a binding moved to the engine's map still works.
class GameCameraMovedFocusTest : public GameCameraInputTest
{
protected:
    void SetUp() override
    {
        myEditMap = [](std::string_view aMap, std::string& aText) {
            const std::string focus = "        { \"Name\": \"FocusCamera\", \"KeyboardKey\": [\"F\"], \"MouseKey\": "
                                      "[\"MOUSE_MIDDLE\"], \"GamepadKey\": [\"STICK_CLICK_RIGHT\"] },\n";
            const std::string buttons = "\"Buttons\": [\n";
            if (aMap == "INPUT_Game")
            {
                const std::size_t at = aText.find(focus);
                ASSERT_NE(at, std::string::npos);
                aText.erase(at, focus.size());
            }
            else if (aMap == "INPUT_Engine")
            {
                const std::size_t at = aText.find(buttons);
                ASSERT_NE(at, std::string::npos);
                aText.insert(at + buttons.size(), focus);
            }
        };
        GameCameraInputTest::SetUp();
    }
};

TEST_F(GameCameraMovedFocusTest, TheFocusKeyBoundInTheEnginesMapTurnsTheCamera)
{
    StartOrbit();
    Key(SDL_SCANCODE_F, true);
    InputFrame();
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Focus);
    Key(SDL_SCANCODE_F, false);
}

TEST_F(GameCameraInputTest, TheFreeCameraFliesWhileTheRightButtonIsHeld)
{
    myCamera->SetMode(GameCameraMode::Free);
    myInput->SetMouseLock(MouseLockMode::Free);
    const Vector3f start = CameraPosition();
    Key(SDL_SCANCODE_W, true);
    InputFrame(0.5f);
    EXPECT_EQ(CameraPosition(), start) << "nothing moves before the button";

    Send(EngineTest::MouseButtonEvent(SDL_BUTTON_RIGHT, true));
    InputFrame(0.5f);
    EXPECT_NE(SDL_GetWindowMouseRect(myWindow->GetSDLWindow()), nullptr) << "grabbed";
    // Forward (+z) at 100 cm/s for 0.5 s.
    EXPECT_NEAR(CameraPosition().z - start.z, 50.0f, 0.01f);
    Key(SDL_SCANCODE_W, false);

    Key(SDL_SCANCODE_PAGEUP, true); // zoom: the speed grows by exp(0.2) a frame
    InputFrame();
    EXPECT_NEAR(myCamera->GetFreeSpeed(), 100.0f * std::exp(0.2f), 1e-3f);
    Key(SDL_SCANCODE_PAGEUP, false);

    Send(EngineTest::MouseButtonEvent(SDL_BUTTON_RIGHT, false));
    InputFrame();
    EXPECT_EQ(SDL_GetWindowMouseRect(myWindow->GetSDLWindow()), nullptr) << "let go";
    const Vector3f released = CameraPosition();
    Key(SDL_SCANCODE_W, true);
    InputFrame(0.5f);
    EXPECT_EQ(CameraPosition(), released);
}

TEST_F(GameCameraTest, ASequenceHandsTheCameraToTheSequencerAndBlendsBackWhenItEnds)
{
    StartOrbit();
    CameraSequence sequence;
    sequence.myName = "CSQ_Test";
    CameraKeyFrame from;
    from.myPosition = {0.0f, 1000.0f, 0.0f};
    CameraKeyFrame to = from;
    to.myTime = 6.0f;
    to.myPosition = {600.0f, 1000.0f, 0.0f};
    sequence.myKeyFrames = {from, to};
    myCamera->StartSequence(sequence, false, nullptr, nullptr);
    ASSERT_EQ(myCamera->GetMode(), GameCameraMode::Sequence);

    float time = 0.0f;
    bool movedBySequencer = false;
    while (myCamera->GetMode() == GameCameraMode::Sequence && time < 10.0f)
    {
        Frame(0.05f);
        time += 0.05f;
        movedBySequencer = movedBySequencer || CameraPosition().y > 900.0f;
    }
    EXPECT_TRUE(movedBySequencer);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Return);
    for (int i = 0; i < 20; ++i)
        Frame(0.05f);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Orbit);

    // A sequence that cannot start (no key frames) leaves the mode alone.
    myCamera->StartSequence(CameraSequence{}, false, nullptr, nullptr);
    EXPECT_EQ(myCamera->GetMode(), GameCameraMode::Orbit);
}

namespace
{
class GameCameraZeroSettingsTest : public GameCameraTest
{
protected:
    void SetUp() override
    {
        myOwnSettings = R"({ "General": { "OffsetHeight": 160, "PlayerDistance": 0, "VerticalPanSpeed": 350,
                                          "VerticalPanCoEfficient": 0, "UpperMinAngle": 25, "LowerMinAngle": 40 } })";
        GameCameraTest::SetUp();
    }
};
} // namespace

TEST_F(GameCameraZeroSettingsTest, ZeroDivisorsNeverMakeNotANumber)
{
    StartOrbit();
    // A height step of 300 cm: the framing closes it without the speed-up term, at the pan speed.
    myPlayer->GetTransform().SetPosition(0.0f, 300.0f, 0.0f);
    const float before = myCamera->GetPivot().y;
    Frame(0.1f);
    EXPECT_NEAR(myCamera->GetPivot().y - before, 35.0f, 1e-3f);
    for (int i = 0; i < 100; ++i)
        Frame(0.1f);
    const Vector3f position = CameraPosition();
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
    EXPECT_NEAR(myCamera->GetPivot().y, 300.0f + 160.0f, 1e-3f); // the player counts as far: no drop
    EXPECT_FLOAT_EQ(myCamera->GetCurrentDistance(), 10.0f);      // never nearer than the radius
}
