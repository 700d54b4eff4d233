// The engine's shaders are written gap-free, so reflection's running-sum offsets (which materials
// write by) equal the GPU's layout. Checked for every constant buffer of every shader in Assets/.

#include "ShaderTestSupport.h"

#include "graphics/rhi/ShaderReflector.h"

#include <spirv_cross/spirv_cross_c.h>

#include <memory>
#include <optional>
#include <vector>

using namespace ShaderTests;

namespace
{
// One leaf of a buffer as the GPU lays it out: its path, byte offset and whether it or a
// containing member is an array.
struct GpuLeaf
{
    std::string myName;
    std::uint64_t myOffset = 0;
    bool myInArray = false;
};

// Walks a struct depth-first in member order and flattens nested members into dotted paths, with
// byte offsets measured from the start of the whole buffer. An array of structs is walked once,
// through its element type, so only the first element's leaves appear, at the array's own offset.
// Leaves whose path starts with "__" or has a component starting with "__" are left out.
void CollectLeaves(spvc_compiler aCompiler, spvc_type_id aStructId, const std::string& aPrefix, std::uint64_t aBase,
                   bool anInArray, std::vector<GpuLeaf>& aOut)
{
    const spvc_type type = spvc_compiler_get_type_handle(aCompiler, aStructId);
    for (unsigned i = 0; i < spvc_type_get_num_member_types(type); ++i)
    {
        unsigned offset = 0;
        // The offset is relative to the containing struct, so aBase is added before the leaf is
        // stored or the walk goes deeper.
        spvc_compiler_type_struct_member_offset(aCompiler, type, i, &offset);
        const std::string name = aPrefix + spvc_compiler_get_member_name(aCompiler, aStructId, i);
        const spvc_type_id memberId = spvc_type_get_member_type(type, i);
        const spvc_type member = spvc_compiler_get_type_handle(aCompiler, memberId);
        // The flag is inherited, so every leaf below an array member is marked as well.
        const bool inArray = anInArray || spvc_type_get_num_array_dimensions(member) > 0;
        if (spvc_type_get_num_member_types(member) > 0)
            CollectLeaves(aCompiler, spvc_type_get_base_type_id(member), name + ".", aBase + offset, inArray, aOut);
        else if (!name.starts_with("__") && name.find(".__") == std::string::npos)
            aOut.push_back({name, aBase + offset, inArray});
    }
}

// Returns one entry per uniform buffer, in SPIRV-Cross's resource order, each holding that
// buffer's flattened leaves. Returns an empty list if parsing or compiler creation fails. The
// unique_ptr destroys the context on every return, and with it the parsed IR, the compiler and the
// resources allocated from it.
std::vector<std::pair<std::string, std::vector<GpuLeaf>>> GpuLayouts(const Shader& aShader)
{
    std::vector<std::pair<std::string, std::vector<GpuLeaf>>> layouts;
    const std::vector<std::uint32_t> words = ShaderReflector::ToWords(aShader.GetBytecode(), aShader.GetBytecodeSize());
    spvc_context context = nullptr;
    spvc_context_create(&context);
    std::unique_ptr<spvc_context_s, void (*)(spvc_context)> owner(context, &spvc_context_destroy);
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    if (spvc_context_parse_spirv(context, words.data(), words.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(context, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS)
        return layouts;
    spvc_resources resources = nullptr;
    spvc_compiler_create_shader_resources(compiler, &resources);
    const spvc_reflected_resource* list = nullptr;
    std::size_t count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::vector<GpuLeaf> leaves;
        CollectLeaves(compiler, list[i].base_type_id, "", 0, false, leaves);
        layouts.emplace_back(list[i].name, std::move(leaves));
    }
    return layouts;
}

// The stage comes from the stem's suffix: "Foo_PS" compiles as a pixel shader. Files without one
// of the three suffixes are not collected.
std::optional<ShaderType> StageOf(const std::string& aStem)
{
    if (aStem.ends_with("_PS"))
        return ShaderType::Pixel;
    if (aStem.ends_with("_VS"))
        return ShaderType::Vertex;
    if (aStem.ends_with("_GS"))
        return ShaderType::Geometry;
    return std::nullopt;
}

TEST(AssetShaderLayout, EveryConstantBufferIsGapFreeUpToItsFirstArrayAndEveryMaterialBufferThroughout)
{
    // Compiles each stage shader with the engine and compares reflection's variable list with the
    // GPU leaves by position. Names must match for every leaf the loop reaches, and offsets are
    // checked only before the first leaf inside an array.
    const std::filesystem::path shaders = std::filesystem::path(VIMO_ASSETS_DIR) / "Shaders";
    std::vector<std::filesystem::path> sources;
    if (std::filesystem::exists(shaders))
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(shaders))
        {
            if (entry.path().extension() == ".hlsl" && StageOf(entry.path().stem().string()))
                sources.push_back(entry.path());
        }
    }
    // The test is skipped when the folder is missing or holds no shader with a stage suffix.
    if (sources.empty())
        GTEST_SKIP() << "no shaders under " << shaders;

