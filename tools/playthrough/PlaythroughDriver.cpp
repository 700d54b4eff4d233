#include "PlaythroughDriver.h"

#include "engine/Engine.h"
#include "engine/VimoWindow.h"
#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "game/VideoScene.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

namespace Playthrough
{
namespace
{
using Vector3f = CommonUtilities::Vector3f;
using State = EntityStateType;
using Kind = RouteStep::Kind;

constexpr float ArriveDistance = 60.0f;    // cm: a Go step is done this near its point (level)
constexpr float TakeOffLead = 25.0f;       // cm before "From" a jump leaves the ground
constexpr float PlatformNear = 30.0f;      // cm: a moving platform this near its point is there
constexpr float LandDistance = 150.0f;     // cm round "To" a landing counts
constexpr float LandHeight = 40.0f;        // cm above or below "To" a landing counts
constexpr float SteadyLanding = 0.15f;     // s on the ground before a landing counts
constexpr float FullRise = 0.55f;          // s the jump button is held after a take-off
constexpr float AirStopDistance = 40.0f;   // cm round "To" the stick lets go in the air
constexpr float KickSpacing = 0.3f;        // s between two kicks of one jump
constexpr float RespawnSettle = 0.7f;      // s after the respawn before the route resumes
constexpr float PickupScreenWait = 0.8f;   // s on the pickup screen before it is dismissed
constexpr float InteractWait = 1.0f;       // s an interaction without a lever pull takes
constexpr float RouteEndLimit = 10.0f;     // s of control after the route to reach the exit
constexpr float LevelHardLimit = 600.0f;   // s of game time in one level
constexpr float OutsideLimit = 180.0f;     // s of game time between two levels (menus, loading)
constexpr float MenuPressEvery = 1.0f;     // s between two menu confirmations
constexpr float SplashWait = 4.0f;         // s the main menu is left alone before New Game
constexpr std::uint64_t RenderEvery = 600; // frames
constexpr int ShotRun = 3;                 // frames drawn for a checkpoint's picture
constexpr float StuckLimit = 40.0f;        // s in one state the player cannot leave by input
constexpr int MaxDeathsAtOneMark = 5;      // deaths resuming at one checkpoint before the run fails

const char* StateName(State aState)
{
    const auto found = globalEntityStateTypeNames.find(aState);
    return found != globalEntityStateTypeNames.end() ? found->second.c_str() : "?";
}

float Flat(const Vector3f& aFrom, const Vector3f& aTo)
{
    return std::hypot(aTo.x - aFrom.x, aTo.z - aFrom.z);
}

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

Scene* TopScene()
{
    SceneManager* scenes = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr;
    return scenes && scenes->GetStackSize() > 0 ? scenes->GetScene(scenes->GetStackSize() - 1) : nullptr;
}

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
    if (!ReadRoute(aSource, anOut.myRoute, anError))
        return false;
    std::ifstream file(aSource, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(text.c_str(), text.size());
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
    if (myGamepadIndex >= 0 && SDL_WasInit(SDL_INIT_JOYSTICK))
    {
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == myGamepadInstance)
                SDL_JoystickDetachVirtual(index);
    }
}

void Driver::Fail(const std::string& aMessage)
{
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
    myButtons[static_cast<int>(aButton)] = aDown;
}

void Driver::SteerAlong(float anX, float aZ)
{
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
    const int tenths = static_cast<int>(std::lround(aSeconds * 10.0f));
    return fmt::format("{}:{:02}.{}", tenths / 600, tenths / 10 % 60, tenths % 10);
}

std::string Driver::Where() const
{
    const Vector3f& p = myObservation.myPosition;
    return fmt::format("{} at ({:.0f}, {:.0f}, {:.0f})", StateName(myObservation.myState), p.x, p.y, p.z);
}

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
            const Vector3f right = camera->GetTransform().GetRight();
            const Vector3f forward = camera->GetTransform().GetForward();
            if (std::hypot(right.x, right.z) > 1e-3f && std::hypot(forward.x, forward.z) > 1e-3f)
            {
                seen.myCameraRight = Vector3f(right.x, 0.0f, right.z).GetNormalized();
                seen.myCameraForward = Vector3f(forward.x, 0.0f, forward.z).GetNormalized();
            }
        }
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
    if (aFrame == 1)
    {
        Engine::SetFixedTimeStep(myOptions.myFrameTime);
        Gamepad();
    }
    for (bool& button : myButtons)
        button = false;
    StopSteering();
    if (myQuitSent)
    {
        ApplyInput();
        return;
    }
    Observe();
    Scene* top = TopScene();
    const std::string topName = top ? SceneLabel(*top) : std::string("none");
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
    if (myInLevel && topName != levelScene)
        FinishLevel(topName);
    else if (!myInLevel && level && topName == levelScene && myObservation.myController)
        StartLevel();

    if (myInLevel)
        DriveLevel();
    else if (!myFinished || myOptions.myFromMenu)
        DriveMenus();
    if (myStickDownFrames > 0)
    {
        --myStickDownFrames;
        myStickY = -1.0f;
    }
    ApplyInput();
}

