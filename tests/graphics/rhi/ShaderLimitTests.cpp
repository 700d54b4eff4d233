// Values a module hands the driver, bounded before translation: a cached module resealed behind a
// matching header reaches the GL only with locations, components, registers, sizes, strides,
// offsets, constant indices and geometry counts the GL and the renderer can take. Past them the
// driver crashed in its program link (a location of 2^31-1), cleared a 16 GB uniform array (a
// joint array 2^28 long) or the start failed.

#include "ShaderTestSupport.h"

#include "graphics/rhi/ShaderLimits.h"
#include "graphics/rhi/ShaderReflector.h"
#include "graphics/rhi/SpirvValidator.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace ShaderTests;

namespace
{
using Words = std::vector<std::uint32_t>;

Words WordsOf(const Shader& aShader)
{
    return ShaderReflector::ToWords(aShader.GetBytecode(), aShader.GetBytecodeSize());
}

// Calls aVisit(word index of the opcode, opcode, word count) for every instruction.
void ForEachInstruction(const Words& someWords,
                        const std::function<void(std::size_t, std::uint32_t, std::uint32_t)>& aVisit)
{
    for (std::size_t at = 5; at < someWords.size() && (someWords[at] >> 16) != 0; at += someWords[at] >> 16)
        aVisit(at, someWords[at] & 0xFFFFu, someWords[at] >> 16);
}

// The word of the first decoration aDecoration's literal (OpDecorate, else OpMemberDecorate).
std::size_t DecorationWord(const Words& someWords, std::uint32_t aDecoration)
{
    std::size_t found = 0;
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t count) {
        if (found == 0 && op == 71 && count >= 4 && someWords[at + 2] == aDecoration)
            found = at + 3;
    });
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t count) {
        if (found == 0 && op == 72 && count >= 5 && someWords[at + 3] == aDecoration)
            found = at + 4;
    });
    return found;
}

// The literal of the execution mode aMode.
std::size_t ExecutionModeWord(const Words& someWords, std::uint32_t aMode)
{
    std::size_t found = 0;
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t count) {
        if (found == 0 && op == 16 && count >= 4 && someWords[at + 2] == aMode)
            found = at + 3;
    });
    return found;
}

std::unordered_map<std::uint32_t, std::size_t> ConstantWords(const Words& someWords)
{
    std::unordered_map<std::uint32_t, std::size_t> constants;
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t count) {
        if (op == 43 && count == 4)
            constants[someWords[at + 2]] = at + 3;
    });
    return constants;
}

// The value of the length constant of the first array type.
std::size_t ArrayLengthWord(const Words& someWords)
{
    const auto constants = ConstantWords(someWords);
    std::size_t found = 0;
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t) {
        if (found == 0 && op == 28)
            found = constants.count(someWords[at + 3]) ? constants.at(someWords[at + 3]) : 0;
    });
    return found;
}

// The value of a constant that indexes an access chain and is no array's length.
std::size_t IndexConstantWord(const Words& someWords)
{
    const auto constants = ConstantWords(someWords);
    std::unordered_set<std::uint32_t> lengths;
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t) {
        if (op == 28)
            lengths.insert(someWords[at + 3]);
    });
    std::size_t found = 0;
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t count) {
        if (op != 65 && op != 66)
            return;
        for (std::uint32_t index = 4; found == 0 && index < count; ++index)
        {
            if (constants.count(someWords[at + index]) && !lengths.count(someWords[at + index]))
                found = constants.at(someWords[at + index]);
        }
    });
    return found;
}

// The constant index of the last access chain into the joint array (its third index).
std::size_t LastIndexWord(const Words& someWords)
{
    const auto constants = ConstantWords(someWords);
    std::size_t found = 0;
    ForEachInstruction(someWords, [&](std::size_t at, std::uint32_t op, std::uint32_t count) {
        if ((op == 65 || op == 66) && count >= 6 && constants.count(someWords[at + 5]))
            found = constants.at(someWords[at + 5]);
    });
    return found;
}

// The kind word of the first Location decoration, whose literal becomes 4: set to Component (31),
// the decoration reads "Component 4".
std::size_t LocationAsComponentFour(Words& someWords)
{
    const std::size_t literal = DecorationWord(someWords, 30);
    if (literal == 0)
        return 0;
    someWords[literal] = 4;
    return literal - 1;
}

constexpr const char* VertexSource =
    "cbuffer Joints : register(b4) { float4x4 Bones[64]; float4 Tint; };\n"
    "struct Out { float4 Position : SV_Position; float4 Colour : COLOR0; };\n"
    "Out main(float4 p : POSITION, uint4 j : BLENDINDICES) {\n"
    "  Out o; o.Position = mul(p, Bones[j.x]) + mul(p, Bones[3]); o.Colour = Tint; return o; }\n";
constexpr const char* PixelSource = "Texture2D Albedo : register(t5); SamplerState Linear : register(s2);\n"
                                    "float4 main(float4 p : SV_Position, float4 c : COLOR0) : SV_Target {\n"
                                    "  return Albedo.Sample(Linear, p.xy) * c; }\n";
constexpr const char* GeometrySource = "struct V { float4 P : SV_Position; float4 C : COLOR0; };\n"
                                       "[maxvertexcount(3)] [instance(2)]\n"
                                       "void main(triangle V i[3], inout TriangleStream<V> o) {\n"
                                       "  for (int k = 0; k < 3; ++k) o.Append(i[k]); }\n";

struct LimitCase
{
    const char* myCase;
    const char* mySource;
    ShaderType myType;
    // The word to change (found, or made ready, in the module); its value is set to myValue.
    std::function<std::size_t(Words&)> myWord;
    std::uint32_t myValue;
    const char* myProblem; // empty: the value is within the limits and accepted
};
} // namespace

