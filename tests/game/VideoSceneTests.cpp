/*
 * Tests VideoScene on a SceneManager stack. The suite opens one hidden offscreen GL window with an
 * RHI on the GraphicsEngine. Each test gets an engine wired to this fixture's scene manager and
 * render data, an input system, and an audio manager whose bank holds a looping main-menu music
 * event. Each test writes a short MP4, loads it as a VideoAsset, pushes a scene and steps
 * SceneManager::Update frame by frame. It then checks the video's state, the video on the
 * renderer, the pending pops and the stack size. TearDown pops everything and clears the
 * renderer's video before input and audio shut down.
 */
#include "audio/AudioTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "video/VideoTestSupport.h"

#include "audio/AudioTypes.h"
#include "engine/InputSystem.h"
#include "foundation/Debugger.h"
#include "game/VideoScene.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneManager.h"
#include "support/EngineTestAccess.h"
#include "video/Video.h"
#include "video/VideoAsset.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace
{
// The step passed to each Update here: 1/60 s, so 120 frames are two seconds.
constexpr float Frame = 1.0f / 60.0f;

// Counts its Update calls into a caller-owned int, so a test can tell whether the scene holding it
// ran in a given frame.
class UpdateCounter : public Component
{
public:
    // The int is not owned and must outlive every Update of this component.
    explicit UpdateCounter(int* aCount) : myCount(aCount) {}
    void Update(float) override { ++*myCount; }

private:
    int* myCount;
};

// One hidden offscreen window and RHI for the suite (videos upload their pictures to it); per
// test an engine with a scene manager and render data, the input system, and the audio manager
// on its loopback device with the main-menu music.
class VideoSceneTest : public AudioTest::AudioFixture
{
public:
    static void SetUpTestSuite()
    {
        // The final 0 keeps any value already set in the environment, so a run can choose other
        // drivers.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Mesa is not built with ThreadSanitizer: keep its rasteriser on this thread.
        setenv("LP_NUM_THREADS", "0", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // These context attributes must be set before the window and its GL context are created.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // A 64 x 48 hidden window whose only job is to host the GL context the RHI draws to.
        ourWindow = SDL_CreateWindow("VideoSceneTest", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(ourWindow, nullptr) << SDL_GetError();
        GraphicsEngine* graphics = GraphicsEngine::Create();
        auto rhi = std::make_unique<RHI>();
        // The fixture owns the depth texture; TearDownTestSuite deletes it.
        ourDepthBuffer = new Texture();
        // The RHI is handed to the engine only after Initialize succeeds with the engine's back
        // buffer and this depth texture.
        ASSERT_TRUE(rhi->Initialize(ourWindow, false, graphics->GetBackBuffer(), ourDepthBuffer));
        graphics->SetRHI(std::move(rhi));
    }
    static void TearDownTestSuite()
    {
        delete ourDepthBuffer;
        ourDepthBuffer = nullptr;
        // The guards let teardown run even when suite setup stopped at an assertion before the
        // engine or the window existed.
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        if (ourWindow)
            SDL_DestroyWindow(ourWindow);
        ourWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

protected:
    void SetUp() override
    {
        // Scene code reaches the scene manager and render data through the engine, so both point
        // at this fixture's members.
        EngineTestAccess::SetSceneManager(myEngine.Get(), &myManager);
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        myInput = InputSystem::Create();
        ASSERT_NE(myInput, nullptr);
        // A 2 s, 330 Hz sine backs event:/Music/MainMenu on bus:/Music with looping on.
        // MainMenuMusicPlays checks that event's handle.
        WriteSound("Tune.wav", AudioTest::SineWav(330.0, 2.0));
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        WriteBank("Master.bank", Bank(R"({ "path": "bus:/Music" })", "",
                                      R"({ "path": "event:/Music/MainMenu", "bus": "bus:/Music", "loop": true,
                                           "sounds": [ { "file": "Tune.wav" } ] })"));
        // Init takes the fixture clock's settings; tests advance myClock.myNow to move audio time.
        ASSERT_TRUE(AudioManager::GetInstance()->Init(myClock.Settings(), BankFolder().string()));
    }
    void TearDown() override
    {
        // Removes any debugger stub a test installed, so it cannot reach the next test.
        CommonUtilities::SetDebuggerProbe(nullptr);
        myManager.PopAll();
        // As in the tests, pops take effect on the next Update; this zero-length update applies
        // them before the renderer is cleared.
        myManager.Update(0.0f);
        // Drops any video a test put on the renderer directly, because its asset is freed when the
        // test ends.
        GraphicsEngine::Get()->SetVideo(nullptr);
        InputSystem::Destroy();
        AudioManager::Shutdown();
    }

    // A clip of aPictures at 25 per second, loaded as the video asset aName.
    std::shared_ptr<VideoAsset> Clip(const std::string& aName, int aPictures = 50)
    {
        // At 25 pictures per second, the default 50 give 2 s and 10 give 0.4 s.
        VideoTestSupport::ClipSettings settings;
        settings.myWidth = 64;
        settings.myHeight = 32;
        settings.myPictures = aPictures;
        const std::filesystem::path path = myClips.Path() / (aName + ".mp4");
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(VideoTestSupport::WriteClip(path, settings));
        auto asset = std::make_shared<VideoAsset>();
        // The name matters: tests below use VID_SplashScreen and VID_outroCinematic to get their
        // special behaviour.
        asset->myName = aName;
        EXPECT_TRUE(asset->Load(path));
        return asset;
    }
    // A null asset is never passed to SetVideo, which would log a refusal. The cast holds because
    // a VideoScene was just pushed.
    VideoScene* Push(std::shared_ptr<VideoAsset> aVideo)
    {
        auto scene = std::make_unique<VideoScene>();
        if (aVideo != nullptr)
            scene->SetVideo(std::move(aVideo));
        return static_cast<VideoScene*>(myManager.Push(std::move(scene)));
    }
    // Sends a key-down for Return with no key-up, so the key stays held until a release event is
    // sent.
    void PressReturn()
    {
        myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_RETURN, true));
        myInput->Update();
    }
    Video* RendererVideo() const { return GraphicsEngine::Get()->GetVideo(); }
    bool MainMenuMusicPlays() const
    {
        return SoundEngine::IsPlaying(AudioManager::GetInstance()->GetMusicHandle(MusicTrack::MainMenu));
    }

    TestSupport::ScopedEngine myEngine;
    SceneManager myManager;
    RenderData myRenderData;
    InputSystem* myInput = nullptr;
    TestSupport::TempFolder myClips;
    // Collects log lines for the Contains and Count checks.
    TestSupport::LogCapture myLog;

    static inline SDL_Window* ourWindow = nullptr;
    static inline Texture* ourDepthBuffer = nullptr;
};
} // namespace

TEST_F(VideoSceneTest, ReturnEndsAClipInTheSameUpdateAndNothingBelowUpdatesMeanwhile)
{
    auto below = std::make_unique<Scene>(false);
    int belowUpdates = 0;
    below->GetGameObjectManager()->CreateGameObject("Counter")->AddComponent<UpdateCounter>(&belowUpdates);
    myManager.Push(std::move(below));
    // One update with the counter's scene on top makes the count 1.
    myManager.Update(Frame);
    ASSERT_EQ(belowUpdates, 1);

    std::shared_ptr<VideoAsset> clip = Clip("VID_Test");
    Push(clip);
    myManager.Update(Frame);
    EXPECT_EQ(RendererVideo(), clip->GetVideo());
    EXPECT_EQ(clip->GetVideo()->GetState(), VideoState::Playing);
    // The render data now holds a camera while the video plays.
    EXPECT_NE(myRenderData.GetCamera(), nullptr); // the scene's own camera
    myManager.Update(Frame);

    PressReturn();
    myManager.Update(Frame);
    EXPECT_EQ(clip->GetVideo()->GetState(), VideoState::Ended);
    // Kept until the pop: the frame between draws no scene, neither this one's nor the one below.
    EXPECT_EQ(RendererVideo(), clip->GetVideo());
    EXPECT_EQ(myManager.GetPendingPops(), 1u);
    // Still 1: the scene below did not run in the update where the video ended.
    EXPECT_EQ(belowUpdates, 1);

    myManager.Update(Frame); // the pop is applied; the scene below runs again
    EXPECT_EQ(myManager.GetStackSize(), 1u);
    EXPECT_EQ(RendererVideo(), nullptr);
    // 2: the scene below runs again once the video scene is gone.
    EXPECT_EQ(belowUpdates, 2);
}

TEST_F(VideoSceneTest, TheSplashScreenIsSkippedOnlyWithADebuggerAttached)
{
    // With no debugger, Return does not end the splash and no pop is scheduled.
    CommonUtilities::SetDebuggerProbe([] { return false; });
    std::shared_ptr<VideoAsset> splash = Clip("VID_SplashScreen");
    Push(splash);
    myManager.Update(Frame);
    PressReturn();
    myManager.Update(Frame);
    EXPECT_EQ(splash->GetVideo()->GetState(), VideoState::Playing);
    EXPECT_EQ(myManager.GetPendingPops(), 0u);
    EXPECT_EQ(RendererVideo(), splash->GetVideo());

    CommonUtilities::SetDebuggerProbe([] { return true; });
    PressReturn(); // still held: not a new press
    myManager.Update(Frame);
    EXPECT_EQ(splash->GetVideo()->GetState(), VideoState::Playing);
    // Release, then press again, to make the new key-down that the debugger case needs.
    myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_RETURN, false));
    myInput->Update();
    PressReturn();
    myManager.Update(Frame);
    EXPECT_EQ(splash->GetVideo()->GetState(), VideoState::Ended);
    EXPECT_EQ(myManager.GetPendingPops(), 1u);
}

