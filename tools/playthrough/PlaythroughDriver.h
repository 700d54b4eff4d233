#pragma once
// Plays the game's levels as a player would, through the game loop's hooks: each frame it looks at
// the player (state, position, the camera's axes) and sets a virtual gamepad's stick (the wanted
// direction on the camera's right and forward axes) and buttons for the route's current step. The
// frames advance by a fixed step and are not drawn, but for one per checkpoint (written as a PNG)
// and every 600th. Menus and slideshows between levels are passed with the gamepad as well.

#include "PlaythroughRoute.h"

#include "app/GameRunHooks.h"
#include "foundation/EntityStateType.h"
#include "foundation/Vector.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class GameObject;
class LevelScene;
class PlayerControllerComponent;

namespace Playthrough
{
struct LevelPlan
{
    std::string myName; // "Level1"
    std::vector<RouteStep> myRoute;
    int myCrystals = 0; // "Chrystal" pickups in the source
    bool myHasFinalPickup = false;
    float myMinuteLimit = 0.0f; // game minutes; 0: none
};

struct Options
{
    std::vector<LevelPlan> myLevels; // played in this order
    bool myFromMenu = false;         // New Game from the main menu, and Quit there at the end
    // A route of its own for the first level: finishing it ends the run (no exit needed).
    bool myRouteOnly = false;
    float myFrameTime = 1.0f / 60.0f;   // s
    std::filesystem::path myShotFolder; // <folder>/<Level>/checkpoint_<N>.png, subtitle_<Line>.png
};

// The level's plan from its source: the route, the pickups, and the minute limit given.
bool ReadLevelPlan(const std::filesystem::path& aSource, const std::string& aName, LevelPlan& anOut,
                   std::string& anError);

class Driver : public GameRunHooks
{
public:
    explicit Driver(Options someOptions);
    ~Driver() override;

    void BeforeFrame(std::uint64_t aFrame) override;
    bool ShouldRender(std::uint64_t aFrame) override;
    void AfterFrame(std::uint64_t aFrame) override;
    void AfterRun(std::uint64_t aFrameCount) override;

    bool HasFailed() const { return !myFailure.empty(); }
    const std::string& GetFailure() const { return myFailure; }
    // Every level played to its end (and, from the menu, the game quit from the main menu).
    bool HasFinished() const { return myFinished; }

private:
    enum class Button
    {
        Jump,     // south
        Slide,    // east
        Interact, // west
        Up,       // d-pad
        Count,
    };

    struct Observation
    {
        LevelScene* myLevel = nullptr;
        GameObject* myPlayer = nullptr;
        PlayerControllerComponent* myController = nullptr;
        EntityStateType myState = EntityStateType::EMPTY;
        float myStateTime = 0.0f; // s
        CommonUtilities::Vector3f myPosition;
        CommonUtilities::Vector3f myVelocity; // cm/s, from the last two frames
        CommonUtilities::Vector3f myCameraRight{1.0f, 0.0f, 0.0f};
        CommonUtilities::Vector3f myCameraForward{0.0f, 0.0f, 1.0f};
        bool myCameraInSequence = false; // the game camera plays a camera sequence
    };

    void Fail(const std::string& aMessage);
    void Quit();
    SDL_Joystick* Gamepad();
    void ApplyInput();
    void Tap(Button aButton, int aFrames = 3);
    void Hold(Button aButton, bool aDown);
    void SteerTowards(const CommonUtilities::Vector3f& aTarget);
    void SteerAlong(float anX, float aZ);
    bool IsHanging() const;              // from a ledge, ready to climb
    void ClimbLedge(bool aSteer = true); // a press that climbs a hanging player up
    void StopSteering();
    // The Hold step under way, when the route is at one.
    const RouteStep* HeldStep() const;

    void Observe();
    void DriveMenus();
    void DriveLevel();
    void StartLevel();
    // The camera's sequence as a level starts, its fly-over: the player waits through it.
    void WatchOpeningSequence();
    void FinishLevel(const std::string& aNextScene);
    void AdvanceStep(const char* aResult);
    void ResumeAfterDeath();
    bool PlayStep(const RouteStep& aStep); // true when the step is done
    bool PlayJump(const RouteStep& aStep, bool aPlunge);
    bool PlayBubble(const RouteStep& aStep);
    bool PlayWallKicks(const RouteStep& aStep);
    bool TakeOff(const RouteStep& aStep);
    GameObject* NextBubble(const RouteStep& aStep) const;
    void WatchCheckpoints();
    // Each line the subtitle manager starts while the level plays, in order, and each line a new
    // one cut short.
    void WatchSubtitles();
    void NoteCutLine(std::int32_t aCutBy);
    // Fails the run naming each line cut short in the level; false when none was.
    bool FailOnCutLines();
    // The pickups and the final sequence, as the player's state changes.
    void WatchStates();
    // A crystal's ability screen once faded in: its words printed and checked for the move given
    // and the prompt to go on; and that its words go once it is dismissed.
    void ReadAbilityScreen();
    void WatchScreenGone();
    void ReadScreenTables();
    std::vector<std::string> ShownVisuals() const;
    // The label table's words for the visual's texture; else the visual's name (and texture).
    std::string WordsOf(const std::string& aVisual) const;
    void ReportDeath();
    std::string SubtitlesMet() const;
    void WriteShot(std::uint64_t aFrame);
    std::string Where() const;
    std::string Clock(float aSeconds) const;
    bool IsGrounded() const;
    bool IsControllable() const;
    const LevelPlan* CurrentLevel() const;

