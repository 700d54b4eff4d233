#pragma once
// Shared helpers of the engine tests: an SDL session on the offscreen driver, log capture, a
// temporary folder, and synthetic SDL events.

#include "foundation/LogCategories.h"
#include "foundation/LogManager.h"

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
// Everything written to the log while it lives; Text() flushes the log worker first.
class LogCapture
{
public:
    LogCapture()
    {
        Logger::LogManager::Get();
        testing::internal::CaptureStderr();
    }
    ~LogCapture() { Text(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text()
    {
        if (!myIsDone)
        {
            Logger::LogManager::Get().Flush();
            myText = testing::internal::GetCapturedStderr();
            myIsDone = true;
        }
        return myText;
    }

    std::size_t Count(const std::string& aNeedle)
    {
        const std::string& text = Text();
        std::size_t count = 0;
        for (auto pos = text.find(aNeedle); pos != std::string::npos; pos = text.find(aNeedle, pos + 1))
            ++count;
        return count;
    }

    bool Contains(const std::string& aNeedle) { return Count(aNeedle) > 0; }

private:
    std::string myText;
    bool myIsDone = false;
};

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

// Raises a category's verbosity for one scope, so Log and Verbose lines are written.
class ScopedVerbosity
{
public:
    ScopedVerbosity(Logger::LogCategoryBase& aCategory, std::uint8_t aVerbosity)
        : myCategory(aCategory), myOld(aCategory.myVerbosity)
    {
        aCategory.myVerbosity = aVerbosity;
    }
    ~ScopedVerbosity() { myCategory.myVerbosity = myOld; }
    ScopedVerbosity(const ScopedVerbosity&) = delete;
    ScopedVerbosity& operator=(const ScopedVerbosity&) = delete;

private:
    Logger::LogCategoryBase& myCategory;
    std::uint8_t myOld;
};

// A unique folder below the system's temp folder, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        static std::atomic<int> counter{0};
        myPath = std::filesystem::temp_directory_path() /
                 ("vimo_engine_tests_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(myPath);
    }
    ~TempDir()
    {
        std::error_code error;
        std::filesystem::remove_all(myPath, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return myPath; }

    std::filesystem::path Write(const std::string& aRelativePath, const std::string& someBytes) const
    {
        const std::filesystem::path path = myPath / aRelativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(someBytes.data(), static_cast<std::streamsize>(someBytes.size()));
        return path;
    }

private:
    std::filesystem::path myPath;
};

// SDL with video, gamepads and events on the offscreen driver (unless the caller chose one).
// Gamepad events are let through while no window has focus, as happens headless.
class SdlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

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
