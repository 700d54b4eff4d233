#pragma once
// Figures of a rendered picture that tell whether it looks as a player should see it: the sky's
// change from the top down, the player's figure found by its blue and its upright shape, a glow
// at the figure's feet, the share of near-white pixels, and how far one picture differs from
// another. The play-through's picture check and the gym tests read their pictures through these.

#include "graphics/rhi/PixelImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace PictureFigures
{
struct Rgb
{
    int r = 0, g = 0, b = 0;
};

inline Rgb At(const PixelImage& aPicture, int anX, int aY)
{
    const std::uint32_t rgba = aPicture.GetPixel(static_cast<std::uint32_t>(anX), static_cast<std::uint32_t>(aY));
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF), static_cast<int>((rgba >> 8) & 0xFF)};
}

inline int Width(const PixelImage& aPicture)
{
    return static_cast<int>(aPicture.GetWidth());
}
inline int Height(const PixelImage& aPicture)
{
    return static_cast<int>(aPicture.GetHeight());
}

// White as a glare or a washed-out surface leaves it: every channel above 240.
inline bool IsNearWhite(const Rgb& c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}

struct Box
{
    int myLeft = 0, myTop = 0, myRight = -1, myBottom = -1; // inclusive
    std::size_t myPixels = 0;                               // of the patch that made the box
    int Across() const { return myRight - myLeft + 1; }
    int Down() const { return myBottom - myTop + 1; }
};

// The share of near-white pixels in a box (the whole picture by default), 0 for an empty box.
inline double NearWhiteShare(const PixelImage& aPicture, Box aBox = {0, 0, -1, -1, 0})
{
    if (aBox.myRight < aBox.myLeft)
        aBox = {0, 0, Width(aPicture) - 1, Height(aPicture) - 1, 0};
    aBox.myLeft = std::max(aBox.myLeft, 0), aBox.myTop = std::max(aBox.myTop, 0);
    aBox.myRight = std::min(aBox.myRight, Width(aPicture) - 1),
    aBox.myBottom = std::min(aBox.myBottom, Height(aPicture) - 1);
    std::size_t white = 0, all = 0;
    for (int y = aBox.myTop; y <= aBox.myBottom; ++y)
        for (int x = aBox.myLeft; x <= aBox.myRight; ++x, ++all)
            white += IsNearWhite(At(aPicture, x, y)) ? 1 : 0;
    return all == 0 ? 0.0 : static_cast<double>(white) / static_cast<double>(all);
}

// The sky's change from the top of the picture down: for each column whose top pixel is coloured
// (its channels 25 or more apart; a lit wall is not) the smooth run from the top (no row-to-row
// step above 4 in any channel, so an edge of the scenery ends it) is followed down to at most the
// middle; a run that reaches a quarter of the height gives its largest channel change from its
// first pixel to its last. The mark is the median of those changes (a sky of one colour gives a
// few levels, a gradient tens), with the share of the columns that gave one.
struct SkyChange
{
    int myMark = 0;
    double myColumnShare = 0.0;
};
inline SkyChange MeasureSkyChange(const PixelImage& aPicture)
{
    const int width = Width(aPicture), height = Height(aPicture);
    std::vector<int> changes;
    for (int x = 0; x < width; ++x)
    {
        const Rgb top = At(aPicture, x, 0);
        if (std::max({top.r, top.g, top.b}) - std::min({top.r, top.g, top.b}) < 25)
            continue;
        Rgb last = top;
        int y = 1;
        for (; y < height / 2; ++y)
        {
            const Rgb c = At(aPicture, x, y);
            if (std::max({std::abs(c.r - last.r), std::abs(c.g - last.g), std::abs(c.b - last.b)}) > 4)
                break;
            last = c;
        }
        if (y - 1 >= height / 4)
            changes.push_back(std::max({std::abs(last.r - top.r), std::abs(last.g - top.g), std::abs(last.b - top.b)}));
    }
    SkyChange sky;
    sky.myColumnShare = width == 0 ? 0.0 : static_cast<double>(changes.size()) / width;
    if (!changes.empty())
    {
        std::nth_element(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(changes.size() / 2),
                         changes.end());
        sky.myMark = changes[changes.size() / 2];
    }
    return sky;
}

// The player's blue body, lit or in its own shadow.
inline bool IsPlayerBlue(const Rgb& c)
{
    return c.b >= 80 && c.b >= c.r + 30 && c.b >= c.g + 8 && c.r + c.g + c.b >= 260;
}