TEST_F(VideoSceneTest, OnlyTheOutroBringsTheMenuMusicBackWhenItEnds)
{
    // Credits and outro clips differ only in whether their end starts the main-menu music.
    struct Case
    {
        const char* myName;
        bool myStartsMusic;
    };
    for (const Case& c : {Case{"VID_Credits", false}, Case{"VID_outroCinematic", true}})
    {
        // 5 pictures at 25 per second last 0.2 s, about 12 frames. The loop stops at the first
        // scheduled pop or after 120 frames.
        std::shared_ptr<VideoAsset> clip = Clip(c.myName, 5);
        Push(clip);
        int frames = 0;
        while (myManager.GetPendingPops() == 0 && ++frames < 120)
        {
            myManager.Update(Frame);
            // Audio time advances with the scene updates so the started music is reported as
            // playing.
            myClock.myNow += Frame;
        }
        ASSERT_EQ(clip->GetVideo()->GetState(), VideoState::Ended) << c.myName;
        // The end is seen in this update: the music is already playing when the pop is scheduled.
        EXPECT_EQ(MainMenuMusicPlays(), c.myStartsMusic) << c.myName;
        EXPECT_EQ(RendererVideo(), clip->GetVideo()) << c.myName;
        myManager.Update(Frame);
        // The first case's pop leaves the stack empty before the second case pushes again.
        EXPECT_EQ(myManager.GetStackSize(), 0u);
        EXPECT_EQ(RendererVideo(), nullptr) << c.myName;
    }
}

