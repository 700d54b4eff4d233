#pragma once
// A glyph atlas description: line metrics, one glyph per single-byte character and the atlas
// texture. Built by the font asset; text widgets lay their quads out from it.

#include "foundation/StringHash.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class TextureAsset;

struct GlyphBounds
{
    float myTop = 0.0f;
    float myLeft = 0.0f;
    float myBottom = 0.0f;
    float myRight = 0.0f;
};

// Plane bounds in font units around the pen on the baseline; atlas bounds in 0-1 from the
// atlas's bottom edge.
struct Glyph
{
    std::int32_t myUnicode = 0;
    float myAdvance = 0.0f;
    GlyphBounds myPlaneBounds;
    GlyphBounds myAtlasBounds;
};
static_assert(sizeof(Glyph) == 40, "A glyph is ten 32-bit fields.");

class Font
{
public:
    Font();
    ~Font();

    // Every value is taken: real descenders are negative.
    bool SetMetrics(float aLineHeight, float anAscender, float aDescender);
    // Keyed by the low byte of the code; a character already present keeps its first glyph.
    void AddGlyph(std::int32_t aUnicode, const Glyph& aGlyph);
    std::optional<Glyph> GetGlyph(char aCharacter) const;
    std::size_t GetGlyphCount() const { return myGlyphs.size(); }
    // False for an empty pointer, which changes nothing.
    bool SetAtlas(std::shared_ptr<TextureAsset> anAtlas);

    float GetLineHeight() const { return myLineHeight; }
    float GetAscender() const { return myAscender; }
    float GetDescender() const { return myDescender; }
    const std::shared_ptr<TextureAsset>& GetAtlas() const { return myAtlas; }

private:
    struct ByteHash
    {
        std::size_t operator()(char aByte) const
        {
            return static_cast<std::size_t>(CommonUtilities::Fnv1a64(std::string_view(&aByte, 1)));
        }
    };

    float myLineHeight = 0.0f;
    float myAscender = 0.0f;
    float myDescender = 0.0f;
    std::unordered_map<char, Glyph, ByteHash> myGlyphs;
    std::shared_ptr<TextureAsset> myAtlas;
};
