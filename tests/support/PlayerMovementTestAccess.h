#pragma once
// The tests' way into the player movement's state: the share of the settings it was given, the
// fear it was told, its capsule, and the durations a test shortens to stage a case. The game
// tells the movement what it wants through its methods and reads none of this.

#include "gameplay/player/PlayerMovementComponent.h"

struct PlayerMovementTestAccess
{
    using Movement = PlayerMovementComponent;

    static float& WalkForce(Movement& aMovement) { return aMovement.myWalkForce; }
    static float& WalkMaxVelocity(Movement& aMovement) { return aMovement.myWalkMaxVelocity; }
    static float& SlideMaxVelocity(Movement& aMovement) { return aMovement.mySlideMaxVelocity; }
    static float& BreakFriction(Movement& aMovement) { return aMovement.myBreakFriction; }
    static float& RotationSpeed(Movement& aMovement) { return aMovement.myRotationSpeed; }
    static float& BubbleEnterDuration(Movement& aMovement) { return aMovement.myBubbleEnterDuration; }
    static float& MaxJumpBreakCoEfficient(Movement& aMovement) { return aMovement.myMaxJumpBreakCoEfficient; }
    static float& FacingThreshold(Movement& aMovement) { return aMovement.myFacingThreshold; }
    static float& Fear(Movement& aMovement) { return aMovement.myFear; }
    static CapsuleControllerComponent* Capsule(const Movement& aMovement) { return aMovement.myCapsule; }
};
