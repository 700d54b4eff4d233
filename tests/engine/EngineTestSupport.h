#pragma once
// Shared helpers of the engine tests: an SDL session on the offscreen driver, log capture, a
// temporary folder, and synthetic SDL events.

#include "foundation/EngineLogCategories.h"
#include "foundation/LogManager.h"
#include "support/SdlTest.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace EngineTest
{
using TestSupport::LogCapture;
using TestSupport::ScopedVerbosity;
using TempDir = TestSupport::TempFolder;

// The log file opens in the working directory current when the first line is written; tests
// that change the working directory call this first, so the file stays with the test program.
inline void StartLogFileHere()
{
    struct LoggerCategoryEngineTests : Logger::LogCategory<5>
    {
        LoggerCategoryEngineTests() : LogCategory("EngineTests") {}
    };
    static LoggerCategoryEngineTests category;
    static bool started = false;
    if (started)
        return;
    started = true;
    category.Log(Logger::LogLevel::Log, "engine tests: log file opened before changing folders");
    Logger::LogManager::Get().Flush();
}

inline SDL_Event KeyEvent(SDL_Scancode aScancode, bool aDown)
{
    SDL_Event event{};
    event.type = aDown ? SDL_KEYDOWN : SDL_KEYUP;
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
    event.csensor.sensor = aSensor;
    event.csensor.data[0] = anX;
    event.csensor.data[1] = aY;
    event.csensor.data[2] = aZ;
    return event;
}

inline SDL_Event GamepadDeviceEvent(std::uint32_t aType, Sint32 aWhich)
{
    SDL_Event event{};
    event.type = aType;
    event.cdevice.which = aWhich;
    return event;
}
} // namespace EngineTest
