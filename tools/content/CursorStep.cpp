// The game's mouse cursor: an arrow whose tip is the hotspot the file name carries
// (CUR_<name>_<x>_<y>.bmp). A 32-bit bitmap with an alpha mask, which SDL reads with its alpha.

#include "ContentStep.h"

#include <array>
#include <cstdint>
#include <string>

namespace
{
constexpr int Size = 32;
constexpr int HotspotX = 3;
constexpr int HotspotY = 2;

struct Point
{
    float x;
    float y;
};

// The arrow's outline in pixels, y down, starting at the tip.
constexpr std::array<Point, 7> Arrow = {
    {{HotspotX, HotspotY}, {HotspotX, 23}, {7.5f, 18.5f}, {10.5f, 27}, {15, 25.5f}, {12, 17.5f}, {18, 17.5f}}};

bool IsInside(float aX, float aY)
{
    bool inside = false;
    for (std::size_t i = 0, j = Arrow.size() - 1; i < Arrow.size(); j = i++)
    {
        const Point& a = Arrow[i];
        const Point& b = Arrow[j];
        if ((a.y > aY) != (b.y > aY) && aX < (b.x - a.x) * (aY - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void Put16(std::string& aBytes, std::uint16_t aValue)
{
    aBytes.push_back(static_cast<char>(aValue & 0xFF));
    aBytes.push_back(static_cast<char>(aValue >> 8));
}

void Put32(std::string& aBytes, std::uint32_t aValue)
{
    for (int shift = 0; shift < 32; shift += 8)
        aBytes.push_back(static_cast<char>((aValue >> shift) & 0xFF));
}

std::string MakeCursorBitmap()
{
    // ARGB per pixel, row 0 at the top.
    std::array<std::uint32_t, Size * Size> pixels{};
    const auto inside = [](int x, int y) {
        return x >= 0 && y >= 0 && x < Size && y < Size && IsInside(x + 0.5f, y + 0.5f);
    };
    for (int y = 0; y < Size; ++y)
    {
        for (int x = 0; x < Size; ++x)
        {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            pixels[static_cast<std::size_t>(y * Size + x)] = edge ? 0xFF101010u : 0xFFF4F0E6u;
        }
    }
    // The tip itself is the hotspot: make sure it is drawn.
    pixels[HotspotY * Size + HotspotX] = 0xFF101010u;

    constexpr std::uint32_t headerSize = 108; // BITMAPV4HEADER: carries the alpha mask
    constexpr std::uint32_t pixelOffset = 14 + headerSize;
    constexpr std::uint32_t imageSize = Size * Size * 4;
    std::string bytes;
    bytes.reserve(pixelOffset + imageSize);
    bytes += "BM";
    Put32(bytes, pixelOffset + imageSize);
    Put32(bytes, 0);
    Put32(bytes, pixelOffset);

    Put32(bytes, headerSize);
    Put32(bytes, Size);
    Put32(bytes, Size); // positive: rows stored bottom-up
    Put16(bytes, 1);
    Put16(bytes, 32);
    Put32(bytes, 3); // BI_BITFIELDS
    Put32(bytes, imageSize);
    Put32(bytes, 2835); // 72 dpi
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0x00FF0000u);   // red
    Put32(bytes, 0x0000FF00u);   // green
    Put32(bytes, 0x000000FFu);   // blue
    Put32(bytes, 0xFF000000u);   // alpha
    Put32(bytes, 0x73524742u);   // 'sRGB'
    bytes.append(36 + 12, '\0'); // end points and gamma, unused with sRGB

    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; ++x)
            Put32(bytes, pixels[static_cast<std::size_t>(y * Size + x)]);
    return bytes;
}
} // namespace

VIMO_CONTENT_STEP(Cursor, 20)
{
    const std::string name =
        "CUR_DrennickTolvane_" + std::to_string(HotspotX) + "_" + std::to_string(HotspotY) + ".bmp";
    return Content::WriteFileIfChanged(aContext.myGeneratedDir / "Cursors" / name, MakeCursorBitmap());
}
