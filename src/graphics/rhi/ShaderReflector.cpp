/*
 * Turns SPIR-V bytes into a ShaderInfo through SPIRV-Cross's C API. ToWords checks the header and
 * copies the bytes into words. Parse screens them with SpirvValidator::CheckMembers, then builds a
 * context and a compiler with no output backend, which is used only for reading. Reflect collects
 * texture and sampler registers, counts body instructions, and flattens each uniform buffer's
 * members into variables with running offsets; ReflectType stops after the stage. Each call parses
 * anew into a ParsedModule whose context is destroyed when the call returns.
 */
#include "graphics/rhi/ShaderReflector.h"

#include "graphics/rhi/SpirvStage.h"
#include "graphics/rhi/SpirvValidator.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace
{
// A SPIR-V module starts with five header words (magic, version, generator, id bound, schema)
// before its first instruction.
constexpr std::size_t SpirvHeaderWords = 5;

struct ContextDeleter
{
    // Destroying the context frees everything SPIRV-Cross allocated in it, including the compiler
    // and the resource lists taken from it.
    void operator()(spvc_context aContext) const { spvc_context_destroy(aContext); }
};
using ContextPtr = std::unique_ptr<spvc_context_s, ContextDeleter>;

// SPIRV-Cross reports parse errors through this; reflection failing is an answer, not an error.
void IgnoreError(void*, const char*)
{
}

struct ParsedModule
{
    ContextPtr myContext;
    spvc_compiler myCompiler = nullptr;
};

bool Parse(const std::vector<std::uint32_t>& someWords, ParsedModule& aOut)
{
    // Bytes that did not come through the validator may still be reflected: at least no member
    // index makes SPIRV-Cross grow a table without end.
    std::string problem;
    if (someWords.empty() || !SpirvValidator::CheckMembers(someWords.data(), someWords.size(), problem))
        return false;
    spvc_context context = nullptr;
    // The context goes to aOut at once, so every later failure still destroys it when aOut goes
    // out of scope.
    if (spvc_context_create(&context) != SPVC_SUCCESS)
        return false;
    aOut.myContext.reset(context);
    spvc_context_set_error_callback(context, &IgnoreError, nullptr);
    spvc_parsed_ir ir = nullptr;
    if (spvc_context_parse_spirv(context, someWords.data(), someWords.size(), &ir) != SPVC_SUCCESS)
        return false;
    // TAKE_OWNERSHIP moves the parsed IR into the compiler instead of copying it.
    // SPVC_BACKEND_NONE gives a compiler that can reflect but not emit source.
    return spvc_context_create_compiler(context, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                        &aOut.myCompiler) == SPVC_SUCCESS;
}

ShaderType TypeOf(spvc_compiler aCompiler)
{
    const spvc_entry_point* entries = nullptr;
    std::size_t count = 0;
    // A module with no entry point has no stage. Otherwise the stage comes from the compiler's
    // current entry point, which is the first one.
    if (spvc_compiler_get_entry_points(aCompiler, &entries, &count) != SPVC_SUCCESS || count == 0)
        return ShaderType::Unknown;
    return StageOfExecutionModel(spvc_compiler_get_execution_model(aCompiler));
}

// Instructions inside function bodies, leaving out the declarations that emit no work.
std::uint32_t CountInstructions(const std::vector<std::uint32_t>& someWords)
{
    std::uint32_t count = 0;
    bool inFunction = false;
    for (std::size_t at = SpirvHeaderWords; at < someWords.size();)
    {
        // The first word of each instruction holds its word count in the high 16 bits and its
        // opcode in the low 16. A count of zero would never advance, so the scan stops there.
        const std::uint32_t wordCount = someWords[at] >> SpvWordCountShift;
        const std::uint32_t opcode = someWords[at] & SpvOpCodeMask;
        if (wordCount == 0)
            break;
        switch (opcode)
        {
        // OpFunction and OpFunctionEnd only mark a body's bounds and are not counted themselves.
        case SpvOpFunction:
            inFunction = true;
            break;
        case SpvOpFunctionEnd:
            inFunction = false;
            break;
        case SpvOpFunctionParameter:
        case SpvOpLabel:
        case SpvOpVariable:
        case SpvOpLine:
        case SpvOpNoLine:
            break;
        default:
            if (inFunction)
                ++count;
            break;
        }
        // An instruction that claims more words than remain moves at past the end, which ends the
        // loop without reading beyond the vector.
        at += wordCount;
    }
    return count;
}

std::string ScalarName(spvc_basetype aBaseType)
{
    switch (aBaseType)
    {
    case SPVC_BASETYPE_FP32:
        return "float";
    case SPVC_BASETYPE_FP16:
        return "half";
    case SPVC_BASETYPE_FP64:
        return "double";
    case SPVC_BASETYPE_INT32:
        return "int";
    // A bool in a cbuffer is a 32-bit unsigned value in SPIR-V.
    case SPVC_BASETYPE_UINT32:
    case SPVC_BASETYPE_BOOLEAN:
        return "uint";
    case SPVC_BASETYPE_INT16:
        return "int16_t";
    case SPVC_BASETYPE_UINT16:
        return "uint16_t";
    case SPVC_BASETYPE_INT64:
        return "int64_t";
    case SPVC_BASETYPE_UINT64:
        return "uint64_t";
    // Any other base type, such as 8-bit integers or structures, reads "unknown".
    default:
        return "unknown";
    }
}

// HLSL's spelling: "float", "float3", "float4x4". glslang stores an HLSL RxC matrix as R columns of
// C-vectors, so the columns come first.
std::string TypeName(spvc_type aType)
{
    const unsigned vectorSize = spvc_type_get_vector_size(aType);
    const unsigned columns = spvc_type_get_columns(aType);
    std::string name = ScalarName(spvc_type_get_basetype(aType));
    // Example: HLSL float4x3 arrives as 4 columns of float3, so columns is 4 and vectorSize is 3,
    // giving "float4x3".
    if (columns > 1)
        return name + std::to_string(columns) + "x" + std::to_string(vectorSize);
    if (vectorSize > 1)
        return name + std::to_string(vectorSize);
    return name;
}

void AddShaderVariables(spvc_compiler aCompiler, const std::string& aName, spvc_type_id aTypeId,
                        ShaderConstantBufferInfo& aBuffer, std::uint64_t& anOffset)
{
    const spvc_type type = spvc_compiler_get_type_handle(aCompiler, aTypeId);
    const unsigned memberCount = spvc_type_get_num_member_types(type);
    // A structure recurses, prefixing each member's name with its parent's and a dot. It shares
    // anOffset, so its members continue the parent's running sum.
    if (memberCount > 0)
    {
        // An array of structures names its members through the element type.
        const spvc_type_id structId = spvc_type_get_base_type_id(type);
        for (unsigned i = 0; i < memberCount; ++i)
        {
            const char* memberName = spvc_compiler_get_member_name(aCompiler, structId, i);
            const std::string member = memberName ? memberName : "";
            AddShaderVariables(aCompiler, aName + "." + member, spvc_type_get_member_type(type, i), aBuffer, anOffset);
        }
        return;
    }
    // Names starting with two underscores are left out entirely and add nothing to anOffset.
    if (aName.size() >= 2 && aName.starts_with("__"))
        return;

    ShaderVariableInfo variable;
    variable.myName = aName;
    variable.myTypeName = TypeName(type);
    const unsigned rows = std::max(1u, spvc_type_get_vector_size(type));
    const unsigned columns = std::max(1u, spvc_type_get_columns(type));
    // Every component counts four bytes whatever its scalar type: float3 gives 3x1x4 = 12,
    // float4x4 gives 4x4x4 = 64, and a scalar gives 1x1x4 = 4.
    variable.mySize = static_cast<std::uint64_t>(rows) * columns * 4;
    // Example: a float3 followed by a float gets offsets 0 and 12, with no padding to 16.
    variable.myOffset = anOffset;
    anOffset += variable.mySize;
    aBuffer.myVariableIndex.emplace(variable.myName, aBuffer.myVariables.size());
    aBuffer.myVariables.push_back(std::move(variable));
}

std::uint32_t Binding(spvc_compiler aCompiler, const spvc_reflected_resource& aResource)
{
    // The binding decoration serves as the register number; SPIRV-Cross returns 0 for an id
    // without one.
    return spvc_compiler_get_decoration(aCompiler, aResource.id, SpvDecorationBinding);
}

TextureDimension DimensionOf(spvc_type anImage)
{
    // Arrayed or multisampled images are Other whatever their dimension. Cube, rect, buffer and
    // subpass images fall to the default.
    if (spvc_type_get_image_arrayed(anImage) || spvc_type_get_image_multisampled(anImage))
        return TextureDimension::Other;
    switch (spvc_type_get_image_dimension(anImage))
    {
    case SpvDim1D:
        return TextureDimension::Texture1D;
    case SpvDim2D:
        return TextureDimension::Texture2D;
    case SpvDim3D:
        return TextureDimension::Texture3D;
    default:
        return TextureDimension::Other;
    }
}
} // namespace

