/*
 * Tests how TextWidget lays text out as a mesh and places it on screen. SetText or AppendText
 * store the text, and BuildMesh turns each byte that has a glyph into a quad of four vertices,
 * top-left first, plus six indices. The quads are laid out in font units at negative y, with lines
 * a line height apart. GetMatrix scales those units by the font size and flips y into pixels. The
 * fixture gives a widget named Caption the unit font below and a 1600 by 900 size; the other tests
 * cover defaults, wrapping, the dirty flag, refused null assets, copies and the generated debug
 * font.
 */
#include "graphics/TextWidget.h"

#include "graphics/Font.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector2;
using CommonUtilities::Vector4;

struct TextWidgetTestAccess
{
    // Writes myPivot directly so a test can move the pivot; the matrix only follows once
    // UpdateMatrix is called.
    static void SetPivot(TextWidget& aWidget, const Vector2<float>& aPivot) { aWidget.myPivot = aPivot; }
};

namespace
{
// Advance 1, a unit quad from the baseline up, line height 2; 'a' to 'z' and the space.
std::shared_ptr<FontAsset> MakeUnitFont(bool aWithSpace = true)
{
    auto asset = std::make_shared<FontAsset>();
    asset->myName = "F_Unit";
    asset->myResource = std::make_unique<Font>();
    // The first value is the line height of 2 that the tests rely on: the first line's glyph of
    // top 1 spans y -1 to -2, and each further line sits 2 lower.
    asset->myResource->SetMetrics(2.0f, 1.5f, -0.5f);
    for (char c = 'a'; c <= 'z'; ++c)
    {
        Glyph glyph;
        glyph.myUnicode = c;
        glyph.myAdvance = 1.0f;
        glyph.myPlaneBounds = {1.0f, 0.0f, 0.0f, 1.0f}; // top, left, bottom, right
        // Each letter's own cell in a 26-wide strip, rows counted from the atlas's bottom.
        const float index = static_cast<float>(c - 'a');
        // For 'b', at index 1, u runs from 1/26 to 2/26, and the rows 0.75 and 0.5 become v 0.25
        // at the top and 0.5 at the bottom.
        glyph.myAtlasBounds = {0.75f, index / 26.0f, 0.5f, (index + 1.0f) / 26.0f};
        asset->myResource->AddGlyph(c, glyph);
    }
    if (aWithSpace)
    {
        // The space has only an advance; the tests show that it moves the pen and makes no quad.
        Glyph space;
        space.myUnicode = ' ';
        space.myAdvance = 1.0f;
        asset->myResource->AddGlyph(' ', space);
    }
    return asset;
}

class TextWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        myWidget.SetFont(MakeUnitFont());
        // 1600 pixels at the default font size of 16 give a wrap width of 100 font units.
        myWidget.SetSize({1600.0f, 900.0f});
    }

    // Every glyph adds exactly four vertices, so the vertex count over four is the quad count.
    std::size_t Quads() const { return myWidget.GetVertices().size() / 4; }
    // Top-left corner of quad i, in font units.
    Vector2<float> Corner(std::size_t aQuad) const
    {
        const MeshVertex& vertex = myWidget.GetVertices()[aQuad * 4];
        return {vertex.myPosition.x, vertex.myPosition.y};
    }

    TextWidget myWidget{"Caption"};
};
} // namespace

