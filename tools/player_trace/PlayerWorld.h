#pragma once
// The player on a course built in code, run headless a fixed step at a time from an input script:
// the engine's services as the game starts them (offscreen graphics, physics at 1/30 s and
// g = 1964 cm/s², the factories, the scene manager, the game's input map fed by SDL key events and a
// virtual gamepad, the audio manager on a loopback device with a bank of one tone per sound), a
// level scene that respawns as the checkpoint manager does, with the level layout's "DeathScreen",
// the "Camera" and the "Player" made by their factories. Each frame is recorded: state, position,
// capsule velocity and height, ground contact, the camera's mode and flags, the death screen and
// the player's sounds heard in the mix. Needs the run folder (build/bin) as the working directory.

#include "foundation/EntityStateType.h"
#include "foundation/Vector.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CapsuleControllerComponent;
class GameObject;
class GameCameraControllerComponent;
class PlayerControllerComponent;
class Scene;
struct PlayerSettings;

namespace PlayerWorld
{
using Vector3f = CommonUtilities::Vector3f;

struct ScriptInput
{
    enum class Kind
    {
        Key,    // an SDL key name
        Button, // an SDL game-controller button name
        Axis,   // an SDL game-controller axis name, value -1..1
    };
    float myAt = 0.0f; // seconds
    Kind myKind = Kind::Key;
    int myCode = 0;
    bool myDown = false;
    float myValue = 0.0f;
};

// A json file: { "dt": seconds per frame (1/60 unless given), "seconds": run length, "scene": name
// (unlocks go by it; "PlayerTrace" unlocks everything), "start": a spot of the course ("Start",
// "Tunnel", "Wall", "Ledge", "Bubble", "Hazards", "Pickups", "Final", "Watcher", "HazardWall",
// "Corridor", "LowLedge", "Edge", "Ramp44", "Ramp52"; the player faces +x), "settings": { "JumpForce": 1500, ... } (player
// settings changed before the player starts), "inputs": [ { "at": s, "key" | "button": name, "down":
// bool } | { "at": s, "axis": name, "value": -1..1 } ] }.
struct Script
{
    float myDt = 1.0f / 60.0f;
    float mySeconds = 1.0f;
    std::string myScene = "PlayerTrace";
    std::string myStart = "Start";
    std::vector<std::pair<std::string, float>> mySettings;
    std::vector<ScriptInput> myInputs;
};
// False with a sentence naming the file and what is wrong.
bool ReadScript(const std::filesystem::path& aPath, Script& aScript, std::string& anError);
// The same from json text; aName names it in errors.
bool ParseScript(const std::string& aText, const std::string& aName, Script& aScript, std::string& anError);

struct Frame
{
    int myIndex = 0;
    float myTime = 0.0f; // seconds at the frame's end
    EntityStateType myState = EntityStateType::EMPTY;
    // Why the player's state changed in this frame (the last change when there were several);
    // empty when it is the previous frame's state.
    std::string myTransitionReason;
    Vector3f myPosition;
    Vector3f myVelocity;
    float myHeight = 0.0f; // capsule, between the caps
    bool myGrounded = false;
    int myCameraMode = -1; // GameCameraMode; -1 without a camera
    bool myCameraHoldAfterSequence = false;
    bool myCameraVerticalHold = false;
    bool myCameraLookAheadLock = false;
    bool myDeathScreenVisible = false;
    float myDeathScreenAlpha = 0.0f;
    std::string myTopScene;            // the scene manager's top scene by name
    std::vector<std::string> mySounds; // the player's sounds heard in this frame's mix, by name
    int myAirKickCharges = 0;
    float myStepOffset = 0.0f;           // the capsule's, cm
    bool myAfterImages = false;          // the trail's after-images are on
    std::vector<std::string> myEmitters; // the player's particle emitters still emitting, by settings name
    bool myShadow = false;               // the player has its drop shadow (none after the final pickup)
    float myShadowY = 0.0f;              // the drop shadow's height, 0 without one
    // The global events dispatched at this frame's end, in order: "PlayerDeath", "ResetScripts".
    std::vector<std::string> myEvents;
    // The "Watcher" lane's watcher: its state (EMPTY without one), position, red cone and the
    // balls in flight.
    EntityStateType myWatcherState = EntityStateType::EMPTY;
    Vector3f myWatcherPosition;
    bool myWatcherRed = false;
    int myBalls = 0;
};

// One line: "frame t state height= x= y= z= vx= vy= vz= speed= grounded= camera= hold= vhold= lock=
// kicks= step= trail= shadow= (- without one) emitters=a,b events=a,b death= top= sounds=a,b", and on the watcher
// lane " watcher= wx= wz= red= balls="; in a frame whose state changed, " (reason: why)" last.
std::string FormatFrame(const Frame& aFrame);

// The course, sized from the game's settings (a script's changes reach the player only): where each
// spot and piece is.
struct Course
{
    Vector3f myStart;         // floor with a 30° ramp rising along +x from x = 800, a wall at z = 600
    Vector3f myTunnel;        // entrance of a 110 cm tunnel running along +x at z = -600 ("Tunnel": 150 before it)
    float myTunnelEnd = 0.0f; // x where its roof ends
    Vector3f myWallStart;     // in front of a wall to kick off, its face myWallFace along +x
    float myWallFace = 0.0f;
    Vector3f myLedgeStart;           // in front of a ledge whose near face is 250 cm along +x
    float myLedgeTop = 0.0f;         // cm
    float myLedgeFace = 0.0f;        // x of the near face
    Vector3f myBubbleStart;          // under a dash bubble
    Vector3f myBubble;               // the bubble's centre
    Vector3f myHazardsStart;         // between a hazard floor (+x) and an electric floor (−x)
    Vector3f myPickupsStart;         // before the slide pickup (+x)
    Vector3f myFinalStart;           // before the final pickup (+x)
    Vector3f myWatcherStart;         // 26 m before a watcher (+x) on a nav mesh of the lane
    Vector3f myWatcher;              // the watcher's start, facing the player
    Vector3f myHazardWallStart;      // as myWallStart, before a hazard wall (layer 0x10) as high and as far
    Vector3f myCorridorStart;        // between a wall ahead, its face at myWallFace, and one behind
    float myCorridorBackFace = 0.0f; // x of the face of the wall behind
    Vector3f myLowLedgeStart;        // before a ledge as myLedgeStart's, its top at myLowLedgeTop
    float myLowLedgeTop = 0.0f;      // cm: LedgeMinHeight + MinAirHeight + 30
    Vector3f myEdgeStart;            // on the floor, 1000 before its end (+x), past which there is nothing
    float myEdge = 0.0f;             // x of the floor's end
    Vector3f myRamp44Start;          // on the middle of a 44° ramp rising along +x from x = myRamp44Foot
    float myRamp44Foot = 0.0f;
    Vector3f myRamp52Start; // the same on a 52° ramp, too steep to stand on
    float myRamp52Foot = 0.0f;
};

class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // False with a sentence on what could not start; the world is then unusable.
    bool Start(const Script& aScript, std::string& anError);
    // One frame of the script's dt: the inputs due, the input latch, the clock, the scene manager
    // (scene, physics, UI), the queued events, the sound mix. Without aListen the mix is left
    // unmade and the frame records no sounds (as the game's own frame, which only updates the sound).
    const Frame& Step(bool aListen = true);
    bool IsDone() const;
    int FramesInScript() const;

    // Before the first Step: the script's inputs for later frames can be added here too.
    void AddInput(const ScriptInput& anInput);
    // At once, outside the script.
    void Key(const char* aKeyName, bool aDown);
    void Button(const char* aButtonName, bool aDown);
    void Axis(const char* anAxisName, float aValue);

    Scene& GetScene() const;
    GameObject* GetPlayer() const;
    PlayerControllerComponent* GetController() const;
    CapsuleControllerComponent* GetCapsule() const;
    GameCameraControllerComponent* GetCamera() const;
    const PlayerSettings& GetSettings() const;
    const Course& GetCourse() const;
    const std::vector<Frame>& GetFrames() const;
    // Every sound the player's bank has, with its tone's frequency.
    static const std::vector<std::pair<std::string, float>>& Sounds();

private:
    struct Impl;
    std::unique_ptr<Impl> my;
};
} // namespace PlayerWorld
