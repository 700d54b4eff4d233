/*
 * Tests what reflecting a compiled fixture shader reports: constant buffers with flattened
 * variables and their sizes and offsets, textures and samplers ordered by register, and texture
 * dimensions. ReflectFixture compiles a fixture and reflects its bytecode. ExpectVariables checks
 * each variable in order, along with the name-to-position index. Further tests cover a missing
 * buffer's exception, bytes that are no shader, and copying.
 */
#include "ShaderTestSupport.h"

#include "graphics/rhi/ShaderInfo.h"

#include <stdexcept>
#include <vector>

using namespace ShaderTests;
using TestSupport::LogCapture;

namespace
{
// One expected variable: its name, HLSL type name, and size and offset in bytes.
struct Expected
{
    const char* myName;
    const char* myType;
    std::uint64_t mySize;
    std::uint64_t myOffset;
};

void ExpectVariables(const ShaderConstantBufferInfo& aBuffer, const std::vector<Expected>& someExpected)
{
    // This is checked first so the loop never indexes past myVariables; an ASSERT here returns
    // only from this helper, not from the calling test.
    ASSERT_EQ(aBuffer.myVariables.size(), someExpected.size()) << aBuffer.myName;
    for (std::size_t i = 0; i < someExpected.size(); ++i)
    {
        const ShaderVariableInfo& variable = aBuffer.myVariables[i];
        SCOPED_TRACE(variable.myName);
        EXPECT_EQ(variable.myName, someExpected[i].myName);
        EXPECT_EQ(variable.myTypeName, someExpected[i].myType);
        EXPECT_EQ(variable.mySize, someExpected[i].mySize);
        EXPECT_EQ(variable.myOffset, someExpected[i].myOffset);
        // No fixture variable has a default value, so all 64 bytes must be zero.
        EXPECT_EQ(variable.myDefaultValue, (std::array<std::uint8_t, 64>{}));
        ASSERT_TRUE(aBuffer.myVariableIndex.contains(variable.myName));
        // myVariableIndex must map each name to its position in myVariables.
        EXPECT_EQ(aBuffer.myVariableIndex.at(variable.myName), i);
    }
}

ShaderInfo ReflectFixture(const std::string& aFile, ShaderType aType)
{
    const Shader shader = CompileFixture(aFile, aType);
    // A failed compile yields a default ShaderInfo, so the caller's checks fail on empty data
    // rather than reflecting nothing.
    if (!shader.HasBytecode())
        return {};
    return RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize());
}

TEST(ShaderReflection, OffsetsAreTheRunningSumOfLeafSizesWithStructuresFlattenedAndDoubleUnderscoresSkipped)
{
    ShaderInfo info = ReflectFixture("Reflection_PS.hlsl", ShaderType::Pixel);
    EXPECT_EQ(info.myType, ShaderType::Pixel);
    EXPECT_GT(info.myInstructionCount, 0u);
    ASSERT_EQ(info.myConstantBuffers.size(), 2u);

    ASSERT_TRUE(info.HasConstantBuffer("MaterialBuffer"));
    const ShaderConstantBufferInfo& material = info.GetConstantBuffer("MaterialBuffer");
    EXPECT_EQ(material.myRegister, 3u);
    EXPECT_EQ(material.mySize, 32u);
    // Offsets run 0, 16, 20, 24, and the last one ends at 24 + 8 = 32, the buffer size.
    ExpectVariables(material, {{"Tint", "float4", 16, 0},
                               {"Roughness", "float", 4, 16},
                               {"Metalness", "float", 4, 20},
                               {"UvScale", "float2", 8, 24}});

    ASSERT_TRUE(info.HasConstantBuffer("LightBuffer"));
    const ShaderConstantBufferInfo& light = info.GetConstantBuffer("LightBuffer");
    EXPECT_EQ(light.myRegister, 4u);
    // The Light structure is flattened into dotted names: Color takes 12 bytes at 0, Intensity
    // follows at 12, and Range at 16.
    ExpectVariables(light,
                    {{"Light.Color", "float3", 12, 0}, {"Light.Intensity", "float", 4, 12}, {"Range", "float", 4, 16}});
    // Variables named with a leading double underscore are dropped, from the index as well.
    EXPECT_FALSE(light.myVariableIndex.contains("__Padding"));
}

TEST(ShaderReflection, TexturesAndSamplersAreSortedByRegisterWithCubeMapsAsOther)
{
    const ShaderInfo info = ReflectFixture("Reflection_PS.hlsl", ShaderType::Pixel);
    // Registers 0, 3 and 61 come out in that order; the cube map's dimension is Other.
    ASSERT_EQ(info.myTextures.size(), 3u);
    EXPECT_EQ(info.myTextures[0].myName, "AlbedoTexture");
    EXPECT_EQ(info.myTextures[0].myRegister, 0u);
    EXPECT_EQ(info.myTextures[0].myDimension, TextureDimension::Texture2D);
    EXPECT_EQ(info.myTextures[1].myName, "EffectsTexture");
    EXPECT_EQ(info.myTextures[1].myRegister, 3u);
    EXPECT_EQ(info.myTextures[2].myName, "EnvironmentCube");
    EXPECT_EQ(info.myTextures[2].myRegister, 61u);
    EXPECT_EQ(info.myTextures[2].myDimension, TextureDimension::Other);

    ASSERT_EQ(info.mySamplers.size(), 2u);
    EXPECT_EQ(info.mySamplers[0].myName, "LinearWrap");
    EXPECT_EQ(info.mySamplers[0].myRegister, 1u);
    EXPECT_EQ(info.mySamplers[1].myName, "PointClamp");
    EXPECT_EQ(info.mySamplers[1].myRegister, 4u);
}

