// The main menu's backdrop as the game opens it: the diorama, its sky, the hazard field and the
// title.

#include "GymTestSupport.h"

#include "graphics/rhi/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

using namespace AppTest;
using namespace GymTesting;

namespace
{
class MainMenuBackdrop : public GymTest
{
protected:
    std::array<float, 4> myClearColour{};
    std::array<float, 4> GraphicsEngineClearColour() const { return myClearColour; }

    // The main menu as the game opens it (no splash), drawn at the frames asked; their back buffers.
    std::map<std::uint64_t, PixelImage> Frames(const std::set<std::string>& someLeftOut,
                                               std::set<std::uint64_t> someFrames)
    {
        std::filesystem::remove_all(myFolder.Path() / "Assets"); // the links of an earlier run, not what they name
        WriteSettings(SmallWindow(), MirrorAssetsWithout(someLeftOut));
        std::map<std::uint64_t, PixelImage> pictures;
        if (!Game::Initialize(nullptr, 0))
        {
            ADD_FAILURE() << "the game did not start";
            return pictures;
        }
        Engine::SetFixedTimeStep(GymStep);
        FrameScript script;
        script.myLastFrame = *someFrames.rbegin();
        script.myRender = [&](std::uint64_t aFrame) { return someFrames.count(aFrame) != 0; };
        script.myAfter = [&](std::uint64_t aFrame) {
            if (someFrames.count(aFrame) != 0)
                EXPECT_TRUE(pictures[aFrame].ReadBack(*GraphicsEngine::Get()->GetRHI(),
                                                      *GraphicsEngine::Get()->GetBackBuffer()));
            myClearColour = GraphicsEngine::Get()->GetBackBuffer()->myClearColor;
        };
        RunFrames(script);
        Game::Shutdown();
        return pictures;
    }
};

TEST_F(MainMenuBackdrop, TheDioramaFillsTheFrameBesideTheButtonsAndItsCentrepieceTurns)
{
    // A second apart: the centrepiece turns 0.4 rad a second.
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {40, 100});
    ASSERT_EQ(pictures.size(), 2u);
    const PixelImage& early = pictures[40];
    const PixelImage& late = pictures[100];
    const std::uint32_t width = early.GetWidth();
    const std::uint32_t height = early.GetHeight();
    ASSERT_EQ(width, 320u);
    // Beside the buttons, left and right of the frame's centre: the backdrop, not the clear colour.
    const std::array<float, 4> clearColour = GraphicsEngineClearColour();
    const Colour clear{clearColour[0] * 255.0, clearColour[1] * 255.0, clearColour[2] * 255.0};
    for (const std::uint32_t x : {width * 3 / 10, width * 7 / 10})
    {
        SCOPED_TRACE(x);
        EXPECT_GT(Distance(MeanOver(early, x - 2, height / 2 - 2, 5, 5), clear), 60.0);
    }
    // The centrepiece's side of the frame, left of the buttons and under the title, changes as it
    // turns; the right side, which holds still props, does not.
    const double left = MeanDifference(early, late, width / 20, height / 4, width / 3, height / 2);
    const double right = MeanDifference(early, late, width * 63 / 100, height / 4, width / 3, height / 2);
    EXPECT_GT(left, 2.0) << "the centrepiece does not turn";
    EXPECT_LT(right, left / 4.0);
}

// The menu's backdrop stands under a sky whose colour changes from the top down, as the levels'
// skies do (the menu once drew one flat colour above its wall), and its floor shows no white glare.
TEST_F(MainMenuBackdrop, TheDioramaStandsUnderASkyWithAGradientWithoutAGlare)
{
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {97, 98, 99, 100});
    ASSERT_EQ(pictures.size(), 4u);
    const PixelImage& menu = pictures[100];
    EXPECT_EQ(FlatSky(menu), "");
    EXPECT_EQ(Washed(menu), "");
    const std::uint32_t width = menu.GetWidth(), height = menu.GetHeight();
    EXPECT_LT(PictureFigures::NearWhiteShare(menu, {0, static_cast<int>(height) * 3 / 5, static_cast<int>(width) - 1,
                                                    static_cast<int>(height) - 1, 0}),
              0.10)
        << "a glare on the floor (the hazard field's own glow is about 4 %)";
}

// The electric field beside the menu's platform glows as a coloured hazard: in its box ((920, 420) to
// (1280, 560) of 1280 x 720) at most 8 % near-white (the field was once a white slab, 29 %), and
// a tenth or more a bright saturated blue.
TEST_F(MainMenuBackdrop, TheHazardFieldGlowsColouredNotWhite)
{
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {97, 98, 99, 100});
    ASSERT_EQ(pictures.size(), 4u);
    const PixelImage& menu = pictures[100];
    const int width = static_cast<int>(menu.GetWidth()), height = static_cast<int>(menu.GetHeight());
    const PictureFigures::Box field{width * 920 / 1280, height * 420 / 720, width - 1, height * 560 / 720 - 1, 0};
    EXPECT_LE(PictureFigures::NearWhiteShare(menu, field), 0.08);
    std::size_t glowing = 0;
    for (int y = field.myTop; y <= field.myBottom; ++y)
    {
        for (int x = field.myLeft; x <= field.myRight; ++x)
        {
            const PictureFigures::Rgb c = PictureFigures::At(menu, x, y);
            glowing += c.b >= 200 && c.b >= c.r + 60 ? 1 : 0;
        }
    }
    EXPECT_GE(static_cast<double>(glowing), 0.1 * field.Across() * field.Down()) << "no blue glow in the field's box";
}

TEST_F(MainMenuBackdrop, TheTitleFadesIn)
{
    // SG_MainMenu fades "Title" in over 1.5 s from the menu's start: its text, light on the
    // backdrop, is faint at first and plain after the fade.
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {6, 150});
    ASSERT_EQ(pictures.size(), 2u);
    const std::uint32_t width = pictures[6].GetWidth();
    const std::uint32_t height = pictures[6].GetHeight();
    // The middle of the title's box (1024 × 160 round (960, 880) of 1920 × 1080, y up), where its
    // text is.
    const std::uint32_t left = width * 43 / 100;
    const std::uint32_t top = height - height * (880 + 60) / 1080;
    const std::uint32_t across = width * 14 / 100;
    const std::uint32_t down = height * 120 / 1080;
    const auto brightness = [](const Colour& aColour) { return aColour.myR + aColour.myG + aColour.myB; };
    const double early = brightness(MeanOver(pictures[6], left, top, across, down));
    const double late = brightness(MeanOver(pictures[150], left, top, across, down));
    EXPECT_GT(late - early, 6.0) << "the title's text is no brighter after its fade";
    // Beside the title nothing fades.
    const double beside = MeanDifference(pictures[6], pictures[150], width * 80 / 100, top, across, down);
    EXPECT_LT(beside, 2.0);
}
} // namespace
