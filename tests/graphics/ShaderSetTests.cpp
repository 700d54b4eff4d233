// Every shader of the engine's set compiles with warnings as errors and reflects exactly the
// registers that its pass binds, so a shader and a pass cannot drift apart unnoticed.

#include "ShaderSetSupport.h"

#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/GlslTranslator.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Registers = std::vector<std::uint32_t>;

struct ShaderRegisters
{
    const char* myName;
    ShaderType myType;
    Registers myConstantBuffers;
    Registers myTextures;
    Registers mySamplers;
};

// What each pass binds (and the shader reads). b: constant-buffer slots; t: texture registers;
// s: the engine's samplers (0 TrilinearWrap ... 8 LinearPointClamp).
const ShaderRegisters ourTable[] = {
    // Mesh materials: b0 frame, b1 object, b2 joints, b3 material; textures t0-t3 of the material.
    {"Default_VS", ShaderType::Vertex, {0, 1, 2}, {}, {}},
    {"Deferred_Default_PS", ShaderType::Pixel, {3}, {0, 1, 2, 3}, {0}},
    // Forward meshes: the environment (t61) and BRDF table (t62) of the list preparation.
    {"Forward_Default_Lit_PS", ShaderType::Pixel, {0, 3}, {0, 1, 2, 3, 61, 62}, {0, 1, 5}},
    // The dash bubble's shell: no textures of its own, only the environment's reflection (t61).
    {"DashBubble_PS", ShaderType::Pixel, {0, 3}, {61}, {1}},
    // Full-screen passes: the quad from the vertex index alone.
    {"FullTexture_VS", ShaderType::Vertex, {}, {}, {}},
    {"Resample_PS", ShaderType::Pixel, {}, {0}, {5}},
    {"BRDF_LUT_PS", ShaderType::Pixel, {}, {}, {}},
    // Objects list: the skybox override, then SSAO over the GBuffer (t0-t5), noise t6, depth t7.
    {"Environment_PS", ShaderType::Pixel, {0}, {61}, {1}},
    {"SSAO_PS", ShaderType::Pixel, {0, 6}, {4, 5, 6, 7}, {3, 5}},
    {"SSAOBlur_Horizontal_PS", ShaderType::Pixel, {0}, {0, 7}, {3}},
    {"SSAOBlur_Vertical_PS", ShaderType::Pixel, {}, {0}, {3}},
    // Shadows list: ambient (GBuffer, SSAO t6, t61, t62, no b0 yet), the cube shadow geometry
    // shader, the lights with b4 and their shadow maps (2-D t63-t70, cubes t71-t78), effects.
    {"Deferred_AmbientLight_PS", ShaderType::Pixel, {}, {0, 1, 2, 5, 6, 61, 62}, {1, 5}},
    {"Shadow_GS", ShaderType::Geometry, {0}, {}, {}},
    {"Deferred_DirectionalLight_PS", ShaderType::Pixel, {0, 4}, {0, 1, 2, 4, 5, 63, 64, 65, 66, 67, 68, 69, 70}, {6}},
    {"Deferred_PointLight_PS", ShaderType::Pixel, {0, 4}, {0, 1, 2, 4, 5, 71, 72, 73, 74, 75, 76, 77, 78}, {6}},
    {"Deferred_SpotLight_PS", ShaderType::Pixel, {0, 4}, {0, 1, 2, 4, 5, 63, 64, 65, 66, 67, 68, 69, 70}, {6}},
    {"Effects_PS", ShaderType::Pixel, {}, {3}, {}},
    // Main list: post-processing.
    {"Luminance_PS", ShaderType::Pixel, {}, {0}, {3}},
    {"LuminanceAndCopy_PS", ShaderType::Pixel, {}, {0}, {3, 5}},
    {"DistanceFog_PS", ShaderType::Pixel, {0, 9}, {0, 1}, {3}},
    {"GaussianBlur_Horizontal_PS", ShaderType::Pixel, {}, {0}, {3}},
    {"GaussianBlur_Vertical_PS", ShaderType::Pixel, {}, {0}, {3}},
    {"Bloom_PS", ShaderType::Pixel, {}, {0, 1}, {5}},
    {"Tonemap_ACES_PS", ShaderType::Pixel, {}, {0}, {3}},
    {"Tonemap_Unreal_PS", ShaderType::Pixel, {}, {0}, {3}},
    {"Tonemap_Lottes_PS", ShaderType::Pixel, {}, {0}, {3}},
    {"Tonemap_Linear_PS", ShaderType::Pixel, {}, {0}, {3}},
    {"FXAA_PS", ShaderType::Pixel, {}, {0}, {5}},
    {"FXAA_BackBuffer_PS", ShaderType::Pixel, {}, {0}, {5}},
    // Debug views: GBuffer at t0-t5, "SSAOBuffer" at t16.
    {"RenderPass_Albedo_PS", ShaderType::Pixel, {}, {0}, {}},
    {"RenderPass_Rougness_PS", ShaderType::Pixel, {}, {2}, {}},
    {"RenderPass_Metalness_PS", ShaderType::Pixel, {}, {2}, {}},
    {"RenderPass_AmbientOcclusionTextures_PS", ShaderType::Pixel, {}, {2}, {}},
    {"RenderPass_AmbientOcclusionScreenSpace_PS", ShaderType::Pixel, {}, {16}, {}},
    {"RenderPass_DirectionalShadows_PS", ShaderType::Pixel, {}, {1, 2, 5}, {}},
    {"RenderPass_TangentNormals_PS", ShaderType::Pixel, {}, {1}, {}},
    {"RenderPass_WorldNormals_PS", ShaderType::Pixel, {}, {4}, {}},
    // The video pass: b7 sizes, the picture at t0.
    {"VideoPlayer_PS", ShaderType::Pixel, {7}, {0}, {5}},
    // Player see-through (depth before the player at t17) and debug lines (b0 to vertex and
    // geometry stages).
    {"PlayerSeeThrough_PS", ShaderType::Pixel, {}, {17}, {}},
    {"Debug_Lines_VS", ShaderType::Vertex, {0}, {}, {}},
    {"Debug_Lines_GS", ShaderType::Geometry, {0}, {}, {}},
    {"Debug_Lines_PS", ShaderType::Pixel, {}, {}, {}},
    // Material shaders of the other domains: sprites (one NDC vertex, b0 for the aspect),
    // particles (b1 world, b0 camera), text (b1 widget matrix, atlas t0).
    {"Sprite_VS", ShaderType::Vertex, {}, {}, {}},
    {"Sprite_GS", ShaderType::Geometry, {0}, {}, {}},
    {"Sprite_PS", ShaderType::Pixel, {3}, {0}, {5}},
    {"Particle_VS", ShaderType::Vertex, {0}, {}, {}},
    {"Particle_GS", ShaderType::Geometry, {0}, {}, {}},
    {"Particle_PS", ShaderType::Pixel, {}, {0}, {5}},
    {"Text_VS", ShaderType::Vertex, {1}, {}, {}},
    {"Text_PS", ShaderType::Pixel, {}, {0}, {5}},
};

