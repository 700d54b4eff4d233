#pragma once
// The player character's brain: the state it is in, what each change of state does (sounds,
// impulses, capsule size, camera cues) and, each frame, the work of the current state, which reads
// input, ground contact, timers and clip ends and picks the next state. The steering it gathers is
// turned into velocity by the sibling PlayerMovementComponent.

#include "assets/PlayerSettingsAsset.h"
#include "foundation/Event.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "gameplay/BaseControllerComponent.h"
#include "gameplay/player/PlayerInput.h"

#include <array>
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

    // Actions.
    void Jump();
    void StartSlide(const Vector2f& aDirection);
    void AirKick();
    void BubbleJump();
    void HitLever(const Vector3f& aLeverPosition);
    void Land();
    // Land from an air state's step; true when the state changed, and the step then ends.
    bool LandEndsAirStep();
    float UpdateFear();
    bool TryWallKick();
    void TryLedgeGrab();
    void UpdateAirborneCamera();

    // Contacts, death and respawn.
    void ProcessPhysicsEvents();
    void Die(bool anElectric);
    void Respawn();
    void TriggerPickup(int anAbility);

    // Effects.
    void ProcessAnimationEvents();
    void StartTrail();
    void StopTrail();
    void SpawnGroundEffect(const std::string& anEmitterName, float aLifetime);
    void AddTimedEmitter(float aSeconds, const std::string& anEmitterName);

    // Input handlers of the per-state work, given the frame's input; those returning bool report
    // whether they acted.
    void HandleIdleInput(const PlayerInput& anInput);
    bool HandleWalkingInput(const PlayerInput& anInput);
    bool HandleLandingInput(const PlayerInput& anInput);
    void HandleAirInput(const PlayerInput& anInput);
    void HandleJumpInput(const PlayerInput& anInput);
    bool HandleSlideInput(const PlayerInput& anInput);
    void HandleSlideJumpInput(const PlayerInput& anInput);
    void HandleAirKickInput(const PlayerInput& anInput);
    void HandleBubbleInput(const PlayerInput& anInput);
    void HandleBubbleJumpInput(const PlayerInput& anInput);
    bool HandleLedgeInput(const PlayerInput& anInput);
    bool HandlePlungeFinishInput(const PlayerInput& anInput);

    // Set by the level or the tests to pick the dash bubble BubbleEnter moves into.
    void SetDashBubble(GameObject* aBubble) { myDashBubble = aBubble; }

    // Set while the player stands in a dance zone: its idle uses the dance clip.
    void SetDanceFlag(bool aDancing) { myDanceFlag = aDancing; }
    bool GetDanceFlag() const { return myDanceFlag; }

    float GetStateTime() const { return myStateTime; }
    int GetAirKickCharges() const { return myAirKickCharges; }

    // Sibling and camera links (found in OnStart).
    PlayerMovementComponent* myMovement = nullptr;
    AnimatorComponent* myAnimator = nullptr;
    GameObject* myCameraObject = nullptr;
    SoundComponent* mySound = nullptr;
    GameCameraControllerComponent* myCameraController = nullptr;
    CapsuleControllerComponent* myCapsule = nullptr;

    // The tuning as the asset gives it (ApplySettings); the movement's share is copied to it.
    PlayerSettings mySettings;

    float myStateTime = 0.0f; // s since the last accepted change
    float myInputLock = 0.0f; // s: air steering waits until the state time reaches it
    float myCameraLift = 50.0f; // cm added to the camera's pending height shift per jump
    float myUngroundedTime = 0.0f; // s
    int myAirKickCharges = 3;
    float myLandingHoldTime = 0.0f; // s
    float myMinimumAirTime = 0.1f; // s in a state before a landing counts
    float myGroundReferenceHeight = 0.0f; // cm
    Vector3f myGrabPoint;
    Vector3f myWallDirection;
    GameObject* myLedgeObject = nullptr;
    // The ledge let go of in the fall under way (only compared, never used): not grabbed again
    // before the next change of state.
    GameObject* myLetGoLedge = nullptr;
    GameObject* myDashBubble = nullptr;
    float myDeathScreenDelay = 0.5f; // s
    float myDeathScreenFadeOut = 0.2f; // s
    float myDeathScreenFadeIn = 0.1f; // s
    float myDeathScreenCountdown = -1.0f; // s; while positive ground input is ignored
    float myJumpBuffer = -1.0f; // s
    float mySlideBuffer = -1.0f; // s
    std::array<std::shared_ptr<AnimationAsset>, 3> myPickupClips;
    bool mySequenceDone = false;
    bool myScreenShown = false;
    bool myDanceFlag = false;
    int myEmotePresses = 0;
    float myLastEmotePress = 0.0f; // s of engine time
    bool mySlideUnlocked = false;
    bool myAirKickUnlocked = false;
    bool myPlungeUnlocked = false;

private:
    void EnterState(EntityStateType aNew, EntityStateType anOld);
    void ExitState(EntityStateType anOld, EntityStateType aNew);
    void UpdateState(const PlayerInput& anInput, float aDeltaTime);

    void PlaySound(const char* aName);
    void StopSound(const char* aName);
    physics::Scene* PhysicsScene() const;
    void FadeDeathScreen(bool aFadeIn, float aSeconds);
    void UpdateTimedEmitters(float aDeltaTime);
    bool HandleAirButtons(const PlayerInput& anInput, bool aSideFirstOnly);
    void FollowLedge(float aDeltaTime);
    void UpdateDead();
    void StartAbilitySequence(EntityStateType aState);
    void UpdateAbilitySequence();
    void UpdateAbilityPickUp(const PlayerInput& anInput);
    void UpdateFinalSequence();
    void StartCameraSequence(const char* aSequenceName);
    void BuildElectricDeathObject();
    void BindListeners();
    void BindPhysicsListener();
    void ReachFinalPickup(GameObject& aPickup);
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
    void ResizeCapsule(float aHeightFactor);

    Vector3f CameraRight() const;
    Vector3f CameraForward() const;
    Vector2f CameraRelative(const Vector2f& aP) const;
    // Adds each non-zero component of p along the camera axes; returns whether one was added.
    bool Steer(const Vector2f& aP, bool aSideFirstOnly = false);
    bool ProbeGround() const;
    bool IsStandUpBlocked() const;
    bool UpdateEmoteCombo(const PlayerInput& anInput);
    void LookAlong(const Vector3f& aDirection);
    void SlideJump();
    void PlungeJump();

public:
    struct TimedEmitter
    {
        float mySecondsLeft = 0.0f;
        std::string myEmitterName;
    };
    CommonUtilities::TEventListener myPhysicsListener;
    CommonUtilities::TEventListener myAnimationListener;
    std::vector<TimedEmitter> myTimedEmitters;

private:
    const char* myTransitionReason = "";
    // This frame's input, read at the start of Update; the actions the handlers start read it too.
    PlayerInput myInput;
    GameObject* myElectricDeathObject = nullptr;
};