bool Driver::ShouldRender(std::uint64_t aFrame)
{
    return aFrame % RenderEvery == 0 || myShotFrames > 0;
}

void Driver::AfterFrame(std::uint64_t aFrame)
{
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
    const std::filesystem::path path = folder / fmt::format("checkpoint_{}.png", myShotCheckpoint);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    GraphicsEngine* graphics = GraphicsEngine::Get();
    PixelImage image;
    if (!graphics || !graphics->GetRHI() || !image.ReadBackAsShown(*graphics->GetRHI(), *graphics->GetBackBuffer()) ||
        !image.WritePng(path))
        Fail(fmt::format("frame {}: the checkpoint picture could not be written to {}", aFrame, path.string()));
    else
        std::printf("  picture %s\n", path.string().c_str());
}

// ---- Between levels ----

void Driver::DriveMenus()
{
    myOutsideTime += myOptions.myFrameTime;
    if (myOutsideTime > OutsideLimit)
    {
        Fail(fmt::format("{} game seconds without reaching {} (top scene {})", static_cast<int>(OutsideLimit),
                         CurrentLevel() ? "UE_" + CurrentLevel()->myName + "_Level" : std::string("the end"),
                         myLastTopScene));
        return;
    }
    // Menus are passed by their own selection and confirm: a touch of the pad selects the first
    // button, the stick walks the list, south confirms.
    const bool mainMenu = myLastTopScene == "UE_MainMenu_Level";
    const bool slideshowOrCredits = myLastTopScene == "UE_IntroSlideshow_Level" ||
                                    myLastTopScene == "UE_OutroSlideshow_Level" ||
                                    myLastTopScene == "UE_CreditsMenu_Level";
    if (mainMenu)
    {
        if (!myOptions.myFromMenu || myTopSceneTime < SplashWait)
            return;
        // New Game at the start, Quit (the fifth button) at the end.
        const bool quitting = myFinished || myLevelIndex >= myOptions.myLevels.size();
        const int downs = quitting ? 4 : 0;
        const float step = 0.3f; // s between two presses
        const int wanted = static_cast<int>((myTopSceneTime - SplashWait) / step);
        while (myMenuPresses <= wanted && myMenuPresses <= downs + 1)
        {
            // The first touch of the pad selects the first button; the stick walks down the list.
            if (myMenuPresses == 0)
                Tap(Button::Up, 2);
            else if (myMenuPresses <= downs)
                myStickDownFrames = 4;
            else
                Tap(Button::Jump, 2);
            if (myMenuPresses == downs + 1)
            {
                std::printf("main menu: %s\n", quitting ? "Quit" : "New Game");
                myQuitPressed = quitting;
            }
            ++myMenuPresses;
            break;
        }
        return;
    }
    if (slideshowOrCredits)
    {
        const int wanted = static_cast<int>(myTopSceneTime / MenuPressEvery);
        if (wanted > myMenuPresses)
        {
            myMenuPresses = wanted;
            // The credits' Back button is selected first; the slideshows' Next is.
            Tap(myMenuPresses % 2 == 1 && myLastTopScene == "UE_CreditsMenu_Level" ? Button::Up : Button::Jump, 2);
        }
    }
}

// ---- A level ----

void Driver::StartLevel()
{
    myInLevel = true;
    myLevelDone = false;
    myStepIndex = 0;
    myStepTime = 0.0f;
    myLevelTime = 0.0f;
    myFinalTime = 0.0f;
    myDeaths = 0;
    myDeathsHere = 0;
    myLastResume = std::numeric_limits<std::size_t>::max();
    myDead = false;
    myLastAnnounced = myObservation.myLevel->GetLastAnnouncedCheckpoint();
    myCheckpointsSeen.clear();
    myPickupScreens = 0;
    myPickupsTriggered = 0;
    myInPickupScreen = false;
    myReachedFinalSequence = false;
    myPhase = 0;
    myPhaseTime = 0.0f;
    myLastState = myObservation.myState;
    myOutsideTime = 0.0f;
    std::printf("%s: started, %zu steps\n", CurrentLevel()->myName.c_str(), CurrentLevel()->myRoute.size());
    std::fflush(stdout);
}