Registers Sorted(Registers someRegisters)
{
    std::sort(someRegisters.begin(), someRegisters.end());
    return someRegisters;
}

TEST(ShaderSet, EveryShaderCompilesAndReflectsExactlyTheRegistersItsPassBinds)
{
    for (const ShaderRegisters& expected : ourTable)
    {
        SCOPED_TRACE(expected.myName);
        const ShaderInfo info = ShaderSet::Reflect(expected.myName);
        EXPECT_EQ(info.myType, expected.myType);
        Registers buffers, textures, samplers;
        for (const auto& buffer : info.myConstantBuffers)
            buffers.push_back(buffer.myRegister);
        for (const auto& texture : info.myTextures)
            textures.push_back(texture.myRegister);
        for (const auto& sampler : info.mySamplers)
            samplers.push_back(sampler.myRegister);
        EXPECT_EQ(Sorted(buffers), Sorted(expected.myConstantBuffers)) << "constant buffers";
        EXPECT_EQ(Sorted(textures), Sorted(expected.myTextures)) << "textures";
        EXPECT_EQ(Sorted(samplers), Sorted(expected.mySamplers)) << "samplers";
        // GL takes the stage only as GLSL: every block must have a layout GLSL can state.
        const Shader& shader = ShaderSet::Get(expected.myName);
        GlslStage stage;
        std::string error;
        EXPECT_TRUE(shader.HasBytecode() &&
                    GlslTranslator::Translate(shader.GetBytecode(), shader.GetBytecodeSize(), stage, error))
            << error;
    }
}

