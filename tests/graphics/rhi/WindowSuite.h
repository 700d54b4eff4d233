#pragma once
// SDL video on the offscreen driver and one hidden window per suite, which the suite's GL context
// lives on; the suites that draw on it add their RHI or engine and read pixels back.

#include "engine/VimoWindow.h"
#include "graphics/rhi/PixelImage.h"
#include "support/SdlTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace RhiTest
{
// Starts SDL video on the offscreen driver unless the caller chose one; false when SDL fails
// (SDL_GetError says why).
[[nodiscard]] inline bool StartOffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Mesa is not built with ThreadSanitizer: keep its rasteriser on this thread.
    setenv("LP_NUM_THREADS", "0", 0);
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

inline void StopOffscreenVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

class WindowSuite : public EngineTest::SdlTest
{
public:
    // From a suite's SetUpTestSuite, under ASSERT_NO_FATAL_FAILURE; the suite sets ourIsReady
    // once its context is made on the window.
    static void OpenWindow(unsigned aWidth, unsigned aHeight)
    {
        // Suites share these statics: a suite that fails to start must not pass for ready.
        ourIsReady = false;
        ASSERT_TRUE(StartOffscreenVideo()) << SDL_GetError();
        ourWindow = new VimoWindow();
        ourWindow->SetSize({aWidth, aHeight});
    }
    // From TearDownTestSuite, after what was made on the window is gone.
    static void CloseWindow()
    {
        delete ourWindow;
        ourWindow = nullptr;
        StopOffscreenVideo();
    }

protected:
    void SetUp() override
    {
        EngineTest::SdlTest::SetUp();
        ASSERT_TRUE(ourIsReady) << "the suite's RHI did not initialise";
    }

    // How many pixels of the picture have this colour.
    static int CountPixels(const PixelImage& anImage, std::uint32_t aRgba)
    {
        int count = 0;
        for (std::uint32_t y = 0; y < anImage.GetHeight(); ++y)
        {
            for (std::uint32_t x = 0; x < anImage.GetWidth(); ++x)
                count += anImage.GetPixel(x, y) == aRgba ? 1 : 0;
        }
        return count;
    }

    static inline VimoWindow* ourWindow = nullptr;
    static inline bool ourIsReady = false;
};
} // namespace RhiTest
