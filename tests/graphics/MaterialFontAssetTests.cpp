// Material and font assets on an initialised graphics engine: the engine's own shaders, default
// textures and materials, the generated debug font, and small fixture files per case.

#include "EngineTreeSupport.h"
#include "assets/AssetRegistry.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/ThreadPool.h"
#include "graphics/Font.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using Vector3f = CommonUtilities::Vector3<float>;
using Vector4f = CommonUtilities::Vector4<float>;

using GraphicsTest::SourceAssets;

// Runs on a shared engine tree. SetUpTestSuite copies the engine's shaders, textures, fonts, cube
// model and materials, then writes two fixtures, scans with the three JSON asset types and opens a
// 64 × 48 window for the engine. Missing shaders or font leave the engine uninitialised, and SetUp
// fails each test.
class MaterialFontAssetTest : public GraphicsTest::EngineTreeSuite
{
public:
    static void SetUpTestSuite()
    {
        // A fatal failure inside StartTree ends the suite setup here instead of copying into a
        // tree that was never made.
        ASSERT_NO_FATAL_FAILURE(StartTree());
        // This early return skips engine creation, so ourIsReady is not set true here.
        if (!GraphicsTest::EngineTree::HasEngineShaders() ||
            !std::filesystem::exists(SourceAssets / "Generated" / "Fonts" / "T_CascadiaCode.dds"))
            return;
        ourTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        ourTree->CopyGenerated("Textures");
        ourTree->CopySource("Generated/Fonts", "Fonts");
        ourTree->CopySource("Generated/Models/SM_Cube.bm", "Models/SM_Cube.bm");
        ourTree->CopySource("Materials", "Materials");
        // M_Glow is a deferred material with a red Tint, EmissionStrength 2 and a green
        // EmissionTint. Both the layout test and the worker test load it.
        ourTree->WriteAsset("Fixtures/M_Glow.json", R"({"Name": "M_Glow", "PSO": {"Domain": 1, "PrimitiveTopology": 4,
            "BlendMode": 0}, "Parameters": {"Tint": {"r": 1, "g": 0, "b": 0, "a": 1}, "EmissionStrength": 2,
            "EmissionTint": {"r": 0, "g": 1, "b": 0}}})");
        // A "MaterialBuffer" whose Tint is three floats, not four.
        ourTree->WriteAsset("Shaders/Shaders/Fixture_OddTint_PS.hlsl", R"(
cbuffer MaterialBuffer : register(b3) { float3 Tint; float Strength; };
float4 main(float4 position : SV_Position) : SV_Target { return float4(Tint * Strength, 1.0f); }
)");
        // The lambda registers MaterialAsset, FontAsset and UILayoutAsset under ".json" for the
        // tree's scan.
        ourTree->Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<FontAsset>(".json");
            aRegistry.RegisterAssetType<UILayoutAsset>(".json");
        });
        const VimoWindow& window = ourTree->OpenWindow(64u, 48u);
        // Stored for SetUp; a failed Initialize makes every test fail at its first line.
        ourIsReady = GraphicsEngine::Create()->Initialize(window.GetHWND());
    }

protected:
    void SetUp() override { ASSERT_TRUE(ourIsReady) << "no initialised engine: shaders or generated content missing"; }

    // Loads a fixture file into a new asset; the log lines of the load land in myLog.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& aFileName, const std::string& aText, bool& aLoaded)
    {
        const std::filesystem::path path = ourTree->WriteAsset("Fixtures/" + aFileName, aText);
        auto asset = std::make_shared<T>();
        asset->myName = path.stem().string();
        asset->myPath = path.string();
        TestSupport::ScopedVerbosity verbosity(LogAssetManager, 5);
        TestSupport::LogCapture log;
        aLoaded = asset->Load(path);
        myLog = log.Text();
        return asset;
    }
    std::size_t Logged(const std::string& aText) const
    {
        std::size_t count = 0;
        // Resumes one character past each match, so overlapping matches count too.
        for (auto pos = myLog.find(aText); pos != std::string::npos; pos = myLog.find(aText, pos + 1))
            ++count;
        return count;
    }
    // Counts lines carrying both a level tag and the Asset category, for example "[  ERROR  ]
    // [Asset]".
    std::size_t AssetLines(const char* aLevelTag) const { return Logged(std::string(aLevelTag) + " [Asset]"); }

    std::string myLog;
};