// The player's figure: the largest 4-connected patch of the player's blue that has a figure's
// shape. A blue that reaches an edge of the picture in small steps (no neighbour differs by more
// than 10 in a channel: a floor or a sky of that blue, however far it spreads) is left out first,
// so the figure standing on such a floor is not taken for part of it. The patch must then be clear
// of the top and the sides of the picture (one on the bottom edge is a figure cut off there),
// upright (at least nine tenths as tall as wide, at most three fifths of the picture's height) and
// not a filled rectangle (a torso, arms and legs fill at most 85 % of their box; a blue panel fills
// it all). The box is then widened by the head above the body (3/10 of its height) and the feet
// below (1/15). An empty box (no pixels) when nothing has that shape.
inline Box FindFigure(const PixelImage& aPicture)
{
    const int width = Width(aPicture), height = Height(aPicture);
    const auto index = [width](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    };
    const std::array<std::array<int, 2>, 4> steps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    // 0 not blue, 1 blue, 2 blue reaching an edge in small steps, 3 blue already in a patch.
    std::vector<std::uint8_t> kind(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            kind[index(x, y)] = IsPlayerBlue(At(aPicture, x, y)) ? 1 : 0;
    std::vector<int> stack;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if ((x == 0 || y == 0 || x == width - 1 || y == height - 1) && kind[index(x, y)] == 1)
            {
                kind[index(x, y)] = 2;
                stack.push_back(y * width + x);
            }
        }
    }
    while (!stack.empty())
    {
        const int at = stack.back();
        stack.pop_back();
        const int x = at % width, y = at / width;
        const Rgb here = At(aPicture, x, y);
        for (const auto& [dx, dy] : steps)
        {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || kind[index(nx, ny)] != 1)
                continue;
            const Rgb there = At(aPicture, nx, ny);
            if (std::max({std::abs(there.r - here.r), std::abs(there.g - here.g), std::abs(there.b - here.b)}) > 10)
                continue;
            kind[index(nx, ny)] = 2;
            stack.push_back(ny * width + nx);
        }
    }
    Box best;
    for (int start = 0; start < width * height; ++start)
    {
        if (kind[static_cast<std::size_t>(start)] != 1)
            continue;
        Box patch{width, height, -1, -1, 0};
        stack.assign(1, start);
        kind[static_cast<std::size_t>(start)] = 3;
        while (!stack.empty())
        {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            ++patch.myPixels;
            patch.myLeft = std::min(patch.myLeft, x), patch.myRight = std::max(patch.myRight, x);
            patch.myTop = std::min(patch.myTop, y), patch.myBottom = std::max(patch.myBottom, y);
            for (const auto& [dx, dy] : steps)
            {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || kind[index(nx, ny)] != 1)
                    continue;
                kind[index(nx, ny)] = 3;
                stack.push_back(ny * width + nx);
            }
        }
        const bool edge = patch.myTop == 0 || patch.myLeft == 0 || patch.myRight == width - 1;
        const double fill = static_cast<double>(patch.myPixels) / (static_cast<double>(patch.Across()) * patch.Down());
        const bool upright = patch.Down() * 10 >= patch.Across() * 9 && patch.Down() * 5 <= height * 3;
        if (!edge && upright && fill <= 0.85 && patch.myPixels > best.myPixels)
            best = patch;
    }
    if (best.myPixels > 0)
    {
        const int tall = best.Down();
        best.myTop -= tall * 3 / 10;
        best.myBottom += tall / 15;
    }
    return best;
}

// Round the feet of a figure found by FindFigure: half its width out to either side, from a tenth
// of its height above the soles to a fifth below, where a glow under the feet would lie.
inline Box FeetBox(const Box& aFigure)
{
    const int tall = aFigure.Down();
    return {aFigure.myLeft - aFigure.Across() / 2, aFigure.myBottom - tall / 10, aFigure.myRight + aFigure.Across() / 2,
            aFigure.myBottom + tall / 5, 0};
}

// The mean colour of the 5 × 5 block around a point (rows from the top): a widget's colour, free of
// one pixel's anti-aliasing.
inline Rgb MeanAround(const PixelImage& aPicture, int anX, int aY)
{
    Rgb sum;
    for (int y = aY - 2; y <= aY + 2; ++y)
    {
        for (int x = anX - 2; x <= anX + 2; ++x)
        {
            const Rgb c = At(aPicture, x, y);
            sum.r += c.r, sum.g += c.g, sum.b += c.b;
        }
    }
    return {sum.r / 25, sum.g / 25, sum.b / 25};
}

// The levels two colours lie apart, summed over the channels.
inline int Difference(const Rgb& aLeft, const Rgb& aRight)
{
    return std::abs(aLeft.r - aRight.r) + std::abs(aLeft.g - aRight.g) + std::abs(aLeft.b - aRight.b);
}

// The share of the pixels of two pictures of one size that differ by more than aLevels in some
// channel (1 for pictures of two sizes): whether two frames show the same thing.
inline double DifferingShare(const PixelImage& aFirst, const PixelImage& aSecond, int aLevels)
{
    if (aFirst.GetWidth() != aSecond.GetWidth() || aFirst.GetHeight() != aSecond.GetHeight() || aFirst.GetWidth() == 0)
        return 1.0;
    std::size_t differing = 0;
    for (int y = 0; y < Height(aFirst); ++y)
    {
        for (int x = 0; x < Width(aFirst); ++x)
        {
            const Rgb a = At(aFirst, x, y), b = At(aSecond, x, y);
            differing += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > aLevels ? 1 : 0;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(Width(aFirst)) * Height(aFirst));
}

// The share of the pixels of two pictures of one size whose channels differ by more than
// aLevels on average: how much of a picture an overlay changed.
inline double ChangedShare(const PixelImage& aFirst, const PixelImage& aSecond, int aLevels = 20)
{
    if (aFirst.GetWidth() != aSecond.GetWidth() || aFirst.GetHeight() != aSecond.GetHeight() || aFirst.GetWidth() == 0)
        return 1.0;
    std::size_t changed = 0;
    for (int y = 0; y < Height(aFirst); ++y)
    {
        for (int x = 0; x < Width(aFirst); ++x)
        {
            const Rgb a = At(aFirst, x, y), b = At(aSecond, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3 * aLevels ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (static_cast<double>(Width(aFirst)) * Height(aFirst));
}
} // namespace PictureFigures
