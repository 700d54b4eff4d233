// What a text widget's copy (the frame's text list holds copies) carries and shares.

#include "graphics/Font.h"
#include "graphics/TextWidget.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds a widget with every property set and its mesh built, copies it, and checks that the copy
// shares the font and material assets but owns its own vertex and index arrays.
TEST(TextWidgetCopy, SharesFontMaterialAndBuffersAndCopiesEverythingElse)
{
    auto font = std::make_shared<FontAsset>();
    font->myResource = std::make_unique<Font>();
    // Line height 2 and one glyph 'a' of advance 1, whose plane bounds (top, left, bottom, right)
    // make a unit quad, so "aa" builds two quads.
    font->myResource->SetMetrics(2.0f, 1.5f, -0.5f);
    Glyph glyph;
    glyph.myUnicode = 'a';
    glyph.myAdvance = 1.0f;
    glyph.myPlaneBounds = {1.0f, 0.0f, 0.0f, 1.0f};
    font->myResource->AddGlyph('a', glyph);
    auto material = std::make_shared<MaterialAsset>();

    TextWidget original("T_Score");
    original.SetFont(font);
    original.SetMaterial(material);
    original.SetSize({200.0f, 50.0f});
    original.SetColor({0.5f, 0.25f, 1.0f, 1.0f});
    original.SetPosition({12.0f, 34.0f});
    original.SetVisible(false);
    original.SetText("aa");
    ASSERT_TRUE(original.BuildMesh());
    // Buffer records as the renderer names them; the GPU side is shared in the interface-pass test.
    original.GetVertexBuffer().myName = "T_Score_VX";
    original.GetIndexBuffer().myName = "T_Score_PX";

    // Counting references before the copy shows that the copy holds one more shared pointer to
    // each asset rather than a new asset.
    const long fontUses = font.use_count();
    const long materialUses = material.use_count();
    TextWidget copy = original;
    EXPECT_EQ(font.use_count(), fontUses + 1);
    EXPECT_EQ(material.use_count(), materialUses + 1);
    EXPECT_EQ(copy.GetFont(), font);
    EXPECT_EQ(copy.GetMaterial(), material);

    EXPECT_EQ(copy.GetName(), "T_Score");
    EXPECT_EQ(copy.GetText(), "aa");
    // The copy reports dirty, as the original did after SetText.
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_EQ(copy.GetPosition(), original.GetPosition());
    EXPECT_EQ(copy.GetSize(), original.GetSize());
    EXPECT_EQ(copy.GetColor(), original.GetColor());
    EXPECT_EQ(copy.GetMatrix(), original.GetMatrix());
    EXPECT_EQ(copy.GetVertexBuffer().myName, "T_Score_VX");
    EXPECT_EQ(copy.GetIndexBuffer().myName, "T_Score_PX");

    // The glyph arrays are the copy's own: rebuilding one leaves the other alone.
    ASSERT_EQ(copy.GetVertices().size(), 8u);
    // Different data pointers prove separate storage, while equal contents show that the arrays
    // were copied rather than left empty.
    EXPECT_NE(copy.GetVertices().data(), original.GetVertices().data());
    EXPECT_EQ(copy.GetVertices()[5].myPosition, original.GetVertices()[5].myPosition);
    EXPECT_EQ(copy.GetIndices(), original.GetIndices());
    copy.SetText("a");
    ASSERT_TRUE(copy.BuildMesh());
    // One letter gives one quad and 6 indices, while the original keeps the 12 of its two quads.
    EXPECT_EQ(copy.GetIndices().size(), 6u);
    EXPECT_EQ(original.GetIndices().size(), 12u);
    EXPECT_EQ(original.GetText(), "aa");
}
} // namespace
