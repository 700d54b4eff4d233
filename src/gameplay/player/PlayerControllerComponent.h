#pragma once
// The player character's brain: the state it is in, what each change of state does (sounds,
// impulses, capsule size, camera cues) and, each frame, the work of the current state, which reads
// input, ground contact, timers and clip ends and picks the next state. The steering it gathers is
// turned into velocity by the sibling PlayerMovementComponent. Each state's work lives with its
// family's (Player<Family>States.cpp), found through the table of PlayerStateTable.cpp, which also
// says how the player's files lie.

#include "assets/PlayerSettingsAsset.h"
#include "foundation/Event.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "gameplay/BaseControllerComponent.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerMovementMode.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class AnimationAsset;
class AnimatorComponent;
class CapsuleControllerComponent;
class GameCameraControllerComponent;
class GameObject;
class PlayerMovementComponent;
class SoundComponent;
namespace physics
{
class Scene;
}

class PlayerControllerComponent : public BaseControllerComponent
{
public:
    using Vector2f = CommonUtilities::Vector2f;
    using Vector3f = CommonUtilities::Vector3f;

    PlayerControllerComponent();
    ~PlayerControllerComponent() override;

    void OnStart() override;
    void Update(float aDeltaTime) override;
    // Another component's change (a script node, the camera, a factory).
    void SetState(EntityStateType aState) override;
    // aReason: why, a literal kept until the next accepted change; the trace tool prints it.
    void SetState(EntityStateType aState, const char* aReason);
    // Why the state last changed; empty before the first change.
    const char* GetTransitionReason() const { return myTransitionReason; }
    void Reset() override;

    // Copies the named settings into the controller, the movement component and the capsule's step
    // offset. An asset that cannot be had leaves every value at 0, with an error naming it.
    void LoadSettings(const std::string& anAssetName);
    void ApplySettings(const PlayerSettings& someSettings);

    // Turns to face the lever and plays the hit.
    void HitLever(const Vector3f& aLeverPosition);
    // The fear of the nearest patrolling watcher (0..1), handed to the movement.
    float UpdateFear();
    void Die(bool anElectric);
    void Respawn();
    void TriggerPickup(int anAbility);
    void AddTimedEmitter(float aSeconds, const std::string& anEmitterName);

    // Set by the level or the tests to pick the dash bubble BubbleEnter moves into.
    void SetDashBubble(GameObject* aBubble) { myDashBubble = aBubble; }

    // Set while the player stands in a dance zone: its idle uses the dance clip.
    void SetDanceFlag(bool aDancing) { myDanceFlag = aDancing; }
    bool GetDanceFlag() const { return myDanceFlag; }

    float GetStateTime() const { return myStateTime; }
    int GetAirKickCharges() const { return myAirKickCharges; }

    // The dash bubble the player is in or was last drawn to; null once it dashed out.
    GameObject* GetDashBubble() const { return myDashBubble; }
    // The camera object found in OnStart (tagged "Camera"); null without one.
    GameObject* GetCameraObject() const { return myCameraObject; }

private:
    // The tests set and read the runtime state through this (tests/support/).
    friend struct PlayerControllerTestAccess;

    // ---- The states: each row says what a state does on entry, each frame, on exit and with the
    // frame's input; a null entry does nothing. The table is PlayerStateTable.cpp, which says how
    // the files lie.
    struct StateRow
    {
        void (PlayerControllerComponent::*myEnter)(EntityStateType aNew, EntityStateType anOld) = nullptr;
        void (PlayerControllerComponent::*myUpdate)(const PlayerInput& anInput, float aDeltaTime) = nullptr;
        void (PlayerControllerComponent::*myExit)(EntityStateType anOld, EntityStateType aNew) = nullptr;
        // True when the input acted.
        bool (PlayerControllerComponent::*myInput)(const PlayerInput& anInput) = nullptr;
        // How the movement component moves the player in the state.
        PlayerMovementMode myMovement = PlayerMovementMode::None;
    };
    using StateTable = std::array<StateRow, static_cast<std::size_t>(EntityStateType::COUNT)>;
    static const StateTable& States();
    const StateRow& RowOf(EntityStateType aState) const;
    // Another state's input handler, reached through the table.
    bool HandleInputOf(EntityStateType aState, const PlayerInput& anInput);