    Options myOptions;
    std::string myFailure;
    bool myFinished = false;
    bool myLevelPushed = false; // waits for the splash, which hides what is pushed over it
    bool myQuitSent = false;
    bool myQuitPressed = false; // the main menu's Quit, at the end

    // The pad and what it shows this frame.
    int myGamepadIndex = -1;
    SDL_JoystickID myGamepadInstance = -1;
    bool myButtons[static_cast<int>(Button::Count)] = {};
    bool mySentButtons[static_cast<int>(Button::Count)] = {};
    int myTapFrames[static_cast<int>(Button::Count)] = {};
    float myStickX = 0.0f;
    float myStickY = 0.0f;     // up (forward) positive
    int myStickDownFrames = 0; // frames the stick is held down (a menu step)

    // Where the run is.
    std::size_t myLevelIndex = 0;
    bool myInLevel = false;
    bool myLevelDone = false; // its route played; waiting for the hand-over
    std::string myLastTopScene;
    float myTopSceneTime = 0.0f; // s the top scene has been on top
    int myMenuPresses = 0;
    bool myMenuStarted = false;
    float myOutsideTime = 0.0f; // s outside a level since the last one

    Observation myObservation;
    CommonUtilities::Vector3f myLastPosition;
    bool myHasLastPosition = false;
    EntityStateType myLastState = EntityStateType::EMPTY;

    // The level's opening sequence: it plays while the player is held, then ends (or a step was
    // done before any played).
    bool myInOpening = false;
    bool myOpeningDone = false;

    // The level being played.
    std::size_t myStepIndex = 0;
    float myStepTime = 0.0f;  // s of controllable time in the step
    float myLevelTime = 0.0f; // s of game time in the level
    float myFinalTime = 0.0f; // s since the route's end
    int myDeaths = 0;
    int myDeathsHere = 0; // deaths in a row resuming at one mark
    std::size_t myLastResume = 0;
    bool myDead = false;
    float myRespawnTime = 0.0f; // s since the state left Dead
    std::uint32_t myLastAnnounced = 0;
    std::vector<int> myCheckpointsSeen;
    int myPickupScreens = 0;    // ability screens the player dismissed
    int myPickupsTriggered = 0; // abilities unlocked
    bool myInPickupScreen = false;
    EntityStateType myPickupSequence = EntityStateType::EMPTY; // the crystal's sequence before the screen
    std::vector<std::string> myVisualsAtTouch;                 // shown as the crystal was touched
    std::vector<std::string> myScreenVisuals;                  // those the ability screen brought
    bool myScreenRead = false;
    float myScreenDismissedAt = -1.0f;                   // s of level time; -1: no screen to watch go
    std::map<std::string, std::string> myVisualTextures; // the level layout's visuals' textures
    std::map<std::string, std::string> myLabels;         // the label table: texture -> words
    bool myReachedFinalSequence = false;
    int myShotFrames = 0;   // drawn frames left before the picture
    std::string myShotName; // "checkpoint_1", "subtitle_FirstLever"
    std::int32_t myLastSubtitle = 0;
    std::vector<std::int32_t> mySubtitlesMet; // lines started in the level, in order
    std::size_t mySubtitlesChecked = 0;       // of those, the ones a Subtitle step has taken
    // The line up as last seen; kept from level to level, as the manager keeps counting it there.
    std::int32_t myShownLine = 0;
    float myShownTimer = 0.0f; // s of its time counted
    bool myShownStarted = false;
    std::vector<std::string> myCutLines; // this level's lines cut short, as reported

    // The step's own progress.
    int myPhase = 0;
    float myPhaseTime = 0.0f; // s
    int myKicksLeft = 0;
    float myLastKick = 0.0f;  // s of phase time
    int myWallKicks = 0;      // wall kicks of the current WallKicks try
    bool myWasKicked = false; // the player was in KickedWall last frame
    float myAlongPeak = 0.0f; // cm/s: the fastest towards the next wall since the last kick
    bool mySawAir = false;
    bool mySawLever = false;
    bool mySawClimb = false;
    bool myClimbingBack = false;  // hanging outside a ledge step: climbing up first
    float myTakeOffHeight = 0.0f; // cm
    float myGroundTime = 0.0f;    // s on the ground since the last landing
    float myHoldTime = 0.0f;      // s of game time a Hold step has held forward
};
} // namespace Playthrough
