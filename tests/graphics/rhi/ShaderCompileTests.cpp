/*
 * Compiles HLSL fixtures to SPIR-V through the RHI and checks the result's stage, name and bytes,
 * the logged lines for warnings and refused stages, and that shaders made from raw bytes take
 * their stage from those bytes. Damaged walks a module's instruction stream and flips bits in one
 * word of a chosen opcode. The damaged modules are fed to shader creation, reflection and GLSL
 * translation, and each must refuse them with a reason. The validator's member check is also run
 * directly on hand-made word lists. A generated module with a large decoration group must be
 * refused by every reader. A last test compiles, translates and reflects on four threads at once
 * and compares the outputs.
 */
#include "ShaderTestSupport.h"

#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/ShaderLimits.h"
#include "graphics/rhi/ShaderReflector.h"
#include "graphics/rhi/SpirvValidator.h"

#include <cstring>
#include <initializer_list>
#include <vector>

using namespace ShaderTests;
using TestSupport::LogCapture;

namespace
{
// A fixture file and the stage it is compiled as; the compiled shader is named after the file's
// stem.
struct StageCase
{
    const char* myFile;
    ShaderType myType;
};

TEST(ShaderCompile, EachStageCompilesToSpirvOfItsOwnStage)
{
    for (const StageCase& stage :
         {StageCase{"Stage_PS.hlsl", ShaderType::Pixel}, StageCase{"Stage_VS.hlsl", ShaderType::Vertex},
          StageCase{"Stage_GS.hlsl", ShaderType::Geometry}})
    {
        SCOPED_TRACE(stage.myFile);
        const Shader shader = CompileFixture(stage.myFile, stage.myType);
        ASSERT_TRUE(shader.HasBytecode());
        EXPECT_EQ(shader.myType, stage.myType);
        EXPECT_EQ(shader.myName, std::filesystem::path(stage.myFile).stem().string());
        std::uint32_t magic = 0;
        // The first word of a SPIR-V module is the magic number 0x07230203. Copying it into an
        // integer reads it in host byte order.
        std::memcpy(&magic, shader.GetBytecode(), 4);
        EXPECT_EQ(magic, 0x07230203u);
        // Reflection reads the stage from the bytes alone, so it must agree with the stage that
        // was requested.
        EXPECT_EQ(RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize()).myType, stage.myType);
    }
}

TEST(ShaderCompile, AWarningFailsWithTheThreeLinesInOrderAndLeavesTheShaderAsItWas)
{
    Shader shader;
    shader.myName = "Before";
    // A made-up name and bytecode that a failed compile must not overwrite.
    shader.myBytecode = {1, 2, 3, 4};
    LogCapture log;
    const std::filesystem::path path = FixturePath("Warning_PS.hlsl");
    // The fixture is expected to compile with a warning, and that warning must fail the compile.
    EXPECT_FALSE(RHI::CompileShader("Warning_PS", ShaderType::Pixel, ReadText(path), path.string(), shader));

    const std::string& text = log.Text();
    const auto first = text.find("Failed to compile Shader 'Warning_PS'!");
    const auto second = text.find("HRESULT: 0x80004005 'Unspecified error'");
    const auto third = text.find("D3D Error:");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    // The three lines must appear in this order: the failure, the HRESULT, then the compiler's own
    // text.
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
    // Each stage is refused before the compiler runs. So the log mentions the refusal but holds no
    // compiler error, and the shader gets no bytes.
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
    EXPECT_TRUE(
        log.Contains("CreateShader() cannot create Shaders of unknown type! Error creating Shader 'Nameless'!"));
}

