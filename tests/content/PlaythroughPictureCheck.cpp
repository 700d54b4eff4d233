// vimo_playthrough_picture_check PNG...: checks Level1's checkpoint pictures that a play-through
// wrote show the level: many colours, not blank black or white, the level's green sky over the
// upper half, the level's walls and floors (not sky) over much of the lower half and the player's
// blue body in its middle (the camera follows behind the player).
// Prints each picture's figures; exit 1 naming the picture and the figure that fails.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "graphics/rhi/PixelImage.h"

namespace
{
struct Figures
{
    std::size_t myColours = 0;
    double myBlankShare = 0.0;  // near-black, near-white or not opaque pixels (holes in a viewer), of all
    double mySkyShare = 0.0;    // green-dominant pixels, of the upper half
    double myGroundShare = 0.0; // pixels that are not sky, of the lower half
    double myPlayerShare = 0.0; // light-blue pixels, of the lower half's middle 60 %
};

bool IsSky(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return g >= r + 25 && g >= b + 25;
}

bool IsPlayerBlue(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return b >= 150 && b >= r + 40 && g >= r + 10;
}

Figures Measure(const PixelImage& anImage)
{
    Figures figures;
    const std::uint32_t width = anImage.GetWidth();
    const std::uint32_t height = anImage.GetHeight();
    std::unordered_set<std::uint32_t> colours;
    std::size_t blank = 0, sky = 0, skyTotal = 0, ground = 0, groundTotal = 0, player = 0, playerTotal = 0;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const std::uint32_t rgba = anImage.GetPixel(x, y);
            const std::uint32_t r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF, a = rgba & 0xFF;
            colours.insert(rgba | 0xFF);
            if (a < 255 || (r < 16 && g < 16 && b < 16) || (r > 240 && g > 240 && b > 240))
                ++blank;
            if (y < height / 2)
            {
                ++skyTotal;
                sky += IsSky(r, g, b) ? 1 : 0;
            }
            else
            {
                ++groundTotal;
                ground += IsSky(r, g, b) ? 0 : 1;
            }
            if (y >= height / 2 && x >= width / 5 && x < width - width / 5)
            {
                ++playerTotal;
                player += IsPlayerBlue(r, g, b) ? 1 : 0;
            }
        }
    }
    const double all = static_cast<double>(width) * height;
    figures.myColours = colours.size();
    figures.myBlankShare = all > 0 ? blank / all : 1.0;
    figures.mySkyShare = skyTotal > 0 ? static_cast<double>(sky) / skyTotal : 0.0;
    figures.myGroundShare = groundTotal > 0 ? static_cast<double>(ground) / groundTotal : 0.0;
    figures.myPlayerShare = playerTotal > 0 ? static_cast<double>(player) / playerTotal : 0.0;
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: vimo_playthrough_picture_check PNG...\n");
        return 2;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path = argv[i];
        PixelImage image;
        if (!std::filesystem::exists(path) || !image.ReadPng(path))
        {
            std::printf("FAILED: %s: no picture to read\n", path.string().c_str());
            ++failures;
            continue;
        }
        const Figures f = Measure(image);
        std::printf("%s: %ux%u, %zu colours, %.1f %% black/white/clear, sky %.1f %% of the upper half, ground %.1f %% of "
                    "the lower half, player %.2f %% of the lower middle\n",
                    path.string().c_str(), image.GetWidth(), image.GetHeight(), f.myColours, 100.0 * f.myBlankShare,
                    100.0 * f.mySkyShare, 100.0 * f.myGroundShare, 100.0 * f.myPlayerShare);
        struct Check
        {
            bool myPasses;
            const char* myWhat;
        };
        const Check checks[] = {
            {f.myColours >= 1000, "fewer than 1000 distinct colours (a uniform or nearly uniform picture)"},
            {f.myBlankShare < 0.25, "a quarter or more of the pixels black, white or not opaque"},
            {f.mySkyShare >= 0.30, "under 30 % of the upper half is the level's green sky"},
            {f.myGroundShare >= 0.25, "under 25 % of the lower half is the level's walls and floors"},
            {f.myPlayerShare >= 0.003, "under 0.3 % of the lower middle is the player's blue"},
        };
        for (const Check& check : checks)
        {
            if (!check.myPasses)
            {
                std::printf("FAILED: %s: %s\n", path.string().c_str(), check.myWhat);
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