// The level tags are padded to one width, so the counts must match this spacing exactly.
constexpr const char* Error = "[  ERROR  ]";
constexpr const char* Warning = "[ WARNING ]";
constexpr const char* Verbose = "[ VERBOSE ]";
} // namespace

TEST_F(MaterialFontAssetTest, MaterialStateFieldsByNameOrLowByteWithTheirDefaultsAndMessages)
{
    // Each row gives the PSO members written, the expected domain, topology, blend and
    // depth-stencil bytes, and how many Error, Warning and Verbose asset lines the load logs.
    const struct
    {
        const char* myCase;
        std::string myPso; // members of "PSO"
        std::uint8_t myDomain, myTopology, myBlend, myDepthStencil;
        std::size_t myErrors, myWarnings, myVerboses;
    } cases[] = {
        {"name only", "", 1, 4, 0, 0, 3, 2, 3},
        {"forward without shaders", R"("Domain": 0, "PrimitiveTopology": 4, "BlendMode": "Alpha")", 0, 4, 1, 0, 0, 2,
         3},
        {"domain as a string", R"("Domain": "Deferred", "PrimitiveTopology": "TriangleStrip", "BlendMode": 0)", 1, 5, 0,
         0, 1, 2, 3},
        {"lower-case topology", R"("Domain": 1, "PrimitiveTopology": "trianglestrip", "BlendMode": 2)", 1, 4, 2, 0, 1,
         2, 3},
        {"numeric topology, no depth 2",
         R"("Domain": 1, "PrimitiveTopology": 5, "BlendMode": 0, "DepthStencilState": 2)", 1, 5, 0, 0, 0, 2, 3},
        {"disabled depth", R"("Domain": 1, "PrimitiveTopology": 4, "BlendMode": 0, "DepthStencilState": 3)", 1, 4, 0, 3,
         0, 2, 2},
        {"low byte of a number", R"("Domain": 1, "PrimitiveTopology": 260, "BlendMode": 257)", 1, 4, 1, 0, 0, 2, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        const std::string text =
            std::string(R"({"Name": "M_Case")") + (c.myPso.empty() ? "" : ", \"PSO\": {" + c.myPso + "}") + "}";
        bool loaded = false;
        const auto material = Load<MaterialAsset>("M_Case.json", text, loaded);
        ASSERT_TRUE(loaded) << myLog;
        const MaterialDesc& desc = material->GetDesc();
        EXPECT_EQ(desc.myDomain, c.myDomain);
        EXPECT_EQ(desc.myPrimitiveTopology, c.myTopology);
        EXPECT_EQ(desc.myBlendMode, c.myBlend);
        EXPECT_EQ(desc.myDepthStencilState, c.myDepthStencil);
        EXPECT_EQ(desc.myRasterizerState, 0);
        // Without shaders in the file, the shaders come from the default material of the chosen
        // domain: forward for domain 0, deferred otherwise.
        const Material& domainDefault =
            c.myDomain == 0 ? *Engine().GetForwardDefaultMaterial() : *Engine().GetDeferredDefaultMaterial();
        EXPECT_EQ(desc.myVertexShader, domainDefault.GetDesc().myVertexShader);
        EXPECT_EQ(desc.myPixelShader, domainDefault.GetDesc().myPixelShader);
        EXPECT_TRUE(desc.myGeometryShader.empty());
        EXPECT_EQ(AssetLines(Error), c.myErrors) << myLog;
        EXPECT_EQ(AssetLines(Warning), c.myWarnings) << myLog;
        EXPECT_EQ(AssetLines(Verbose), c.myVerboses) << myLog;
    }
    // Guards the comparisons above from passing merely because both shader names are empty.
    EXPECT_FALSE(Engine().GetDeferredDefaultMaterial()->GetDesc().myPixelShader.empty());
}

TEST_F(MaterialFontAssetTest, AMaterialWithoutAUsableNameOrThatCannotBeMadeFails)
{
    // Missing name, a number for a name, an empty name, and text cut off mid-object; each fails
    // with exactly one Error line.
    for (const char* text : {R"({"PSO": {"Domain": 1}})", R"({"Name": 5})", R"({"Name": ""})", "{\"Name\": "})
    {
        SCOPED_TRACE(text);
        bool loaded = true;
        Load<MaterialAsset>("M_Bad.json", text, loaded);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(AssetLines(Error), 1u) << myLog;
    }
    bool loaded = true;
    // The name is valid but Missing_PS is not, so material creation fails and the load reports it
    // once, naming the material.
    Load<MaterialAsset>("M_NoShader.json",
                        R"({"Name": "M_NoShader", "PSO": {"Domain": 1, "PrimitiveTopology": 4, "BlendMode": 0,
                            "Shaders": {"VertexShader": "Default_VS", "PixelShader": "Missing_PS"}}})",
                        loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Logged("Failed to create material! GraphicsEngine::CreateMaterial failed. Material Name 'M_NoShader'"),
              1u)
        << myLog;
}