namespace ShaderReflector
{
std::vector<std::uint32_t> ToWords(const void* aBytes, std::size_t aByteCount)
{
    std::vector<std::uint32_t> words;
    // An empty result refuses the input: no bytes, fewer than the header's 20, or a length that is
    // not whole words. Parse then fails on the empty vector.
    if (aBytes == nullptr || aByteCount < SpirvHeaderWords * 4 || aByteCount % 4 != 0)
        return words;
    std::uint32_t magic = 0;
    // memcpy reads the magic without assuming alignment. Comparing it in native order also refuses
    // a module stored in the opposite byte order.
    std::memcpy(&magic, aBytes, 4);
    if (magic != SpvMagicNumber)
        return words;
    // The bytes may come from any buffer, aligned or not.
    words.resize(aByteCount / 4);
    std::memcpy(words.data(), aBytes, aByteCount);
    return words;
}

ShaderType ReflectType(const void* aBytes, std::size_t aByteCount)
{
    ParsedModule module;
    if (!Parse(ToWords(aBytes, aByteCount), module))
        return ShaderType::Unknown;
    return TypeOf(module.myCompiler);
}

ShaderInfo Reflect(const void* aBytes, std::size_t aByteCount)
{
    // Every early return gives a default ShaderInfo: Unknown type, with no buffers, textures or
    // samplers.
    ShaderInfo info;
    const std::vector<std::uint32_t> words = ToWords(aBytes, aByteCount);
    ParsedModule module;
    if (!Parse(words, module))
        return info;
    const spvc_compiler compiler = module.myCompiler;
    const ShaderType type = TypeOf(compiler);
    if (type == ShaderType::Unknown)
        return info;

    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS)
        return info;
    const spvc_reflected_resource* list = nullptr;
    std::size_t count = 0;