TEST(ShaderSet, TheDefaultMaterialsNameTheirTexturesAndParametersAsMaterialsExpect)
{
    for (const char* name : {"Deferred_Default_PS", "Forward_Default_Lit_PS"})
    {
        SCOPED_TRACE(name);
        const ShaderInfo info = ShaderSet::Reflect(name);
        const struct
        {
            const char* myName;
            std::uint32_t myRegister;
        } slots[] = {{"AlbedoTexture", 0}, {"NormalTexture", 1}, {"MaterialTexture", 2}, {"EffectsTexture", 3}};
        for (const auto& slot : slots)
        {
            const auto found = std::find_if(info.myTextures.begin(), info.myTextures.end(),
                                            [&](const ShaderTextureBinding& t) { return t.myName == slot.myName; });
            ASSERT_NE(found, info.myTextures.end()) << slot.myName;
            EXPECT_EQ(found->myRegister, slot.myRegister) << slot.myName;
            EXPECT_EQ(found->myDimension, TextureDimension::Texture2D) << slot.myName;
        }

        ASSERT_TRUE(info.HasConstantBuffer("MaterialBuffer"));
        const ShaderConstantBufferInfo& buffer = info.GetConstantBuffer("MaterialBuffer");
        EXPECT_EQ(buffer.myRegister, 3u);
        EXPECT_EQ(buffer.mySize, 32u);
        const struct
        {
            const char* myName;
            const char* myType;
            std::uint64_t myOffset;
            std::uint64_t mySize;
        } variables[] = {
            {"Tint", "float4", 0, 16}, {"EmissionTint", "float3", 16, 12}, {"EmissionStrength", "float", 28, 4}};
        ASSERT_EQ(buffer.myVariables.size(), std::size(variables));
        for (std::size_t i = 0; i < std::size(variables); ++i)
        {
            EXPECT_EQ(buffer.myVariables[i].myName, variables[i].myName);
            EXPECT_EQ(buffer.myVariables[i].myTypeName, variables[i].myType);
            EXPECT_EQ(buffer.myVariables[i].myOffset, variables[i].myOffset);
            EXPECT_EQ(buffer.myVariables[i].mySize, variables[i].mySize);
        }
    }
}

// The Parts' byte sizes of the shared buffers, as each include declares them.
TEST(ShaderSet, TheSharedConstantBuffersHaveTheirSlotsAndSizes)
{
    const struct
    {
        const char* myShader;
        const char* myBuffer;
        std::uint32_t myRegister;
        std::uint64_t mySize;
    } buffers[] = {
        {"Default_VS", "FrameBuffer", 0, 176},          {"Default_VS", "ObjectBuffer", 1, 160},
        {"Default_VS", "AnimationBuffer", 2, 8192},     {"Deferred_PointLight_PS", "LightBuffer", 4, 2048},
        {"SSAO_PS", "PostProcessBuffer", 6, 288},       {"VideoPlayer_PS", "VideoPlayerBuffer", 7, 16},
        {"DistanceFog_PS", "DistanceFogBuffer", 9, 32},
    };
    for (const auto& expected : buffers)
    {
        SCOPED_TRACE(std::string(expected.myShader) + " " + expected.myBuffer);
        const ShaderInfo info = ShaderSet::Reflect(expected.myShader);
        ASSERT_TRUE(info.HasConstantBuffer(expected.myBuffer));
        const ShaderConstantBufferInfo& buffer = info.GetConstantBuffer(expected.myBuffer);
        EXPECT_EQ(buffer.myRegister, expected.myRegister);
        EXPECT_EQ(buffer.mySize, expected.mySize);
    }
}
} // namespace

namespace
{
// Every shader file of the set is in the table above, so none escapes the register check.
TEST(ShaderSet, TheTableNamesEveryShaderOfTheSet)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ShaderSet::SourcePath("x").parent_path()))
    {
        if (entry.path().extension() == ".hlsl")
            files.push_back(entry.path().stem().string());
    }
    std::vector<std::string> listed;
    for (const ShaderRegisters& row : ourTable)
        listed.emplace_back(row.myName);
    std::sort(files.begin(), files.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(files, listed);
}
// The shader cache compares a cached shader with every file it includes, found from the
// including file's own folder: a bare name from another folder would make every start-up
// compile the whole set again.
TEST(ShaderSet, EveryIncludeIsFoundFromTheIncludingFilesFolder)
{
    const std::filesystem::path shaders = ShaderSet::SourcePath("x").parent_path();
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shaders))
    {
        if (entry.path().extension() != ".hlsl")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ShaderAsset::DependencySet includes;
        EXPECT_NO_THROW(EXPECT_TRUE(ShaderAsset::CollectIncludes(entry.path(), includes)));
        for (const std::filesystem::path& include : includes)
            EXPECT_TRUE(std::filesystem::is_regular_file(include)) << include;
        ++checked;
    }
    EXPECT_GT(checked, 40u);
}
} // namespace
