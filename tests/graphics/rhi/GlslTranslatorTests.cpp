/*
 * Tests GlslTranslator, which turns compiled HLSL bytecode from the shader fixtures into a GLSL
 * 450 stage plus reflection: combined texture-sampler uniforms with their registers, uniform-block
 * registers and vertex inputs with split semantics. TranslateFixture compiles a fixture and
 * translates it, failing the test on error but still returning the stage, and FindTexture looks a
 * combined sampler up by its register pair. The last tests call SplitSemantic directly and check
 * that bytes which are not shader bytecode are refused.
 */
#include "ShaderTestSupport.h"

#include "graphics/rhi/GlslTranslator.h"

#include <algorithm>

using namespace ShaderTests;

namespace
{
GlslStage TranslateFixture(const std::string& aFile, ShaderType aType)
{
    const Shader shader = CompileFixture(aFile, aType);
    GlslStage stage;
    std::string error;
    // Translate runs only when compilation produced bytecode; a failure of either step fails the
    // test but an empty stage is still returned, so callers ASSERT on sizes before indexing.
    EXPECT_TRUE(shader.HasBytecode() &&
                GlslTranslator::Translate(shader.GetBytecode(), shader.GetBytecodeSize(), stage, error))
        << error;
    return stage;
}

// The result points into aStage.myTextures and stays valid only while that stage lives unchanged;
// a sampler register of -1 matches a texture read without a sampler.
const GlslTexture* FindTexture(const GlslStage& aStage, std::uint32_t aTextureRegister, std::int32_t aSamplerRegister)
{
    const auto found = std::find_if(aStage.myTextures.begin(), aStage.myTextures.end(), [&](const GlslTexture& t) {
        return t.myTextureRegister == aTextureRegister && t.mySamplerRegister == aSamplerRegister;
    });
    return found == aStage.myTextures.end() ? nullptr : &*found;
}

TEST(GlslTranslator, EveryTextureAndSamplerPairBecomesOneNamedCombinedSamplerWithItsRegisters)
{
    const GlslStage stage = TranslateFixture("Samplers_PS.hlsl", ShaderType::Pixel);
    EXPECT_EQ(stage.myStage, ShaderType::Pixel);
    EXPECT_NE(stage.mySource.find("#version 450"), std::string::npos);
    // Three combined uniforms: t5 with s2, t63 with s6 and t7 alone, each found below by its
    // register pair.
    ASSERT_EQ(stage.myTextures.size(), 3u) << stage.mySource;

    const GlslTexture* albedo = FindTexture(stage, 5, 2);
    ASSERT_NE(albedo, nullptr) << stage.mySource;
    EXPECT_FALSE(albedo->myIsShadow);
    EXPECT_EQ(albedo->myTarget, GlslTextureTarget::Texture2D);

    const GlslTexture* shadow = FindTexture(stage, 63, 6);
    ASSERT_NE(shadow, nullptr) << stage.mySource;
    // Of the three, only the t63/s6 pair is declared as a shadow sampler.
    EXPECT_TRUE(shadow->myIsShadow);

    // Load reads without a sampler.
    const GlslTexture* lookup = FindTexture(stage, 7, -1);
    ASSERT_NE(lookup, nullptr) << stage.mySource;

    for (const GlslTexture& texture : stage.myTextures)
    {
        // Each entry's uniform must be declared in the source with the sampler type matching its
        // shadow flag.
        EXPECT_NE(stage.mySource.find("uniform " + std::string(texture.myIsShadow ? "sampler2DShadow " : "sampler2D ") +
                                      texture.myUniformName + ";"),
                  std::string::npos)
            << texture.myUniformName << "\n"
            << stage.mySource;
    }
    // Uniform blocks keep the b register as binding; the RHI adds the stage's base.
    EXPECT_EQ(stage.myUniformBlockRegisters, (std::vector<std::uint32_t>{9}));
    EXPECT_NE(stage.mySource.find("layout(binding = 9, std140) uniform SettingsBuffer"), std::string::npos)
        << stage.mySource;
}

TEST(GlslTranslator, AnArrayOfTexturesIsOneUniformArrayWithItsFirstRegisterAndItsSize)
{
    const GlslStage stage = TranslateFixture("TextureArray_PS.hlsl", ShaderType::Pixel);
    ASSERT_EQ(stage.myTextures.size(), 1u) << stage.mySource;
    const GlslTexture& colors = stage.myTextures.front();
    // Register 20 with size 4 covers t20 to t23 under one uniform name.
    EXPECT_EQ(colors.myTextureRegister, 20u);
    EXPECT_EQ(colors.myArraySize, 4u);
    EXPECT_NE(stage.mySource.find("uniform sampler2D " + colors.myUniformName + "[4];"), std::string::npos)
        << stage.mySource;

    // A single texture is an array of one.
    const GlslStage single = TranslateFixture("Samplers_PS.hlsl", ShaderType::Pixel);
    for (const GlslTexture& texture : single.myTextures)
        EXPECT_EQ(texture.myArraySize, 1u) << texture.myUniformName;
}

TEST(GlslTranslator, VertexInputsCarryTheirSemanticsSplitIntoNameAndIndexInLocationOrder)
{
    const GlslStage stage = TranslateFixture("Stage_VS.hlsl", ShaderType::Vertex);
    EXPECT_EQ(stage.myStage, ShaderType::Vertex);
    ASSERT_EQ(stage.myInputs.size(), 4u) << stage.mySource;
    const struct
    {
        const char* myName;
        std::uint32_t myIndex;
        bool myIsInteger;
    } expected[] = {{"POSITION", 0, false}, {"TEXCOORD", 1, false}, {"JOINTIDS", 0, true}, {"INSTANCEXF", 0, false}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(expected[i].myName);
        // Locations run 0 to 3 in declaration order; JOINTIDS is the only integer input.
        EXPECT_EQ(stage.myInputs[i].myLocation, i);
        EXPECT_EQ(stage.myInputs[i].mySemanticName, expected[i].myName);
        EXPECT_EQ(stage.myInputs[i].mySemanticIndex, expected[i].myIndex);
        EXPECT_EQ(stage.myInputs[i].myIsInteger, expected[i].myIsInteger);
    }
    // Separable programs redeclare the vertex outputs they write.
    EXPECT_NE(stage.mySource.find("out gl_PerVertex"), std::string::npos) << stage.mySource;
}

TEST(GlslTranslator, SemanticsSplitAtTheirTrailingDigits)
{
    const struct
    {
        const char* mySemantic;
        const char* myName;
        std::uint32_t myIndex;
    } cases[] = {{"TEXCOORD1", "TEXCOORD", 1}, {"texcoord", "TEXCOORD", 0},       {"InstanceXF3", "INSTANCEXF", 3},
                 {"COLOR12", "COLOR", 12},     {"X1234567890", "X1234567890", 0}, {"", "", 0}};
    for (const auto& c : cases)
    {
        std::string name;
        // Starts at 99 so the checks show SplitSemantic writes the index even when there are no
        // digits.
        std::uint32_t index = 99;
        GlslTranslator::SplitSemantic(c.mySemantic, name, index);
        EXPECT_EQ(name, c.myName) << c.mySemantic;
        EXPECT_EQ(index, c.myIndex) << c.mySemantic;
    }
}

TEST(GlslTranslator, GeometryShadersTranslateAndOtherBytesAreRefused)
{
    EXPECT_EQ(TranslateFixture("Stage_GS.hlsl", ShaderType::Geometry).myStage, ShaderType::Geometry);

    GlslStage stage;
    std::string error;
    // 128 bytes of one repeated value, which is not shader bytecode; Translate must return false
    // and say why in error.
    const std::vector<std::uint8_t> garbage(128, 0x5A);
    EXPECT_FALSE(GlslTranslator::Translate(garbage.data(), garbage.size(), stage, error));
    EXPECT_FALSE(error.empty());
}
} // namespace
