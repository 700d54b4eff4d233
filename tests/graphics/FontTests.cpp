/*
 * Checks the font's glyph table and its atlas guard: a glyph is stored under the low byte of its
 * code, the first glyph added for a key is the one kept, and a null atlas is refused and leaves
 * the atlas null.
 */
#include "graphics/Font.h"

#include <gtest/gtest.h>

TEST(FontTest, GlyphsAreKeyedByTheLowByteAndTheFirstOneStays)
{
    Font font;
    EXPECT_TRUE(font.SetMetrics(1.25f, 0.9f, -0.3f));
    EXPECT_FLOAT_EQ(font.GetDescender(), -0.3f);
    Glyph a;
    a.myUnicode = 65;
    a.myAdvance = 0.5f;
    a.myPlaneBounds = {0.8f, 0.1f, -0.1f, 0.4f};
    Glyph other = a;
    other.myUnicode = 321; // 0x141: the same low byte as 'A'
    other.myAdvance = 9.0f;
    font.AddGlyph(a.myUnicode, a);
    // The second add lands on the occupied key 65 and is dropped, so the count stays at 1 and the
    // lookup still returns the first glyph's advance of 0.5.
    font.AddGlyph(other.myUnicode, other);
    EXPECT_EQ(font.GetGlyphCount(), 1u);
    const std::optional<Glyph> found = font.GetGlyph('A');
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->myUnicode, 65);
    EXPECT_FLOAT_EQ(found->myAdvance, 0.5f);
    EXPECT_FLOAT_EQ(found->myPlaneBounds.myRight, 0.4f);
    EXPECT_FALSE(font.GetGlyph('B').has_value());
}

TEST(FontTest, AnEmptyAtlasIsRefused)
{
    Font font;
    EXPECT_FALSE(font.SetAtlas(nullptr));
    EXPECT_EQ(font.GetAtlas(), nullptr);
}