TEST_F(MaterialFontAssetTest, MaterialParametersAreWrittenOnlyWhereTheShadersHaveThemWithTheirType)
{
    const std::string pso = R"("PSO": {"Domain": 1, "PrimitiveTopology": 4, "BlendMode": 0})";
    bool loaded = false;
    // Tint gives only r, so g, b and a stay 1. EmissionTint's "x" is not a number, so b stays 1
    // beside the written g of 0.25.
    auto material = Load<MaterialAsset>("M_Tinted.json", R"({"Name": "M_Tinted", )" + pso + R"(,
        "Parameters": {"Tint": {"r": 0.5}, "EmissionStrength": 3, "EmissionTint": {"g": 0.25, "b": "x"}}})",
                                        loaded);
    ASSERT_TRUE(loaded);
    Vector4f tint;
    ASSERT_TRUE(material->GetParameter("Tint", tint));
    EXPECT_EQ(tint, Vector4f(0.5f, 1.0f, 1.0f, 1.0f));
    float strength = 0.0f;
    ASSERT_TRUE(material->GetParameter("EmissionStrength", strength));
    EXPECT_FLOAT_EQ(strength, 3.0f);
    Vector3f emission;
    ASSERT_TRUE(material->GetParameter("EmissionTint", emission));
    EXPECT_EQ(emission, Vector3f(1.0f, 0.25f, 1.0f));

    // Tint is three floats in this shader: the four the file gives are not written.
    material =
        Load<MaterialAsset>("M_OddTint.json", R"({"Name": "M_OddTint", "PSO": {"Domain": 0, "PrimitiveTopology": 4,
        "BlendMode": 0, "Shaders": {"VertexShader": "Default_VS", "PixelShader": "Fixture_OddTint_PS"}},
        "Parameters": {"Tint": {"r": 0.5}, "EmissionTint": {"r": 0.5}}})",
                            loaded);
    ASSERT_TRUE(loaded) << myLog;
    // Preset to −1 so that the zeros read back show the file's values were not written, and show
    // that GetParameter did fill the vector.
    Vector3f oddTint(-1.0f, -1.0f, -1.0f);
    ASSERT_TRUE(material->GetParameter("Tint", oddTint));
    EXPECT_EQ(oddTint, Vector3f(0.0f, 0.0f, 0.0f));
    // One warning for the wrong-typed Tint. EmissionTint is not in this shader's buffer, so
    // nothing is logged for it.
    EXPECT_EQ(Logged("Parameter 'Tint' in Material Json File 'M_OddTint' is not of the type written."), 1u) << myLog;
    // A group the shaders lack is left alone without a word.
    EXPECT_EQ(Logged("EmissionTint"), 0u) << myLog;
}

