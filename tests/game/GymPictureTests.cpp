// The gyms by their pictures: the checks on the pictures of the faults, each gym's first second,
// two fixed-step runs alike, the AI gym's cones, a walk toward the player gym's lamp and the
// credits over a level.

#include "GymTestSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/assets/MaterialAsset.h"

#include <gtest/gtest.h>

#include <map>

using namespace AppTest;
using namespace GymTesting;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
// Each check fails on the picture of the fault it looks for (and the play-through's check, which
// shares the figures, on its own in tests/content/CMakeLists.txt).
TEST(GymPictureChecks, FailOnThePicturesOfTheFaults)
{
    EXPECT_NE(Washed(OldPicture("PlayerGym_walk_washed.png")), "") << "the walk to the player gym's 1500 lamp";
    EXPECT_NE(GlowAtTheFeet(OldPicture("Level1_glowing_feet.png")), "") << "the air kick's blades at the feet";
    EXPECT_EQ(NoFigure(OldPicture("Level1_glowing_feet.png")), "") << "the glow is measured round a figure found";
    EXPECT_NE(FlatSky(OldPicture("MainMenu_flat_sky.png")), "") << "the main menu without a sky";
    EXPECT_NE(FlatSky(OldPicture("Level3_flat_sky.png")), "") << "the fog over the old sky cubes";
    EXPECT_NE(VeilHides(OldPicture("AIGym_glaring_cones.png"), OldPicture("AIGym_glaring_cones_hidden.png")), "")
        << "the glaring cones";
    // The effects gym with a player that is not blue: its blue floor is no figure.
    const PixelImage noBluePlayer = OldPicture("VFXGym_no_blue_player.png");
    EXPECT_NE(NoFigure(noBluePlayer), "");
    std::size_t floorBlue = 0;
    for (std::uint32_t y = 0; y < noBluePlayer.GetHeight(); ++y)
    {
        for (std::uint32_t x = 0; x < noBluePlayer.GetWidth(); ++x)
        {
            const std::uint32_t rgba = noBluePlayer.GetPixel(x, y);
            const std::uint32_t r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF;
            floorBlue += b >= 150 && b >= r + 40 && g >= r + 10 ? 1 : 0;
        }
    }
    EXPECT_GT(floorBlue, noBluePlayer.GetWidth() * noBluePlayer.GetHeight() / 250u)
        << "the old count of the player's blue, which took the floor for the player";
}

// Each gym as its first second shows it from the start (written to the temporary folder as
// gym_<name>.png): not mostly one colour (a sky, a lit floor) nor washed out to white, enough in
// view (its landmark) that four or more colours each fill a hundredth of the picture, and the
// player's figure, found by its blue and its upright shape, with no glow at its feet.
class GymPicture : public GymPictureTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(GymPicture, ShowsWhatItHoldsUnwashedAndThePlayerWithoutAGlowAtItsFeet)
{
    const PixelImage picture = Shoot(GetParam(), 60);
    const std::uint32_t width = picture.GetWidth(), height = picture.GetHeight();
    ASSERT_GT(width * height, 0u);
    const std::filesystem::path written = Keep(picture, std::string("gym_") + GetParam());
    // Colours in 16 steps a channel.
    std::map<std::uint32_t, std::size_t> buckets;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const std::uint32_t rgba = picture.GetPixel(x, y);
            const std::uint32_t r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF;
            ++buckets[(r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)];
        }
    }
    const double all = static_cast<double>(width) * height;
    std::size_t largest = 0, filling = 0;
    for (const auto& [bucket, count] : buckets)
    {
        largest = std::max(largest, count);
        filling += count >= all / 100.0 ? 1 : 0;
    }
    EXPECT_LT(largest, all * 0.5) << GetParam() << " is mostly one colour: " << written;
    EXPECT_GE(filling, 4u) << GetParam() << ": too little in view: " << written;
    EXPECT_EQ(Washed(picture), "") << GetParam() << ": " << written;
    EXPECT_EQ(NoFigure(picture), "") << GetParam() << ": " << written;
    EXPECT_EQ(GlowAtTheFeet(picture), "") << GetParam() << ": " << written;
}

INSTANTIATE_TEST_SUITE_P(Gyms, GymPicture,
                         ::testing::Values("LightGym", "PlayerGym", "ScriptGym", "AIGym", "AnimationGym", "AssetGym",
                                           "VFXGym", "MovingPlatformTest"),
                         [](const ::testing::TestParamInfo<const char*>& anInfo) { return std::string(anInfo.param); });

// Two fixed-step runs of a gym draw the same frame bit for bit: the effects' random draws come from
// the run's seed and the scripts' timers count game time (the effects gym's timer fires a burst
// every 2 s, at frames 120 and 240), whatever the machine's speed and load. scripts/repeat_check.sh
// compares every gym and level so.
class GymRepeat : public GymPictureTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(GymRepeat, TwoFixedStepRunsDrawTheSameFrameBitForBit)
{
    constexpr std::uint64_t shot = 250;
    const PixelImage first = Shoot(GetParam(), shot);
    Game::Shutdown();
    const PixelImage second = Shoot(GetParam(), shot);
    ASSERT_GT(first.GetWidth() * first.GetHeight(), 0u);
    ASSERT_EQ(first.GetWidth(), second.GetWidth());
    ASSERT_EQ(first.GetHeight(), second.GetHeight());
    std::size_t differing = 0;
    for (std::uint32_t y = 0; y < first.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < first.GetWidth(); ++x)
            differing += first.GetPixel(x, y) != second.GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0u) << GetParam() << ": " << Keep(first, std::string("repeat_") + GetParam() + "_first")
                             << " and " << Keep(second, std::string("repeat_") + GetParam() + "_second");
}