void Driver::FinishLevel(const std::string& aNextScene)
{
    const LevelPlan& level = *CurrentLevel();
    myInLevel = false;
    if (!myLevelDone)
    {
        Fail(fmt::format("{}: the level was left for '{}' at step {} of {}", level.myName, aNextScene, myStepIndex,
                         level.myRoute.size()));
        return;
    }
    // Every checkpoint of the route, in its order.
    std::vector<int> expected;
    for (const RouteStep& step : level.myRoute)
        if (step.myKind == Kind::Checkpoint && step.myIndex > 0)
            expected.push_back(step.myIndex);
    std::vector<int> seen;
    for (int index : myCheckpointsSeen)
        if (seen.empty() || seen.back() != index)
            seen.push_back(index);
    if (seen != expected)
    {
        Fail(fmt::format("{}: checkpoints announced {}, not {}", level.myName, fmt::join(seen, ", "),
                         fmt::join(expected, ", ")));
        return;
    }
    if (myPickupsTriggered != level.myCrystals || myPickupScreens != level.myCrystals)
    {
        Fail(fmt::format("{}: {} crystal pickups triggered and {} interactions, not {}", level.myName,
                         myPickupsTriggered, myPickupScreens, level.myCrystals));
        return;
    }
    if (level.myHasFinalPickup && !myReachedFinalSequence)
    {
        Fail(level.myName + ": the final pickup's sequence never ran");
        return;
    }
    const int seconds = static_cast<int>(myLevelTime);
    std::printf("%s: finished in %d:%02d game time, %d deaths\n", level.myName.c_str(), seconds / 60, seconds % 60,
                myDeaths);
    std::fflush(stdout);
    if (level.myMinuteLimit > 0.0f && myLevelTime > level.myMinuteLimit * 60.0f)
    {
        Fail(fmt::format("{}: {} game seconds, over the {} minutes allowed", level.myName, seconds,
                         level.myMinuteLimit));
        return;
    }
    ++myLevelIndex;
    myOutsideTime = 0.0f;
    if (myLevelIndex >= myOptions.myLevels.size())
    {
        // A last level with a final pickup goes on through the outro and credits to the menu.
        const bool toMenu = level.myHasFinalPickup;
        if (!toMenu)
        {
            myFinished = true;
            Quit();
        }
        else
            myOptions.myFromMenu = true;
    }
}

void Driver::AdvanceStep(const char* aResult)
{
    const LevelPlan& level = *CurrentLevel();
    const RouteStep& step = level.myRoute[myStepIndex];
    std::printf("  %s  step %zu %s: %s, %s, %d deaths\n", Clock(myLevelTime).c_str(), myStepIndex,
                KindName(step.myKind), aResult, Where().c_str(), myDeaths);
    std::fflush(stdout);
    ++myStepIndex;
    myStepTime = 0.0f;
    myPhase = 0;
    myPhaseTime = 0.0f;
    mySawAir = false;
    mySawLever = false;
    mySawClimb = false;
    if (myStepIndex >= level.myRoute.size())
    {
        myLevelDone = true;
        myFinalTime = 0.0f;
        if (myOptions.myRouteOnly)
        {
            std::printf("%s: route finished in %s game time, %d deaths\n", level.myName.c_str(),
                        Clock(myLevelTime).c_str(), myDeaths);
            myFinished = true;
            Quit();
        }
    }
}