TEST_F(MaterialFontAssetTest, MaterialTexturesFallBackToTheSlotsDefaults)
{
    const std::string head =
        R"({"Name": "M_Textured", "PSO": {"Domain": 1, "PrimitiveTopology": 4, "BlendMode": 0}, "Textures": )";
    bool loaded = false;
    // An empty albedo name, an unknown normal texture, a number for a name, a slot name with no
    // default, and a texture that exists. Each slot that fails takes its own default; the unknown
    // slot falls back to the default albedo with its own message.
    auto material = Load<MaterialAsset>(
        "M_Textured.json", head + R"({"AlbedoTexture": "", "NormalTexture": "T_Nowhere", "MaterialTexture": 7,
                                      "Shininess": "T_Elsewhere", "EffectsTexture": "T_NoMaterial_C"}})",
        loaded);
    ASSERT_TRUE(loaded) << myLog;
    EXPECT_EQ(material->GetTexture("AlbedoTexture"), Engine().GetDefaultAlbedoTexture());
    EXPECT_EQ(material->GetTexture("NormalTexture"), Engine().GetDefaultNormalTexture());
    EXPECT_EQ(material->GetTexture("MaterialTexture"), Engine().GetDefaultMaterialTexture());
    ASSERT_NE(material->GetTexture("EffectsTexture"), nullptr);
    EXPECT_EQ(material->GetTexture("EffectsTexture")->GetName(), "T_NoMaterial_C");
    EXPECT_EQ(Logged("Texture of type 'NormalTexture' 'T_Nowhere' in Material 'M_Textured' could not be loaded!"), 1u)
        << myLog;
    EXPECT_EQ(Logged("Field 'Textures/MaterialTexture' in MaterialAsset 'M_Textured' did not contain a texture name"),
              1u)
        << myLog;
    EXPECT_EQ(Logged("Texture of type 'Shininess' 'T_Elsewhere'"), 1u) << myLog;
    EXPECT_EQ(Logged("Failed to find a suitable default texture, using default Albedo..."), 1u) << myLog;
    // An empty name falls back without any log line, so the slot name never appears in the log.
    EXPECT_EQ(Logged("'AlbedoTexture'"), 0u) << "an empty name is silent\n" << myLog;

    // Without "Textures" the slots stay as creation made them.
    material = Load<MaterialAsset>("M_Plain.json", R"({"Name": "M_Plain", "PSO": {"Domain": 1, "PrimitiveTopology": 4,
        "BlendMode": 0}})",
                                   loaded);
    ASSERT_TRUE(loaded);
    // A material made directly from the same desc shows what creation alone assigns; a file with
    // no "Textures" must leave exactly those slots.
    auto created = std::make_shared<Material>();
    ASSERT_TRUE(Engine().CreateMaterial(material->GetDesc(), *created));
    EXPECT_EQ(material->GetTextures(), created->GetTextures());
}

