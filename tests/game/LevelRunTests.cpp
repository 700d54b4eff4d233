// Levels and gyms as the game runs them, read back as pictures: the level title on game time
// whatever frames are drawn, what a developer sees from a gym's spawn, and a loading bar that fills
// while its level builds. The game starts in-process from a run folder over the repository's assets
// without the splash, 320 x 180, every update 1/60 s unless a run follows the wall clock; the scene
// is pushed by its registered name before frame 2.

#include "app/GameTestSupport.h"

#include "engine/Engine.h"
#include "game/LoadingScene.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace AppTest;
using Vector3f = CommonUtilities::Vector3f;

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
        // False: the game's clock follows the wall clock, as a player's does.
        bool myFixedStep = true;
        // After a frame: true ends the run there.
        std::function<bool(std::uint64_t, Scene&)> myDone;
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
        Engine::SetFixedTimeStep(aRun.myFixedStep ? Step : 0.0f);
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
                std::this_thread::sleep_until(start +
                                              std::chrono::duration<double>(static_cast<double>(aFrame) * Step));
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
            if (aFrame > 2 && top != nullptr && aRun.myDone && aRun.myDone(aFrame, *top))
            {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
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
    static int Differing(const PixelImage& aFirst, const PixelImage& aSecond,
                         const CommonUtilities::Vector4<float>& aRect, int aTolerance)
    {
        int count = 0;
        const auto height = static_cast<int>(aFirst.GetHeight());
        for (int y = std::max(0, static_cast<int>(aRect.y)); y < std::min(height, static_cast<int>(aRect.w)); ++y)
        {
            for (int x = std::max(0, static_cast<int>(aRect.x));
                 x < std::min(static_cast<int>(aFirst.GetWidth()), static_cast<int>(aRect.z)); ++x)
            {
                const std::uint32_t a =
                    aFirst.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(height - 1 - y));
                const std::uint32_t b =
                    aSecond.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(height - 1 - y));
                int most = 0;
                for (int shift : {24, 16, 8})
                    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                                   static_cast<int>((b >> shift) & 0xFFu)));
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
    // Where a world point lands in the camera's picture, as fractions of it (0 to 1, y up); false
    // behind the camera.
    static bool InView(const Camera& aCamera, const Vector3f& aPoint, float& anX, float& aY)
    {
        const CommonUtilities::Vector4<float> clip =
            CommonUtilities::Vector4<float>{aPoint.x, aPoint.y, aPoint.z, 1.0f} * aCamera.GetTransform().GetInverse() *
            aCamera.GetProjection();
        if (clip.w <= 0.0f)
            return false;
        anX = (clip.x / clip.w + 1.0f) * 0.5f;
        aY = (clip.y / clip.w + 1.0f) * 0.5f;
        return anX > 0.0f && anX < 1.0f && aY > 0.0f && aY < 1.0f;
    }
    // The camera the frame is drawn from.
    static const Camera* RenderCamera()
    {
        RenderData* renderData = Engine::Get()->GetRenderData();
        return renderData != nullptr ? renderData->GetCamera() : nullptr;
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

// From the spawn of the effects gym every effect is in view and, sampled each second from the third
// to the tenth, at least half of them show particles: the bursts play again and again.
TEST_F(LevelRunTest, TheEffectsGymShowsItsEffectsFromTheSpawnAtAnyTime)
{
    int samples = 0;
    Run run;
    run.myScene = "VFXGym";
    run.myLastFrame = 2 + 10 * 60;
    run.myAfter = [&](std::uint64_t aFrame, Scene& aGym) {
        if (aFrame < 2 + 3 * 60 || (aFrame - 2) % 60 != 0)
            return;
        ++samples;
        SCOPED_TRACE(aFrame);
        const Camera* camera = RenderCamera();
        ASSERT_NE(camera, nullptr);
        int emitters = 0, playing = 0;
        for (GameObject* object : aGym.GetGameObjectManager()->FindGameObjectsWithTag("FactoryParticleSystem"))
        {
            float x = 0.0f, y = 0.0f;
            EXPECT_TRUE(InView(*camera, object->GetTransform().GetPosition(), x, y)) << object->GetName();
            auto* particles = object->GetComponent<ParticleSystemComponent>();
            ASSERT_NE(particles, nullptr);
            for (const std::unique_ptr<ParticleEmitter>& emitter : particles->GetParticleSystem()->GetEmitters())
            {
                ++emitters;
                bool live = false;
                for (const Particle& particle : emitter->GetParticles())
                    live = live || particle.myAge < particle.myLifeTime;
                playing += live ? 1 : 0;
            }
        }
        EXPECT_EQ(emitters, 13);
        EXPECT_GE(playing * 2, emitters) << playing << " of " << emitters << " show particles";
    };
    Play(run, {});
    EXPECT_EQ(samples, 8);
}

// From the spawn of the moving-platform test its three platforms are in view and drawn as large as
// what the player stands on: the picture differs from the same run's with the platforms taken away
// before they were first drawn.
TEST_F(LevelRunTest, TheMovingPlatformTestShowsItsPlatformsFromTheSpawn)
{
    constexpr std::uint64_t shot = 2 + 150; // the player has landed
    Run run;
    run.myScene = "MovingPlatformTest";
    run.myLastFrame = shot;
    int inView = 0;
    run.myAfter = [&](std::uint64_t aFrame, Scene& aScene) {
        if (aFrame != shot)
            return;
        const Camera* camera = RenderCamera();
        ASSERT_NE(camera, nullptr);
        for (GameObject* object : aScene.GetGameObjectManager()->GetGameObjects())
        {
            float x = 0.0f, y = 0.0f;
            if (object->GetName() == "Moving Platform" && InView(*camera, object->GetTransform().GetPosition(), x, y))
                ++inView;
        }
    };
    std::map<std::uint64_t, PixelImage> platforms = Play(run, {shot});
    Run without = run;
    without.myAfter = [](std::uint64_t aFrame, Scene& aScene) {
        for (GameObject* object : aScene.GetGameObjectManager()->GetGameObjects())
        {
            if (aFrame == 3 && object->GetName() == "Moving Platform")
                object->Destroy();
        }
    };
    std::map<std::uint64_t, PixelImage> empty = Play(without, {shot});
    ASSERT_EQ(platforms.size(), 1u);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(inView, 3);
    const PixelImage& picture = platforms[shot];
    const CommonUtilities::Vector4<float> whole{0.0f, 0.0f, static_cast<float>(picture.GetWidth()),
                                                static_cast<float>(picture.GetHeight())};
    // 5 m wide, 50 cm thick, 20 to 67 m away: a few hundred pixels of the 320 x 180 picture.
    EXPECT_GT(Differing(picture, empty[shot], whole, 8), 150) << "the platforms' pixels";
}

// A load of the first level at the wall clock's pace, every frame drawn, as a player sees it. The
// bar's fill is read back from each frame the loading screen drew: while the level builds on the
// pool it shows three or more lengths between empty and full, and full in the last such frame.
TEST_F(LevelRunTest, ALoadingBarIsSeenToFillWhileItsLevelBuilds)
{
    std::vector<int> lengths; // the fill's pixels along the bar's middle row, per drawn loading frame
    float full = 0.0f;        // the fill's length at the whole, pixels
    bool loaded = false;
    Run run;
    run.myScene = "Level1Loading";
    run.myLastFrame = 3000;
    run.myFixedStep = false;
    run.myRender = [](std::uint64_t) { return true; };
    run.myAfter = [&](std::uint64_t, Scene& aTop) {
        if (dynamic_cast<LoadingScene*>(&aTop) == nullptr)
        {
            loaded = !lengths.empty();
            return;
        }
        UI_Object2D* frame = UIManager::Of(&aTop)->GetVisual("Progress_Bar_Frame");
        ASSERT_NE(frame, nullptr);
        const CommonUtilities::Vector4<float> rect = frame->GetScreenRect();
        PixelImage picture;
        ASSERT_TRUE(picture.ReadBack(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        // The layout's fill is 800 of 1920 reference pixels long.
        full = 800.0f * static_cast<float>(picture.GetWidth()) / 1920.0f;
        const auto height = static_cast<int>(picture.GetHeight());
        const int row = height - 1 - static_cast<int>((rect.y + rect.w) * 0.5f);
        int length = 0;
        for (int x = static_cast<int>(rect.x) + 1; x < static_cast<int>(rect.z) - 1; ++x)
        {
            // The fill runs from blue to green; the empty bar is near black.
            const std::uint32_t rgba = picture.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(row));
            length += ((rgba >> 16) & 0xFFu) > 100 ? 1 : 0;
        }
        lengths.push_back(length);
    };
    run.myDone = [&](std::uint64_t, Scene&) { return loaded; };
    Play(run, {});
    ASSERT_TRUE(loaded) << "the level was not handed over by frame " << run.myLastFrame;
    std::set<int> between;
    std::string listed;
    for (int length : lengths)
    {
        listed += std::to_string(length) + " ";
        if (length > 2 && length < full - 2.0f)
            between.insert(length);
    }
    EXPECT_GE(between.size(), 3u) << "fill lengths drawn (of " << full << "): " << listed;
    EXPECT_NEAR(lengths.back(), full, 2.5f) << "fill lengths drawn: " << listed;
}

} // namespace