void Driver::ResumeAfterDeath()
{
    const LevelPlan& level = *CurrentLevel();
    const std::uint32_t active = myObservation.myLevel->GetCheckpointManager().GetActiveCheckpointIndex();
    if (myStepIndex < level.myRoute.size() && level.myRoute[myStepIndex].myDies)
    {
        // The step meant to die: the player must stand at the active checkpoint's spawn.
        const auto& spawns = myObservation.myLevel->GetCheckpointManager().GetSpawnpoints();
        const auto spawn = spawns.find(active == CheckpointManager::NoCheckpoint ? 0u : active);
        if (spawn == spawns.end() || Flat(spawn->second.myPosition, myObservation.myPosition) > 100.0f ||
            std::abs(spawn->second.myPosition.y - myObservation.myPosition.y) > 100.0f)
        {
            Fail(fmt::format("{}: respawned {}, not at checkpoint {}'s spawn", level.myName, Where(),
                             active == CheckpointManager::NoCheckpoint ? 0 : active));
            return;
        }
        AdvanceStep(
            fmt::format("died, respawned at checkpoint {}", active == CheckpointManager::NoCheckpoint ? 0 : active)
                .c_str());
        return;
    }
    std::size_t resume = 0;
    if (active != CheckpointManager::NoCheckpoint)
    {
        for (std::size_t index = 0; index < level.myRoute.size(); ++index)
            if (level.myRoute[index].myKind == Kind::Checkpoint &&
                level.myRoute[index].myIndex == static_cast<int>(active))
                resume = index + 1;
    }
    myDeathsHere = resume == myLastResume ? myDeathsHere + 1 : 1;
    myLastResume = resume;
    if (myDeathsHere > MaxDeathsAtOneMark)
    {
        Fail(fmt::format("{}: died {} times since checkpoint {}, the last at step {} ({}), {}", level.myName,
                         myDeathsHere, active == CheckpointManager::NoCheckpoint ? 0u : active, myStepIndex,
                         myStepIndex < level.myRoute.size() ? KindName(level.myRoute[myStepIndex].myKind) : "end",
                         Where()));
        return;
    }
    std::printf("  %s  died at step %zu; resuming at step %zu (checkpoint %u), %s\n", Clock(myLevelTime).c_str(),
                myStepIndex, resume, active == CheckpointManager::NoCheckpoint ? 0u : active, Where().c_str());
    std::fflush(stdout);
    myStepIndex = resume;
    myStepTime = 0.0f;
    myPhase = 0;
    myPhaseTime = 0.0f;
    mySawAir = false;
    mySawLever = false;
    mySawClimb = false;
    myLevelDone = myStepIndex >= level.myRoute.size();
}

void Driver::WatchCheckpoints()
{
    const std::uint32_t announced = myObservation.myLevel->GetLastAnnouncedCheckpoint();
    if (announced == myLastAnnounced)
        return;
    myLastAnnounced = announced;
    myCheckpointsSeen.push_back(static_cast<int>(announced));
    std::printf("  %s  checkpoint %u announced, %s\n", Clock(myLevelTime).c_str(), announced, Where().c_str());
    std::fflush(stdout);
    myShotCheckpoint = static_cast<int>(announced);
    myShotFrames = ShotRun;
}

