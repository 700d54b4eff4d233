// The main menu drawn by the whole engine frame, read back from the back buffer.

#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"

#include <cstdlib>

using namespace AppTest;

namespace
{
struct Sample
{
    int myR = 0;
    int myG = 0;
    int myB = 0;
};

// The mean colour of a 5 × 5 block around a point of the picture (rows from the top).
Sample MeanAround(const PixelImage& anImage, int anX, int aY)
{
    Sample sum;
    for (int y = aY - 2; y <= aY + 2; ++y)
    {
        for (int x = anX - 2; x <= anX + 2; ++x)
        {
            const std::uint32_t rgba = anImage.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            sum.myR += static_cast<int>(rgba >> 24);
            sum.myG += static_cast<int>((rgba >> 16) & 0xFF);
            sum.myB += static_cast<int>((rgba >> 8) & 0xFF);
        }
    }
    return {sum.myR / 25, sum.myG / 25, sum.myB / 25};
}

int Difference(const Sample& aLeft, const Sample& aRight)
{
    return std::abs(aLeft.myR - aRight.myR) + std::abs(aLeft.myG - aRight.myG) + std::abs(aLeft.myB - aRight.myB);
}

PixelImage ReadBackBuffer()
{
    PixelImage image;
    EXPECT_TRUE(image.ReadBack(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
    return image;
}
} // namespace

class MenuReadBack : public GameTest
{
};

TEST_F(MenuReadBack, EachButtonIsDrawnAndChangesUnderThePointer)
{
    const std::filesystem::path assets = MirrorAssetsWithout({"VID_SplashScreen.mp4"});
    WriteSettings(SmallWindow(), assets);
    ASSERT_TRUE(Game::Initialize(nullptr, 0));
    SDL_Window* window = Game::Get()->GetWindow()->GetSDLWindow();
    // The pointer away from every button while the menu settles.
    SDL_WarpMouseInWindow(window, 2, 2);
    FrameScript settle;
    settle.myLastFrame = 30;
    RunFrames(settle);

    SceneManager& scenes = *Engine::Get()->GetSceneManager();
    UIManager* ui = UIManager::Of(scenes.GetScene(scenes.GetStackSize() - 1));
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->GetButtons().size(), 5u);
    const PixelImage before = ReadBackBuffer();
    const unsigned height = before.GetHeight();
    ASSERT_EQ(height, 180u);
    // The clear colour: a corner no widget covers.
    const Sample clear = MeanAround(before, 3, 3);

    struct Target
    {
        std::string myName;
        int myX = 0;
        int myRow = 0;
    };
    std::vector<Target> targets;
    for (const UI_Button* button : ui->GetButtons())
    {
        const CommonUtilities::Vector4<float> rect = button->GetScreenRect();
        const int yFromBottom = static_cast<int>((rect.y + rect.w) * 0.5f);
        targets.push_back({button->GetName(), static_cast<int>((rect.x + rect.z) * 0.5f), static_cast<int>(height) - yFromBottom});
    }
    for (const Target& target : targets)
    {
        SCOPED_TRACE(target.myName);
        const Sample idle = MeanAround(before, target.myX, target.myRow);
        EXPECT_GT(Difference(idle, clear), 30) << "not drawn";

        // The same start with the pointer on this button for the last frames.
        Game::Shutdown();
        ASSERT_TRUE(Game::Initialize(nullptr, 0));
        window = Game::Get()->GetWindow()->GetSDLWindow();
        FrameScript hover;
        hover.myLastFrame = 30;
        hover.myBefore = [&](std::uint64_t aFrame) {
            if (aFrame < 20)
                SDL_WarpMouseInWindow(window, 2, 2);
            else
                SDL_WarpMouseInWindow(window, target.myX, target.myRow);
        };
        RunFrames(hover);
        const PixelImage hovered = ReadBackBuffer();
        EXPECT_GT(Difference(MeanAround(hovered, target.myX, target.myRow), idle), 20) << "the same under the pointer";
    }
}
