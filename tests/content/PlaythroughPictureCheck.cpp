// vimo_playthrough_picture_check LEVEL PNG...: checks the checkpoint pictures a play-through of
// Level1, Level2 or Level3 wrote show the level as a player sees it: many colours, not blank black
// or white nor washed out to white; the level's sky over the upper half, and not one flat colour
// (it brightens or darkens from the horizon up); the player's blue figure whole inside the picture
// with a margin all round, clear of the caption band at the bottom and with no glow at its feet;
// and under the player's feet the floor in its style's "Top" colour (each level's tiles have
// their own hue), not washed pale by a lamp.
// With --ability-screen, the pictures are of a crystal's ability screen: the same, and its words
// drawn over the top third at a size a person reads (a share of near-white letters there), with
// the player, whom the pickup's camera looks at, below them.
// Prints each picture's figures; exit 1 naming the picture and the figure that fails.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/PictureFigures.h"

namespace
{
using namespace PictureFigures;

// Which channel leads a colour: 0 red, 1 green, 2 blue; -1 when none leads by aMargin.
int Leading(const Rgb& aColour, int aMargin)
{
    if (aColour.r >= aColour.g + aMargin && aColour.r >= aColour.b + aMargin)
        return 0;
    if (aColour.g >= aColour.r + aMargin && aColour.g >= aColour.b + aMargin)
        return 1;
    if (aColour.b >= aColour.r + aMargin && aColour.b >= aColour.g + aMargin)
        return 2;
    return -1;
}

// Whether aChannel leads a colour that light may have washed toward white: no other channel
// above it, and 15 steps or more over the weakest.
bool LeadsWashedOut(const Rgb& aColour, int aChannel)
{
    const int channels[3] = {aColour.r, aColour.g, aColour.b};
    const int lead = channels[aChannel];
    return lead >= std::max({aColour.r, aColour.g, aColour.b}) &&
           lead >= std::min({aColour.r, aColour.g, aColour.b}) + 15;
}

// What each level looks like: the channel that leads its sky and its floor tiles' "Top" colour.
struct LevelLook
{
    const char* myName;
    int mySky;
    int myFloor;
};
constexpr LevelLook Looks[] = {{"Level1", 1, 1}, {"Level2", 2, 0}, {"Level3", 0, 0}};
const char* const ChannelNames[] = {"red", "green", "blue"};

struct Figures
{
    std::size_t myColours = 0;
    double myBlankShare = 0.0; // near-black, near-white or not opaque pixels (holes in a viewer), of all
    double myWhiteShare = 0.0; // near-white pixels, of all
    double mySkyShare = 0.0;   // pixels led by the sky's channel, of the upper half
    SkyChange mySky;           // the sky's change from the top down
    Box myPlayer;              // the player's figure: its blue body's upright patch, widened by head and feet
    double myFeetGlow = 0.0;   // near-white pixels round the figure's feet, of that box
    Rgb myFloor;               // mean colour of the floor just under the player's feet
    std::size_t myFloorPixels = 0;
};

Figures Measure(const PixelImage& aPicture, const LevelLook& aLook)
{
    Figures figures;
    const int width = Width(aPicture), height = Height(aPicture);
    std::unordered_set<std::uint32_t> colours;
    std::size_t blank = 0, sky = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Rgb c = At(aPicture, x, y);
            colours.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
            if ((c.r < 16 && c.g < 16 && c.b < 16) || (c.r > 240 && c.g > 240 && c.b > 240))
                ++blank;
            if (y < height / 2 && Leading(c, 15) == aLook.mySky)
                ++sky;
        }
    }
    figures.myColours = colours.size();
    figures.myBlankShare = static_cast<double>(blank) / (static_cast<double>(width) * height);
    figures.myWhiteShare = NearWhiteShare(aPicture);
    figures.mySkyShare = static_cast<double>(sky) / (static_cast<double>(width) * (height / 2));
    figures.mySky = MeasureSkyChange(aPicture);

    figures.myPlayer = FindFigure(aPicture);
    const Box& player = figures.myPlayer;
    if (player.myPixels > 0)
    {
        figures.myFeetGlow = NearWhiteShare(aPicture, FeetBox(player));
        // A band a little under the feet, as wide as the figure on either side of it: floor, not
        // the player, its shadow's core or a glow.
        const int across = player.myRight - player.myLeft + 1;
        long long r = 0, g = 0, b = 0;
        for (int y = player.myBottom + 4; y < std::min(height, player.myBottom + 4 + height / 20); ++y)
        {
            for (int x = std::max(0, player.myLeft - across); x <= std::min(width - 1, player.myRight + across); ++x)
            {
                const Rgb c = At(aPicture, x, y);
                if (IsPlayerBlue(c) || c.r + c.g + c.b > 700 || c.r + c.g + c.b < 45)
                    continue;
                r += c.r, g += c.g, b += c.b;
                ++figures.myFloorPixels;
            }
        }
        if (figures.myFloorPixels > 0)
        {
            const auto n = static_cast<long long>(figures.myFloorPixels);
            figures.myFloor = {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
        }
    }
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    const LevelLook* look = nullptr;
    for (const LevelLook& candidate : Looks)
        look = argc >= 2 && std::strcmp(argv[1], candidate.myName) == 0 ? &candidate : look;
    const bool abilityScreen = argc >= 3 && std::strcmp(argv[2], "--ability-screen") == 0;
    const int first = abilityScreen ? 3 : 2;
    if (argc <= first || look == nullptr)
    {
        std::fprintf(stderr, "usage: vimo_playthrough_picture_check Level1|Level2|Level3 [--ability-screen] PNG...\n");
        return 2;
    }
    int failures = 0;
    for (int i = first; i < argc; ++i)
    {
        const std::filesystem::path path = argv[i];
        PixelImage image;
        if (!std::filesystem::exists(path) || !image.ReadPng(path))
        {
            std::printf("FAILED: %s: no picture to read\n", path.string().c_str());
            ++failures;
            continue;
        }
        const Figures f = Measure(image, *look);
        const Box& p = f.myPlayer;
        const int width = Width(image), height = Height(image);
        const int wordsBottom = height * 3 / 10;
        const double words = NearWhiteShare(image, {0, 0, width - 1, wordsBottom - 1, 0});
        std::printf("%s: %dx%d, %zu colours, %.1f %% black/white (%.1f %% near-white), sky %.1f %% of the upper half "
                    "changing by %d down %.0f %% of the columns, player x %d-%d y %d-%d (%zu blue pixels, %.1f %% "
                    "near-white round the feet), floor under it (%d, %d, %d) over %zu pixels\n",
                    path.string().c_str(), width, height, f.myColours, 100.0 * f.myBlankShare, 100.0 * f.myWhiteShare,
                    100.0 * f.mySkyShare, f.mySky.myMark, 100.0 * f.mySky.myColumnShare, p.myLeft, p.myRight, p.myTop,
                    p.myBottom, p.myPixels, 100.0 * f.myFeetGlow, f.myFloor.r, f.myFloor.g, f.myFloor.b,
                    f.myFloorPixels);
        if (abilityScreen)
            std::printf("%s: %.1f %% of the top third near-white (the words)\n", path.string().c_str(), 100.0 * words);
        // The caption band: the subtitle box, 192 of 1080 rows centred 140 rows over the bottom.
        const int captionTop = height - height * (140 + 96) / 1080;
        const int marginX = width * 3 / 100, marginY = height * 3 / 100;
        const std::string skyWhat =
            std::string("under 30 % of the upper half is the level's ") + ChannelNames[look->mySky] + " sky";
        const std::string floorWhat = std::string("the floor under the player is not led by its tiles' ") +
                                      ChannelNames[look->myFloor] + " (the style's Top colour)";
        struct Check
        {
            bool myPasses;
            std::string myWhat;
        };
        const Check checks[] = {
            {f.myColours >= 1000, "fewer than 1000 distinct colours (a uniform or nearly uniform picture)"},
            {f.myBlankShare < 0.25, "a quarter or more of the pixels black or white"},
            {f.myWhiteShare < 0.10, "a tenth or more of the pixels near-white (the scene washed out)"},
            {f.mySkyShare >= 0.30, skyWhat},
            {f.mySky.myColumnShare >= 0.05 && f.mySky.myMark >= 25,
             "the sky is one flat colour from the top down to the horizon (its change under 25 levels)"},
            {p.myPixels >= static_cast<std::size_t>(width * height / 3000),
             "no player figure of 0.03 % of the picture"},
            {p.myPixels == 0 || (p.myLeft >= marginX && p.myRight < width - marginX && p.myTop >= marginY &&
                                 p.myBottom < height - marginY),
             "the player's figure is not whole inside the picture with a 3 % margin"},
            {p.myPixels == 0 || p.myBottom < captionTop, "the player's figure reaches into the caption band"},
            {f.myFeetGlow <= 0.02, "a glow at the player's feet (over 2 % near-white round them)"},
            {f.myFloorPixels >= 50 && LeadsWashedOut(f.myFloor, look->myFloor), floorWhat},
            {f.myFloorPixels < 50 || std::max({f.myFloor.r, f.myFloor.g, f.myFloor.b}) <= 200,
             "the floor under the player is washed pale by its light (its brightest channel above 200)"},
        };
        const Check screenChecks[] = {
            {words >= 0.01, "the ability screen's words are not there to read: under 1 % of the top third near-white"},
            {p.myPixels == 0 || p.myTop >= wordsBottom,
             "the player's figure reaches up into the ability screen's words"},
        };
        for (const Check& check : screenChecks)
        {
            if (abilityScreen && !check.myPasses)
            {
                std::printf("FAILED: %s: %s\n", path.string().c_str(), check.myWhat.c_str());
                ++failures;
            }
        }
        for (const Check& check : checks)
        {
            if (!check.myPasses)
            {
                std::printf("FAILED: %s: %s\n", path.string().c_str(), check.myWhat.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