void Driver::DriveLevel()
{
    const LevelPlan& level = *CurrentLevel();
    const float dt = myOptions.myFrameTime;
    myLevelTime += dt;
    if (myLevelTime > LevelHardLimit)
    {
        Fail(fmt::format("{}: still playing after {} game seconds at step {}, {}", level.myName,
                         static_cast<int>(LevelHardLimit), myStepIndex, Where()));
        return;
    }
    if (!myObservation.myController)
        return;
    WatchCheckpoints();

    const State state = myObservation.myState;
    if (state != myLastState)
    {
        if (state == State::AbilityPickUp)
        {
            myInPickupScreen = true;
            ++myPickupsTriggered;
            std::printf("  %s  pickup: ability screen (TriggerPickup), %s\n", Clock(myLevelTime).c_str(),
                        Where().c_str());
        }
        if (myLastState == State::AbilityPickUp && myInPickupScreen)
        {
            myInPickupScreen = false;
            ++myPickupScreens;
            std::printf("  %s  pickup: screen dismissed (TriggerInteraction)\n", Clock(myLevelTime).c_str());
        }
        if (state == State::FinalSequence && !myReachedFinalSequence)
        {
            // The final pickup ends the level: the rest of the route is not needed.
            myReachedFinalSequence = true;
            myLevelDone = true;
            std::printf("  %s  final pickup reached, %s\n", Clock(myLevelTime).c_str(), Where().c_str());
        }
        myLastState = state;
    }

    // Death: wait for the respawn, then resume at the active checkpoint's mark.
    if (state == State::Dead)
    {
        if (!myDead)
        {
            myDead = true;
            ++myDeaths;
            // Watchers that had seen the player say who shot.
            std::string watchers;
            for (GameObject* object : myObservation.myLevel->GetGameObjectManager()->GetGameObjects())
            {
                const EnemyControllerComponent* enemy =
                    object ? object->GetComponent<EnemyControllerComponent>() : nullptr;
                if (enemy && enemy->GetCurrentState() != State::Walking && enemy->GetCurrentState() != State::Idle)
                    watchers +=
                        fmt::format(", watcher {} {}", enemy->GetEnemyIndex(), StateName(enemy->GetCurrentState()));
            }
            std::printf("  %s  death %d at step %zu, %s%s\n", Clock(myLevelTime).c_str(), myDeaths, myStepIndex,
                        Where().c_str(), watchers.c_str());
        }
        myRespawnTime = 0.0f;
        return;
    }
    if (myDead)
    {
        myRespawnTime += dt;
        if (myRespawnTime < RespawnSettle)
            return;
        myDead = false;
        ResumeAfterDeath();
        return;
    }
    if (state == State::AbilityPickUp)
    {
        if (myObservation.myStateTime > PickupScreenWait)
            Tap(Button::Interact);
        return;
    }
    if (!IsControllable())
    {
        if (myObservation.myStateTime > StuckLimit)
            Fail(fmt::format("{}: {} s in a state without control at step {}, {}", level.myName,
                             static_cast<int>(StuckLimit), myStepIndex, Where()));
        return;
    }

    if (myLevelDone)
    {
        // The route's last point is the exit: keep walking into it.
        myFinalTime += dt;
        if (myFinalTime > RouteEndLimit && !myReachedFinalSequence)
        {
            Fail(fmt::format("{}: the route ended but the level did not ({} s later), {}", level.myName,
                             static_cast<int>(RouteEndLimit), Where()));
            return;
        }
        const RouteStep& last = level.myRoute.back();
        if (last.myHasTo)
            SteerTowards(last.myTo);
        return;
    }

    const RouteStep& step = level.myRoute[myStepIndex];
    myStepTime += dt;
    myPhaseTime += dt;
    const float limit = step.myKind == Kind::Wait ? step.mySeconds + 1.0f : step.mySeconds;
    if (myStepTime > limit)
    {
        std::string watcher;
        if (step.myKind == Kind::WaitWatcher)
        {
            for (GameObject* object : myObservation.myLevel->GetGameObjectManager()->GetGameObjects())
            {
                const EnemyControllerComponent* enemy =
                    object ? object->GetComponent<EnemyControllerComponent>() : nullptr;
                if (!enemy || enemy->GetEnemyIndex() != step.myIndex)
                    continue;
                const Vector3f at = object->GetTransform().GetPosition();
                const Vector3f forward = object->GetTransform().GetForward();
                watcher =
                    fmt::format("; watcher {} {} at ({:.0f}, {:.0f}, {:.0f}) facing ({:.2f}, {:.2f})", step.myIndex,
                                StateName(enemy->GetCurrentState()), at.x, at.y, at.z, forward.x, forward.z);
            }
        }
        Fail(fmt::format("{}: step {} ({}) took over {} s: {}{}", level.myName, myStepIndex, KindName(step.myKind),
                         step.mySeconds, Where(), watcher));
        return;
    }
    // A landing counted on an edge's rim can slide off it into a hang from that ledge: a step that
    // does not grab or climb ledges climbs back up first, as a player would.
    const bool handlesLedges = step.myKind == Kind::Climb || step.myGrab;
    if (!handlesLedges && IsHanging())
    {
        if (!myClimbingBack)
            std::printf("  %s  step %zu: hanging from a ledge, climbing up, %s\n", Clock(myLevelTime).c_str(),
                        myStepIndex, Where().c_str());
        myClimbingBack = true;
        ClimbLedge();
        return;
    }
    myClimbingBack = false;
    if (PlayStep(step))
    {
        if (step.myDies)
            Fail(fmt::format("{}: step {} ({}) ended without the death it expects, {}", level.myName, myStepIndex,
                             KindName(step.myKind), Where()));
        else
            AdvanceStep("done");
    }
}

