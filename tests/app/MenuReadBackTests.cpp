// The main menu drawn by the whole engine frame, read back from the back buffer.

#include "GameTestSupport.h"
#include "support/PictureFigures.h"

#include "app/RunOptions.h"
#include "engine/Engine.h"
#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace AppTest;

namespace
{
PixelImage ReadBackBuffer()
{
    PixelImage image;
    EXPECT_TRUE(image.ReadBack(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
    return image;
}

// The share of the pixels whose colours differ between two pictures by more than aTolerance
// levels in some channel; the two are frames of one window.
double DifferingShare(const PixelImage& aLeft, const PixelImage& aRight, int aTolerance)
{
    EXPECT_EQ(aLeft.GetWidth(), aRight.GetWidth());
    EXPECT_EQ(aLeft.GetHeight(), aRight.GetHeight());
    return PictureFigures::DifferingShare(aLeft, aRight, aTolerance);
}
} // namespace

class MenuReadBack : public GameTest
{
protected:
    // A scene comes on top at aFirstOnTop: the frame before it, that first frame and the one two
    // frames later, as the window shows them, each frame drawn (the bloom kept from the frame
    // before is the frame drawn before). No splash; aPush is pushed after the first frame.
    struct FramesOnTop
    {
        PixelImage myBefore;
        PixelImage myFirst;
        PixelImage myLater;
        std::string myTop;
    };
    FramesOnTop RunUntilOnTop(const std::string& aPush, const ScriptedInput& anInput, std::uint64_t aFirstOnTop)
    {
        WriteSettings(R"({ "DefaultSize": [640, 360] })", MirrorAssetsWithout({"VID_SplashScreen.mp4"}));
        EXPECT_TRUE(Game::Initialize(nullptr, 0));
        const std::filesystem::path shots = myFolder.Path() / "shots";
        RunOptions options;
        options.myFrames = aFirstOnTop + 2;
        options.myFixedStep = 1.0f / 60.0f;
        options.myPushScene = aPush;
        options.myScreenshotFolder = shots;
        options.myScreenshotFrames = {aFirstOnTop - 1, aFirstOnTop, aFirstOnTop + 2};
        RunOptionHooks hooks(options, {anInput});
        Game::SetRunHooks(&hooks);
        EXPECT_TRUE(Game::Get()->Run());
        Game::SetRunHooks(nullptr);
        EXPECT_FALSE(hooks.HasFailed());
        FramesOnTop frames;
        const auto read = [&shots](std::uint64_t aFrame, PixelImage& anImage) {
            char name[32];
            std::snprintf(name, sizeof(name), "frame_%05llu.png", static_cast<unsigned long long>(aFrame));
            EXPECT_TRUE(anImage.ReadPng(shots / name)) << name;
        };
        read(aFirstOnTop - 1, frames.myBefore);
        read(aFirstOnTop, frames.myFirst);
        read(aFirstOnTop + 2, frames.myLater);
        SceneManager& scenes = *Engine::Get()->GetSceneManager();
        if (scenes.GetStackSize() > 0)
            frames.myTop = scenes.GetScene(scenes.GetStackSize() - 1)->GetName();
        return frames;
    }

    // The first frame on top shows what the later one does: nothing of the glow of the scene
    // below, which the frame before shows.
    static void ExpectNoGlowOfTheSceneBelow(const FramesOnTop& someFrames)
    {
        EXPECT_GT(DifferingShare(someFrames.myBefore, someFrames.myLater, 8), 0.3) << "the scene below, before";
        EXPECT_LT(DifferingShare(someFrames.myFirst, someFrames.myLater, 2), 0.001)
            << "the first frame on top carries the glow of the scene below";
    }
};

TEST_F(MenuReadBack, TheFirstOptionsFrameCarriesNoGlowOfTheMainMenu)
{
    // The main menu's "Options" (window pixels of the 640 × 360 window); the click's release posts
    // the push, which the options menu is on top from three frames after the click.
    ScriptedInput click;
    click.myFrame = 20;
    click.myKind = ScriptedInput::Kind::Click;
    click.myX = 320;
    click.myY = 227;
    const FramesOnTop frames = RunUntilOnTop("", click, 23);
    ASSERT_EQ(frames.myTop, "UE_OptionsMenu_Level");
    ExpectNoGlowOfTheSceneBelow(frames);
}

TEST_F(MenuReadBack, TheFirstPauseFrameCarriesNoGlowOfTheLevel)
{
    // The first level, faded in from black, paused by its key: the pause menu is on top the frame
    // after the press.
    ScriptedInput pause;
    pause.myFrame = 170;
    pause.myKind = ScriptedInput::Kind::Key;
    pause.myName = "Escape";
    const FramesOnTop frames = RunUntilOnTop("Level1", pause, 171);
    ASSERT_EQ(frames.myTop, "UE_PauseMenu_Level");
    ExpectNoGlowOfTheSceneBelow(frames);
}

TEST_F(MenuReadBack, EachButtonIsDrawnAndChangesUnderThePointer)
{
    const std::filesystem::path assets = MirrorAssetsWithout({"VID_SplashScreen.mp4"});
    WriteSettings(SmallWindow(), assets);
    ASSERT_TRUE(Game::Initialize(nullptr, 0));
    SDL_Window* window = Game::Get()->GetWindow()->GetSDLWindow();

    struct Target
    {
        std::string myName;
        int myX = 0;
        int myRow = 0;
    };
    // One game, as a player meets the menu: the pointer away from every button while the menu
    // settles, then resting on each button in turn for ten frames, moved straight from one to the
    // next (moving onto a button hovers it and leaves the one before neutral). Only the frames read
    // back are drawn; the others update as usual.
    constexpr std::uint64_t SettleFrames = 30;
    constexpr std::uint64_t FramesPerButton = 10;
    std::size_t buttonCount = 0;
    std::vector<Target> targets;
    PixelImage before;
    std::vector<PixelImage> hovered;
    FrameScript script;
    // Set once the buttons are known, after the settling frames.
    script.myLastFrame = std::numeric_limits<std::uint64_t>::max();
    script.myBefore = [&](std::uint64_t aFrame) {
        const std::size_t index =
            aFrame <= SettleFrames ? targets.size() : (aFrame - SettleFrames - 1) / FramesPerButton;
        if (index < targets.size())
            SDL_WarpMouseInWindow(window, targets[index].myX, targets[index].myRow);
        else
            SDL_WarpMouseInWindow(window, 2, 2);
    };
    script.myRender = [&](std::uint64_t aFrame) {
        return aFrame >= SettleFrames && (aFrame - SettleFrames) % FramesPerButton == 0;
    };
    script.myAfter = [&](std::uint64_t aFrame) {
        if (aFrame > SettleFrames)
        {
            if ((aFrame - SettleFrames) % FramesPerButton == 0)
                hovered.push_back(ReadBackBuffer());
            return;
        }
        if (aFrame < SettleFrames)
            return;
        before = ReadBackBuffer();
        script.myLastFrame = SettleFrames + 1;
        SceneManager& scenes = *Engine::Get()->GetSceneManager();
        UIManager* ui = UIManager::Of(scenes.GetScene(scenes.GetStackSize() - 1));
        if (!ui)
            return;
        buttonCount = ui->GetButtons().size();
        for (const UI_Button* button : ui->GetButtons())
        {
            const CommonUtilities::Vector4<float> rect = button->GetScreenRect();
            const int yFromBottom = static_cast<int>((rect.y + rect.w) * 0.5f);
            targets.push_back({button->GetName(), static_cast<int>((rect.x + rect.z) * 0.5f),
                               static_cast<int>(before.GetHeight()) - yFromBottom});
        }
        script.myLastFrame = std::max(SettleFrames + 1, SettleFrames + FramesPerButton * targets.size());
    };
    RunFrames(script);

    ASSERT_EQ(buttonCount, 5u);
    const unsigned height = before.GetHeight();
    ASSERT_EQ(height, 180u);
    ASSERT_EQ(hovered.size(), targets.size());
    // The clear colour: a corner no widget covers.
    const PictureFigures::Rgb clear = PictureFigures::MeanAround(before, 3, 3);
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        const Target& target = targets[i];
        SCOPED_TRACE(target.myName);
        const PictureFigures::Rgb idle = PictureFigures::MeanAround(before, target.myX, target.myRow);
        EXPECT_GT(PictureFigures::Difference(idle, clear), 30) << "not drawn";
        EXPECT_GT(PictureFigures::Difference(PictureFigures::MeanAround(hovered[i], target.myX, target.myRow), idle),
                  20)
            << "the same under the pointer";
    }
}

TEST_F(MenuReadBack, TheCameraShakeBoxShowsTheGamesOptionOpenedAfterAClickAndOpenedAgain)
{
    // No splash: the options menu is pushed over the main menu after the first frame. The clicks
    // go through the window as a player's do; pictures are written as the window shows them.
    WriteSettings(R"({ "DefaultSize": [640, 360] })", MirrorAssetsWithout({"VID_SplashScreen.mp4"}));
    ASSERT_TRUE(Game::Initialize(nullptr, 0));
    const std::filesystem::path shots = myFolder.Path() / "shots";
    RunOptions options;
    options.myFrames = 80;
    options.myFixedStep = 1.0f / 60.0f;
    options.myRenderEvery = 1000;
    options.myPushScene = "OptionsMenu";
    options.myScreenshotFolder = shots;
    options.myScreenshotFrames = {10, 35, 75};
    const auto input = [](std::uint64_t aFrame, ScriptedInput::Kind aKind, int anX, int aY) {
        ScriptedInput entry;
        entry.myFrame = aFrame;
        entry.myKind = aKind;
        entry.myX = anX;
        entry.myY = aY;
        return entry;
    };
    using Kind = ScriptedInput::Kind;
    // Window pixels from the top of the 640 × 360 window: the camera-shake box, "Back", then the
    // main menu's "Options".
    RunOptionHooks hooks(options, {input(5, Kind::MouseMove, 5, 5), input(20, Kind::Click, 367, 130),
                                   input(25, Kind::MouseMove, 5, 5), input(40, Kind::Click, 320, 337),
                                   input(55, Kind::Click, 320, 227), input(60, Kind::MouseMove, 5, 5)});
    const bool vsync = Game::Get()->IsVSync();
    const bool fullscreen = Game::Get()->IsFullscreen();
    ASSERT_TRUE(Game::Get()->GetCameraShake());
    Game::SetRunHooks(&hooks);
    EXPECT_TRUE(Game::Get()->Run());
    Game::SetRunHooks(nullptr);
    EXPECT_FALSE(hooks.HasFailed());

    EXPECT_FALSE(Game::Get()->GetCameraShake()) << "the click toggled the game's option";
    SceneManager& scenes = *Engine::Get()->GetSceneManager();
    ASSERT_EQ(scenes.GetStackSize(), 2u) << "the options menu again, over the main menu";
    UIManager* ui = UIManager::Of(scenes.GetScene(1));
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->GetButton("CheckboxCameraDisabled"), nullptr);
    // A tick shows as bright pixels in the middle of the box; an empty box shows none there.
    const auto brightInside = [&ui](const PixelImage& anImage, const char* aBox) {
        const CommonUtilities::Vector4<float> rect = ui->GetButton(aBox)->GetScreenRect();
        const float inset = (rect.z - rect.x) * 0.25f;
        int bright = 0;
        for (int y = static_cast<int>(rect.y + inset); y < static_cast<int>(rect.w - inset); ++y)
        {
            for (int x = static_cast<int>(rect.x + inset); x < static_cast<int>(rect.z - inset); ++x)
            {
                const std::uint32_t rgba = anImage.GetPixel(static_cast<std::uint32_t>(x),
                                                            anImage.GetHeight() - 1u - static_cast<std::uint32_t>(y));
                bright += (rgba >> 24) + ((rgba >> 16) & 0xFF) + ((rgba >> 8) & 0xFF) > 3 * 128 ? 1 : 0;
            }
        }
        return bright;
    };
    const auto expectLook = [&](const PixelImage& anImage, const char* aBox, bool anOn) {
        if (anOn)
            EXPECT_GT(brightInside(anImage, aBox), 8) << aBox << " is on: its tick";
        else
            EXPECT_EQ(brightInside(anImage, aBox), 0) << aBox << " is off: an empty box";
    };
    const struct
    {
        std::uint64_t myFrame;
        const char* myWhen;
        bool myShake;
    } stages[] = {{10, "opened", true}, {35, "after the click", false}, {75, "opened again", false}};
    for (const auto& stage : stages)
    {
        SCOPED_TRACE(stage.myWhen);
        PixelImage picture;
        ASSERT_TRUE(picture.ReadPng(shots / ("frame_000" + std::to_string(stage.myFrame) + ".png")));
        expectLook(picture, "CheckboxCameraDisabled", stage.myShake);
        expectLook(picture, "CheckboxVsyncDisabled", vsync);
        expectLook(picture, "CheckboxFullscreenDisabled", fullscreen);
    }
}
