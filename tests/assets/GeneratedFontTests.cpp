/*
 * Loads the generated debug font's json description and its DDS atlas, then checks that the two
 * agree. The atlas size must match the description, and the metrics must hold their expected
 * values. Each of the 95 glyphs, from code 32 upward, must share one advance. Every glyph except
 * the space needs an atlas rectangle that fits inside the atlas and overlaps no earlier rectangle.
 * Its plane bounds must equal that rectangle at 32 pixels per em, and it must have coverage inside
 * a two-pixel padding ring that stays empty.
 */
#include "assets/DDSFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
const std::filesystem::path theFontFolder = std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Fonts";

struct Rect
{
    int myLeft, myBottom, myRight, myTop; // pixels, y from the atlas's bottom edge
};
} // namespace

// The debug font as the content tool writes it: its description and its atlas must agree.
TEST(GeneratedFontTest, EveryPrintableCharacterHasItsOwnRectangleOfCoverageInTheAtlas)
{
    std::ifstream jsonFile(theFontFolder / "F_CascadiaCode.json");
    ASSERT_TRUE(jsonFile) << "the content tool has not run";
    const nlohmann::json font = nlohmann::json::parse(jsonFile);
    std::ifstream ddsFile(theFontFolder / "T_CascadiaCode.dds", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(ddsFile)), std::istreambuf_iterator<char>());
    DDS::TextureData atlas;
    ASSERT_EQ(DDS::Read(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size(), 0, atlas), DDS::Ok);
    ASSERT_EQ(atlas.myFormat, 28u);
    const int width = font["atlas"]["width"], height = font["atlas"]["height"];
    ASSERT_EQ(atlas.myWidth, std::uint32_t(width));
    ASSERT_EQ(atlas.myHeight, std::uint32_t(height));
    // Only a power of two shares no bit with itself minus one: 512 & 511 is 0, while 384 & 383 is
    // 256.
    EXPECT_EQ(height & (height - 1), 0) << "a power of two";
    EXPECT_NEAR(font["metrics"]["lineHeight"].get<double>(), 1.164, 0.001);
    EXPECT_LT(font["metrics"]["descender"].get<double>(), 0.0);

    // Alpha of the texel at x and y counted from the bottom edge; rows are stored top first.
    const DDS::Subresource& top = atlas.mySubresources.at(0);
    // The stored row is height - 1 - yFromBottom, so with height 256 the bottom row (yFromBottom
    // 0) is row 255. Each texel is four bytes, and byte 3 is alpha.
    const auto alpha = [&](int x, int yFromBottom) {
        return std::to_integer<int>(top.myData[std::size_t(height - 1 - yFromBottom) * top.myRowBytes + x * 4 + 3]);
    };

    const nlohmann::json& glyphs = font["glyphs"];
    // 95 glyphs cover the printable ASCII codes 32 through 126, one per code, in order.
    ASSERT_EQ(glyphs.size(), 95u);
    // The first glyph, the space, sets the advance that every other glyph must match.
    const double advance = glyphs[0]["advance"];
    EXPECT_GT(advance, 0.0);
    std::vector<Rect> rects;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        const nlohmann::json& glyph = glyphs[i];
        SCOPED_TRACE(testing::Message() << "character " << glyph["unicode"]);
        EXPECT_EQ(glyph["unicode"], 32 + int(i));
        EXPECT_EQ(glyph["advance"].get<double>(), advance) << "a monospaced font";
        // The space draws nothing, so it carries no bounds and is skipped by the rectangle and
        // coverage checks.
        if (glyph["unicode"] == 32)
        {
            EXPECT_FALSE(glyph.contains("planeBounds"));
            EXPECT_FALSE(glyph.contains("atlasBounds"));
            continue;
        }
        const nlohmann::json& a = glyph["atlasBounds"];
        const Rect rect{a["left"], a["bottom"], a["right"], a["top"]};
        EXPECT_LT(rect.myBottom, rect.myTop);
        EXPECT_LT(rect.myLeft, rect.myRight);
        EXPECT_GE(rect.myLeft, 0);
        EXPECT_GE(rect.myBottom, 0);
        EXPECT_LE(rect.myRight, width);
        EXPECT_LE(rect.myTop, height);
        // The quad in ems is the atlas rectangle at 32 pixels per em.
        const nlohmann::json& p = glyph["planeBounds"];
        // A plane width of 0.5 em must be exactly 16 atlas pixels wide.
        EXPECT_DOUBLE_EQ((p["right"].get<double>() - p["left"].get<double>()) * 32.0, rect.myRight - rect.myLeft);
        EXPECT_DOUBLE_EQ((p["top"].get<double>() - p["bottom"].get<double>()) * 32.0, rect.myTop - rect.myBottom);
        for (const Rect& other : rects)
        {
            // Right and top edges are exclusive, so two rectangles that share an edge (right ==
            // other left) still count as apart.
            const bool apart = rect.myRight <= other.myLeft || other.myRight <= rect.myLeft ||
                               rect.myTop <= other.myBottom || other.myTop <= rect.myBottom;
            EXPECT_TRUE(apart) << "overlaps an earlier glyph";
        }
        rects.push_back(rect);

        // Coverage inside, none in the two-pixel padding ring.
        int covered = 0, padding = 0;
        for (int y = rect.myBottom; y < rect.myTop; ++y)
        {
            for (int x = rect.myLeft; x < rect.myRight; ++x)
            {
                // The ring is the outer two texels on each side: a 10 by 12 rectangle has a 6 by 8
                // interior of 48 texels and 72 ring texels.
                const bool inRing =
                    x < rect.myLeft + 2 || x >= rect.myRight - 2 || y < rect.myBottom + 2 || y >= rect.myTop - 2;
                (inRing ? padding : covered) += alpha(x, y) > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(covered, 0);
        EXPECT_EQ(padding, 0);
    }
}
