/*
 * Samples the input system once into a plain value: the planar stick under the player movement
 * name, pressed, held and released flags for eight buttons, and whether keyboard and mouse is the
 * active device.
 */
#include "gameplay/player/PlayerInput.h"

#include "engine/InputDevice.h"
#include "engine/InputSystem.h"
#include "gameplay/GameInputNames.h"

namespace
{
// Each flag is a separate query on the same name, and nothing is kept between frames.
PlayerButton ReadButton(const InputSystem& anInput, InputSystem::NameHash aName)
{
    PlayerButton button;
    button.myPressed = anInput.IsButtonPressed(aName);
    button.myHeld = anInput.IsButtonHeld(aName);
    button.myReleased = anInput.IsButtonReleased(aName);
    return button;
}
} // namespace

PlayerInput PlayerInput::Read(const InputSystem* anInput)
{
    PlayerInput input;
    if (!anInput)
        return input;
    input.myPlanar = anInput->GetPlanar(GameInput::PlayerMovement.Id());
    input.myJump = ReadButton(*anInput, GameInput::Jump.Id());
    input.mySlide = ReadButton(*anInput, GameInput::Slide.Id());
    input.myInteract = ReadButton(*anInput, GameInput::Interact.Id());
    input.myMovement = ReadButton(*anInput, GameInput::Movement.Id());
    input.myEmote1A = ReadButton(*anInput, GameInput::Emote1A.Id());
    input.myEmote1B = ReadButton(*anInput, GameInput::Emote1B.Id());
    input.myEmote2 = ReadButton(*anInput, GameInput::Emote2.Id());
    input.myEmote3 = ReadButton(*anInput, GameInput::Emote3.Id());
    // Compared against the device active at the time of reading, so each frame reports whichever
    // device the input system holds then.
    input.myKeyboardMouse = anInput->GetActiveDeviceType() == DeviceType::KeyboardMouse;
    return input;
}