bool Driver::PlayStep(const RouteStep& aStep)
{
    const Observation& seen = myObservation;
    switch (aStep.myKind)
    {
    case Kind::Go:
        if (Flat(seen.myPosition, aStep.myTo) < ArriveDistance)
            return true;
        SteerTowards(aStep.myTo);
        return false;
    case Kind::Jump:
        return PlayJump(aStep, false);
    case Kind::PlungeJump:
        return PlayJump(aStep, true);
    case Kind::Slide:
        if (Flat(seen.myPosition, aStep.myTo) < ArriveDistance * 1.5f)
            return true;
        SteerTowards(aStep.myTo);
        if ((seen.myState == State::Walking || seen.myState == State::Running) &&
            Flat(Vector3f(), seen.myVelocity) > 300.0f)
            Tap(Button::Slide);
        return false;
    case Kind::Climb:
        if (seen.myState == State::LedgeClimb)
            mySawClimb = true;
        if (aStep.myHasTo)
            SteerTowards(aStep.myTo);
        if (IsHanging())
        {
            ClimbLedge(!aStep.myHasTo);
            return false;
        }
        if (!aStep.myHasTo && seen.myPlayer)
        {
            const Vector3f forward = seen.myPlayer->GetTransform().GetForward();
            SteerAlong(forward.x, forward.z);
        }
        return IsGrounded() && (mySawClimb || myPhaseTime > 0.3f);
    case Kind::Bubble:
        return PlayBubble(aStep);
    case Kind::WallKicks:
        return PlayWallKicks(aStep);
    case Kind::Interact:
        if (seen.myState == State::HitLever)
            mySawLever = true;
        if (myPhase == 0)
        {
            if (!IsGrounded())
                return false;
            Tap(Button::Interact);
            myPhase = 1;
            myPhaseTime = 0.0f;
            return false;
        }
        if (mySawLever)
            return seen.myState != State::HitLever && IsGrounded();
        return myPhaseTime > InteractWait;
    case Kind::WaitState:
        return StateName(seen.myState) == aStep.myState;
    case Kind::Wait:
        return myPhaseTime >= aStep.mySeconds - 1e-4f;
    case Kind::WaitWatcher: {
        // Until the watcher walks with its back to the player (over 120 degrees off its facing).
        for (GameObject* object : seen.myLevel->GetGameObjectManager()->GetGameObjects())
        {
            const EnemyControllerComponent* enemy = object ? object->GetComponent<EnemyControllerComponent>() : nullptr;
            if (!enemy || enemy->GetEnemyIndex() != aStep.myIndex)
                continue;
            Vector3f toPlayer = seen.myPosition - object->GetTransform().GetPosition();
            Vector3f forward = object->GetTransform().GetForward();
            toPlayer.y = 0.0f;
            forward.y = 0.0f;
            if (toPlayer.Length() < 1.0f || forward.Length() < 1e-3f)
                return false;
            const bool walking = enemy->GetCurrentState() == State::Walking;
            return walking && toPlayer.GetNormalized().Dot(forward.GetNormalized()) < -0.5f;
        }
        Fail(fmt::format("{}: step {} waits for watcher {}, which the level does not have", CurrentLevel()->myName,
                         myStepIndex, aStep.myIndex));
        return false;
    }
    case Kind::WaitPlatform: {
        const std::string tag = "MovingPlatform_" + std::to_string(aStep.myIndex);
        const GameObject* platform = seen.myLevel->GetGameObjectManager()->FindGameObjectWithTag(tag.c_str());
        if (!platform)
        {
            Fail(fmt::format("{}: step {} waits for moving platform {}, which the level does not have",
                             CurrentLevel()->myName, myStepIndex, aStep.myIndex));
            return false;
        }
        return Flat(platform->GetTransform().GetPosition(), aStep.myTo) < PlatformNear;
    }
    case Kind::Checkpoint:
        return true;
    }
    return true;
}

// Phase 0 walks to "From" and leaves the ground there; true once the player is in the air.
bool Driver::TakeOff(const RouteStep& aStep)
{
    const Observation& seen = myObservation;
    if (!IsGrounded())
        return mySawAir;
    if (mySawAir)
    {
        // Pressed and still on the ground: give the press its time, then again.
        if (myPhaseTime < 0.3f)
            return false;
        mySawAir = false;
    }
    Vector3f direction = aStep.myTo - (aStep.myHasFrom ? aStep.myFrom : seen.myPosition);
    direction.y = 0.0f;
    if (direction.Length() < 1.0f)
        direction = Vector3f(0.0f, 0.0f, 1.0f);
    direction = direction.GetNormalized();
    if (aStep.myHasFrom)
    {
        const Vector3f offset = seen.myPosition - aStep.myFrom;
        const float along = offset.x * direction.x + offset.z * direction.z;
        if (along < -TakeOffLead)
        {
            SteerTowards(aStep.myFrom);
            return false;
        }
    }
    SteerAlong(direction.x, direction.z);
    Tap(Button::Jump, 2);
    mySawAir = true;
    myTakeOffHeight = seen.myPosition.y;
    myPhaseTime = 0.0f;
    return false;
}