TEST_F(VideoSceneTest, AClipThatIsNotAtItsStartIsRestartedWhenTheSceneActivates)
{
    // 15 frames at 1/60 s is 0.25 s into the 0.4 s clip, so it is mid-way and still Playing when
    // the scene takes it.
    std::shared_ptr<VideoAsset> clip = Clip("VID_Test", 10); // 0.4 s
    Video* video = clip->GetVideo();
    video->Play(false);
    for (int frame = 0; frame < 15; ++frame)
        video->Update(Frame);
    ASSERT_EQ(video->GetState(), VideoState::Playing);

    Push(clip);
    myManager.Update(Frame);
    EXPECT_TRUE(myLog.Contains("Was not idle, restarting!"));
    // The whole clip plays again, not the rest of it.
    int frames = 1;
    while (myManager.GetPendingPops() == 0 && frames < 120)
    {
        myManager.Update(Frame);
        ++frames;
    }
    // The full 0.4 s is 24 frames, and 22 leaves slack. Resuming at 0.25 s would end after about 9
    // frames.
    EXPECT_GE(frames, 22);
}

TEST_F(VideoSceneTest, AVideoSceneWithoutAVideoWarnsOnceAndPopsAtItsFirstUpdate)
{
    myManager.Push(std::make_unique<VideoScene>());
    myManager.Update(Frame);
    // The warning comes once, even though a second update follows below.
    EXPECT_EQ(myLog.Count("VideoScene had no VideoAsset!"), 1u);
    EXPECT_EQ(myManager.GetPendingPops(), 1u);
    myManager.Update(Frame);
    EXPECT_EQ(myManager.GetStackSize(), 0u);
    EXPECT_EQ(myLog.Count("VideoScene had no VideoAsset!"), 1u);
}

TEST_F(VideoSceneTest, ANullVideoIsRefusedAndTheSceneKeepsItsClip)
{
    std::shared_ptr<VideoAsset> clip = Clip("VID_Test");
    auto scene = std::make_unique<VideoScene>();
    scene->SetVideo(clip);
    // The refused null is logged, and the clip from the first call stays. It then plays with no
    // pop scheduled.
    scene->SetVideo(nullptr);
    EXPECT_TRUE(myLog.Contains("VideoScene::SetVideo() called with a nullptr video!"));
    myManager.Push(std::move(scene));
    myManager.Update(Frame);
    EXPECT_EQ(RendererVideo(), clip->GetVideo());
    EXPECT_EQ(myManager.GetPendingPops(), 0u);
}

TEST_F(VideoSceneTest, AVideoSceneDeletedWhileItsVideoIsShownClearsIt)
{
    std::shared_ptr<VideoAsset> clip = Clip("VID_Test");
    std::shared_ptr<VideoAsset> other = Clip("VID_Other");
    {
        VideoScene scene;
        scene.SetVideo(clip);
        // Activating by hand puts the clip on the renderer without a scene manager.
        scene.OnActivate(true);
        EXPECT_EQ(RendererVideo(), clip->GetVideo());
    }
    EXPECT_EQ(RendererVideo(), nullptr);
    {
        // Another scene's video on the renderer is left alone.
        VideoScene scene;
        scene.SetVideo(clip);
        // This scene never activated, so its destruction must leave another asset's video on the
        // renderer.
        GraphicsEngine::Get()->SetVideo(other->GetVideo());
    }
    EXPECT_EQ(RendererVideo(), other->GetVideo());
}