INSTANTIATE_TEST_SUITE_P(Gyms, GymRepeat, ::testing::Values("VFXGym", "AIGym"),
                         [](const ::testing::TestParamInfo<const char*>& anInfo) { return std::string(anInfo.param); });

// The watchers' cones over the AI gym: the frame drawn with them and the next one with both cone
// materials made clear differ in under a tenth of the picture (the old glaring cones, 26-33 %),
// and in some of it (the cones are in view).
TEST_F(GymPictureTest, AIGymsConesAreAVeilTheSceneShowsThrough)
{
    constexpr std::uint64_t shot = 60;
    PixelImage withCones;
    const PixelImage without = Shoot("AIGym", shot + 1, {}, [&](std::uint64_t aFrame) {
        if (aFrame != shot)
            return;
        EXPECT_TRUE(
            withCones.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        for (const char* name : {"M_GreenLightCone", "M_RedLightCone"})
        {
            const std::shared_ptr<MaterialAsset> cone = AssetRegistry::Get()->GetAsset<MaterialAsset>(name);
            ASSERT_NE(cone, nullptr) << name;
            EXPECT_TRUE(cone->SetParameter("Tint", CommonUtilities::Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f)));
            EXPECT_TRUE(cone->SetParameter("EmissionStrength", 0.0f));
        }
    });
    const std::filesystem::path written = Keep(withCones, "gym_AIGym_cones");
    Keep(without, "gym_AIGym_cones_hidden");
    EXPECT_EQ(VeilHides(withCones, without), "") << written;
    EXPECT_GT(PictureFigures::ChangedShare(withCones, without, 3), 0.005) << "no cone in view: " << written;
}

// Walking 30 m into the player gym toward its lamp (W held 5.5 s from a second after the push;
// the picture 2 s after the walk): the lit walls and floor keep their colours, and the player
// stands in the picture without a glow at its feet.
TEST_F(GymPictureTest, PlayerGymAfterAWalkTowardItsLampIsNotWashedOut)
{
    constexpr std::uint64_t walkFrom = 62, walkFrames = 330, shot = walkFrom + walkFrames + 130;
    Vector3f start, end;
    const PixelImage picture = Shoot(
        "PlayerGym", shot,
        [&](std::uint64_t aFrame) {
            if (aFrame == walkFrom)
                PushKey("W", true);
            if (aFrame == walkFrom + walkFrames)
                PushKey("W", false);
        },
        [&](std::uint64_t aFrame) {
            GameObject* player = Top() ? Named(*Top(), "Player") : nullptr;
            if (player && aFrame == walkFrom - 1)
                start = player->GetTransform().GetPosition();
            if (player && aFrame == shot)
                end = player->GetTransform().GetPosition();
        });
    const std::filesystem::path written = Keep(picture, "gym_PlayerGym_walked");
    EXPECT_GT(end.z - start.z, 2500.0f) << "the walk did not take the player toward the lamp";
    EXPECT_EQ(Washed(picture), "") << written;
    EXPECT_EQ(NoFigure(picture), "") << written;
    EXPECT_EQ(GlowAtTheFeet(picture), "") << written;
}

// The credits over a level (as after the outro) stand on the menus' sky, as they do over the main
// menu, not on the level's: the top of the picture matches the credits over the main menu and
// differs from the level's own sky.
TEST_F(GymPictureTest, TheCreditsOverALevelShowTheMenusSkyNotTheLevels)
{
    PixelImage level;
    myAlsoDrawn = {59};
    const PixelImage overLevel = Shoot(
        "PlayerGym", 90,
        [](std::uint64_t aFrame) {
            if (aFrame == 60)
                EXPECT_TRUE(Scenes().Push("CreditsMenu"));
        },
        [&](std::uint64_t aFrame) {
            if (aFrame == 59)
                EXPECT_TRUE(
                    level.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        });
    Game::Shutdown();
    myAlsoDrawn.clear();
    const PixelImage overMenu = Shoot("CreditsMenu", 30);
    ASSERT_EQ(overLevel.GetWidth(), overMenu.GetWidth());
    const std::filesystem::path written = Keep(overLevel, "credits_over_PlayerGym");
    Keep(overMenu, "credits_over_MainMenu");
    // The sky's corners above the credits' text.
    const std::uint32_t width = overMenu.GetWidth(), height = overMenu.GetHeight();
    for (const std::uint32_t left : {0u, width * 4 / 5})
    {
        SCOPED_TRACE(left);
        const Colour menuSky = MeanOver(overMenu, left, 0, width / 5, height / 10);
        EXPECT_LT(Distance(MeanOver(overLevel, left, 0, width / 5, height / 10), menuSky), 12.0) << written;
        EXPECT_GT(Distance(MeanOver(level, left, 0, width / 5, height / 10), menuSky), 40.0) << "the gym's sky";
    }
}
} // namespace