TEST_F(MaterialFontAssetTest, FontBoundsAreReadAsWrittenAndAsFractionsOfTheAtlas)
{
    bool loaded = false;
    // The atlas is 256 × 128, so A's atlas right of 64 becomes 64 / 256 = 0.25 and its top of 32
    // becomes 32 / 128 = 0.25. B has no bounds, C has only some, 321 is 256 + 65, and the last
    // entry is a string.
    const auto font = Load<FontAsset>("F_Fixture.json", R"({
        "atlas": {"width": 256, "height": 128},
        "metrics": {"lineHeight": 1.25, "ascender": 0.9, "descender": -0.25},
        "glyphs": [
            {"unicode": 65, "advance": 0.5, "planeBounds": {"left": 0.1, "bottom": -0.2, "right": 0.6, "top": 0.8},
             "atlasBounds": {"left": 0, "bottom": 0, "right": 64, "top": 32}},
            {"unicode": 66, "advance": 0.5},
            {"unicode": 67, "advance": 0.5, "planeBounds": {"left": 0.1, "top": 0.7}},
            {"unicode": 321, "advance": 9},
            "not a glyph"
        ]})",
                                      loaded);
    ASSERT_TRUE(loaded) << myLog;
    const Font& f = *font->myResource;
    EXPECT_FLOAT_EQ(f.GetLineHeight(), 1.25f);
    EXPECT_FLOAT_EQ(f.GetDescender(), -0.25f);
    // Three glyphs: A, B and C. The string entry is skipped, and 321 lands on the same entry as
    // 65, where the first one read stays.
    EXPECT_EQ(f.GetGlyphCount(), 3u);
    const Glyph a = f.GetGlyph('A').value();
    EXPECT_FLOAT_EQ(a.myAdvance, 0.5f) << "the first of 65 and 321 stays";
    EXPECT_FLOAT_EQ(a.myPlaneBounds.myBottom, -0.2f);
    EXPECT_FLOAT_EQ(a.myAtlasBounds.myRight, 0.25f);
    EXPECT_FLOAT_EQ(a.myAtlasBounds.myTop, 0.25f);
    EXPECT_FLOAT_EQ(a.myAtlasBounds.myLeft, 0.0f);
    const Glyph b = f.GetGlyph('B').value();
    for (float value :
         {b.myPlaneBounds.myTop, b.myPlaneBounds.myLeft, b.myPlaneBounds.myBottom, b.myPlaneBounds.myRight,
          b.myAtlasBounds.myTop, b.myAtlasBounds.myLeft, b.myAtlasBounds.myBottom, b.myAtlasBounds.myRight})
        EXPECT_EQ(value, 0.0f);
    const Glyph c = f.GetGlyph('C').value();
    EXPECT_FLOAT_EQ(c.myPlaneBounds.myTop, 0.7f);
    EXPECT_EQ(c.myPlaneBounds.myRight, 0.0f);
    EXPECT_EQ(c.myAtlasBounds.myRight, 0.0f);
    // Every font draws from the debug atlas, whatever its own name.
    ASSERT_NE(f.GetAtlas(), nullptr);
    EXPECT_EQ(f.GetAtlas()->GetName(), "T_CascadiaCode");

    // A font with no "glyphs" at all still loads, with no glyphs.
    const auto bare = Load<FontAsset>("F_Bare.json", R"({"metrics": {"lineHeight": 1}})", loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(bare->myResource->GetGlyphCount(), 0u);
}

TEST_F(MaterialFontAssetTest, FontsThatWouldThrowOrDivideByZeroAreRefusedNamingTheFile)
{
    // A "glyphs" that is an object, atlas bounds with no height, atlas bounds with zero width, and
    // truncated JSON. Each is refused with one message starting with the file name.
    const struct
    {
        const char* myText;
        const char* myError;
    } cases[] = {
        {R"({"atlas": {"width": 256, "height": 128}, "glyphs": {"unicode": 65}})",
         "F_Broken.json has a \"glyphs\" that is not an array"},
        {R"({"atlas": {"width": 256}, "glyphs": [{"unicode": 65, "atlasBounds": {"right": 64}}]})",
         "F_Broken.json gives atlas bounds but no atlas width and height"},
        {R"({"atlas": {"width": 0, "height": 128}, "glyphs": [{"unicode": 65, "atlasBounds": {"right": 64}}]})",
         "F_Broken.json gives atlas bounds but no atlas width and height"},
        {"{\"glyphs\": [", "F_Broken.json could not be opened by json reader"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myText);
        bool loaded = true;
        Load<FontAsset>("F_Broken.json", c.myText, loaded);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(Logged(c.myError), 1u) << myLog;
    }
}

