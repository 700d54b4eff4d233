#pragma once
// Moves the game's camera. In play it orbits the target (the player) from behind a pivot above
// it, turned by the look input, leaning ahead where the player steers, following height changes
// smoothly and pulling in when scenery comes between pivot and camera. It also follows at a fixed
// offset, turns to the target's view, hands over to camera sequences and blends back, flies
// freely for debugging, and shakes.

#include "foundation/Vector.h"
#include "gameplay/GameCameraMode.h"
#include "scene/Component.h"

#include <cstdint>
#include <string>

class CamSequencerComponent;
struct CameraSequence;

class GameCameraControllerComponent : public Component
{
public:
    using Vector3f = CommonUtilities::Vector3f;
    using Vector2f = CommonUtilities::Vector2f;

    GameCameraControllerComponent();
    ~GameCameraControllerComponent() override;

    void OnAttach(GameObject* aOwner) override;
    void OnStart() override;
    void Update(float aDeltaTime) override;

    void SetMode(GameCameraMode aMode);
    GameCameraMode GetMode() const { return myMode; }
    void SnapBehindTarget();
    // Only while camera shake is on: aDuration in seconds, aStrength in cm.
    void Shake(float aDuration, float aStrength);
    void StartSequence(const char* aSequenceName, bool aLocalSpace, GameObject* aFocusObject,
                       GameObject* aLookAtObject);
    void StartSequence(const CameraSequence& aSequence, bool aLocalSpace, GameObject* aFocusObject,
                       GameObject* aLookAtObject);
    void StartSequenceTowards(GameObject* aStartObject, GameObject* anEndObject, float aSpeed, int aFocusType,
                              std::uint8_t anEasing, const std::string& aLookAtTag);

    // The camera position behind the pivot at the current distance, pulled in by scenery.
    Vector3f ResolveCameraPosition();
    // Turns about world up (radians); leaves the camera at the origin for the caller to place.
    void RotateYaw(float anAngle);
    // Turns about the camera's right axis (radians), never over the top and never nearer to
    // straight up or down than the limits; leaves the camera at the origin.
    void RotatePitch(float anAngle);
    // How far the pivot leans ahead (cm) when the player steers along aDirection (horizontal,
    // normalised) from aTarget: shortened by a wall in reach.
    float LookAheadLength(const Vector3f& aTarget, const Vector3f& aDirection) const;

    // What the player controller asks of the camera.
    // The object the camera frames (the player, from its start).
    void SetTarget(GameObject* aTarget) { myTarget = aTarget; }
    GameObject* GetTarget() const { return myTarget; }
    // Once a sequence ends the camera stays where the sequence left it (a pickup's, until the
    // player confirms) instead of returning behind the target.
    void HoldAfterSequence() { myHoldAfterSequence = true; }
    void ReleaseAfterSequence() { myHoldAfterSequence = false; }
    bool IsHoldingAfterSequence() const { return myHoldAfterSequence; }
    // The pivot keeps its height while the player is off the ground; the camera itself lets go
    // when the player gets more than twice the player distance away.
    void HoldVertical() { myVerticalHold = true; }
    void ReleaseVertical() { myVerticalHold = false; }
    bool IsHoldingVertical() const { return myVerticalHold; }
    // The pivot moves by aCentimetres (down when negative) over the next frames, added to what it
    // still has to travel; cancelling drops what is left.
    void LiftPivot(float aCentimetres) { myPendingHeightShift += aCentimetres; }
    void CancelPivotLift() { myPendingHeightShift = 0.0f; }
    float GetPendingLift() const { return myPendingHeightShift; } // cm
    // No look-ahead while locked: the pan returns to the pivot, twice as fast.
    void LockLookAhead() { myLookAheadLock = true; }
    void UnlockLookAhead() { myLookAheadLock = false; }
    bool IsLookAheadLocked() const { return myLookAheadLock; }

