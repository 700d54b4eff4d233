/*
 * Each helper value-initialises an SDL_Event, sets its type and only the fields of the union
 * member that type selects, and returns it by value. Every field it does not set, such as the
 * timestamp, window id or key repeat, reads as zero. The events are independent of one another, so
 * a test can build them in any order.
 */
#pragma once
// Synthetic SDL events for the suites that drive input: keys, mouse buttons, motion and wheel,
// focus, and gamepad axes, buttons, sensors and connections.

#include <SDL.h>

#include <cstdint>

namespace EngineTest
{
inline SDL_Event KeyEvent(SDL_Scancode aScancode, bool aDown)
{
    // The empty braces zero the whole union, so fields this helper leaves unset are zero and never
    // leftover stack values.
    SDL_Event event{};
    event.type = aDown ? SDL_KEYDOWN : SDL_KEYUP;
    // The state is set to match the type, so a handler that reads either one sees the same press
    // or release.
    event.key.state = aDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = aScancode;
    return event;
}

inline SDL_Event MouseButtonEvent(std::uint8_t aButton, bool aDown)
{
    SDL_Event event{};
    event.type = aDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = aButton;
    event.button.state = aDown ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// Only the relative motion is filled in; the absolute x and y stay 0, so a reader of the pointer
// position sees the window's corner.
inline SDL_Event MouseMotionEvent(int anXRel, int anYRel)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = anXRel;
    event.motion.yrel = anYRel;
    return event;
}

inline SDL_Event MouseWheelEvent(float anX, float anY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // Both the precise float and the integer wheel fields are set. The integer one truncates
    // toward zero: 0.5 gives 0 and -1.7 gives -1.
    event.wheel.preciseX = anX;
    event.wheel.preciseY = anY;
    event.wheel.x = static_cast<int>(anX);
    event.wheel.y = static_cast<int>(anY);
    return event;
}

inline SDL_Event FocusLostEvent()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

inline SDL_Event GamepadAxisEvent(SDL_JoystickID anInstance, std::uint8_t anAxis, std::int16_t aValue)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = anInstance;
    event.caxis.axis = anAxis;
    // The value uses SDL's signed 16-bit axis range, -32768 to 32767.
    event.caxis.value = aValue;
    return event;
}

inline SDL_Event GamepadButtonEvent(SDL_JoystickID anInstance, std::uint8_t aButton, bool aDown)
{
    SDL_Event event{};
    event.type = aDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = anInstance;
    event.cbutton.button = aButton;
    event.cbutton.state = aDown ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

inline SDL_Event GamepadSensorEvent(SDL_JoystickID anInstance, int aSensor, float anX, float aY, float aZ)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERSENSORUPDATE;
    event.csensor.which = anInstance;
    // Only three of the sensor data floats are written; the rest stay zero.
    event.csensor.sensor = aSensor;
    event.csensor.data[0] = anX;
    event.csensor.data[1] = aY;
    event.csensor.data[2] = aZ;
    return event;
}

// aType picks the device event kind; the union member used is always cdevice, whatever that kind
// is.
inline SDL_Event GamepadDeviceEvent(std::uint32_t aType, Sint32 aWhich)
{
    SDL_Event event{};
    event.type = aType;
    event.cdevice.which = aWhich;
    return event;
}
} // namespace EngineTest