bool Driver::PlayJump(const RouteStep& aStep, bool aPlunge)
{
    const Observation& seen = myObservation;
    const float toTarget = Flat(seen.myPosition, aStep.myTo);
    switch (myPhase)
    {
    case 0: // to the take-off
        if (TakeOff(aStep))
        {
            myPhase = aPlunge ? 10 : 1;
            myPhaseTime = 0.0f;
            myKicksLeft = aStep.myKicks;
            myLastKick = -KickSpacing;
        }
        if (mySawAir)
            Hold(Button::Jump, true);
        if (mySawAir && !aPlunge)
            SteerTowards(aStep.myTo);
        return false;
    case 10: // the plunge's hop: straight up, then plunge
        if (seen.myState == State::Jump)
            Hold(Button::Jump, true);
        if (seen.myState == State::Jump || seen.myState == State::Airborne)
        {
            if (myPhaseTime > 0.15f)
            {
                Tap(Button::Slide);
                myPhase = 11;
                myPhaseTime = 0.0f;
            }
        }
        else if (IsGrounded() && myPhaseTime > 0.5f)
        {
            myPhase = 0;
            mySawAir = false;
        }
        return false;
    case 11: // plunging down onto "From", then the plunge jump
        if (seen.myState == State::PlungeFinish)
        {
            SteerTowards(aStep.myTo);
            Tap(Button::Jump, 2);
            Hold(Button::Jump, true);
        }
        else if (seen.myState == State::PlungeJump)
        {
            myPhase = 1;
            myPhaseTime = 0.0f;
            myKicksLeft = aStep.myKicks;
            myLastKick = -KickSpacing;
        }
        else if (IsGrounded() && myPhaseTime > 0.8f)
        {
            myPhase = 0;
            mySawAir = false;
        }
        return false;
    default: // in the air
        break;
    }
    if (aStep.myGrab && (seen.myState == State::LedgeGrab || seen.myState == State::LedgeGrabBegin ||
                         seen.myState == State::LedgeClimb))
        return true;
    if (!IsGrounded())
        myGroundTime = 0.0f;
    else
        myGroundTime += myOptions.myFrameTime;
    // A landing counts once the player stands: a foot on an edge slides off.
    if (IsGrounded() && myPhaseTime > 0.1f && myGroundTime >= SteadyLanding)
    {
        if (toTarget < LandDistance && std::abs(seen.myPosition.y - aStep.myTo.y) < LandHeight)
            return true;
        // Landed elsewhere: walk back and try again.
        std::printf("  %s  step %zu landed short, %s; again\n", Clock(myLevelTime).c_str(), myStepIndex,
                    Where().c_str());
        myPhase = 0;
        myPhaseTime = 0.0f;
        mySawAir = false;
        return false;
    }
    // Hold the jump for the full rise (a release cuts it); let the stick go over the target.
    if (myPhaseTime < FullRise && myKicksLeft == aStep.myKicks &&
        (seen.myState == State::Jump || seen.myState == State::PlungeJump))
        Hold(Button::Jump, true);
    if (toTarget > AirStopDistance)
        SteerTowards(aStep.myTo);
    if (myKicksLeft > 0 && myPhaseTime > FullRise && myPhaseTime - myLastKick > KickSpacing &&
        (seen.myState == State::Airborne || seen.myState == State::Jump))
    {
        Tap(Button::Jump, 2);
        --myKicksLeft;
        myLastKick = myPhaseTime;
    }
    return false;
}

