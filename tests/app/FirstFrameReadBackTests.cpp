// The frames between the splash and the scene after it, as the whole engine frame draws them: the
// game started with its splash, every frame drawn and read back from the back buffer.

#include "GameTestSupport.h"
#include "support/PictureFigures.h"

#include "engine/Engine.h"
#include "game/LoadingScene.h"
#include "game/MainMenuScene.h"
#include "game/VideoScene.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"
#include "ui/UI_Object2D.h"
#include "video/Video.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

using namespace AppTest;

namespace
{
constexpr const char* FirstFrameNoCameraLine = "Skipping render! No camera in scene.";

enum class FirstFrameTop
{
    Video,
    MainMenu,
    Loading,
    Other
};

struct FirstFramePoint
{
    int myX = 0;
    int myRow = 0; // from the top of the picture
};

// One drawn frame: what was on top when it was drawn, and the picture.
struct FirstFrameDrawn
{
    std::uint64_t myFrame = 0;
    FirstFrameTop myTop = FirstFrameTop::Other;
    bool myVideoPlays = false;
    PixelImage myImage;
    std::vector<FirstFramePoint> myWidgets; // the top scene's buttons, or the loading bar's frame and spinner
    std::vector<CommonUtilities::Vector4<float>> myRects;
};

FirstFramePoint FirstFrameCentreOf(const CommonUtilities::Vector4<float>& aRect, std::uint32_t aHeight)
{
    return {static_cast<int>((aRect.x + aRect.z) * 0.5f),
            static_cast<int>(aHeight) - static_cast<int>((aRect.y + aRect.w) * 0.5f)};
}

class FirstFrames : public GameTest
{
protected:
    // Starts the game with its splash in a 640 × 360 window at 1/60 s a frame and draws every frame.
    // After each frame anAfter may push; the run ends two frames after aDone first holds. Keeps
    // the last frame drawn while the splash played and every frame drawn after it.
    std::vector<FirstFrameDrawn> Run(const std::function<void(SceneManager&)>& anAfter,
                                     const std::function<bool(const FirstFrameDrawn&)>& aDone)
    {
        WriteSettings(R"({ "DefaultSize": [640, 360] })");
        EXPECT_TRUE(Game::Initialize(nullptr, 0));
        Engine::SetFixedTimeStep(1.0f / 60.0f);
        std::vector<FirstFrameDrawn> frames;
        FrameScript script;
        script.myLastFrame = 900; // the splash lasts about 180 frames
        script.myAfter = [&](std::uint64_t aFrame) {
            SceneManager& scenes = *Engine::Get()->GetSceneManager();
            FirstFrameDrawn drawn;
            drawn.myFrame = aFrame;
            Scene* top = scenes.GetStackSize() == 0 ? nullptr : scenes.GetScene(scenes.GetStackSize() - 1);
            const Video* video = GraphicsEngine::Get()->GetVideo();
            drawn.myVideoPlays = video != nullptr && video->GetState() == VideoState::Playing;
            EXPECT_TRUE(
                drawn.myImage.ReadBack(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
            const std::uint32_t height = drawn.myImage.GetHeight();
            if (dynamic_cast<VideoScene*>(top) != nullptr)
                drawn.myTop = FirstFrameTop::Video;
            else if (dynamic_cast<MainMenuScene*>(top) != nullptr)
            {
                drawn.myTop = FirstFrameTop::MainMenu;
                for (const UI_Button* button : UIManager::Of(top)->GetButtons())
                    drawn.myWidgets.push_back(FirstFrameCentreOf(button->GetScreenRect(), height));
            }
            else if (dynamic_cast<LoadingScene*>(top) != nullptr)
            {
                drawn.myTop = FirstFrameTop::Loading;
                UIManager* ui = UIManager::Of(top);
                const UI_Object2D* frame = ui->GetVisual("Progress_Bar_Frame");
                const UI_Button* spinner = ui->GetButton("Loading_Widget");
                EXPECT_TRUE(frame != nullptr && spinner != nullptr) << "the loading layout";
                if (frame != nullptr && spinner != nullptr)
                    drawn.myRects = {frame->GetScreenRect(), spinner->GetScreenRect()};
            }
            if (drawn.myVideoPlays && !frames.empty() && frames.back().myVideoPlays)
                frames.back() = std::move(drawn);
            else
                frames.push_back(std::move(drawn));
            if (aDone(frames.back()) && script.myLastFrame > aFrame + 2)
                script.myLastFrame = aFrame + 2;
            if (anAfter)
                anAfter(scenes);
        };
        RunFrames(script);
        return frames;
    }

    // Every frame drawn after the splash's last picture while the splash scene is still on top
    // shows that picture, not the splash scene's own empty world.
    static void ExpectTheSplashsLastPictureUntilItLeaves(const std::vector<FirstFrameDrawn>& someFrames)
    {
        const auto last = std::find_if(someFrames.rbegin(), someFrames.rend(),
                                       [](const FirstFrameDrawn& aFrame) { return aFrame.myVideoPlays; });
        ASSERT_NE(last, someFrames.rend()) << "the splash never played";
        for (auto it = last.base(); it != someFrames.end() && it->myTop == FirstFrameTop::Video; ++it)
            EXPECT_LT(PictureFigures::DifferingShare(it->myImage, last->myImage, 2), 0.001)
                << "frame " << it->myFrame << " after the splash's last picture (frame " << last->myFrame << ")";
    }

    TestSupport::LogCapture myLog;
};
} // namespace

TEST_F(FirstFrames, TheMainMenusFirstFrameAfterTheSplashHasItsCameraAndItsLayout)
{
    int menuFrames = 0;
    const std::vector<FirstFrameDrawn> frames = Run(nullptr, [&](const FirstFrameDrawn& aFrame) {
        return aFrame.myTop == FirstFrameTop::MainMenu && ++menuFrames == 2;
    });
    EXPECT_EQ(myLog.Count(FirstFrameNoCameraLine), 0u);
    ExpectTheSplashsLastPictureUntilItLeaves(frames);

    const auto first = std::find_if(frames.begin(), frames.end(), [](const FirstFrameDrawn& aFrame) {
        return aFrame.myTop == FirstFrameTop::MainMenu;
    });
    ASSERT_NE(first, frames.end());
    ASSERT_EQ(frames.back().myTop, FirstFrameTop::MainMenu);
    const FirstFrameDrawn& later = frames.back();
    ASSERT_GE(later.myFrame, first->myFrame + 3);
    ASSERT_EQ(first->myWidgets.size(), 5u) << "the menu's five buttons";
    // The same picture as three frames later, buttons and all: the menu's axe and platform move a
    // little between them, and the picture settles over its first frames.
    for (const FirstFramePoint& button : first->myWidgets)
    {
        EXPECT_LT(PictureFigures::Difference(PictureFigures::MeanAround(first->myImage, button.myX, button.myRow),
                                             PictureFigures::MeanAround(later.myImage, button.myX, button.myRow)),
                  12)
            << "button at " << button.myX << ", " << button.myRow << " in frame " << first->myFrame;
    }
    EXPECT_LT(PictureFigures::DifferingShare(first->myImage, later.myImage, 40), 0.05) << "frame " << first->myFrame;
}

TEST_F(FirstFrames, ALoadingScreenPushedAfterTheSplashOpensOnItsBarAndSpinner)
{
    bool pushed = false;
    const std::vector<FirstFrameDrawn> frames = Run(
        [&](SceneManager& someScenes) {
            // As the run option --push does.
            if (!pushed && !VideoScene::IsOnStack(someScenes))
                pushed = someScenes.Push("Level1Loading") != nullptr;
        },
        [](const FirstFrameDrawn& aFrame) { return aFrame.myTop == FirstFrameTop::Loading; });
    EXPECT_EQ(myLog.Count(FirstFrameNoCameraLine), 0u);
    ExpectTheSplashsLastPictureUntilItLeaves(frames);

    const auto first = std::find_if(frames.begin(), frames.end(), [](const FirstFrameDrawn& aFrame) {
        return aFrame.myTop == FirstFrameTop::Loading;
    });
    ASSERT_NE(first, frames.end());
    ASSERT_EQ(first->myRects.size(), 2u);
    const std::uint32_t height = first->myImage.GetHeight();
    // The bar's frame is dark navy at its centre (the empty bar shows no fill yet).
    const FirstFramePoint barCentre = FirstFrameCentreOf(first->myRects[0], height);
    const PictureFigures::Rgb bar = PictureFigures::MeanAround(first->myImage, barCentre.myX, barCentre.myRow);
    EXPECT_LT(bar.r + bar.g + bar.b, 150) << bar.r << ", " << bar.g << ", " << bar.b;
    // The spinner's dots are pale blue over a sky or a black backdrop.
    const CommonUtilities::Vector4<float>& spinner = first->myRects[1];
    int dots = 0;
    for (int y = static_cast<int>(spinner.y); y < static_cast<int>(spinner.w); ++y)
    {
        for (int x = static_cast<int>(spinner.x); x < static_cast<int>(spinner.z); ++x)
        {
            const std::uint32_t rgba =
                first->myImage.GetPixel(static_cast<std::uint32_t>(x), height - 1 - static_cast<std::uint32_t>(y));
            const int r = static_cast<int>(rgba >> 24);
            const int b = static_cast<int>((rgba >> 8) & 0xFF);
            dots += b > 150 && b > r + 40 ? 1 : 0;
        }
    }
    EXPECT_GE(dots, 10) << "the spinner's pixels in frame " << first->myFrame;
}