    bool HasSettings() const { return myHasSettings; }
    const Vector3f& GetPivot() const { return myPivot; }
    const Vector2f& GetPan() const { return myPan; }
    const Vector2f& GetLookAheadTarget() const { return myLookAheadTarget; }
    const Vector3f& GetShakeOffset() const { return myShakeOffset; }
    float GetCurrentDistance() const { return myCurrentDistance; } // cm
    float GetSensitivity() const { return mySensitivity; }
    float GetFreeSpeed() const { return myFreeSpeed; } // cm/s
    bool IsShakeEnabled() const { return myShakeEnabled; }
    float GetUpperMinAngle() const { return myUpperMinAngle; } // radians
    float GetLowerMinAngle() const { return myLowerMinAngle; } // radians

private:
    // Asked for by the player controller (above).
    GameObject* myTarget = nullptr;
    bool myHoldAfterSequence = false;
    float myPendingHeightShift = 0.0f; // cm the pivot still has to travel
    bool myVerticalHold = false;
    bool myLookAheadLock = false;

    void UpdateFollow(float aDeltaTime, const Vector3f& aTarget);
    void UpdateFocus(float aDeltaTime, const Vector3f& aTarget);
    void UpdateReturn(float aDeltaTime, const Vector3f& aTarget);
    void EndTransition(const Vector3f& aTarget);
    void UpdateOrbit(float aDeltaTime, const Vector3f& aTarget);
    void UpdateFree(float aDeltaTime);
    void UpdateSequence();
    // Smallest distance from aFrom to the positions of the sweep's hits along aDirection, or
    // aLimit; aHadHitWithoutPosition tells whether the sphere started inside something.
    float SweepDistance(const Vector3f& aStart, const Vector3f& aFrom, const Vector3f& aDirection, float aDistance,
                        float aLimit, bool* aHadHitWithoutPosition = nullptr, bool* aHadAnyHit = nullptr) const;
    // Whether the sphere meets something on its way from aFrom to aTo: any hit, or only hits with
    // a position (a sphere starting inside a shape then does not count).
    bool IsPathBlocked(const Vector3f& aFrom, const Vector3f& aTo, bool anyHitBlocks) const;
    void RotateAboutRight(float anAngle);

    CamSequencerComponent* mySequencer = nullptr;
    Vector3f mySavedPosition;
    Vector3f mySavedForward;
    Vector3f mySavedUp;
    Vector3f myLastTargetPosition;
    Vector3f myFollowOffset{1164.0f, 1383.0f, -1164.0f}; // cm
    Vector3f myPivot;
    Vector2f myPan;             // cm: x along the camera's right, y along its forward
    Vector2f myLookAheadTarget; // cm, the pan's goal in the last orbit update
    Vector3f myShakeOffset;     // cm
    CommonUtilities::Vector2<int> mySavedMousePosition;
    GameCameraMode myMode = GameCameraMode::None;
    float myFollowRate = 10.0f; // 1/s
    float myRotationSpeed = 0.0f;
    float myMouseCoefficient = 0.0f;
    float myGamepadCoefficient = 0.0f;
    float myOffsetHeight = 0.0f;               // cm
    float myPlayerDistance = 0.0f;             // cm
    float myCurrentDistance = 0.0f;            // cm
    float myHorizontalPanSpeed = 0.0f;         // cm/s
    float myHorizontalReturnSpeed = 0.0f;      // cm/s
    float myMaxHorizontalOffset = 0.0f;        // cm
    float myTransitionDuration = 0.0f;         // s
    float myTransitionRotationDuration = 0.0f; // s
    float myTransitionTime = 0.0f;             // s
    float myPendingYaw = 0.0f;                 // radians
    float myPendingPitch = 0.0f;               // radians
    float myCollisionRadius = 10.0f;           // cm
    float myFreeSpeed = 100.0f;                // cm/s
    float myFreeLookScale = 0.001f;            // radians per input unit
    float myVerticalPanSpeed = 0.0f;           // cm/s
    float myVerticalPanCoefficient = 0.0f;     // cm
    float myUpperMinAngle = 0.0f;              // radians
    float myLowerMinAngle = 0.0f;              // radians
    float mySensitivity = 1.0f;
    float myShakeTimeLeft = 0.0f; // s
    float myShakeDuration = 0.0f; // s
    float myShakeStrength = 0.0f; // cm
    float myHeightDrop = 75.0f;   // cm
    bool myLookAroundEnabled = false;
    bool mySmoothFollow = false;
    bool myShakeEnabled = false;
    bool myHasSettings = false;
};