TEST(ShaderReflection, TextureDimensionsAreOneTwoAndThreeWithArraysAsOther)
{
    const ShaderInfo info = ReflectFixture("Dimensions_PS.hlsl", ShaderType::Pixel);
    ASSERT_EQ(info.myTextures.size(), 4u);
    const TextureDimension expected[] = {TextureDimension::Texture2D, TextureDimension::Texture1D,
                                         TextureDimension::Texture3D, TextureDimension::Other};
    // Register 3 is unused by this fixture, so the fourth texture is at 4.
    const std::uint32_t registers[] = {0, 1, 2, 4};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(info.myTextures[i].myRegister, registers[i]);
        EXPECT_EQ(info.myTextures[i].myDimension, expected[i]) << info.myTextures[i].myName;
    }
}

TEST(ShaderReflection, AnArrayOfTexturesReadsOneRegisterPerElement)
{
    const ShaderInfo info = ReflectFixture("TextureArray_PS.hlsl", ShaderType::Pixel);
    ASSERT_EQ(info.myTextures.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(info.myTextures[i].myName, "Colors");
        // One entry per element, each named Colors, on registers 20 through 23.
        EXPECT_EQ(info.myTextures[i].myRegister, 20u + i);
        EXPECT_EQ(info.myTextures[i].myDimension, TextureDimension::Texture2D);
    }
}

TEST(ShaderReflection, AGappedBufferKeepsTheRunningSumAndArraysCountOneElement)
{
    const ShaderInfo info = ReflectFixture("Gapped_PS.hlsl", ShaderType::Pixel);
    // Second is placed at First's 0 plus its 12 bytes.
    ExpectVariables(info.GetConstantBuffer("Gapped"), {{"First", "float3", 12, 0}, {"Second", "float3", 12, 12}});
    // The Kernel array is counted as one float4 of 16 bytes, so After sits at 16.
    ExpectVariables(info.GetConstantBuffer("WithArray"), {{"Kernel", "float4", 16, 0}, {"After", "float", 4, 16}});
    // The GPU's layout of the array buffer: 64 bytes of kernel, then the float.
    EXPECT_EQ(info.GetConstantBuffer("WithArray").mySize, 80u);
    // Offsets are 0, then 64 + 4 for each scalar: 64, 68, 72, 76.
    ExpectVariables(info.GetConstantBuffer("Types"), {{"Transform", "float4x4", 64, 0},
                                                      {"Count", "int", 4, 64},
                                                      {"Mask", "uint", 4, 68},
                                                      {"Enabled", "uint", 4, 72},
                                                      {"Unused", "float", 4, 76}});
}

TEST(ShaderReflection, AMissingConstantBufferThrowsWithItsText)
{
    ShaderInfo info = ReflectFixture("Stage_PS.hlsl", ShaderType::Pixel);
    EXPECT_FALSE(info.HasConstantBuffer("MaterialBuffer"));
    try
    {
        // GetConstantBuffer throws std::invalid_argument with this text; FAIL is reached only if
        // nothing is thrown.
        info.GetConstantBuffer("MaterialBuffer");
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& exception)
    {
        EXPECT_STREQ(exception.what(), "That Constant Buffer does not exist in this Shader Info!");
    }
}

TEST(ShaderReflection, BytesThatAreNoShaderGiveTheDefaultInfoWithoutLogging)
{
    const std::vector<std::uint8_t> garbage(64, 0xAB);
    std::vector<std::uint8_t> magicOnly = {0x03, 0x02, 0x23, 0x07};
    magicOnly.resize(40, 0);
    LogCapture log;
    for (const std::vector<std::uint8_t>* bytes :
         std::initializer_list<const std::vector<std::uint8_t>*>{&garbage, &magicOnly})
    {
        // Both byte buffers, and the null pointer with size 0 below, must give the default info
        // and write nothing to the log.
        const ShaderInfo info = RHI::ReflectShader(bytes->data(), bytes->size());
        EXPECT_EQ(info.myType, ShaderType::Unknown);
        EXPECT_EQ(info.myInstructionCount, 0u);
        EXPECT_TRUE(info.myConstantBuffers.empty());
        EXPECT_TRUE(info.myTextures.empty());
        EXPECT_TRUE(info.mySamplers.empty());
    }
    EXPECT_EQ(RHI::ReflectShader(nullptr, 0).myType, ShaderType::Unknown);
    EXPECT_EQ(log.Text(), "");
}

TEST(ShaderReflection, CopiesAreDeep)
{
    const ShaderInfo original = ReflectFixture("Reflection_PS.hlsl", ShaderType::Pixel);
    ShaderInfo copy = original;
    // The change goes through the copy's non-const GetConstantBuffer, and the original must still
    // read Tint.
    copy.GetConstantBuffer("MaterialBuffer").myVariables[0].myName = "Changed";
    EXPECT_EQ(original.GetConstantBuffer("MaterialBuffer").myVariables[0].myName, "Tint");
}
} // namespace