TEST_F(MaterialFontAssetTest, TheGeneratedFontsLetterAHasCoverageOnTheGpuAndNoneInItsPadding)
{
    // Unlike the fixtures, this font comes from the registry's scan of the generated assets.
    const std::shared_ptr<FontAsset> font = AssetRegistry::Get()->GetAsset<FontAsset>("F_CascadiaCode");
    ASSERT_NE(font, nullptr);
    const Font& f = *font->myResource;
    EXPECT_EQ(f.GetGlyphCount(), 95u);
    EXPECT_NEAR(f.GetLineHeight(), 1.164f, 0.001f);
    ASSERT_NE(f.GetAtlas(), nullptr);
    const Texture& atlas = *f.GetAtlas()->myResource;
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(*Engine().GetRHI(), atlas));
    const std::uint32_t width = image.GetWidth(), height = image.GetHeight();
    const Glyph a = f.GetGlyph('A').value();
    // Fractions from the bottom edge back to texel rows from the top.
    const auto left = std::uint32_t(std::lround(a.myAtlasBounds.myLeft * width));
    const auto right = std::uint32_t(std::lround(a.myAtlasBounds.myRight * width));
    const auto top = height - std::uint32_t(std::lround(a.myAtlasBounds.myTop * height));
    const auto bottom = height - std::uint32_t(std::lround(a.myAtlasBounds.myBottom * height));
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    int covered = 0, padding = 0;
    for (std::uint32_t y = top; y < bottom; ++y)
    {
        for (std::uint32_t x = left; x < right; ++x)
        {
            // The two-texel ring inside the glyph's bounds; any ink there would bleed into
            // neighbouring glyphs when quads are sampled. A texel counts as inked when its lowest
            // byte is nonzero.
            const bool ring = x < left + 2 || x >= right - 2 || y < top + 2 || y >= bottom - 2;
            const bool inked = (image.GetPixel(x, y) & 0xFFu) > 0;
            (ring ? padding : covered) += inked ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 40);
    EXPECT_EQ(padding, 0);
}