TEST(TextWidgetDefaultsTest, ANewWidgetIsVisibleDirtyAndEmpty)
{
    const TextWidget widget("Debug Text");
    EXPECT_EQ(widget.GetName(), "Debug Text");
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_TRUE(widget.IsDirty());
    EXPECT_EQ(widget.GetPosition(), Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(widget.GetPivot(), Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(widget.GetSize(), Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(widget.GetFontSize(), 16.0f);
    EXPECT_EQ(widget.GetColor(), Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(widget.GetMatrix(), Matrix4x4<float>::CreateIdentity());
    EXPECT_EQ(widget.GetFont(), nullptr);
    EXPECT_EQ(widget.GetMaterial(), nullptr);
    EXPECT_TRUE(widget.GetText().empty() && widget.GetVertices().empty() && widget.GetIndices().empty());
}

TEST_F(TextWidgetTest, TwoLinesMakeEightQuadsTheSecondOneLineHeightLower)
{
    // Both lines start at x 0; the newline drops the second line's corners from y -1 to -3, one
    // line height of 2.
    myWidget.SetText("ab\ncd");
    ASSERT_TRUE(myWidget.BuildMesh());
    ASSERT_EQ(Quads(), 4u);
    EXPECT_EQ(myWidget.GetIndices().size(), 24u);
    EXPECT_EQ(Corner(0), Vector2<float>(0.0f, -1.0f));
    EXPECT_EQ(Corner(1), Vector2<float>(1.0f, -1.0f));
    EXPECT_EQ(Corner(2), Vector2<float>(0.0f, -3.0f));
    EXPECT_EQ(Corner(3), Vector2<float>(1.0f, -3.0f));

    // "ab\ncd" twice over: eight quads.
    myWidget.AppendText("\nab\ncd");
    ASSERT_TRUE(myWidget.BuildMesh());
    EXPECT_EQ(Quads(), 8u);
    // The fourth line's second quad sits at x 1 and y -1 - 3 * 2 = -7.
    EXPECT_EQ(Corner(7), Vector2<float>(1.0f, -7.0f));
}

TEST_F(TextWidgetTest, OneGlyphsVerticesAndIndicesExactly)
{
    myWidget.SetColor({0.25f, 0.5f, 0.75f, 1.0f});
    myWidget.SetText("b");
    ASSERT_TRUE(myWidget.BuildMesh());
    const std::vector<MeshVertex>& vertices = myWidget.GetVertices();
    ASSERT_EQ(vertices.size(), 4u);
    // Corners go top-left, top-right, bottom-right, bottom-left; u comes from the glyph's atlas
    // cell and v is one minus the atlas row value.
    const float uLeft = 1.0f / 26.0f;
    const float uRight = 2.0f / 26.0f;
    const struct
    {
        float x, y, u, v;
    } expected[4] = {{0.0f, -1.0f, uLeft, 0.25f},
                     {1.0f, -1.0f, uRight, 0.25f},
                     {1.0f, -2.0f, uRight, 0.5f},
                     {0.0f, -2.0f, uLeft, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(vertices[i].myPosition, Vector4<float>(expected[i].x, expected[i].y, 0.0f, 1.0f));
        EXPECT_EQ(vertices[i].myUV0, Vector2<float>(expected[i].u, expected[i].v));
        EXPECT_EQ(vertices[i].myColor, Vector4<float>(0.25f, 0.5f, 0.75f, 1.0f));
        // Joint ids, weights, the second uv, normal and tangent: every byte 0.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&vertices[i]);
        for (std::size_t b = 32; b < 64; ++b)
            EXPECT_EQ(bytes[b], 0u) << b;
        for (std::size_t b = 72; b < sizeof(MeshVertex); ++b)
            EXPECT_EQ(bytes[b], 0u) << b;
    }
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from top-left to bottom-right.
    EXPECT_EQ(myWidget.GetIndices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));

    myWidget.SetText("ab");
    ASSERT_TRUE(myWidget.BuildMesh());
    // The second quad's indices are offset by its first vertex, 4.
    EXPECT_EQ(myWidget.GetIndices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST_F(TextWidgetTest, WrapsPerCharacterAtTheWidthInFontUnits)
{
    // 1600 pixels at 16 pixels per unit: 100 units, so 100 letters fit and the 101st opens line 2.
    myWidget.SetText(std::string(101, 'a'));
    ASSERT_TRUE(myWidget.BuildMesh());
    ASSERT_EQ(Quads(), 101u);
    EXPECT_EQ(Corner(99), Vector2<float>(99.0f, -1.0f));
    EXPECT_EQ(Corner(100), Vector2<float>(0.0f, -3.0f));

    // Spaces advance past the width without wrapping; the next letter then wraps.
    std::string spaced(99, 'a');
    spaced.append("   b");
    myWidget.SetText(spaced);
    ASSERT_TRUE(myWidget.BuildMesh());
    ASSERT_EQ(Quads(), 100u);
    EXPECT_EQ(Corner(99), Vector2<float>(0.0f, -3.0f));
}

TEST_F(TextWidgetTest, SpacesAndUnknownBytes)
{
    // Text of only spaces still builds successfully, unlike empty text, but it makes no geometry.
    myWidget.SetText("   ");
    EXPECT_TRUE(myWidget.BuildMesh());
    EXPECT_TRUE(myWidget.GetVertices().empty() && myWidget.GetIndices().empty());

    myWidget.SetText("a b");
    ASSERT_TRUE(myWidget.BuildMesh());
    // The space's advance of 1 puts 'b' at x 2.
    EXPECT_EQ(Corner(1), Vector2<float>(2.0f, -1.0f));

    // A byte without a glyph (a control byte, the bytes of "é") takes no room.
    myWidget.SetText("a\x01"
                     "b\xc3\xa9"
                     "c");
    ASSERT_TRUE(myWidget.BuildMesh());
    ASSERT_EQ(Quads(), 3u);
    EXPECT_EQ(Corner(1), Vector2<float>(1.0f, -1.0f));
    EXPECT_EQ(Corner(2), Vector2<float>(2.0f, -1.0f));

    // A font without a space glyph does not advance for it.
    TextWidget bare("Bare");
    bare.SetFont(MakeUnitFont(false));
    bare.SetSize({1600.0f, 900.0f});
    bare.SetText("a b");
    ASSERT_TRUE(bare.BuildMesh());
    // Vertex 4 is the top-left of the second quad, 'b', which sits at x 1 right after 'a'.
    EXPECT_EQ(bare.GetVertices()[4].myPosition.x, 1.0f);
}

TEST_F(TextWidgetTest, NothingToBuildWithoutTextOrFont)
{
    TestSupport::LogCapture log;
    myWidget.SetText("ab");
    ASSERT_TRUE(myWidget.BuildMesh());
    myWidget.SetText("");
    // Empty text fails and clears the old mesh without a warning, unlike a missing font.
    EXPECT_FALSE(myWidget.BuildMesh());
    EXPECT_TRUE(myWidget.GetVertices().empty()) << "the old mesh is cleared";
    EXPECT_EQ(log.Count("[ WARNING ]"), 0u) << log.Text();

    TextWidget fontless("Fontless");
    fontless.SetText("hi");
    // A build without a font fails and logs one warning that names the widget and its text.
    EXPECT_FALSE(fontless.BuildMesh());
    EXPECT_EQ(
        log.Count("[ WARNING ] [GraphicsEngine] Text Widget 'Fontless' Font was missing! Text was: 'hi' Text may not "
                  "render!"),
        1u)
        << log.Text();

    // A font asset that holds no font yet counts as missing.
    fontless.SetFont(std::make_shared<FontAsset>());
    EXPECT_FALSE(fontless.BuildMesh());
    // This shorter text matches both the first warning and the new one, so the count is 2: an
    // asset with no font warns just like no asset.
    EXPECT_EQ(log.Count("Text Widget 'Fontless' Font was missing!"), 2u);
}

TEST_F(TextWidgetTest, TheMatrixScalesByTheFontSizeFlipsYAndMovesToTheTopLeft)
{
    myWidget.SetPosition({10.0f, 10.0f});
    myWidget.SetText("a");
    ASSERT_TRUE(myWidget.BuildMesh());
    EXPECT_EQ(myWidget.GetTopLeft(), Vector2<float>(10.0f, 10.0f));
    // Translation sits in the last row. x is scaled by the font size 16 and y by -16, which turns
    // negative font-unit y into positive pixel y, and the top-left (10, 10) is the offset.
    EXPECT_EQ(myWidget.GetMatrix(), Matrix4x4<float>({16.0f, 0.0f, 0.0f, 0.0f, 0.0f, -16.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                      1.0f, 0.0f, 10.0f, 10.0f, 0.0f, 1.0f}));

    TextWidgetTestAccess::SetPivot(myWidget, {0.5f, 0.5f});
    // The top-left is the position minus the pivot times the size: 10 - 0.5 * 1600 = -790 and 10 -
    // 0.5 * 900 = -440. GetTopLeft shows this at once, but the matrix only after UpdateMatrix.
    EXPECT_EQ(myWidget.GetTopLeft(), Vector2<float>(10.0f - 800.0f, 10.0f - 450.0f));
    myWidget.UpdateMatrix();
    EXPECT_EQ(myWidget.GetMatrix().GetRow(3), Vector4<float>(-790.0f, -440.0f, 0.0f, 1.0f));
}

TEST_F(TextWidgetTest, ABlockTallerThanItsSizeRaisesTheHeight)
{
    auto tall = MakeUnitFont();
    Glyph high;
    high.myAdvance = 1.0f;
    // A glyph 1000 units tall makes the laid-out block exceed the 900 height that SetUp gave.
    high.myPlaneBounds = {1000.0f, 0.0f, 0.0f, 1.0f};
    tall->myResource->AddGlyph('!', high);
    myWidget.SetFont(tall);
    myWidget.SetText("a!");
    ASSERT_TRUE(myWidget.BuildMesh());
    EXPECT_EQ(myWidget.GetSize().y, 998.0f); // the quad's top: 1000 − line height
    myWidget.SetText("a");
    ASSERT_TRUE(myWidget.BuildMesh());
    EXPECT_EQ(myWidget.GetSize().y, 998.0f) << "never lowered";
}

TEST_F(TextWidgetTest, WhichChangesMarkTheWidgetDirty)
{
    // Setters that change what is drawn mark the widget dirty. A null font or material is refused
    // and marks nothing, and size, visibility and BuildMesh leave the flag as it was.
    const struct
    {
        const char* myName;
        std::function<void(TextWidget&)> myChange;
        bool myMarks;
    } cases[] = {
        {"SetText", [](TextWidget& w) { w.SetText("x"); }, true},
        {"AppendText", [](TextWidget& w) { w.AppendText("x"); }, true},
        {"SetPosition",
         [](TextWidget& w) {
             w.SetPosition({1.0f, 2.0f});
         },
         true},
        {"SetColor",
         [](TextWidget& w) {
             w.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
         },
         true},
        {"SetFont", [](TextWidget& w) { w.SetFont(MakeUnitFont()); }, true},
        {"SetMaterial", [](TextWidget& w) { w.SetMaterial(std::make_shared<MaterialAsset>()); }, true},
        {"SetFont empty", [](TextWidget& w) { w.SetFont(nullptr); }, false},
        {"SetMaterial empty", [](TextWidget& w) { w.SetMaterial(nullptr); }, false},
        {"SetSize",
         [](TextWidget& w) {
             w.SetSize({10.0f, 10.0f});
         },
         false},
        {"SetVisible", [](TextWidget& w) { w.SetVisible(false); }, false},
        {"BuildMesh", [](TextWidget& w) { w.BuildMesh(); }, false},
    };
    for (const auto& c : cases)
    {
        // Clearing the flag first makes each case show only its own change.
        myWidget.SetDirty(false);
        c.myChange(myWidget);
        EXPECT_EQ(myWidget.IsDirty(), c.myMarks) << c.myName;
    }
}

TEST_F(TextWidgetTest, AnEmptyFontOrMaterialIsRefusedWithAWarning)
{
    const std::shared_ptr<FontAsset> font = myWidget.GetFont();
    auto material = std::make_shared<MaterialAsset>();
    myWidget.SetMaterial(material);

    TestSupport::LogCapture log;
    // Null arguments keep the earlier font and material and log one warning each.
    myWidget.SetFont(nullptr);
    myWidget.SetMaterial(nullptr);
    EXPECT_EQ(myWidget.GetFont(), font);
    EXPECT_EQ(myWidget.GetMaterial(), material);
    EXPECT_EQ(
        log.Count("[ WARNING ] [GraphicsEngine] Tried to set a Font for Text Widget 'Caption' but it was nullptr! "
                  "Ignoring, text will not render!"),
        1u)
        << log.Text();
    EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Tried to set a Material for Text Widget 'Caption' but it was "
                        "nullptr! Ignoring, text may not render!"),
              1u)
        << log.Text();
}

TEST_F(TextWidgetTest, CopiesShareTheFontAndKeepTheirOwnText)
{
    myWidget.SetText("ab");
    // The copy shares the font pointer, but its text and mesh are its own: "abc" gives 12 vertices
    // while the original keeps "ab".
    TextWidget copy = myWidget;
    copy.SetText("abc");
    ASSERT_TRUE(copy.BuildMesh());
    EXPECT_EQ(copy.GetFont(), myWidget.GetFont());
    EXPECT_EQ(myWidget.GetText(), "ab");
    EXPECT_EQ(copy.GetVertices().size(), 12u);
}

TEST(TextWidgetCaptionTest, TheDebugCaptionInTheDebugFontMakesTwoLinesOfOneQuadPerVisibleCharacter)
{
    const auto font = std::make_shared<FontAsset>();
    ASSERT_TRUE(font->Load(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Fonts" / "F_CascadiaCode.json"))
        << "the content tool writes Assets/Generated/Fonts/F_CascadiaCode.json";
    // The vertex count check below holds only if every non-space character of the caption has a
    // glyph.
    ASSERT_EQ(font->myResource->GetGlyphCount(), 95u);

    TextWidget caption("Debug Text");
    caption.SetFont(font);
    caption.SetPosition({10.0f, 10.0f});
    caption.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    caption.SetSize({1600.0f, 900.0f});
    const std::string first = "Render Pass: Bloom";
    const std::string second = "(F5 / F6 = Cycle Render Passes)";
    caption.SetText(first + "\n" + second);
    ASSERT_TRUE(caption.BuildMesh());

    std::size_t visible = 0;
    // first + second is joined without the newline, so the count covers only the characters that
    // are not spaces.
    for (const char c : first + second)
        visible += c != ' ' ? 1 : 0;
    const std::vector<MeshVertex>& vertices = caption.GetVertices();
    ASSERT_EQ(vertices.size(), 4 * visible);
    EXPECT_EQ(caption.GetIndices().size(), 6 * visible);

    // The first line's quads lie one line height above the second's; pens advance left to right.
    const float lineHeight = font->myResource->GetLineHeight();
    // "Render Pass: Bloom" has 18 characters and 16 quads, so quad 16 is the first quad of the
    // second line.
    const std::size_t firstCount = first.size() - 2; // two spaces
    // Subtracting each glyph's plane top from its quad's top y removes that glyph's own height, so
    // the two lines compare the same way whatever letters start them.
    const float lineTop = vertices[0].myPosition.y - font->myResource->GetGlyph(first[0])->myPlaneBounds.myTop;
    const float secondTop =
        vertices[4 * firstCount].myPosition.y - font->myResource->GetGlyph(second[0])->myPlaneBounds.myTop;
    EXPECT_FLOAT_EQ(lineTop - secondTop, lineHeight);
    for (std::size_t q = 1; q < visible; ++q)
    {
        // Quad firstCount goes back to the left edge on the new line, so its x is not compared
        // with the quad before it.
        if (q == firstCount)
            continue;
        EXPECT_GT(vertices[4 * q].myPosition.x, vertices[4 * (q - 1)].myPosition.x) << q;
    }
    for (const MeshVertex& vertex : vertices)
    {
        EXPECT_GE(vertex.myUV0.x, 0.0f);
        EXPECT_LE(vertex.myUV0.x, 1.0f);
        EXPECT_GE(vertex.myUV0.y, 0.0f);
        EXPECT_LE(vertex.myUV0.y, 1.0f);
    }
}
