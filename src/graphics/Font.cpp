/*
 * Holds a font's line metrics, its glyph table keyed by single bytes and its atlas texture.
 */
#include "graphics/Font.h"

Font::Font() = default;
Font::~Font() = default;

bool Font::SetMetrics(float aLineHeight, float anAscender, float aDescender)
{
    myLineHeight = aLineHeight;
    myAscender = anAscender;
    myDescender = aDescender;
    return true;
}

void Font::AddGlyph(std::int32_t aUnicode, const Glyph& aGlyph)
{
    // Codes above 255 fold onto their low byte: 321 lands on 65, the key of 'A', and try_emplace
    // keeps whichever glyph arrived first.
    myGlyphs.try_emplace(static_cast<char>(aUnicode & 0xFF), aGlyph);
}

std::optional<Glyph> Font::GetGlyph(char aCharacter) const
{
    const auto it = myGlyphs.find(aCharacter);
    if (it == myGlyphs.end())
        return std::nullopt;
    // Returns a copy of the stored glyph.
    return it->second;
}

bool Font::SetAtlas(std::shared_ptr<TextureAsset> anAtlas)
{
    if (!anAtlas)
        return false;
    myAtlas = std::move(anAtlas);
    return true;
}