TEST_F(MaterialFontAssetTest, LayoutObjectsGetTheirOwnInstanceOfTheirMasterWithTheFilesOverrides)
{
    bool loaded = false;
    // Four objects. Glow overrides Tint on M_Glow; Nameless names an empty master; Fallback names
    // a missing master and overrides its albedo; Plain has no master at all.
    const auto layout =
        Load<UILayoutAsset>("UI_Glow.json", R"({"SceneName": "Glow", "ReferenceSize": [1920, 1080], "Objects": [
        {"Name": "Glow", "Type": "Visual", "Position": [0, 0], "Size": [10, 10], "MasterMaterial": "M_Glow",
         "Overwrite": {"Tint": {"r": 0, "g": 0, "b": 1, "a": 1}}},
        {"Name": "Nameless", "Type": "Visual", "Position": [0, 0], "Size": [10, 10], "MasterMaterial": ""},
        {"Name": "Fallback", "Type": "Button", "Position": [0, 0], "Size": [10, 10], "MasterMaterial": "M_Missing",
         "Overwrite": {"AlbedoTexture": "T_NoMaterial_C"}},
        {"Name": "Plain", "Type": "Visual", "Position": [0, 0], "Size": [10, 10]}
    ]})",
                            loaded);
    ASSERT_TRUE(loaded) << myLog;
    const auto& objects = layout->GetLayout()->myObjects;
    // Nameless is dropped because no instance can be copied from an empty master. Plain is kept
    // with no material.
    ASSERT_EQ(objects.size(), 3u) << "only the object whose instance could not be made is dropped";
    EXPECT_EQ(objects[0].myName, "Glow");
    EXPECT_EQ(objects[1].myName, "Fallback");
    EXPECT_EQ(objects[2].myName, "Plain");

    const UILayoutObjectDesc& glow = objects[0];
    ASSERT_NE(glow.myMasterMaterial, nullptr);
    ASSERT_NE(glow.myMaterial, nullptr);
    // The master is the registry's own asset, not a copy.
    EXPECT_EQ(glow.myMasterMaterial, AssetRegistry::Get()->GetAsset<MaterialAsset>("M_Glow"));
    Vector4f tint;
    ASSERT_TRUE(glow.myMaterial->GetParameter("Tint", tint));
    // The override replaces Tint, while EmissionStrength and EmissionTint come unchanged from the
    // master.
    EXPECT_EQ(tint, Vector4f(0, 0, 1, 1));
    float strength = 0.0f;
    ASSERT_TRUE(glow.myMaterial->GetParameter("EmissionStrength", strength));
    EXPECT_FLOAT_EQ(strength, 2.0f);
    Vector3f emission;
    ASSERT_TRUE(glow.myMaterial->GetParameter("EmissionTint", emission));
    EXPECT_EQ(emission, Vector3f(0, 1, 0));
    ASSERT_TRUE(glow.myMasterMaterial->GetParameter("Tint", tint));
    EXPECT_EQ(tint, Vector4f(1, 0, 0, 1)) << "the master keeps its own tint";

    EXPECT_EQ(Logged("Failed to copy Master Material Asset '' into Material Instance 'Nameless'"), 1u) << myLog;
    EXPECT_EQ(Logged("Failed to load Master Material Asset 'M_Missing' for Material Instance 'Fallback'"), 1u) << myLog;
    const UILayoutObjectDesc& fallback = objects[1];
    ASSERT_NE(fallback.myMasterMaterial, nullptr);
    // A missing master falls back to the default UI material, and the object is kept.
    EXPECT_EQ(fallback.myMasterMaterial->GetDesc().myName, "M_DefaultUIMaterial");
    ASSERT_NE(fallback.myMaterial->GetTexture("AlbedoTexture"), nullptr);
    EXPECT_EQ(fallback.myMaterial->GetTexture("AlbedoTexture")->GetName(), "T_NoMaterial_C");
    // Distinct texture pointers show the override was set on the instance only.
    EXPECT_NE(fallback.myMasterMaterial->GetTexture("AlbedoTexture"), fallback.myMaterial->GetTexture("AlbedoTexture"))
        << "the override reaches only the instance";
    EXPECT_EQ(objects[2].myMaterial, nullptr);
}

// Every material and font of the asset tree, and the generated font, load without an Error.
TEST_F(MaterialFontAssetTest, EveryMaterialAndFontOfTheTreeLoadsWithoutAnError)
{
    std::vector<std::string> names;
    // Names come from the source Materials folder, which SetUpTestSuite copied into the tree, so
    // every one should resolve in the registry.
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssets / "Materials"))
        names.push_back(entry.path().stem().string());
    ASSERT_FALSE(names.empty());
    // One capture spans every load below, so an Error from any of them fails the test.
    TestSupport::LogCapture log;
    for (const std::string& name : names)
        EXPECT_NE(AssetRegistry::Get()->GetAsset<MaterialAsset>(name), nullptr) << name;
    EXPECT_NE(AssetRegistry::Get()->GetAsset<FontAsset>("F_CascadiaCode"), nullptr);
    EXPECT_EQ(log.Count("[  ERROR  ]"), 0u) << log.Text();
}

