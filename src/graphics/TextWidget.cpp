/*
 * Implements the text widget's setters and its mesh build. Most setters store a value and mark the
 * widget dirty; size and visibility are stored without that. The build turns each byte of the text
 * into one textured quad in font units, breaking lines at newlines and wherever a character would
 * cross the wrap width, and then recomputes the placement matrix from the pivot, size and font
 * size. A widget and every copy of it hold one glyph cache.
 */
#include "graphics/TextWidget.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/Font.h"
#include "graphics/TextGlyphCache.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"

#include <utility>

using CommonUtilities::Vector2;
using CommonUtilities::Vector4;

// The cache is made only here. The defaulted copy constructor and assignment copy the pointer, so
// a widget and each copy made from it share one cache object.
TextWidget::TextWidget(std::string_view aName) : myName(aName), myGlyphCache(std::make_shared<TextGlyphCache>())
{
}

TextWidget::~TextWidget() = default;
// Member-wise: the copy also takes the dirty flag, the built vertices and indices, and the
// source's glyph-cache pointer.
TextWidget::TextWidget(const TextWidget&) = default;
TextWidget& TextWidget::operator=(const TextWidget&) = default;

void TextWidget::SetText(std::string_view aText)
{
    myText.assign(aText);
    myIsDirty = true;
}

void TextWidget::AppendText(std::string_view aText)
{
    myText.append(aText);
    myIsDirty = true;
}

void TextWidget::SetPosition(const Vector2<float>& aPosition)
{
    myPosition = aPosition;
    myIsDirty = true;
}

void TextWidget::SetColor(const Vector4<float>& aColor)
{
    myColor = aColor;
    myIsDirty = true;
}

void TextWidget::SetFont(std::shared_ptr<FontAsset> aFont)
{
    if (!aFont)
    {
        LogGraphicsEngine.Log(
            Logger::LogLevel::Warning,
            "Tried to set a Font for Text Widget '{}' but it was nullptr! Ignoring, text will not render!", myName);
        return;
    }
    myFont = std::move(aFont);
    myIsDirty = true;
}

void TextWidget::SetMaterial(std::shared_ptr<MaterialAsset> aMaterial)
{
    if (!aMaterial)
    {
        LogGraphicsEngine.Log(Logger::LogLevel::Warning,
                              "Tried to set a Material for Text Widget '{}' but it was nullptr! Ignoring, text may not "
                              "render!",
                              myName);
        return;
    }
    myMaterial = std::move(aMaterial);
    myIsDirty = true;
}

void TextWidget::SetSize(const Vector2<float>& aSize)
{
    mySize = aSize;
}

void TextWidget::SetVisible(bool aVisible)
{
    myIsVisible = aVisible;
}

// Example: position (100, 50), size (200, 40), pivot (0.5, 0.5) give (100 − 100, 50 − 20) = (0,
// 30).
Vector2<float> TextWidget::GetTopLeft() const
{
    return {myPosition.x - mySize.x * myPivot.x, myPosition.y - mySize.y * myPivot.y};
}

void TextWidget::UpdateMatrix()
{
    const Vector2<float> topLeft = GetTopLeft();
    // The translation sits in the fourth row, so a row vector (x, y, 0, 1) lands at (topLeft.x +
    // x·size, topLeft.y − y·size). With font size 16 and top-left (0, 30), font point (1, −1)
    // lands at pixel (16, 46).
    myMatrix = CommonUtilities::Matrix4x4<float>({myFontSize, 0.0f, 0.0f, 0.0f,  //
                                                  0.0f, -myFontSize, 0.0f, 0.0f, //
                                                  0.0f, 0.0f, 1.0f, 0.0f,        //
                                                  topLeft.x, topLeft.y, 0.0f, 1.0f});
}

bool TextWidget::BuildMesh()
{
    return BuildMeshInto(myVertices, myIndices);
}