TEST(ShaderCreate, CompiledBytesMakeAShaderOfTheirStageAndGarbageIsRefused)
{
    const Shader vertex = CompileFixture("Stage_VS.hlsl", ShaderType::Vertex);
    Shader created;
    // No stage is passed, so the created shader must take Vertex from the module itself.
    ASSERT_TRUE(RHI::CreateShader("Cached_VS", vertex.GetBytecode(), vertex.GetBytecodeSize(), created));
    EXPECT_EQ(created.myName, "Cached_VS");
    EXPECT_EQ(created.myType, ShaderType::Vertex);
    EXPECT_EQ(created.myBytecode, vertex.myBytecode);

    // The first half of a valid module.
    std::vector<std::uint8_t> truncated(vertex.myBytecode.begin(),
                                        vertex.myBytecode.begin() + vertex.myBytecode.size() / 2);
    std::vector<std::uint8_t> garbage(256);
    // A fixed byte pattern, i × 37 + 11 kept to eight bits, which begins 11, 48, 85, 122 rather
    // than the magic number.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::vector<std::uint8_t> empty;
    for (const std::vector<std::uint8_t>* bytes :
         std::initializer_list<const std::vector<std::uint8_t>*>{&garbage, &truncated, &empty})
    {
        LogCapture log;
        Shader shader;
        // Garbage, truncated and empty input all fail with the unknown-type message and leave the
        // shader with no bytes and type Unknown.
        EXPECT_FALSE(RHI::CreateShader("Garbage_PS", bytes->data(), bytes->size(), shader));
        EXPECT_TRUE(
            log.Contains("CreateShader() cannot create Shaders of unknown type! Error creating Shader 'Garbage_PS'!"))
            << log.Text();
        EXPECT_FALSE(shader.HasBytecode());
        EXPECT_EQ(shader.myType, ShaderType::Unknown);
    }
}

// One word of the first instruction of an opcode XORed: the kinds of damage that made SPIRV-Cross
// crash when it read a damaged cache file unchecked.
struct ModuleDamage
{
    // Label for the trace.
    const char* myCase;
    // Matched against the low 16 bits of each instruction's first word.
    std::uint32_t myOpcode;
    std::size_t myWord; // within the instruction
    // Mask XORed into the chosen word.
    std::uint32_t myXor;
};