// As a level builds: materials and layouts load on pool workers while the main thread replays
// frames, and their GPU objects exist once it has.
TEST_F(MaterialFontAssetTest, MaterialsAndLayoutsLoadOnWorkersWhileTheMainThreadReplaysFrames)
{
    // Written by SetUpTestSuite; the tasks below only read it.
    const std::filesystem::path material = ourTree->AssetRoot() / "Fixtures" / "M_Glow.json";
    const std::filesystem::path layout = ourTree->WriteAsset("Fixtures/UI_Worker.json", R"({"SceneName": "Worker",
        "ReferenceSize": [1920, 1080], "Objects": [
        {"Name": "A", "Type": "Visual", "Position": [0, 0], "Size": [1, 1], "MasterMaterial": "M_DefaultUIMaterial"},
        {"Name": "B", "Type": "Visual", "Position": [0, 0], "Size": [1, 1], "MasterMaterial": "M_CascadiaCode"}]})");
    struct Loaded
    {
        // Each task loads into its own fresh assets, so the four results never share an object.
        std::shared_ptr<MaterialAsset> myMaterial = std::make_shared<MaterialAsset>();
        std::shared_ptr<UILayoutAsset> myLayout = std::make_shared<UILayoutAsset>();
        bool myOk = false;
    };
    // Two workers for four tasks, so loads overlap on the workers while the main thread loops
    // below. The tasks capture material and layout by reference; both outlive the tasks.
    CommonUtilities::ThreadPool pool(2);
    std::vector<CommonUtilities::Task<Loaded>> tasks;
    for (int i = 0; i < 4; ++i)
    {
        tasks.push_back(pool.AddTask([&]() {
            Loaded loaded;
            loaded.myOk = loaded.myMaterial->Load(material) && loaded.myLayout->Load(layout);
            return loaded;
        }));
    }
    // An empty list created and executed on the main thread. The ASSERT inside the lambda only
    // returns from the lambda.
    const auto replay = [] {
        GraphicsCommandList list;
        ASSERT_TRUE(Engine().GetRHI()->CreateGraphicsCommandList("Main Command List", &list));
        list.Finish();
        Engine().GetRHI()->ExecuteCommandList(&list);
    };
    const auto allReady = [&] {
        return std::all_of(tasks.begin(), tasks.end(), [](const auto& aTask) { return aTask.IsReady(); });
    };
    // Keeps replaying until every task reports ready, so a load waiting on the main thread can
    // finish.
    while (!allReady())
        replay();
    pool.Stop();
    // One more replay after the pool stops, before any GPU object is checked.
    replay();
    for (const auto& task : tasks)
    {
        const Loaded& loaded = task.GetResult();
        ASSERT_TRUE(loaded.myOk);
        EXPECT_NE(loaded.myMaterial->GetPSO().myPixelShader, nullptr);
        // Both layout objects name masters that exist in the tree, so neither is dropped.
        ASSERT_EQ(loaded.myLayout->GetLayout()->myObjects.size(), 2u);
        for (const UILayoutObjectDesc& object : loaded.myLayout->GetLayout()->myObjects)
        {
            ASSERT_NE(object.myMaterial, nullptr) << object.myName;
            EXPECT_NE(object.myMaterial->GetPSO().myPixelShader, nullptr) << object.myName;
        }
    }
}

// With the renderer up, an emitter finds the particle material its settings name and is
// prepared against it.
TEST_F(MaterialFontAssetTest, AParticleEmitterLoadsTheMaterialItsSettingsName)
{
    // A burst emitter of four particles living one second, naming the particle material M_VFX_Dust
    // from the tree.
    auto settings = std::make_shared<ParticleEmitterSettings>();
    settings->Type = ParticleEmitterSettings::Burst;
    settings->Name = "Dust";
    settings->MaterialName = "M_VFX_Dust";
    settings->SpawnAmount = 4;
    settings->LifeTime = ParticleValue(1.0f);
    ParticleSystem system;
    // Captures the log across AddEmitter so that the null check and the warning count below can
    // show what the load logged.
    TestSupport::LogCapture log;
    ASSERT_TRUE(system.AddEmitter(settings));
    ASSERT_EQ(system.GetEmitters().size(), 1u);
    const auto& material = system.GetEmitters().front()->GetMaterial();
    ASSERT_NE(material, nullptr) << log.Text();
    // Domain 2 is the particle domain, the same as the particle material fixture in the main-list
    // suite.
    EXPECT_EQ(material->GetDesc().myDomain, 2);
    ASSERT_NE(material->GetTexture("AlbedoTexture"), nullptr);
    EXPECT_EQ(material->GetTexture("AlbedoTexture")->GetName(), "T_VFX_SoftDot");
    EXPECT_EQ(log.Count("[ WARNING ]"), 0u) << log.Text();
}