    // A texture sampled both plainly and by comparison is one HLSL texture but two SPIR-V images.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].type_id);
        // An array of textures reads one register per element, from its binding on.
        const std::uint32_t elements =
            spvc_type_get_num_array_dimensions(type) == 1
                ? std::max(static_cast<std::uint32_t>(spvc_type_get_array_dimension(type, 0)), 1u)
                : 1u;
        // Only a one-dimensional array spreads over registers. A size of 0 counts as one element,
        // and a multi-dimensional array takes a single register. Example: an array of 3 bound at 4
        // yields registers 4, 5 and 6 under the same name.
        for (std::uint32_t element = 0; element < elements; ++element)
        {
            ShaderTextureBinding texture;
            texture.myName = list[i].name ? list[i].name : "";
            texture.myRegister = Binding(compiler, list[i]) + element;
            texture.myDimension = DimensionOf(type);
            // An entry with the same name and register as one already kept is dropped, so the
            // first image reflected keeps its dimension.
            const bool seen =
                std::any_of(info.myTextures.begin(), info.myTextures.end(), [&](const ShaderTextureBinding& t) {
                    return t.myName == texture.myName && t.myRegister == texture.myRegister;
                });
            if (!seen)
                info.myTextures.push_back(std::move(texture));
        }
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, &list, &count);
    for (std::size_t i = 0; i < count; ++i)
    {
        ShaderSamplerBinding sampler;
        sampler.myName = list[i].name ? list[i].name : "";
        sampler.myRegister = Binding(compiler, list[i]);
        // Samplers are deduplicated the same way. Sampler arrays are not expanded, so an array
        // takes only its binding's register.
        const bool seen =
            std::any_of(info.mySamplers.begin(), info.mySamplers.end(), [&](const ShaderSamplerBinding& s) {
                return s.myName == sampler.myName && s.myRegister == sampler.myRegister;
            });
        if (!seen)
            info.mySamplers.push_back(std::move(sampler));
    }
    // stable_sort keeps entries that share a register in the order they were found.
    std::stable_sort(info.myTextures.begin(), info.myTextures.end(),
                     [](const auto& a, const auto& b) { return a.myRegister < b.myRegister; });
    std::stable_sort(info.mySamplers.begin(), info.mySamplers.end(),
                     [](const auto& a, const auto& b) { return a.myRegister < b.myRegister; });

    // myType is written only after the resources are gathered, so a failure of
    // create_shader_resources leaves it Unknown.
    info.myType = type;
    info.myInstructionCount = CountInstructions(words);

    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (std::size_t i = 0; i < count; ++i)
    {
        ShaderConstantBufferInfo buffer;
        buffer.myName = list[i].name ? list[i].name : "";
        buffer.myRegister = Binding(compiler, list[i]);
        // base_type_id is the block's struct type, whose members and member names are read below.
        const spvc_type blockType = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
        std::size_t declaredSize = 0;
        // If the size query fails, declaredSize stays 0. Example: a declared 52 bytes becomes (52
        // + 15) / 16 * 16 = 64, and 64 stays 64.
        spvc_compiler_get_declared_struct_size(compiler, blockType, &declaredSize);
        // Direct3D reports a buffer in whole 16-byte registers.
        buffer.mySize = (static_cast<std::uint64_t>(declaredSize) + 15) / 16 * 16;
        buffer.myVariables.reserve(spvc_type_get_num_member_types(blockType));

        // Offsets restart at zero for each buffer and run on through nested members via
        // AddShaderVariables.
        std::uint64_t offset = 0;
        for (unsigned member = 0; member < spvc_type_get_num_member_types(blockType); ++member)
        {
            const char* name = spvc_compiler_get_member_name(compiler, list[i].base_type_id, member);
            AddShaderVariables(compiler, name ? name : "", spvc_type_get_member_type(blockType, member), buffer,
                               offset);
        }

        // The index holds this buffer's position, taken before the push. emplace keeps the
        // existing entry when a name repeats.
        info.myConstantBufferIndex.emplace(buffer.myName, info.myConstantBuffers.size());
        info.myConstantBuffers.push_back(std::move(buffer));
    }
    return info;
}
} // namespace ShaderReflector