// A shaft climbed by wall kicks: from "From" jump at one wall, and each time the player is
// pressed against a wall in the air, air-kick into it, which kicks it off towards the other wall.
// After "Kicks" of them it steers onto "To". The first wall is the one towards "To" when the kicks
// are even (the last kick then sends the player to "To"'s side), the other one when odd.
bool Driver::PlayWallKicks(const RouteStep& aStep)
{
    const Observation& seen = myObservation;
    Vector3f across = aStep.myTo - aStep.myFrom;
    across.y = 0.0f;
    across = across.Length() > 1.0f ? across.GetNormalized() : Vector3f(1.0f, 0.0f, 0.0f);
    if (aStep.myKicks % 2 == 1)
        across = across * -1.0f;
    if (myPhase == 0)
    {
        if (!IsGrounded())
            return false;
        if (Flat(seen.myPosition, aStep.myFrom) > ArriveDistance * 0.5f)
        {
            SteerTowards(aStep.myFrom);
            return false;
        }
        SteerAlong(across.x, across.z);
        Tap(Button::Jump, 2);
        myPhase = 1;
        myPhaseTime = 0.0f;
        myWallKicks = 0;
        myWasKicked = false;
        myLastKick = 0.0f;
        myAlongPeak = 0.0f;
        return false;
    }
    if (aStep.myGrab && (seen.myState == State::LedgeGrab || seen.myState == State::LedgeGrabBegin ||
                         seen.myState == State::LedgeClimb))
        return true;
    const bool kicked = seen.myState == State::KickedWall;
    if (kicked && !myWasKicked)
    {
        ++myWallKicks;
        myLastKick = myPhaseTime;
        myAlongPeak = 0.0f;
    }
    myWasKicked = kicked;
    if (!IsGrounded())
        myGroundTime = 0.0f;
    else
        myGroundTime += myOptions.myFrameTime;
    if (IsGrounded() && myPhaseTime > 0.2f && myGroundTime >= SteadyLanding)
    {
        // Up there with fewer kicks would be no shaft: that counts as short too.
        if (Flat(seen.myPosition, aStep.myTo) < LandDistance &&
            std::abs(seen.myPosition.y - aStep.myTo.y) < LandHeight && myWallKicks >= aStep.myKicks)
        {
            std::printf("  %s  step %zu wall-kicked %d times\n", Clock(myLevelTime).c_str(), myStepIndex, myWallKicks);
            return true;
        }
        std::printf("  %s  step %zu wall-kicked %d times and landed short, %s; again\n", Clock(myLevelTime).c_str(),
                    myStepIndex, myWallKicks, Where().c_str());
        myPhase = 0;
        myPhaseTime = 0.0f;
        return false;
    }
    if (myWallKicks >= aStep.myKicks)
    {
        SteerTowards(aStep.myTo);
        return false;
    }
    // Towards the next wall; pressed against it (no speed left along the way), kick.
    const Vector3f wall = myWallKicks % 2 == 0 ? across : across * -1.0f;
    SteerAlong(wall.x, wall.z);
    if (myWallKicks == 0 && myPhaseTime < FullRise)
        Hold(Button::Jump, true);
    const float along = seen.myVelocity.x * wall.x + seen.myVelocity.z * wall.z;
    myAlongPeak = std::max(myAlongPeak, along);
    if (myAlongPeak > 200.0f && along < 60.0f && myPhaseTime - myLastKick > KickSpacing && !kicked &&
        seen.myState != State::AirKick)
        Tap(Button::Jump, 2);
    return false;
}

GameObject* Driver::NextBubble(const RouteStep& aStep) const
{
    const Observation& seen = myObservation;
    Vector3f direction = aStep.myTo - seen.myPosition;
    direction.y = 0.0f;
    direction = direction.Length() > 1.0f ? direction.GetNormalized() : Vector3f(0.0f, 0.0f, 1.0f);
    GameObject* best = nullptr;
    float bestAlong = std::numeric_limits<float>::max();
    for (GameObject* object : seen.myLevel->GetGameObjectManager()->GetGameObjects())
    {
        const DashBubbleComponent* bubble = object ? object->GetComponent<DashBubbleComponent>() : nullptr;
        if (!bubble || !bubble->IsActive() || object == seen.myController->GetDashBubble())
            continue;
        const Vector3f offset = object->GetTransform().GetPosition() - seen.myPosition;
        const float along = offset.x * direction.x + offset.z * direction.z;
        if (along > 50.0f && along < bestAlong)
        {
            bestAlong = along;
            best = object;
        }
    }
    return best;
}

bool Driver::PlayBubble(const RouteStep& aStep)
{
    const Observation& seen = myObservation;
    if (myPhase == 0)
    {
        if (TakeOff(aStep))
        {
            myPhase = 1;
            myPhaseTime = 0.0f;
        }
        if (mySawAir)
            Hold(Button::Jump, true);
        return false;
    }
    if (IsGrounded() && myPhaseTime > 0.1f)
    {
        if (Flat(seen.myPosition, aStep.myTo) < 300.0f && std::abs(seen.myPosition.y - aStep.myTo.y) < LandHeight)
            return true;
        std::printf("  %s  step %zu landed short of the bubbles' end, %s; again\n", Clock(myLevelTime).c_str(),
                    myStepIndex, Where().c_str());
        myPhase = 0;
        myPhaseTime = 0.0f;
        mySawAir = false;
        return false;
    }
    GameObject* next = NextBubble(aStep);
    const Vector3f target = next ? next->GetTransform().GetPosition() : aStep.myTo;
    if (seen.myState == State::BubbleStasis)
    {
        SteerTowards(target);
        if (seen.myStateTime > 0.05f)
            Tap(Button::Jump, 2);
        return false;
    }
    if (myPhaseTime < FullRise && seen.myState == State::Jump)
        Hold(Button::Jump, true);
    if (Flat(seen.myPosition, target) > AirStopDistance)
        SteerTowards(target);
    return false;
}
} // namespace Playthrough
