#include "gameplay/player/PlayerInput.h"

#include "engine/InputDevice.h"
#include "engine/InputSystem.h"

namespace
{
// Hashed once, not at every ask.
const InputSystem::NameHash PlayerMovement("Player Movement");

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
    static const InputSystem::NameHash Jump("Jump"), Slide("Slide"), Interact("Interact"), Movement("Movement"),
        Emote1A("Emote1A"), Emote1B("Emote1B"), Emote2("Emote2"), Emote3("Emote3");
    PlayerInput input;
    if (!anInput)
        return input;
    input.myPlanar = anInput->GetPlanar(PlayerMovement);
    input.myJump = ReadButton(*anInput, Jump);
    input.mySlide = ReadButton(*anInput, Slide);
    input.myInteract = ReadButton(*anInput, Interact);
    input.myMovement = ReadButton(*anInput, Movement);
    input.myEmote1A = ReadButton(*anInput, Emote1A);
    input.myEmote1B = ReadButton(*anInput, Emote1B);
    input.myEmote2 = ReadButton(*anInput, Emote2);
    input.myEmote3 = ReadButton(*anInput, Emote3);
    input.myKeyboardMouse = anInput->GetActiveDeviceType() == DeviceType::KeyboardMouse;
    return input;
}
