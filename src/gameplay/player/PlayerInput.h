#pragma once
// The player's input for one frame, read once at the start of the player's update and handed to
// the current state's handler, so every handler of the frame sees the same presses.

#include "foundation/Vector.h"

class InputSystem;

struct PlayerButton
{
    bool myPressed = false;
    bool myHeld = false;
    bool myReleased = false;
};

struct PlayerInput
{
    CommonUtilities::Vector2f myPlanar; // "Player Movement"
    PlayerButton myJump;
    PlayerButton mySlide;
    PlayerButton myInteract;
    PlayerButton myMovement;
    PlayerButton myEmote1A;
    PlayerButton myEmote1B;
    PlayerButton myEmote2;
    PlayerButton myEmote3;
    bool myKeyboardMouse = false; // the active device is the keyboard and mouse

    // Everything false and still without an input system.
    static PlayerInput Read(const InputSystem* anInput);
};
