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
#include "graphics/rhi/WindowSuite.h"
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
class EngineSuite : public RhiTest::WindowSuite
{
public:
    static constexpr unsigned Width = 32;
    static constexpr unsigned Height = 32;

    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(Width, Height));
        GraphicsEngine* engine = GraphicsEngine::Create();
        auto rhi = std::make_unique<RHI>();
        ourIsReady = rhi->Initialize(ourWindow->GetHWND(), false, engine->GetBackBuffer(), engine->GetDepthBuffer());
        engine->SetRHI(std::move(rhi), ourWindow->GetHWND());
    }
    static void TearDownTestSuite()
    {
        GraphicsEngine::Destroy();
        CloseWindow();
    }

protected:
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
};
} // namespace GraphicsTest