// Copies the bytes into 32-bit words, dropping any trailing partial word, and skips the five-word
// SPIR-V header. It then steps from instruction to instruction by the word count in each first
// word's top 16 bits, stopping at the first instruction whose low 16 bits equal the opcode, or at
// a word count of zero. For example, opcode 59, word 2 and mask 0xFF000000 flip the top byte of
// the result id of the first OpVariable. If the walk runs off the end, the expectation fails and
// the bytes come back unchanged.
std::vector<std::uint8_t> Damaged(const std::vector<std::uint8_t>& someBytes, const ModuleDamage& aDamage)
{
    std::vector<std::uint32_t> words(someBytes.size() / 4);
    std::memcpy(words.data(), someBytes.data(), words.size() * 4);
    std::size_t at = 5;
    while (at < words.size() && (words[at] >> 16) != 0 && (words[at] & 0xFFFFu) != aDamage.myOpcode)
        at += words[at] >> 16;
    EXPECT_LT(at, words.size()) << "no instruction " << aDamage.myOpcode;
    if (at < words.size())
        words[at + aDamage.myWord] ^= aDamage.myXor;
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

TEST(ShaderCreate, ModulesTheValidatorRefusesNeverReachSpirvCrossAndTheRefusalSaysWhy)
{
    // Each case flips bits in one instruction of each stage's module: a load's opcode, a
    // variable's id, and the entry point's function id.
    const ModuleDamage damages[] = {
        {"the first load's opcode byte flipped", 61, 0, 0x000000FFu},
        {"a variable's id past the bound", 59, 2, 0xFF000000u},
        {"the entry point's function past the bound", 15, 2, 0x0000FF00u},
    };
    for (const StageCase& stage :
         {StageCase{"Stage_PS.hlsl", ShaderType::Pixel}, StageCase{"Stage_VS.hlsl", ShaderType::Vertex},
          StageCase{"Stage_GS.hlsl", ShaderType::Geometry}})
    {
        const Shader compiled = CompileFixture(stage.myFile, stage.myType);
        ASSERT_TRUE(compiled.HasBytecode()) << stage.myFile;
        std::vector<std::vector<std::uint8_t>> modules;
        for (const ModuleDamage& damage : damages)
            modules.push_back(Damaged(compiled.myBytecode, damage));
        // A copy stopped partway, on a word boundary.
        modules.emplace_back(compiled.myBytecode.begin(),
                             compiled.myBytecode.begin() + compiled.myBytecode.size() / 8 * 4);
        for (std::size_t i = 0; i < modules.size(); ++i)
        {
            SCOPED_TRACE(std::string(stage.myFile) + ": " + (i < std::size(damages) ? damages[i].myCase : "cut short"));
            LogCapture log;
            Shader shader;
            std::string refusal;
            // The form that takes a refusal string reports the reason there and logs nothing
            // itself.
            EXPECT_FALSE(RHI::CreateShader("Damaged", modules[i].data(), modules[i].size(), shader, refusal));
            EXPECT_FALSE(refusal.empty());
            EXPECT_FALSE(shader.HasBytecode());
            EXPECT_EQ(log.Text(), "") << "the caller reports the refusal";
        }
        // The validator's own words: the id is past the module's bound.
        std::string refusal;
        Shader shader;
        // modules[1] is the variable whose id was pushed past the bound.
        EXPECT_FALSE(RHI::CreateShader("Damaged", modules[1].data(), modules[1].size(), shader, refusal));
        EXPECT_NE(refusal.find("bound"), std::string::npos) << refusal;
        // The undamaged module is taken by both forms.
        Shader taken;
        refusal.clear();
        // The undamaged module passes the same checks, which shows the refusals above come from
        // the damage.
        EXPECT_TRUE(RHI::CreateShader("Whole", compiled.GetBytecode(), compiled.GetBytecodeSize(), taken, refusal))
            << refusal;
        EXPECT_EQ(taken.myType, stage.myType);
    }
}
// A member index past its structure in any member instruction is refused before SPIRV-Cross reads
// the module: by the shader creation, by reflection and by the GLSL translation alike. SPIRV-Cross
// grows a member table to the index: 0xFF000000 aborted the game, 0x00FF0002 took 6 GB and 80 s.
TEST(ShaderCreate, AMemberIndexPastItsStructureIsRefusedBeforeSpirvCrossReadsTheModule)
{
    // The damage cases look in this module for OpMemberDecorateString and OpMemberName.
    const Shader compiled = CompileText("struct Corner { float4 Position : SV_Position; float2 UV : TEXCOORD0; };\n"
                                        "[maxvertexcount(3)]\n"
                                        "void main(triangle Corner input[3], inout TriangleStream<Corner> output)\n"
                                        "{ for (int i = 0; i < 3; ++i) output.Append(input[i]); }\n",
                                        ShaderType::Geometry);
    // A constant buffer's members carry OpMemberDecorate (their offsets).
    const Shader buffered = CompileText("cbuffer Tint : register(b1) { float4 Colour; float Scale; };\n"
                                        "float4 main() : SV_Target { return Colour * Scale; }\n",
                                        ShaderType::Pixel);
    ASSERT_TRUE(compiled.HasBytecode() && buffered.HasBytecode());
    // Bits in different bytes of the member index: the two high ones give huge indices and the low
    // one a small one, and all must be refused.
    const ModuleDamage damages[] = {
        {"OpMemberDecorateString's member index, top byte", 5633, 2, 0xFF000000u},
        {"OpMemberDecorateString's member index, third byte", 5633, 2, 0x00FF0000u},
        {"OpMemberDecorateString's member index, low byte", 5633, 2, 0x000000F0u},
        {"OpMemberDecorate's member index", 72, 2, 0x00FF0000u},
        {"OpMemberName's member index", 6, 2, 0xFF000000u},
    };
    for (const ModuleDamage& damage : damages)
    {
        SCOPED_TRACE(damage.myCase);
        // OpMemberDecorate (72) is looked for in the constant-buffer module and every other opcode
        // in the geometry module.
        const std::vector<std::uint8_t> module =
            Damaged(damage.myOpcode == 72 ? buffered.myBytecode : compiled.myBytecode, damage);
        Shader shader;
        std::string refusal;
        EXPECT_FALSE(RHI::CreateShader("Damaged", module.data(), module.size(), shader, refusal));
        EXPECT_NE(refusal.find("names member"), std::string::npos) << refusal;
        // Reflection shows a refusal by returning type Unknown, not an error string.
        EXPECT_EQ(RHI::ReflectShader(module.data(), module.size()).myType, ShaderType::Unknown);
        GlslStage stage;
        std::string error;
        EXPECT_FALSE(GlslTranslator::Translate(module.data(), module.size(), stage, error));
        EXPECT_NE(error.find("names member"), std::string::npos) << error;
    }
}

// The member check on hand-made modules: each member instruction's structure and index, and every
// instruction inside the module.
TEST(SpirvValidatorMembers, EachMemberInstructionNamesAStructureAndOneOfItsMembers)
{
    // Builds one instruction. The first word holds the word count, operands plus one, in its top
    // 16 bits and the opcode below, so opcode 22 with two operands gives 0x00030016.
    const auto instruction = [](std::uint32_t anOpcode, std::vector<std::uint32_t> someOperands) {
        someOperands.insert(someOperands.begin(),
                            static_cast<std::uint32_t>((someOperands.size() + 1) << 16) | anOpcode);
        return someOperands;
    };
    // %2 is a structure of two members, %3 a float type.
    const std::vector<std::uint32_t> types = [&] {
        // OpTypeFloat %3 of width 32.
        std::vector<std::uint32_t> words = instruction(22, {3, 32});
        // OpTypeStruct %2 with two members of type %3, so member indices 0 and 1 are the valid
        // ones.
        const std::vector<std::uint32_t> structure = instruction(30, {2, 3, 3});
        words.insert(words.end(), structure.begin(), structure.end());
        return words;
    }();
    const struct
    {
        const char* myCase;
        std::vector<std::uint32_t> myInstruction;
        const char* myProblem; // empty: accepted
    } cases[] = {
        {"OpMemberName of the last member", instruction(6, {2, 1, 0x41}), ""},
        {"OpMemberDecorate past the members", instruction(72, {2, 2, 30}),
         "names member 2 of structure 2, which has 2 members"},
        {"OpMemberDecorateString past the members", instruction(5633, {2, 0xFF000000u, 5635, 0x41}),
         "names member 4278190080"},
        {"OpMemberDecorateString of a float", instruction(5633, {3, 0, 5635, 0x41}),
         "names id 3, which is no structure type"},
        {"OpMemberDecorateString without a member", instruction(5633, {2}), "is too short"},
        // Decoration groups are refused whatever they name: each reader copies a group to every
        // target, n decorations on n targets n^2 however short the module.
        {"OpGroupMemberDecorate in range", instruction(75, {9, 2, 0, 2, 1}), "uses a decoration group (opcode 75"},
        {"OpGroupMemberDecorate past the members", instruction(75, {9, 2, 0, 2, 0x00FF0000u}),
         "uses a decoration group (opcode 75"},
        {"OpGroupMemberDecorate with a structure alone", instruction(75, {9, 2, 0, 2}),
         "uses a decoration group (opcode 75"},
        {"OpDecorationGroup", instruction(73, {9}), "uses a decoration group (opcode 73"},
        {"OpGroupDecorate of two targets", instruction(74, {9, 2, 3}), "uses a decoration group (opcode 74"},
        {"a word count of zero", {0x00000000u}, "has a word count of 0"},
        {"a word count past the end", {0x00090006u, 2, 0}, "which leaves the module"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        // Header words are magic, version, generator 0, id bound 10 and schema 0. The bound of 10
        // covers every id used: 2, 3 and 9.
        std::vector<std::uint32_t> words = {0x07230203u, 0x00010000u, 0, 10, 0};
        // Decorations come before types in a module; the check must not mind.
        words.insert(words.end(), c.myInstruction.begin(), c.myInstruction.end());
        // The word-count case leaves the types off, so that its count of 9 really does run past
        // the last word.
        if (std::string_view(c.myCase).find("past the end") == std::string_view::npos)
            words.insert(words.end(), types.begin(), types.end());
        std::string problem;
        // CheckMembers takes a count of words, not bytes. It must return true exactly for the
        // cases that expect no problem.
        EXPECT_EQ(SpirvValidator::CheckMembers(words.data(), words.size(), problem), *c.myProblem == '\0') << problem;
        EXPECT_NE(problem.find(c.myProblem), std::string::npos) << problem;
    }
}

// A fragment module the SPIR-V validator accepts: one decoration group of aCount RelaxedPrecision
// decorations applied by one OpGroupDecorate to aCount private float variables (256 KB at 8,000).
std::vector<std::uint32_t> DecorationGroupModule(std::uint32_t aCount)
{
    // The id bound 8 + aCount covers ids 1 to 7 and the variables 8 up to 7 + aCount.
    std::vector<std::uint32_t> words = {0x07230203u, 0x00010000u, 0, 8 + aCount, 0};
    const auto add = [&](std::uint32_t anOpcode, std::initializer_list<std::uint32_t> someOperands) {
        words.push_back(static_cast<std::uint32_t>((someOperands.size() + 1) << 16) | anOpcode);
        words.insert(words.end(), someOperands);
    };
    constexpr std::uint32_t Group = 7;
    constexpr std::uint32_t FirstVariable = 8;
    add(17, {1});                    // OpCapability Shader
    add(14, {0, 1});                 // OpMemoryModel Logical GLSL450
    add(15, {4, 5, 0x6E69616Du, 0}); // OpEntryPoint Fragment %5 "main"
    add(16, {5, 7});                 // OpExecutionMode %5 OriginUpperLeft
    for (std::uint32_t i = 0; i < aCount; ++i)
        add(71, {Group, 0});                    // OpDecorate %group RelaxedPrecision
    add(73, {Group});                           // OpDecorationGroup
    // Word count aCount + 2: the first word, the group id, and one word per target variable.
    words.push_back(((aCount + 2) << 16) | 74); // OpGroupDecorate %group, every variable
    words.push_back(Group);
    for (std::uint32_t i = 0; i < aCount; ++i)
        words.push_back(FirstVariable + i);
    add(19, {1});       // OpTypeVoid
    add(33, {2, 1});    // OpTypeFunction
    add(22, {3, 32});   // OpTypeFloat 32
    add(32, {4, 6, 3}); // OpTypePointer Private
    for (std::uint32_t i = 0; i < aCount; ++i)
        add(59, {4, FirstVariable + i, 6}); // OpVariable Private
    add(54, {1, 5, 0, 2});                  // OpFunction
    add(248, {6});                          // OpLabel
    add(253, {});                           // OpReturn
    add(56, {});                            // OpFunctionEnd
    return words;
}

// Copying the group to every target made 64 M decorations (2 GB, then std::bad_alloc and a failed
// start): the group is refused before the validator, the reflector or SPIRV-Cross copies it.
TEST(ShaderCreate, ADecorationGroupIsRefusedBeforeAnyReaderCopiesItToItsTargets)
{
    // 8000 decorations and 8000 targets. Each variable takes 8 words (3 for its OpDecorate, 1 as a
    // target, 4 for its OpVariable), plus 43 fixed words: 64,043 words or 256,172 bytes.
    const std::vector<std::uint32_t> words = DecorationGroupModule(8000);
    ASSERT_EQ(words.size() * 4, 256172u);
    std::string problem;
    // Validate takes a size in bytes, while CheckLimits below takes a count of words.
    EXPECT_FALSE(SpirvValidator::Validate(words.data(), words.size() * 4, problem));
    EXPECT_NE(problem.find("uses a decoration group (opcode 73"), std::string::npos) << problem;
    problem.clear();
    EXPECT_FALSE(SpirvValidator::CheckLimits(words.data(), words.size(), ShaderLimits(), problem));
    EXPECT_NE(problem.find("decoration group"), std::string::npos) << problem;
    // Reflection refuses by returning type Unknown.
    EXPECT_EQ(RHI::ReflectShader(words.data(), words.size() * 4).myType, ShaderType::Unknown);
    GlslStage stage;
    std::string error;
    EXPECT_FALSE(GlslTranslator::Translate(words.data(), words.size() * 4, stage, error));
    EXPECT_NE(error.find("decoration group"), std::string::npos) << error;
}
} // namespace

#include <thread>

namespace
{
TEST(ShaderCompile, ThreadsCompileReflectAndTranslateAtOnceWithTheSameResults)
{
    const std::string source = ReadText(FixturePath("Samplers_PS.hlsl"));
    const std::string path = FixturePath("Samplers_PS.hlsl").string();
    constexpr int ThreadCount = 4;
    // Each thread writes only to its own index i in these arrays.
    Shader shaders[ThreadCount];
    ShaderInfo infos[ThreadCount];
    GlslStage stages[ThreadCount];
    bool results[ThreadCount] = {};
    {
        // A jthread joins when it is destroyed, so every result is written once this block closes
        // and before the checks below.
        std::vector<std::jthread> threads;
        for (int i = 0; i < ThreadCount; ++i)
        {
            threads.emplace_back([&, i] {
                std::string error;
                // Translation runs only if compilation succeeded, and reflection only if both did;
                // results[i] records the first two.
                results[i] =
                    RHI::CompileShader("Samplers_PS", ShaderType::Pixel, source, path, shaders[i]) &&
                    GlslTranslator::Translate(shaders[i].GetBytecode(), shaders[i].GetBytecodeSize(), stages[i], error);
                if (results[i])
                    infos[i] = RHI::ReflectShader(shaders[i].GetBytecode(), shaders[i].GetBytecodeSize());
            });
        }
    }
    for (int i = 0; i < ThreadCount; ++i)
    {
        ASSERT_TRUE(results[i]) << "thread " << i;
        // Every thread must produce the same bytecode and GLSL as thread 0, and reflection must
        // find the fixture's three textures.
        EXPECT_EQ(shaders[i].myBytecode, shaders[0].myBytecode);
        EXPECT_EQ(stages[i].mySource, stages[0].mySource);
        EXPECT_EQ(infos[i].myTextures.size(), 3u);
    }
}
} // namespace
