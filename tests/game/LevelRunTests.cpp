// Levels as the game runs them, read back as pictures: the level title on game time whatever
// frames are drawn. The game starts
// in-process from a run folder over the repository's assets without the splash, 320 x 180, every
// update 1/60 s; the scene is pushed by its registered name before frame 2.

#include "app/GameTestSupport.h"

#include "engine/Engine.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace AppTest;

namespace
{
constexpr float Step = 1.0f / 60.0f; // s

class LevelRunTest : public GameTest
{
protected:
    struct Run
    {
        const char* myScene = nullptr;
        std::uint64_t myLastFrame = 1;
        std::function<bool(std::uint64_t)> myRender;
        // After each frame from frame 3 on, with the top scene.
        std::function<void(std::uint64_t, Scene&)> myAfter;
        // Before each frame: the wall clock may be held back to at least the game's.
        bool myAtLeastGameTime = false;
    };

    // One run of the game; the back buffers of the frames in someShots.
    std::map<std::uint64_t, PixelImage> Play(const Run& aRun, const std::set<std::uint64_t>& someShots)
    {
        std::filesystem::remove_all(myFolder.Path() / "Assets"); // the links of an earlier run
        WriteSettings(SmallWindow(), MirrorAssetsWithout({"VID_SplashScreen.mp4"}));
        std::map<std::uint64_t, PixelImage> pictures;
        if (!Game::Initialize(nullptr, 0))
        {
            ADD_FAILURE() << "the game did not start";
            return pictures;
        }
        Engine::SetFixedTimeStep(Step);
        const auto start = std::chrono::steady_clock::now();
        FrameScript script;
        script.myLastFrame = aRun.myLastFrame;
        script.myRender = [&](std::uint64_t aFrame) {
            return someShots.count(aFrame) != 0 || (aRun.myRender && aRun.myRender(aFrame));
        };
        script.myBefore = [&](std::uint64_t aFrame) {
            if (aFrame == 2)
            {
                EXPECT_TRUE(Scenes().Push(aRun.myScene)) << aRun.myScene;
            }
            if (aRun.myAtLeastGameTime)
                std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(aFrame) * Step));
        };
        script.myAfter = [&](std::uint64_t aFrame) {
            if (someShots.count(aFrame) != 0)
            {
                EXPECT_TRUE(pictures[aFrame].ReadBack(*GraphicsEngine::Get()->GetRHI(),
                                                      *GraphicsEngine::Get()->GetBackBuffer()));
            }
            Scene* top = Top();
            if (aFrame > 2 && top != nullptr && aRun.myAfter)
                aRun.myAfter(aFrame, *top);
        };
        RunFrames(script);
        Game::Shutdown();
        return pictures;
    }

    static SceneManager& Scenes() { return *Engine::Get()->GetSceneManager(); }
    static Scene* Top()
    {
        SceneManager& scenes = Scenes();
        return scenes.GetStackSize() == 0 ? nullptr : scenes.GetScene(scenes.GetStackSize() - 1);
    }

    // The pixels of the rectangle (left, bottom, right, top; y from the bottom) whose colours differ
    // between the pictures by more than aTolerance in some channel.
    static int Differing(const PixelImage& aFirst, const PixelImage& aSecond, const CommonUtilities::Vector4<float>& aRect,
                         int aTolerance)
    {
        int count = 0;
        const auto height = static_cast<int>(aFirst.GetHeight());
        for (int y = std::max(0, static_cast<int>(aRect.y)); y < std::min(height, static_cast<int>(aRect.w)); ++y)
        {
            for (int x = std::max(0, static_cast<int>(aRect.x));
                 x < std::min(static_cast<int>(aFirst.GetWidth()), static_cast<int>(aRect.z)); ++x)
            {
                const std::uint32_t a = aFirst.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(height - 1 - y));
                const std::uint32_t b = aSecond.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(height - 1 - y));
                int most = 0;
                for (int shift : {24, 16, 8})
                    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)));
                count += most > aTolerance ? 1 : 0;
            }
        }
        return count;
    }
    // Near-white pixels of the rectangle: the title's letters.
    static int White(const PixelImage& anImage, const CommonUtilities::Vector4<float>& aRect)
    {
        int count = 0;
        const auto height = static_cast<int>(anImage.GetHeight());
        for (int y = std::max(0, static_cast<int>(aRect.y)); y < std::min(height, static_cast<int>(aRect.w)); ++y)
        {
            for (int x = std::max(0, static_cast<int>(aRect.x));
                 x < std::min(static_cast<int>(anImage.GetWidth()), static_cast<int>(aRect.z)); ++x)
            {
                const std::uint32_t rgba =
                    anImage.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(height - 1 - y));
                count += (rgba >> 24) > 220 && ((rgba >> 16) & 0xFFu) > 220 && ((rgba >> 8) & 0xFFu) > 220 ? 1 : 0;
            }
        }
        return count;
    }
};

// The first level's title fades on game time: drawn every fourth frame with the wall clock held to the
// game's, or only in the frames compared and as fast as the machine goes, frame 122 (two game
// seconds in: the title up) and frame 212 (three and a half: half faded out) are the same pictures.
TEST_F(LevelRunTest, TheLevelTitleIsTheSamePictureWhicheverFramesAreDrawn)
{
    constexpr std::uint64_t up = 2 + 120;
    constexpr std::uint64_t fading = 2 + 210;
    CommonUtilities::Vector4<float> title;
    Run everyFrame;
    everyFrame.myScene = "Level1";
    everyFrame.myLastFrame = fading;
    everyFrame.myRender = [](std::uint64_t aFrame) { return aFrame % 4 == 0; };
    everyFrame.myAtLeastGameTime = true;
    everyFrame.myAfter = [&](std::uint64_t aFrame, Scene& aLevel) {
        if (aFrame == up)
        {
            UI_Object2D* visual = UIManager::Of(&aLevel)->GetVisual("LevelTitle");
            ASSERT_NE(visual, nullptr);
            title = visual->GetScreenRect();
        }
    };
    std::map<std::uint64_t, PixelImage> drawn = Play(everyFrame, {up, fading});
    Run onlyThose = everyFrame;
    onlyThose.myRender = {};
    onlyThose.myAtLeastGameTime = false;
    std::map<std::uint64_t, PixelImage> skipped = Play(onlyThose, {up, fading});
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(skipped.size(), 2u);
    ASSERT_GT(title.z - title.x, 100.0f) << "the title's rectangle";

    const int whiteUp = White(drawn[up], title);
    EXPECT_GT(whiteUp, 150) << "the title is up two seconds in";
    const int whiteFading = White(drawn[fading], title);
    EXPECT_LT(whiteFading, whiteUp) << "and fading out at three and a half";
    for (std::uint64_t frame : {up, fading})
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(White(skipped[frame], title), White(drawn[frame], title));
        EXPECT_EQ(Differing(drawn[frame], skipped[frame], title, 2), 0) << "the title's rectangle";
    }
}

} // namespace
