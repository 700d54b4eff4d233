/*
 * Reads a font from JSON. The atlas size and line metrics start at 0 and are read when given. Each
 * glyph object becomes a Glyph with its advance, its plane bounds in font units, and its atlas
 * bounds converted from pixels into fractions of the atlas size. The font is then tied to one
 * atlas texture. Every failure returns before myResource is touched.
 */
#include "graphics/assets/FontAsset.h"

#include "assets/AssetRegistry.h"
#include "assets/JsonReader.h"
#include "foundation/AssetLogCategories.h"
#include "graphics/Font.h"
#include "graphics/assets/TextureAsset.h"

#include <rapidjson/document.h>

using Logger::LogLevel;

namespace
{
float Number(const rapidjson::Value& anObject, const char* aName)
{
    const auto member = anObject.FindMember(aName);
    // A missing member or a non-number reads as 0; the double is narrowed to float.
    return member != anObject.MemberEnd() && member->value.IsNumber() ? static_cast<float>(member->value.GetDouble())
                                                                      : 0.0f;
}

// The four members of a bounds object; absent ones and non-objects read as 0.
GlyphBounds ReadBounds(const rapidjson::Value& aGlyph, const char* aName, bool& aFound)
{
    GlyphBounds bounds;
    const auto member = aGlyph.FindMember(aName);
    // Presence only: a member that exists but is not an object still counts as found and reads as
    // all zeros.
    aFound = member != aGlyph.MemberEnd();
    if (!aFound || !member->value.IsObject())
        return bounds;
    bounds.myLeft = Number(member->value, "left");
    bounds.myBottom = Number(member->value, "bottom");
    bounds.myRight = Number(member->value, "right");
    bounds.myTop = Number(member->value, "top");
    return bounds;
}
} // namespace

FontAsset::FontAsset() = default;
FontAsset::~FontAsset() = default;

bool FontAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "F_");
}

bool FontAsset::Load(const std::filesystem::path& aPath)
{
    const std::string file = aPath.generic_string();
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogAssetManager.Log(LogLevel::Error, "Asset path for {} could not be opened by json reader", file);
        return false;
    }
    auto font = std::make_unique<Font>();
    unsigned atlasWidth = 0, atlasHeight = 0;
    reader.TryGetValue<unsigned>("atlas/width", atlasWidth);
    reader.TryGetValue<unsigned>("atlas/height", atlasHeight);
    float lineHeight = 0.0f, ascender = 0.0f, descender = 0.0f;
    reader.TryGetValue<float>("metrics/lineHeight", lineHeight);
    reader.TryGetValue<float>("metrics/ascender", ascender);
    reader.TryGetValue<float>("metrics/descender", descender);
    font->SetMetrics(lineHeight, ascender, descender);

    const rapidjson::Value* glyphs = nullptr;
    // Without "glyphs" the font loads with metrics and no glyphs. A "glyphs" that is not an array
    // fails the whole load.
    if (reader.FindValue("glyphs", glyphs))
    {
        if (!glyphs->IsArray())
        {
            LogAssetManager.Log(LogLevel::Error, "Font file {} has a \"glyphs\" that is not an array. No font created.",
                                file);
            return false;
        }
        for (const rapidjson::Value& element : glyphs->GetArray())
        {
            // Entries that are not objects are skipped without a message.
            if (!element.IsObject())
                continue;
            Glyph glyph;
            // A missing or non-integer "unicode" leaves the Glyph's default code.
            if (const auto code = element.FindMember("unicode"); code != element.MemberEnd() && code->value.IsInt())
                glyph.myUnicode = code->value.GetInt();
            glyph.myAdvance = Number(element, "advance");
            bool found = false;
            glyph.myPlaneBounds = ReadBounds(element, "planeBounds", found);
            // The same flag is reused: only the presence of "atlasBounds" decides the branch
            // below.
            const GlyphBounds pixels = ReadBounds(element, "atlasBounds", found);
            if (found)
            {
                // Without the atlas size the fractions would not be finite.
                if (atlasWidth == 0 || atlasHeight == 0)
                {
                    LogAssetManager.Log(
                        LogLevel::Error,
                        "Font file {} gives atlas bounds but no atlas width and height. No font created.", file);
                    return false;
                }
                // Example: an atlas 512 wide and a left edge at pixel 128 give 0.25.
                glyph.myAtlasBounds.myLeft = pixels.myLeft / float(atlasWidth);
                glyph.myAtlasBounds.myRight = pixels.myRight / float(atlasWidth);
                glyph.myAtlasBounds.myTop = pixels.myTop / float(atlasHeight);
                glyph.myAtlasBounds.myBottom = pixels.myBottom / float(atlasHeight);
            }
            font->AddGlyph(glyph.myUnicode, glyph);
        }
    }
    // Every font draws from the one atlas; without it the font still loads.
    if (AssetRegistry* registry = AssetRegistry::Get())
        font->SetAtlas(registry->GetAsset<TextureAsset>("T_CascadiaCode.dds"));
    myResource = std::move(font);
    return true;
}