TEST(ShaderLimits, EachValueHandedToTheDriverIsBoundedBeforeTranslation)
{
    const ShaderLimits limits; // a GL 4.5 driver's least
    const auto decoration = [](std::uint32_t aDecoration) {
        return [aDecoration](const Words& someWords) { return DecorationWord(someWords, aDecoration); };
    };
    const auto mode = [](std::uint32_t aMode) {
        return [aMode](const Words& someWords) { return ExecutionModeWord(someWords, aMode); };
    };
    const LimitCase cases[] = {
        {"a vertex input's Location of 2^31-1", VertexSource, ShaderType::Vertex, decoration(30), 0x7FFFFFFFu,
         "at location 2147483647"},
        {"a vertex input's Location at the last attribute", VertexSource, ShaderType::Vertex, decoration(30), 15, ""},
        {"a vertex input's Location past the attributes", VertexSource, ShaderType::Vertex, decoration(30), 16,
         "the vertex stage has 16"},
        {"a pixel input's Location past the stage's inputs", PixelSource, ShaderType::Pixel, decoration(30), 32,
         "the pixel stage has 32"},
        {"a geometry Location of 2^31-1", GeometrySource, ShaderType::Geometry, decoration(30), 0x7FFFFFFFu,
         "at location 2147483647"},
        {"a Location turned into a Component of 4", PixelSource, ShaderType::Pixel, LocationAsComponentFour, 31,
         "a Component decoration of 4"},
        {"a constant buffer's Binding past b14", VertexSource, ShaderType::Vertex, decoration(33), 15,
         "the renderer has b0 to b14"},
        {"a constant buffer's Binding at b14", VertexSource, ShaderType::Vertex, decoration(33), 14, ""},
        {"a texture's Binding of 2^31-1", PixelSource, ShaderType::Pixel, decoration(33), 0x7FFFFFFFu,
         "the renderer has"},
        {"a DescriptorSet of 1", PixelSource, ShaderType::Pixel, decoration(34), 1, "DescriptorSet decoration of 1"},
        {"an Offset of 2^31", VertexSource, ShaderType::Vertex, decoration(35), 0x80000000u, "an Offset decoration"},
        {"an Offset past the uniform block", VertexSource, ShaderType::Vertex, decoration(35), 16384,
         "more than the GL's largest uniform block"},
        {"an ArrayStride of 2^20", VertexSource, ShaderType::Vertex, decoration(6), 1u << 20, "an array of 64"},
        {"a MatrixStride of 2^31", VertexSource, ShaderType::Vertex, decoration(7), 0x80000000u,
         "a MatrixStride decoration"},
        {"the joint array's length at 2^28", VertexSource, ShaderType::Vertex, ArrayLengthWord, 1u << 28,
         "an array of 268435456 elements"},
        {"the joint array's length at 255", VertexSource, ShaderType::Vertex, ArrayLengthWord, 255, ""},
        {"a constant index past the joints", VertexSource, ShaderType::Vertex, LastIndexWord, 64,
         "takes element 64 of a type with 64"},
        {"a constant index of -1", VertexSource, ShaderType::Vertex, LastIndexWord, 0xFFFFFFFFu, "takes element"},
        {"a constant index at the last joint", VertexSource, ShaderType::Vertex, LastIndexWord, 63, ""},
        {"Invocations of 2^31", GeometrySource, ShaderType::Geometry, mode(0), 0x80000000u, "invocations"},
        {"Invocations at the limit", GeometrySource, ShaderType::Geometry, mode(0), 32, ""},
        {"OutputVertices of 2^31-1", GeometrySource, ShaderType::Geometry, mode(26), 0x7FFFFFFFu, "vertices"},
        {"OutputVertices past the total output components", GeometrySource, ShaderType::Geometry, mode(26), 200,
         "components in all"},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        const Shader shader = CompileText(c.mySource, c.myType);
        ASSERT_TRUE(shader.HasBytecode());
        Words words = WordsOf(shader);
        std::string problem;
        ASSERT_TRUE(SpirvValidator::CheckLimits(words.data(), words.size(), limits, problem)) << problem;
        const std::size_t word = c.myWord(words);
        ASSERT_NE(word, 0u) << "the shader has no such value";
        words[word] = c.myValue;
        problem.clear();
        EXPECT_EQ(SpirvValidator::CheckLimits(words.data(), words.size(), limits, problem), *c.myProblem == '\0')
            << problem;
        EXPECT_NE(problem.find(c.myProblem), std::string::npos) << problem;
    }
}

// The engine's own shaders take no more than any GL 4.5 driver offers, so a cache file of theirs is
// taken before a context has reported its limits (the tools) as after.
TEST(ShaderLimits, EveryShaderOfTheEngineIsWithinTheLeastAGlOffers)
{
    const std::filesystem::path folder = std::filesystem::path(VIMO_ASSETS_DIR) / "Shaders" / "Shaders";
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().stem().string();
        const ShaderType type = name.ends_with("_VS")   ? ShaderType::Vertex
                                : name.ends_with("_GS") ? ShaderType::Geometry
                                : name.ends_with("_PS") ? ShaderType::Pixel
                                                        : ShaderType::Unknown;
        if (type == ShaderType::Unknown)
            continue;
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Shader shader = CompileText(text, type, entry.path().string());
        const Words words = WordsOf(shader);
        std::string problem;
        EXPECT_TRUE(SpirvValidator::CheckLimits(words.data(), words.size(), ShaderLimits(), problem)) << problem;
        ++checked;
    }
    EXPECT_GE(checked, 40u);
}
