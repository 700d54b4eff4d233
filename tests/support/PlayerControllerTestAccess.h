#pragma once
// The tests' way into the player controller's runtime state: what a test sets to stage a case
// (charges, buffers, a settings value) and reads to check one (unlocks, the death screen's
// countdown, the timed emitters). The game reaches none of it.

#include "gameplay/player/PlayerControllerComponent.h"

struct PlayerControllerTestAccess
{
    using Controller = PlayerControllerComponent;

    static PlayerSettings& Settings(Controller& aController) { return aController.mySettings; }
    static float& InputLock(Controller& aController) { return aController.myInputLock; }
    static float& CameraLift(Controller& aController) { return aController.myCameraLift; }
    static float& UngroundedTime(Controller& aController) { return aController.myUngroundedTime; }
    static int& AirKickCharges(Controller& aController) { return aController.myAirKickCharges; }
    static float& MinimumAirTime(Controller& aController) { return aController.myMinimumAirTime; }
    static float& DeathScreenDelay(Controller& aController) { return aController.myDeathScreenDelay; }
    static float& DeathScreenFadeOut(Controller& aController) { return aController.myDeathScreenFadeOut; }
    static float& DeathScreenFadeIn(Controller& aController) { return aController.myDeathScreenFadeIn; }
    static float& DeathScreenCountdown(Controller& aController) { return aController.myDeathScreenCountdown; }
    static float& JumpBuffer(Controller& aController) { return aController.myJumpBuffer; }
    static float& SlideBuffer(Controller& aController) { return aController.mySlideBuffer; }
    static bool& SequenceDone(Controller& aController) { return aController.mySequenceDone; }
    static bool& ScreenShown(Controller& aController) { return aController.myScreenShown; }
    static int& EmotePresses(Controller& aController) { return aController.myEmotePresses; }
    static bool& SlideUnlocked(Controller& aController) { return aController.mySlideUnlocked; }
    static bool& AirKickUnlocked(Controller& aController) { return aController.myAirKickUnlocked; }
    static bool& PlungeUnlocked(Controller& aController) { return aController.myPlungeUnlocked; }

    // The emitters waiting for their time (myEmitterName, mySecondsLeft), in the order added.
    static const auto& TimedEmitters(const Controller& aController) { return aController.myTimedEmitters; }
};
