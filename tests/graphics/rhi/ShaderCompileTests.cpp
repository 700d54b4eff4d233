#include "ShaderTestSupport.h"

#include "graphics/rhi/ShaderReflector.h"

#include <cstring>
#include <vector>

using namespace ShaderTests;
using TestSupport::LogCapture;

namespace
{
struct StageCase
{
    const char* myFile;
    ShaderType myType;
};

TEST(ShaderCompile, EachStageCompilesToSpirvOfItsOwnStage)
{
    for (const StageCase& stage : {StageCase{"Stage_PS.hlsl", ShaderType::Pixel}, StageCase{"Stage_VS.hlsl", ShaderType::Vertex},
                                   StageCase{"Stage_GS.hlsl", ShaderType::Geometry}})
    {
        SCOPED_TRACE(stage.myFile);
        const Shader shader = CompileFixture(stage.myFile, stage.myType);
        ASSERT_TRUE(shader.HasBytecode());
        EXPECT_EQ(shader.myType, stage.myType);
        EXPECT_EQ(shader.myName, std::filesystem::path(stage.myFile).stem().string());
        std::uint32_t magic = 0;
        std::memcpy(&magic, shader.GetBytecode(), 4);
        EXPECT_EQ(magic, 0x07230203u);
        EXPECT_EQ(RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize()).myType, stage.myType);
    }
}

TEST(ShaderCompile, AWarningFailsWithTheThreeLinesInOrderAndLeavesTheShaderAsItWas)
{
    Shader shader;
    shader.myName = "Before";
    shader.myBytecode = {1, 2, 3, 4};
    LogCapture log;
    const std::filesystem::path path = FixturePath("Warning_PS.hlsl");
    EXPECT_FALSE(RHI::CompileShader("Warning_PS", ShaderType::Pixel, ReadText(path), path.string(), shader));

    const std::string& text = log.Text();
    const auto first = text.find("Failed to compile Shader 'Warning_PS'!");
    const auto second = text.find("HRESULT: 0x80004005 'Unspecified error'");
    const auto third = text.find("D3D Error:");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The compiler's text names the file and the offending extension.
    EXPECT_NE(text.find("Warning_PS.hlsl", third), std::string::npos) << text;
    EXPECT_NE(text.find("GL_foo", third), std::string::npos) << text;
    EXPECT_NE(text.find("[  ERROR  ] [RHI]"), std::string::npos) << text;

    EXPECT_EQ(shader.myName, "Before");
    EXPECT_EQ(shader.myBytecode, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(ShaderCompile, HullDomainAndComputeAreRefusedBeforeCompiling)
{
    // The compute fixture is valid HLSL: only the refusal can make this fail.
    const std::string source = ReadText(FixturePath("Stage_CS.hlsl"));
    for (ShaderType type : {ShaderType::Compute, ShaderType::Hull, ShaderType::Domain})
    {
        LogCapture log;
        Shader shader;
        EXPECT_FALSE(RHI::CompileShader("Stage_CS", type, source, "Stage_CS.hlsl", shader));
        EXPECT_TRUE(log.Contains("cannot compile")) << log.Text();
        EXPECT_FALSE(log.Contains("D3D Error")) << "the compiler must not run";
        EXPECT_FALSE(shader.HasBytecode());
    }
}

TEST(ShaderCompile, UnknownTypeIsRefusedWithTheUnknownTypeMessage)
{
    LogCapture log;
    Shader shader;
    EXPECT_FALSE(RHI::CompileShader("Nameless", ShaderType::Unknown, ReadText(FixturePath("Stage_PS.hlsl")),
                                         "Stage_PS.hlsl", shader));
    EXPECT_TRUE(log.Contains("CreateShader() cannot create Shaders of unknown type! Error creating Shader 'Nameless'!"));
}

TEST(ShaderCreate, CompiledBytesMakeAShaderOfTheirStageAndGarbageIsRefused)
{
    const Shader vertex = CompileFixture("Stage_VS.hlsl", ShaderType::Vertex);
    Shader created;
    ASSERT_TRUE(RHI::CreateShader("Cached_VS", vertex.GetBytecode(), vertex.GetBytecodeSize(), created));
    EXPECT_EQ(created.myName, "Cached_VS");
    EXPECT_EQ(created.myType, ShaderType::Vertex);
    EXPECT_EQ(created.myBytecode, vertex.myBytecode);

    std::vector<std::uint8_t> truncated(vertex.myBytecode.begin(), vertex.myBytecode.begin() + vertex.myBytecode.size() / 2);
    std::vector<std::uint8_t> garbage(256);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::vector<std::uint8_t> empty;
    for (const std::vector<std::uint8_t>* bytes : std::initializer_list<const std::vector<std::uint8_t>*>{&garbage, &truncated, &empty})
    {
        LogCapture log;
        Shader shader;
        EXPECT_FALSE(RHI::CreateShader("Garbage_PS", bytes->data(), bytes->size(), shader));
        EXPECT_TRUE(log.Contains("CreateShader() cannot create Shaders of unknown type! Error creating Shader 'Garbage_PS'!"))
            << log.Text();
        EXPECT_FALSE(shader.HasBytecode());
        EXPECT_EQ(shader.myType, ShaderType::Unknown);
    }
}
} // namespace

#include "graphics/rhi/GlslTranslator.h"

#include <thread>

namespace
{
TEST(ShaderCompile, ThreadsCompileReflectAndTranslateAtOnceWithTheSameResults)
{
    const std::string source = ReadText(FixturePath("Samplers_PS.hlsl"));
    const std::string path = FixturePath("Samplers_PS.hlsl").string();
    constexpr int ThreadCount = 4;
    Shader shaders[ThreadCount];
    ShaderInfo infos[ThreadCount];
    GlslStage stages[ThreadCount];
    bool results[ThreadCount] = {};
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < ThreadCount; ++i)
        {
            threads.emplace_back([&, i] {
                std::string error;
                results[i] = RHI::CompileShader("Samplers_PS", ShaderType::Pixel, source, path, shaders[i]) &&
                             GlslTranslator::Translate(shaders[i].GetBytecode(), shaders[i].GetBytecodeSize(), stages[i], error);
                if (results[i])
                    infos[i] = RHI::ReflectShader(shaders[i].GetBytecode(), shaders[i].GetBytecodeSize());
            });
        }
    }
    for (int i = 0; i < ThreadCount; ++i)
    {
        ASSERT_TRUE(results[i]) << "thread " << i;
        EXPECT_EQ(shaders[i].myBytecode, shaders[0].myBytecode);
        EXPECT_EQ(stages[i].mySource, stages[0].mySource);
        EXPECT_EQ(infos[i].myTextures.size(), 3u);
    }
}
} // namespace
