#pragma once
// Turns the player's steering and state into velocity on the capsule, once a frame: ground
// acceleration with a speed cap and exponential braking, velocity kept along slopes, limited turn
// rate, slide pushes, the move into a dash bubble and the brake above a jump's height cap. The
// controller chooses the state, hands over its mode at each change and says how to steer; the
// capsule integrates the velocity.

#include "foundation/Vector.h"
#include "gameplay/player/PlayerMovementMode.h"
#include "scene/Component.h"

class CapsuleControllerComponent;
struct PlayerSettings;

class PlayerMovementComponent : public Component
{
public:
    using Vector2f = CommonUtilities::Vector2f;
    using Vector3f = CommonUtilities::Vector3f;

    PlayerMovementComponent();

    void OnStart() override;
    void Update(float aDeltaTime) override;

    // Turns toward the planar unit direction (x, z) by at most rotation speed x aTime; returns 1
    // once facing it (snapping when close), else (cos + 1) / 2 of the angle left.
    float TurnTowards(const Vector2f& aDirection, float aTime);

    // How to move from now on: the controller hands over its new state's mode at each change.
    void SetMode(PlayerMovementMode aMode) { myMode = aMode; }
    PlayerMovementMode GetMode() const { return myMode; }

    // The movement's share of the player's settings: speeds, forces, turn rates, the fear's factor,
    // the bubble's enter duration and the brake above a jump's cap.
    void ApplySettings(const PlayerSettings& someSettings);

    // Adds a world (x, z) direction to this frame's steering; the sum is normalised and spent by the
    // next Update.
    void AddSteering(const Vector2f& aDirection);
    // How scared the player is, 0..1: the ground speed is scaled toward the fear multiplier.
    void SetFear(float aFear);
    // Brakes the rise more than aRise (cm) above the capsule's height now until the player falls;
    // released by a fall, a wall kick or a respawn.
    void CapJumpAbove(float aRise);
    void ReleaseJumpCap();
    bool IsJumpCapArmed() const { return myJumpCapArmed; }
    float GetJumpCapHeight() const { return myJumpCapHeight; }
    // The capsule goes away (the final pickup); nothing is moved afterwards.
    void ForgetCapsule() { myCapsule = nullptr; }

    // The player is drawn from aStart into a dash bubble and ends at aTarget after the enter
    // duration (the bubble-enter mode's movement).
    void EnterBubble(const Vector3f& aStart, const Vector3f& aTarget);
    const Vector3f& GetBubbleTarget() const { return myBubbleTarget; }

private:
    // The tests read the settings' share and stage fear and durations through this (tests/support/).
    friend struct PlayerMovementTestAccess;

    // The controller's current state's mode (its row of the state table); none before the first state.
    PlayerMovementMode myMode = PlayerMovementMode::None;
    float myWalkForce = 0.0f;        // cm/s per s
    float myAirMovementForce = 0.0f; // cm/s per s
    float myJumpCapHeight = 0.0f;    // cm, world height
    float myAirKickTurnCoEfficient = 0.0f;
    float mySlideTurnCoEfficient = 0.0f;
    CapsuleControllerComponent* myCapsule = nullptr;
    float myRotationSpeed = 0.0f;       // rad/s
    Vector2f myInput;                   // world (x, z) steering of this frame
    float myFacingThreshold = 0.95f;    // cosine above which the player snaps to the input
    float myBreakFriction = 0.0f;       // 1/s, negative brakes
    float myWalkMaxVelocity = 0.0f;     // cm/s
    float mySlideMaxVelocity = 0.0f;    // cm/s
    float myAirborneMaxVelocity = 0.0f; // cm/s
    float mySlideForce = 0.0f;          // cm/s per s
    float myFear = 0.0f;                // 0..1
    float myFearMultiplier = 0.0f;
    float myBubbleEnterDuration = 0.0f;     // s
    float myMaxJumpBreakCoEfficient = 0.0f; // cm/s per s
    bool myJumpCapArmed = false;
    // The gravity scale the capsule's Update of this frame used: the one left at the end of the
    // last frame (the controller sets it anew before the movement runs).
    float myAppliedGravityScale = 1.0f;

    Vector3f myBubbleStart;
    Vector3f myBubbleTarget;
    float myBubbleTime = 0.0f; // s

    void UpdateGround(float aDeltaTime);
    void UpdateAir(float aDeltaTime);
    void UpdateAirKick(float aDeltaTime);
    void UpdateSliding(float aDeltaTime);
    void UpdateSlideJump(float aDeltaTime);
    void UpdateBubbleEnter(float aDeltaTime);
    // The physics world's gravity (cm/s²), zero without a world.
    Vector3f Gravity() const;
    // The height of the capsule's bottom, where the player's origin is drawn (cm, world): the jump
    // cap is armed and judged there.
    float CapsuleHeight() const;
    // Ground of that normal is walkable by the capsule's slope limit.
    bool CanStandOn(const Vector3f& aNormal) const;
    // The ground speed step: scales the input by the capped speed, the turn and the fear.
    void ScaleGroundInput(float aDeltaTime);
    void CapHorizontal(float aMaxSpeed);
};