bool TextWidget::BuildMeshInto(std::vector<MeshVertex>& someVertices, std::vector<std::uint32_t>& someIndices)
{
    // Cleared before the early returns, so an empty text or a missing font leaves both arrays
    // empty.
    someVertices.clear();
    someIndices.clear();
    if (myText.empty())
        return false;
    if (!myFont || !myFont->myResource)
    {
        LogGraphicsEngine.Log(Logger::LogLevel::Warning,
                              "Text Widget '{}' Font was missing! Text was: '{}' Text may not render!", myName, myText);
        return false;
    }

    // Four vertices per byte plus slack. Indices need six per drawn character, so the index array
    // may still grow.
    someVertices.reserve(4 * myText.size() + 4);
    someIndices.reserve(4 * myText.size() + 4);
    const Font& font = *myFont->myResource;
    const float lineHeight = font.GetLineHeight();
    // Font units available per line.
    const float wrapWidth = mySize.x / myFontSize;
    float penX = 0.0f;
    float penY = 0.0f;
    int line = 0;

    for (const char c : myText)
    {
        if (c == '\n')
        {
            ++line;
            penX = 0.0f;
            penY = static_cast<float>(line) * -lineHeight;
            continue;
        }
        // Looked up before the space test, so a space moves the pen by the font's own advance, and
        // by nothing if the font has no space glyph.
        const std::optional<Glyph> glyph = font.GetGlyph(c);
        if (c == ' ')
        {
            // Advances but never wraps.
            if (glyph)
                penX += glyph->myAdvance;
            continue;
        }
        if (!glyph)
            continue;

        const GlyphBounds& plane = glyph->myPlaneBounds;
        const GlyphBounds& atlas = glyph->myAtlasBounds;
        // Per character, not per word: the character that would cross the width opens the line.
        if (penX + plane.myRight > wrapWidth)
        {
            ++line;
            penX = 0.0f;
            penY = static_cast<float>(line) * -lineHeight;
        }
        const float x0 = penX + plane.myLeft;
        const float x1 = penX + plane.myRight;
        // The top edge uses the top bound and the bottom edge the bottom bound, each offset one
        // line height below the line's pen height.
        const float y0 = penY + plane.myTop - lineHeight;
        const float y1 = penY + plane.myBottom - lineHeight;
        // Atlas rows count from the bottom; texture rows from the top.
        const float uLeft = atlas.myLeft;
        const float uRight = atlas.myRight;
        // Example: an atlas top of 0.25 measured from the bottom becomes v = 0.75.
        const float vTop = 1.0f - atlas.myTop;
        const float vBottom = 1.0f - atlas.myBottom;
        // Only a top edge above the stored height raises it. The comparison is between the glyph's
        // font-unit value and mySize.y, and the raised size moves the top-left used at the end.
        if (y0 > mySize.y)
            mySize.y = y0;

        // Taken before the four pushes. Corners go top-left, top-right, bottom-right, bottom-left,
        // and indices 0 1 2 and 0 2 3 make two triangles. The third drawn glyph has base 8: 8 9 10
        // 8 10 11.
        const auto base = static_cast<std::uint32_t>(someVertices.size());
        const auto corner = [this, &someVertices](float x, float y, float u, float v) {
            MeshVertex vertex{};
            vertex.myPosition = {x, y, 0.0f, 1.0f};
            vertex.myColor = myColor;
            vertex.myUV0 = {u, v};
            someVertices.push_back(vertex);
        };
        corner(x0, y0, uLeft, vTop);
        corner(x1, y0, uRight, vTop);
        corner(x1, y1, uRight, vBottom);
        corner(x0, y1, uLeft, vBottom);
        for (const std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
            someIndices.push_back(base + offset);
        // The pen moves by the advance, not by the quad's width.
        penX += glyph->myAdvance;
    }

    // After the loop, because the loop may have raised mySize.y, which shifts the top-left.
    UpdateMatrix();
    return true;
}
