#pragma once
// A graphics engine on a hidden offscreen window (GL 4.5 core on llvmpipe): the engine's RHI is
// made on its own back and depth buffer records, as start-up does, without the shared resources
// that need the engine's shader set.

#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "support/SdlTest.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace GraphicsTest
{
class EngineSuite : public EngineTest::SdlTest
{
public:
    static constexpr unsigned Width = 32;
    static constexpr unsigned Height = 32;

    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Mesa is not built with ThreadSanitizer: keep its rasteriser on this thread.
        setenv("LP_NUM_THREADS", "0", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        ourWindow = new VimoWindow();
        ourWindow->SetSize({Width, Height});
        GraphicsEngine* engine = GraphicsEngine::Create();
        auto rhi = std::make_unique<RHI>();
        ourIsReady = rhi->Initialize(ourWindow->GetHWND(), false, engine->GetBackBuffer(), engine->GetDepthBuffer());
        engine->SetRHI(std::move(rhi), ourWindow->GetHWND());
    }
    static void TearDownTestSuite()
    {
        GraphicsEngine::Destroy();
        delete ourWindow;
        ourWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(0) == 0)
            SDL_Quit();
    }

protected:
    void SetUp() override
    {
        EngineTest::SdlTest::SetUp();
        ASSERT_TRUE(ourIsReady) << "the suite's RHI did not initialise";
    }

    static GraphicsEngine& Engine() { return *GraphicsEngine::Get(); }
    static RHI& Rhi() { return *Engine().GetRHI(); }

    // Records with aRecord on a fresh list, then executes it.
    template <typename Recorder>
    static void Run(Recorder&& aRecord)
    {
        GraphicsCommandList list;
        ASSERT_TRUE(Engine().CreateGraphicsCommandList("TestList", list));
        aRecord(list);
        list.Finish();
        Engine().ExecuteCommandList(list);
    }

    static PixelImage Read(const Texture& aTexture)
    {
        PixelImage image;
        EXPECT_TRUE(image.ReadBack(Rhi(), aTexture));
        return image;
    }

    static int CountPixels(const PixelImage& anImage, std::uint32_t aRgba)
    {
        int count = 0;
        for (std::uint32_t y = 0; y < anImage.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < anImage.GetWidth(); ++x)
                count += anImage.GetPixel(x, y) == aRgba ? 1 : 0;
        return count;
    }

    static inline VimoWindow* ourWindow = nullptr;
    static inline bool ourIsReady = false;
};
} // namespace GraphicsTest
