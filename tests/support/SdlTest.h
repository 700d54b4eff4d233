#pragma once
// A test on an SDL session with video, gamepads and events, on the offscreen driver unless the
// caller chose one. Gamepad events are let through while no window has focus, as happens
// headless.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace EngineTest
{
// Each test holds its own reference to the subsystems, so a suite may keep SDL (and a window
// and GL context on it) alive across its tests; SDL is shut down once nothing holds it.
class SdlTest : public testing::Test
{
protected:
    static constexpr Uint32 Subsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(Subsystems), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        SDL_QuitSubSystem(Subsystems);
        if (SDL_WasInit(0) == 0)
            SDL_Quit();
    }
};
} // namespace EngineTest