    // ---- Helpers over the siblings (PlayerControllerComponent.cpp; they call no state's code) ----
    void PlaySound(const char* aName);
    void StopSound(const char* aName);
    void StartTrail();
    void StopTrail();
    physics::Scene* PhysicsScene() const;
    void FadeDeathScreen(bool aFadeIn, float aSeconds);
    void ProcessAnimationEvents();
    void UpdateTimedEmitters(float aDeltaTime);
    void SpawnGroundEffect(const std::string& anEmitterName, float aLifetime);
    void ForgetCapsule();
    bool IsGrounded() const;
    bool IsFalling() const;
    bool IsClipFinished() const;
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& aVelocity);
    void AddVelocity(const Vector3f& aVelocity);
    void SetHorizontalVelocity(const Vector2f& aVelocity);
    float PlayerHeight() const;
    void ArmJumpCap(float aHeight);
    // After a move has given the player its take-off speed: the capsule's next frame takes half
    // its gravity (PlayerControllerComponent.cpp says why).
    void Launched();
    void ResizeCapsule(float aHeightFactor);
    Vector3f CameraRight() const;
    Vector3f CameraForward() const;
    Vector2f CameraRelative(const Vector2f& aP) const;
    // Adds each non-zero component of p along the camera axes; returns whether one was added.
    bool Steer(const Vector2f& aP, bool aSideFirstOnly = false);
    // The ground's own moves: a slide while steering (once unlocked), else a jump; true when one started.
    bool StartGroundMove(const PlayerInput& anInput);
    void LookAlong(const Vector3f& aDirection);
    bool ProbeGround() const;
    bool IsStandUpBlocked() const;
    // While the camera holds its height: moves its pivot with the ground under the player and
    // lets go once the player leaves the frame.
    void FrameAirborneCamera();
    void UpdateAirborneCamera();

    // ---- Moves more than one family makes (PlayerMoves.cpp) ----
    void Jump();
    void StartSlide(const Vector2f& aDirection);
    void AirKick();
    void Land();
    // Land from an air state's step; true when the state changed, and the step then ends.
    bool LandEndsAirStep();
    bool HandleAirButtons(const PlayerInput& anInput, bool aSideFirstOnly);
    void ForgetAirBuffers(EntityStateType aNew);
    bool TryWallKick();
    void TryLedgeGrab();

    // ---- Ground: Idle, Walking, Landing, HitLever, Emote (PlayerGroundStates.cpp) ----
    void EnterIdle(EntityStateType aNew, EntityStateType anOld);
    void UpdateIdle(const PlayerInput& anInput, float aDeltaTime);
    bool HandleIdleInput(const PlayerInput& anInput);
    bool UpdateEmoteCombo(const PlayerInput& anInput);
    void EnterWalking(EntityStateType aNew, EntityStateType anOld);
    void UpdateWalking(const PlayerInput& anInput, float aDeltaTime);
    bool HandleWalkingInput(const PlayerInput& anInput);
    void EnterLanding(EntityStateType aNew, EntityStateType anOld);
    void UpdateLanding(const PlayerInput& anInput, float aDeltaTime);
    bool HandleLandingInput(const PlayerInput& anInput);
    void EnterHitLever(EntityStateType aNew, EntityStateType anOld);
    void UpdateClipThenIdle(const PlayerInput& anInput, float aDeltaTime);

    // ---- Air: Airborne, Jump, AirKick, KickedWall (PlayerAirStates.cpp) ----
    void EnterAirborne(EntityStateType aNew, EntityStateType anOld);
    void UpdateAirborne(const PlayerInput& anInput, float aDeltaTime);
    void ExitAirborne(EntityStateType anOld, EntityStateType aNew);
    bool HandleAirInput(const PlayerInput& anInput);
    void EnterJump(EntityStateType aNew, EntityStateType anOld);
    void UpdateJump(const PlayerInput& anInput, float aDeltaTime);
    bool HandleJumpInput(const PlayerInput& anInput);
    void EnterAirKick(EntityStateType aNew, EntityStateType anOld);
    void UpdateAirKick(const PlayerInput& anInput, float aDeltaTime);
    bool HandleAirKickInput(const PlayerInput& anInput);
    void EnterKickedWall(EntityStateType aNew, EntityStateType anOld);
    void UpdateKickedWall(const PlayerInput& anInput, float aDeltaTime);
    void ExitKickedWall(EntityStateType anOld, EntityStateType aNew);
    bool HandleKickedWallInput(const PlayerInput& anInput);

    // ---- Ledge: LedgeGrabBegin, LedgeGrab, LedgeClimb (PlayerLedgeStates.cpp) ----
    void EnterLedgeGrabBegin(EntityStateType aNew, EntityStateType anOld);
    void UpdateLedgeGrabBegin(const PlayerInput& anInput, float aDeltaTime);
    void ExitLedgeGrabBegin(EntityStateType anOld, EntityStateType aNew);
    bool HandleLedgeInput(const PlayerInput& anInput);
    void EnterLedgeGrab(EntityStateType aNew, EntityStateType anOld);
    void UpdateLedgeGrab(const PlayerInput& anInput, float aDeltaTime);
    void EnterLedgeClimb(EntityStateType aNew, EntityStateType anOld);
    void UpdateLedgeClimb(const PlayerInput& anInput, float aDeltaTime);
    void ExitLedgeClimb(EntityStateType anOld, EntityStateType aNew);
    void FollowLedge(float aDeltaTime);

    // ---- Bubble: BubbleEnter, BubbleStasis, BubbleJump (PlayerBubbleStates.cpp) ----
    void EnterBubbleEnter(EntityStateType aNew, EntityStateType anOld);
    void UpdateBubbleEnter(const PlayerInput& anInput, float aDeltaTime);
    void EnterBubbleStasis(EntityStateType aNew, EntityStateType anOld);
    void UpdateBubbleStasis(const PlayerInput& anInput, float aDeltaTime);
    void ExitBubbleStasis(EntityStateType anOld, EntityStateType aNew);
    bool HandleBubbleInput(const PlayerInput& anInput);
    void BubbleJump();
    void EnterBubbleJump(EntityStateType aNew, EntityStateType anOld);
    void UpdateBubbleJump(const PlayerInput& anInput, float aDeltaTime);
    void ExitBubbleJump(EntityStateType anOld, EntityStateType aNew);
    bool HandleBubbleJumpInput(const PlayerInput& anInput);

    // ---- Slide and plunge: Sliding, SlideJump, PlungeChannel, Plunge, PlungeFinish, PlungeJump
    // (PlayerSlidePlungeStates.cpp) ----
    void EnterSliding(EntityStateType aNew, EntityStateType anOld);
    void UpdateSliding(const PlayerInput& anInput, float aDeltaTime);
    void ExitSliding(EntityStateType anOld, EntityStateType aNew);
    bool HandleSlideInput(const PlayerInput& anInput);
    void SlideJump();
    void EnterSlideJump(EntityStateType aNew, EntityStateType anOld);
    void UpdateSlideJump(const PlayerInput& anInput, float aDeltaTime);
    void ExitSlideJump(EntityStateType anOld, EntityStateType aNew);
    bool HandleSlideJumpInput(const PlayerInput& anInput);
    void EnterPlungeChannel(EntityStateType aNew, EntityStateType anOld);
    void UpdatePlungeChannel(const PlayerInput& anInput, float aDeltaTime);
    void EnterPlunge(EntityStateType aNew, EntityStateType anOld);
    void UpdatePlunge(const PlayerInput& anInput, float aDeltaTime);
    void ExitPlunge(EntityStateType anOld, EntityStateType aNew);
    void EnterPlungeFinish(EntityStateType aNew, EntityStateType anOld);
    void UpdatePlungeFinish(const PlayerInput& anInput, float aDeltaTime);
    bool HandlePlungeFinishInput(const PlayerInput& anInput);
    void PlungeJump();
    void EnterPlungeJump(EntityStateType aNew, EntityStateType anOld);
    void UpdatePlungeJump(const PlayerInput& anInput, float aDeltaTime);
    void ExitPlungeJump(EntityStateType anOld, EntityStateType aNew);

    // ---- Death: Dead (PlayerDeathStates.cpp) ----
    void EnterDead(EntityStateType aNew, EntityStateType anOld);
    void UpdateDead(const PlayerInput& anInput, float aDeltaTime);
    void BuildElectricDeathObject();

    // ---- Sequences: the ability pickups, AbilityPickUp, FinalSequence, Inactive
    // (PlayerSequenceStates.cpp) ----
    void EnterAbilitySequence(EntityStateType aNew, EntityStateType anOld);
    void UpdateAbilitySequence(const PlayerInput& anInput, float aDeltaTime);
    void EnterAbilityPickUp(EntityStateType aNew, EntityStateType anOld);
    void UpdateAbilityPickUp(const PlayerInput& anInput, float aDeltaTime);
    void ExitAbilityPickUp(EntityStateType anOld, EntityStateType aNew);
    bool HandleAbilityPickUpInput(const PlayerInput& anInput);
    void EnterFinalSequence(EntityStateType aNew, EntityStateType anOld);
    void UpdateFinalSequence(const PlayerInput& anInput, float aDeltaTime);
    void ReachFinalPickup(GameObject& aPickup);
    void StartCameraSequence(const char* aSequenceName);
    void EnterInactive(EntityStateType aNew, EntityStateType anOld);

    // ---- Contacts (PlayerControllerContacts.cpp) ----
    void BindListeners();
    void BindPhysicsListener();
    void ProcessPhysicsEvents();

    // Sibling and camera links (found in OnStart).
    PlayerMovementComponent* myMovement = nullptr;
    AnimatorComponent* myAnimator = nullptr;
    GameObject* myCameraObject = nullptr;
    SoundComponent* mySound = nullptr;
    GameCameraControllerComponent* myCameraController = nullptr;
    CapsuleControllerComponent* myCapsule = nullptr;

    // The tuning as the asset gives it (ApplySettings); the movement's share is copied to it.
    PlayerSettings mySettings;

    float myStateTime = 0.0f;      // s since the last accepted change
    float myInputLock = 0.0f;      // s: air steering waits until the state time reaches it
    float myCameraLift = 50.0f;    // cm added to the camera's pending height shift per jump
    float myUngroundedTime = 0.0f; // s
    int myAirKickCharges = 3;
    float myLandingHoldTime = 0.0f;       // s
    float myMinimumAirTime = 0.1f;        // s in a state before a landing counts
    float myGroundReferenceHeight = 0.0f; // cm
    Vector3f myGrabPoint;
    Vector3f myWallDirection;
    GameObject* myLedgeObject = nullptr;
    // The ledge let go of in the fall under way (only compared, never used): not grabbed again
    // before the next change of state.
    GameObject* myLetGoLedge = nullptr;
    GameObject* myDashBubble = nullptr;
    float myDeathScreenDelay = 0.5f;      // s
    float myDeathScreenFadeOut = 0.2f;    // s
    float myDeathScreenFadeIn = 0.1f;     // s
    float myDeathScreenCountdown = -1.0f; // s; while positive ground input is ignored
    float myJumpBuffer = -1.0f;           // s
    float mySlideBuffer = -1.0f;          // s
    std::array<std::shared_ptr<AnimationAsset>, 3> myPickupClips;
    bool mySequenceDone = false;
    bool myScreenShown = false;
    bool myDanceFlag = false;
    int myEmotePresses = 0;
    float myLastEmotePress = 0.0f; // s of engine time
    bool mySlideUnlocked = false;
    bool myAirKickUnlocked = false;
    bool myPlungeUnlocked = false;

    struct TimedEmitter
    {
        float mySecondsLeft = 0.0f;
        std::string myEmitterName;
    };
    CommonUtilities::TEventListener myPhysicsListener;
    CommonUtilities::TEventListener myAnimationListener;
    std::vector<TimedEmitter> myTimedEmitters;

    // The table the state changes and the frame go through; set at construction.
    const StateTable* myStates = nullptr;
    const char* myTransitionReason = "";
    // This frame's input, read at the start of Update; the actions the handlers start read it too.
    PlayerInput myInput;
    GameObject* myElectricDeathObject = nullptr;
};