    // The include folders are relative to a working directory two levels below the asset tree's
    // parent, as the game runs.
    TestSupport::TempFolder temp;
    // With temp/Assets linked to the asset tree, a path of ../../Assets from temp/build/bin
    // reaches the real shaders.
    std::filesystem::create_directory_symlink(VIMO_ASSETS_DIR, temp.Path() / "Assets");
    ScopedWorkingDirectory runFolder(temp.Path() / "build" / "bin");

    for (const std::filesystem::path& source : sources)
    {
        SCOPED_TRACE(source.string());
        Shader shader;
        ASSERT_TRUE(RHI::CompileShader(source.stem().string(), *StageOf(source.stem().string()), ReadText(source),
                                       source.string(), shader));
        const ShaderInfo info = RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize());
        for (const auto& [name, leaves] : GpuLayouts(shader))
        {
            SCOPED_TRACE(name);
            const ShaderConstantBufferInfo& buffer = info.GetConstantBuffer(name);
            // Equal counts keep the positional comparison below one to one.
            ASSERT_EQ(buffer.myVariables.size(), leaves.size());
            for (std::size_t i = 0; i < leaves.size(); ++i)
            {
                EXPECT_EQ(buffer.myVariables[i].myName, leaves[i].myName);
                if (name == "MaterialBuffer")
                {
                    EXPECT_FALSE(leaves[i].myInArray) << leaves[i].myName << ": a MaterialBuffer holds no array";
                }
                // The break ends the comparison for the whole buffer, so neither names nor offsets
                // are checked after the first array leaf.
                if (leaves[i].myInArray)
                    break;
                EXPECT_EQ(buffer.myVariables[i].myOffset, leaves[i].myOffset)
                    << leaves[i].myName << " does not lie where the running sum puts it: fill the gap before it";
            }
        }
    }
}

// The check itself, on a fixture whose second buffer has a gap: it must tell the two apart.
TEST(AssetShaderLayout, TheCheckSeesAGap)
{
    const Shader shader = CompileFixture("Gapped_PS.hlsl", ShaderType::Pixel);
    const ShaderInfo info = RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize());
    bool found = false;
    for (const auto& [name, leaves] : GpuLayouts(shader))
    {
        if (name != "Gapped")
            continue;
        found = true;
        ASSERT_EQ(leaves.size(), 2u);
        // The GPU puts the second leaf at byte 16, while the running sum puts it elsewhere, which
        // is the mismatch the asset test reports.
        EXPECT_EQ(leaves[1].myOffset, 16u);
        EXPECT_NE(info.GetConstantBuffer(name).myVariables[1].myOffset, leaves[1].myOffset);
    }
    EXPECT_TRUE(found);
}
} // namespace
