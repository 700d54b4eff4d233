/*
 * Plays the game headless through a virtual SDL gamepad. Each frame BeforeFrame observes the top
 * scene and the player in it, starts or finishes a level when the top scene's name changes, lets
 * DriveLevel or DriveMenus pick buttons and stick, and ApplyInput sends the pad only what changed.
 * AfterFrame pushes the first level's loading scene once no video scene is on the stack and writes
 * a picture when its countdown ends; AfterRun turns a run that never finished into a failure. Fail
 * keeps only the first message, and Quit posts a single SDL_QUIT.
 */
#include "PlaythroughDriverInternal.h"

#include "engine/Engine.h"
#include "engine/VimoWindow.h"
#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "game/VideoScene.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/GameObject.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace Playthrough
{
namespace
{
// Maps the driver's button index to the pad's: 0, 1 and 2 are A, B and X, and every other index
// becomes the d-pad's up.
int SdlButton(int aButton)
{
    switch (aButton)
    {
    case 0:
        return SDL_CONTROLLER_BUTTON_A;
    case 1:
        return SDL_CONTROLLER_BUTTON_B;
    case 2:
        return SDL_CONTROLLER_BUTTON_X;
    default:
        return SDL_CONTROLLER_BUTTON_DPAD_UP;
    }
}

// The top is the last scene of the stack; null without an engine, a scene manager or any scene.
Scene* TopScene()
{
    SceneManager* scenes = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr;
    return scenes && scenes->GetStackSize() > 0 ? scenes->GetScene(scenes->GetStackSize() - 1) : nullptr;
}

// An unnamed scene still gets a label from its type's implementation-defined name, so BeforeFrame
// can notice when the top scene changes.
std::string SceneLabel(const Scene& aScene)
{
    if (!aScene.GetName().empty())
        return aScene.GetName();
    return typeid(aScene).name();
}
} // namespace

bool ReadLevelPlan(const std::filesystem::path& aSource, const std::string& aName, LevelPlan& anOut,
                   std::string& anError)
{
    anOut.myName = aName;
    // The route comes first and its error stands; a file that then fails to parse, or has no
    // "Objects" array, still succeeds with no crystals and no final pickup.
    if (!ReadRoute(aSource, anOut.myRoute, anError))
        return false;
    std::ifstream file(aSource, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document
        .Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag>(
            text.c_str(), text.size());
    if (document.IsObject() && document.HasMember("Objects") && document["Objects"].IsArray())
    {
        for (const rapidjson::Value& object : document["Objects"].GetArray())
        {
            if (!object.IsObject() || !object.HasMember("Factory") || !object["Factory"].IsString())
                continue;
            const std::string factory = object["Factory"].GetString();
            anOut.myCrystals += factory == "Chrystal" ? 1 : 0;
            anOut.myHasFinalPickup = anOut.myHasFinalPickup || factory == "FinalPickup";
        }
    }
    return true;
}

Driver::Driver(Options someOptions) : myOptions(std::move(someOptions))
{
}

Driver::~Driver()
{
    // Only the virtual pad this driver attached is detached, found by its instance ID because
    // device indices can shift; the check skips this when SDL's joystick part is already shut
    // down.
    if (myGamepadIndex >= 0 && SDL_WasInit(SDL_INIT_JOYSTICK))
    {
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == myGamepadInstance)
                SDL_JoystickDetachVirtual(index);
    }
}

void Driver::Fail(const std::string& aMessage)
{
    // Only the first failure is kept and printed; later calls still reach Quit, which does nothing
    // after its first call.
    if (myFailure.empty())
    {
        myFailure = aMessage;
        std::printf("FAILED: %s\n", aMessage.c_str());
        std::fflush(stdout);
    }
    Quit();
}

void Driver::Quit()
{
    // One SDL_QUIT for the whole run, however many failures or quits ask for it.
    if (myQuitSent)
        return;
    myQuitSent = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

SDL_Joystick* Driver::Gamepad()
{
    if (myGamepadIndex < 0)
    {
        // Headless, the window never has focus and SDL would drop the pad's events.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // A game-controller pad with every SDL axis and button and no hats. On failure the index
        // stays negative, so the next call tries again.
        myGamepadIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
        if (myGamepadIndex < 0)
        {
            Fail(fmt::format("no virtual gamepad ({})", SDL_GetError()));
            return nullptr;
        }
        myGamepadInstance = SDL_JoystickGetDeviceInstanceID(myGamepadIndex);
        SDL_JoystickOpen(myGamepadIndex);
    }
    // Looked up by instance ID on each call, which stays the same while device indices may change.
    return SDL_JoystickFromInstanceID(myGamepadInstance);
}

void Driver::Tap(Button aButton, int aFrames)
{
    const int index = static_cast<int>(aButton);
    // A press is a change from up to down: a button still down is let go first.
    if (mySentButtons[index] || myTapFrames[index] > 0)
        return;
    myTapFrames[index] = aFrames;
}

void Driver::Hold(Button aButton, bool aDown)
{
    // Lasts one frame: BeforeFrame clears every held button before the driving code runs.
    myButtons[static_cast<int>(aButton)] = aDown;
}

void Driver::SteerAlong(float anX, float aZ)
{
    // The wanted ground direction is projected on the camera's flat right and forward axes. With
    // right (1, 0, 0) and forward (0, 0, 1), steering along (0, 5) gives stick x 0 and y 1. A
    // length under 1e-3 stops instead of dividing by almost nothing.
    const float length = std::hypot(anX, aZ);
    if (length < 1e-3f)
    {
        StopSteering();
        return;
    }
    const Vector3f wanted(anX / length, 0.0f, aZ / length);
    // The stick's x pushes along the camera's right, its y along its forward.
    const Vector3f& right = myObservation.myCameraRight;
    const Vector3f& forward = myObservation.myCameraForward;
    myStickX = wanted.x * right.x + wanted.z * right.z;
    myStickY = wanted.x * forward.x + wanted.z * forward.z;
}

void Driver::SteerTowards(const Vector3f& aTarget)
{
    SteerAlong(aTarget.x - myObservation.myPosition.x, aTarget.z - myObservation.myPosition.z);
}

void Driver::StopSteering()
{
    myStickX = 0.0f;
    myStickY = 0.0f;
}

// Null outside a level, after it is done, past the route's end, or when the current step is not a
// Hold.
const RouteStep* Driver::HeldStep() const
{
    const LevelPlan* level = CurrentLevel();
    if (!myInLevel || myLevelDone || !level || myStepIndex >= level->myRoute.size())
        return nullptr;
    const RouteStep& step = level->myRoute[myStepIndex];
    return step.myKind == Kind::Hold ? &step : nullptr;
}

void Driver::ApplyInput()
{
    SDL_Joystick* pad = Gamepad();
    if (!pad)
        return;
    for (int index = 0; index < static_cast<int>(Button::Count); ++index)
    {
        bool down = myButtons[index];
        if (myTapFrames[index] > 0)
        {
            down = true;
            --myTapFrames[index];
        }
        if (down != mySentButtons[index])
        {
            SDL_JoystickSetVirtualButton(pad, SdlButton(index), down ? 1 : 0);
            mySentButtons[index] = down;
        }
    }
    // Clamped to -1..1, then scaled: 0.5 becomes 16383 and -1 becomes -32767.
    const auto raw = [](float aValue) { return static_cast<Sint16>(std::clamp(aValue, -1.0f, 1.0f) * 32767.0f); };
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, raw(myStickX));
    // SDL's vertical axis grows downwards.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, raw(-myStickY));
}

const LevelPlan* Driver::CurrentLevel() const
{
    return myLevelIndex < myOptions.myLevels.size() ? &myOptions.myLevels[myLevelIndex] : nullptr;
}

std::string Driver::Clock(float aSeconds) const
{
    // Rounded to tenths, then minutes:seconds.tenths: 75.46 s is 755 tenths, printed "1:15.5".
    const int tenths = static_cast<int>(std::lround(aSeconds * 10.0f));
    return fmt::format("{}:{:02}.{}", tenths / 600, tenths / 10 % 60, tenths % 10);
}

std::string Driver::Where() const
{
    const Vector3f& p = myObservation.myPosition;
    return fmt::format("{} at ({:.0f}, {:.0f}, {:.0f})", StateName(myObservation.myState), p.x, p.y, p.z);
}

// Judged by the state alone, not by any ground contact.
bool Driver::IsGrounded() const
{
    switch (myObservation.myState)
    {
    case State::Idle:
    case State::Walking:
    case State::Running:
    case State::Landing:
    case State::TurnLeft:
    case State::TurnRight:
    case State::HitLever:
        return true;
    default:
        return false;
    }
}

bool Driver::IsHanging() const
{
    // The grab's first 0.1 s is not yet a hang.
    return myObservation.myState == State::LedgeGrab ||
           (myObservation.myState == State::LedgeGrabBegin && myObservation.myStateTime > 0.1f);
}

void Driver::ClimbLedge(bool aSteer)
{
    // Over the edge: along the way the player faces (the wall it hangs on).
    if (aSteer && myObservation.myPlayer)
    {
        const Vector3f forward = myObservation.myPlayer->GetTransform().GetForward();
        SteerAlong(forward.x, forward.z);
    }
    Tap(Button::Jump);
}

bool Driver::IsControllable() const
{
    switch (myObservation.myState)
    {
    case State::EMPTY:
    case State::Inactive:
    case State::Dead:
    case State::AbilityPickUp:
    case State::AbilitySequenceSlide:
    case State::AbilitySequenceAirKick:
    case State::AbilitySequencePlunge:
    case State::FinalSequence:
        return false;
    default:
        return true;
    }
}

void Driver::Observe()
{
    // Each frame starts from a blank observation, keeping only the camera axes, so steering uses
    // the last usable ones when no camera is found or it points almost straight up or down.
    Observation seen;
    seen.myCameraRight = myObservation.myCameraRight;
    seen.myCameraForward = myObservation.myCameraForward;
    Scene* top = TopScene();
    seen.myLevel = dynamic_cast<LevelScene*>(top);
    if (seen.myLevel)
        seen.myPlayer = seen.myLevel->GetCheckpointManager().GetPlayerObject();
    if (seen.myPlayer)
        seen.myController = seen.myPlayer->GetComponent<PlayerControllerComponent>();
    if (seen.myController)
    {
        seen.myState = seen.myController->GetCurrentState();
        seen.myStateTime = seen.myController->GetStateTime();
        seen.myPosition = seen.myPlayer->GetTransform().GetPosition();
        if (GameObject* camera = seen.myController->GetCameraObject())
        {
            const auto* cameraController = camera->GetComponent<GameCameraControllerComponent>();
            seen.myCameraInSequence = cameraController && cameraController->GetMode() == GameCameraMode::Sequence;
            const Vector3f right = camera->GetTransform().GetRight();
            const Vector3f forward = camera->GetTransform().GetForward();
            if (std::hypot(right.x, right.z) > 1e-3f && std::hypot(forward.x, forward.z) > 1e-3f)
            {
                seen.myCameraRight = Vector3f(right.x, 0.0f, right.z).GetNormalized();
                seen.myCameraForward = Vector3f(forward.x, 0.0f, forward.z).GetNormalized();
            }
        }
        // Velocity is the position's change over one frame: 10 cm in a 1/60 s frame is 600 cm/s.
        // The first frame with a player, and any after losing it, has no previous position and
        // leaves the velocity as Observation starts it.
        if (myHasLastPosition)
            seen.myVelocity = (seen.myPosition - myLastPosition) / myOptions.myFrameTime;
        myLastPosition = seen.myPosition;
        myHasLastPosition = true;
    }
    else
        myHasLastPosition = false;
    myObservation = seen;
}

void Driver::BeforeFrame(std::uint64_t aFrame)
{
    // Before any input is sent: the fixed step is set and the pad is attached.
    if (aFrame == 1)
    {
        Engine::SetFixedTimeStep(myOptions.myFrameTime);
        Gamepad();
    }
    // Buttons and stick are asked for afresh each frame; taps go on through myTapFrames.
    for (bool& button : myButtons)
        button = false;
    StopSteering();
    // After quitting, only the cleared input is sent, so the pad lets every button go.
    if (myQuitSent)
    {
        ApplyInput();
        return;
    }
    Observe();
    Scene* top = TopScene();
    const std::string topName = top ? SceneLabel(*top) : std::string("none");
    // A new top scene restarts the time on it and the count of menu presses.
    if (topName != myLastTopScene)
    {
        std::printf("scene %s\n", topName.c_str());
        myLastTopScene = topName;
        myTopSceneTime = 0.0f;
        myMenuPresses = 0;
    }
    else
        myTopSceneTime += myOptions.myFrameTime;

    const LevelPlan* level = CurrentLevel();
    const std::string levelScene = level ? "UE_" + level->myName + "_Level" : std::string();
    // A level starts only once its scene is on top and the player's controller is seen; leaving
    // that scene by any route finishes it.
    if (myInLevel && topName != levelScene)
        FinishLevel(topName);
    else if (!myInLevel && level && topName == levelScene && myObservation.myController)
        StartLevel();

    if (myInLevel)
        DriveLevel();
    else if (!myFinished || myOptions.myFromMenu)
        DriveMenus();
    // Applied after the driving code, so these frames push the stick fully down whatever it chose.
    if (myStickDownFrames > 0)
    {
        --myStickDownFrames;
        myStickY = -1.0f;
    }
    ApplyInput();
}

bool Driver::ShouldRender(std::uint64_t aFrame)
{
    // Every RenderEvery-th frame, and every frame while a picture's countdown runs, so each frame
    // of that run is drawn.
    return aFrame % RenderEvery == 0 || myShotFrames > 0;
}

void Driver::AfterFrame(std::uint64_t aFrame)
{
    // Pushed once, and only after every video scene has left the stack.
    if (!myLevelPushed && !myOptions.myFromMenu && !myOptions.myLevels.empty() &&
        !VideoScene::IsOnStack(*Engine::Get()->GetSceneManager()))
    {
        myLevelPushed = true;
        const std::string loading = myOptions.myLevels.front().myName + "Loading";
        if (!Engine::Get()->GetSceneManager()->Push(loading.c_str()))
            Fail("no scene is registered as '" + loading + "'");
    }
    // The picture is the last of a short run of drawn frames: the exposure and the effects that
    // read the frame before settle first.
    if (myShotFrames > 0 && --myShotFrames == 0)
        WriteShot(aFrame);
}

void Driver::AfterRun(std::uint64_t /*aFrameCount*/)
{
    // Pressing the menu's Quit counts as finishing; any other end without a failure is reported as
    // one, naming the unfinished level or the unreached Quit.
    if (myQuitPressed && myFailure.empty())
        myFinished = true;
    if (myFailure.empty() && !myFinished)
    {
        const LevelPlan* level = CurrentLevel();
        myFailure = fmt::format("the game ended before the play-through did ({})",
                                level ? level->myName + " not finished" : "the main menu's Quit not reached");
        std::printf("FAILED: %s\n", myFailure.c_str());
    }
    std::fflush(stdout);
}

void Driver::WriteShot(std::uint64_t aFrame)
{
    const LevelPlan* level = CurrentLevel();
    if (!level || myOptions.myShotFolder.empty())
        return;
    const std::filesystem::path folder = myOptions.myShotFolder / level->myName;
    const std::filesystem::path path = folder / (myShotName + ".png");
    std::error_code error;
    // A folder that cannot be made is not reported here; the write then fails and reports the
    // path.
    std::filesystem::create_directories(folder, error);
    GraphicsEngine* graphics = GraphicsEngine::Get();
    PixelImage image;
    if (!graphics || !graphics->GetRHI() || !image.ReadBackAsShown(*graphics->GetRHI(), *graphics->GetBackBuffer()) ||
        !image.WritePng(path))
        Fail(fmt::format("frame {}: the picture could not be written to {}", aFrame, path.string()));
    else
        std::printf("  picture %s\n", path.string().c_str());
}
} // namespace Playthrough
