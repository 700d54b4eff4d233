// The debug font: the printable ASCII characters of DejaVu Sans Mono, rasterised with
// stb_truetype into one atlas and described by a glyph json in ems, as the font asset reads it.
// Written under the names the engine asks for ("F_CascadiaCode", "T_CascadiaCode").

#include "ContentFont.h"
#include "ContentStep.h"

#include "assets/DDSFile.h"

#include <nlohmann/json.hpp>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr float thePixelsPerEm = 32.0f;
constexpr int thePadding = 2;
constexpr int theAtlasWidth = 512;
constexpr int theFirstCharacter = 32;
constexpr int theLastCharacter = 126;

struct PlacedGlyph
{
    int myCode = 0;
    int myAdvance = 0;                               // font units
    int myBox[4] = {};                               // x0, y0, x1, y1 in pixels, y down from the baseline
    int myX = 0, myY = 0, myWidth = 0, myHeight = 0; // atlas rectangle with padding, y down
    bool HasImage() const { return myBox[2] > myBox[0] && myBox[3] > myBox[1]; }
};

int NextPowerOfTwo(int aValue)
{
    int power = 1;
    while (power < aValue)
        power *= 2;
    return power;
}
} // namespace

VIMO_CONTENT_STEP(DebugFont, 27)
{
    Content::LoadedFont loaded;
    if (!Content::LoadContentFont(loaded))
        return false;
    const stbtt_fontinfo& font = loaded.myInfo;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, thePixelsPerEm);
    // The em square straight from the "head" table, so advances and metrics are exact fractions.
    const unsigned char* head = font.data + font.head;
    const double unitsPerEm = double((head[18] << 8) | head[19]);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);

    // Shelf packing in character order, so the atlas is the same every run.
    std::vector<PlacedGlyph> glyphs;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    for (int code = theFirstCharacter; code <= theLastCharacter; ++code)
    {
        PlacedGlyph glyph;
        glyph.myCode = code;
        int leftSideBearing = 0;
        stbtt_GetCodepointHMetrics(&font, code, &glyph.myAdvance, &leftSideBearing);
        stbtt_GetCodepointBitmapBox(&font, code, scale, scale, &glyph.myBox[0], &glyph.myBox[1], &glyph.myBox[2],
                                    &glyph.myBox[3]);
        if (glyph.HasImage())
        {
            glyph.myWidth = glyph.myBox[2] - glyph.myBox[0] + 2 * thePadding;
            glyph.myHeight = glyph.myBox[3] - glyph.myBox[1] + 2 * thePadding;
            if (shelfX + glyph.myWidth > theAtlasWidth)
            {
                shelfY += shelfHeight;
                shelfX = 0;
                shelfHeight = 0;
            }
            glyph.myX = shelfX;
            glyph.myY = shelfY;
            shelfX += glyph.myWidth;
            shelfHeight = std::max(shelfHeight, glyph.myHeight);
        }
        glyphs.push_back(glyph);
    }
    const int atlasHeight = NextPowerOfTwo(shelfY + shelfHeight);

    std::vector<unsigned char> coverage(static_cast<std::size_t>(theAtlasWidth) * atlasHeight, 0);
    for (const PlacedGlyph& glyph : glyphs)
    {
        if (!glyph.HasImage())
            continue;
        unsigned char* origin =
            coverage.data() + static_cast<std::size_t>(glyph.myY + thePadding) * theAtlasWidth + glyph.myX + thePadding;
        stbtt_MakeCodepointBitmap(&font, origin, glyph.myWidth - 2 * thePadding, glyph.myHeight - 2 * thePadding,
                                  theAtlasWidth, scale, scale, glyph.myCode);
    }

    // White texels with the coverage in alpha, row 0 at the top.
    std::vector<std::byte> pixels;
    pixels.reserve(coverage.size() * 4);
    for (unsigned char alpha : coverage)
    {
        for (int channel = 0; channel < 3; ++channel)
            pixels.push_back(std::byte{255});
        pixels.push_back(static_cast<std::byte>(alpha));
    }
    DDS::WriteDesc desc;
    desc.myWidth = theAtlasWidth;
    desc.myHeight = static_cast<std::uint32_t>(atlasHeight);
    desc.myFormat = 28; // R8G8B8A8_UNORM
    desc.myClassic = true;
    const std::vector<std::byte> dds = DDS::Write(desc, pixels);
    if (dds.empty())
    {
        std::fprintf(stderr, "vimo_content: the DDS writer refused the font atlas T_CascadiaCode\n");
        return false;
    }

    // Plane bounds in ems around the pen on the baseline, y up; atlas bounds in pixels with y
    // from the atlas's bottom edge, as the reader turns them into 1 - v.
    using json = nlohmann::ordered_json;
    json glyphArray = json::array();
    for (const PlacedGlyph& glyph : glyphs)
    {
        json entry;
        entry["unicode"] = glyph.myCode;
        entry["advance"] = glyph.myAdvance / unitsPerEm;
        if (glyph.HasImage())
        {
            const double toEms = 1.0 / thePixelsPerEm;
            entry["planeBounds"] = {{"left", (glyph.myBox[0] - thePadding) * toEms},
                                    {"bottom", -(glyph.myBox[3] + thePadding) * toEms},
                                    {"right", (glyph.myBox[2] + thePadding) * toEms},
                                    {"top", -(glyph.myBox[1] - thePadding) * toEms}};
            entry["atlasBounds"] = {{"left", glyph.myX},
                                    {"bottom", atlasHeight - (glyph.myY + glyph.myHeight)},
                                    {"right", glyph.myX + glyph.myWidth},
                                    {"top", atlasHeight - glyph.myY}};
        }
        glyphArray.push_back(std::move(entry));
    }
    json description;
    description["atlas"] = {{"width", theAtlasWidth}, {"height", atlasHeight}};
    description["metrics"] = {{"lineHeight", (ascent - descent + lineGap) / unitsPerEm},
                              {"ascender", ascent / unitsPerEm},
                              {"descender", descent / unitsPerEm}};
    description["glyphs"] = std::move(glyphArray);

    const std::filesystem::path folder = aContext.myGeneratedDir / "Fonts";
    const std::string atlasBytes(reinterpret_cast<const char*>(dds.data()), dds.size());
    const bool atlasWritten = Content::WriteFileIfChanged(folder / "T_CascadiaCode.dds", atlasBytes);
    const bool jsonWritten = Content::WriteFileIfChanged(folder / "F_CascadiaCode.json", description.dump(2) + "\n");
    return atlasWritten && jsonWritten;
}
