/*
 * Turns a SPIR-V shader into GLSL 450 for GL with SPIRV-Cross, and reports what the GL side needs
 * to bind it: uniform block registers, vertex inputs by location and semantic, and one combined
 * sampler per texture-sampler pair with a generated uniform name. Translate runs its steps in
 * order on one SPIRV-Cross context that is destroyed on every return. TranslateOnce keys the bytes
 * by a hash and keeps each result, success or failure, for the life of the process, shared by all
 * threads.
 */
#include "graphics/rhi/GlslTranslator.h"

#include "foundation/StringHash.h"

#include "graphics/rhi/ShaderReflector.h"
#include "graphics/rhi/SpirvStage.h"
#include "graphics/rhi/SpirvValidator.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace
{
struct ContextDeleter
{
    // Destroying the context frees everything made from it, including the parsed IR, the compiler
    // and the resource lists.
    void operator()(spvc_context aContext) const { spvc_context_destroy(aContext); }
};

// Keeps SPIRV-Cross's latest message in the string passed as user data, so the failures below can
// quote it; a null message becomes empty.
void KeepError(void* aUserData, const char* anError)
{
    *static_cast<std::string*>(aUserData) = anError ? anError : "";
}

// Maps the image's dimension and its arrayed and multisampled flags to a GL texture target; any
// dimension not listed, 2-D included, lands in the default branch.
GlslTextureTarget TargetOf(spvc_type anImage)
{
    const bool arrayed = spvc_type_get_image_arrayed(anImage);
    switch (spvc_type_get_image_dimension(anImage))
    {
    case SpvDim1D:
        return arrayed ? GlslTextureTarget::Texture1DArray : GlslTextureTarget::Texture1D;
    case SpvDim3D:
        return GlslTextureTarget::Texture3D;
    case SpvDimCube:
        return arrayed ? GlslTextureTarget::TextureCubeArray : GlslTextureTarget::TextureCube;
    case SpvDimBuffer:
        return GlslTextureTarget::TextureBuffer;
    default:
        if (spvc_type_get_image_multisampled(anImage))
            return GlslTextureTarget::Texture2DMultisample;
        return arrayed ? GlslTextureTarget::Texture2DArray : GlslTextureTarget::Texture2D;
    }
}

std::string Upper(std::string aText)
{
    for (char& c : aText)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return aText;
}
} // namespace

namespace GlslTranslator
{
void SplitSemantic(std::string_view aSemantic, std::string& aOutName, std::uint32_t& aOutIndex)
{
    // Strips trailing digits, so "TEXCOORD1" gives TEXCOORD and 1, and "position" gives POSITION
    // and 0.
    std::size_t digits = aSemantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(aSemantic[digits - 1])))
        --digits;
    aOutName = Upper(std::string(aSemantic.substr(0, digits)));
    aOutIndex = 0;
    // A run of digits too long for an index is taken as part of the name.
    if (digits < aSemantic.size() && aSemantic.size() - digits <= 9)
        aOutIndex = static_cast<std::uint32_t>(std::stoul(std::string(aSemantic.substr(digits))));
    else
        aOutName = Upper(std::string(aSemantic));
}

bool Translate(const void* aBytes, std::size_t aByteCount, GlslStage& aOut, std::string& aOutError)
{
    const std::vector<std::uint32_t> words = ShaderReflector::ToWords(aBytes, aByteCount);
    if (words.empty())
    {
        aOutError = "the bytes are no SPIR-V module";
        return false;
    }
    if (!SpirvValidator::CheckMembers(words.data(), words.size(), aOutError))
        return false;
    spvc_context rawContext = nullptr;
    if (spvc_context_create(&rawContext) != SPVC_SUCCESS)
    {
        aOutError = "SPIRV-Cross could not make a context";
        return false;
    }
    std::unique_ptr<spvc_context_s, ContextDeleter> context(rawContext);
    std::string lastError;
    spvc_context_set_error_callback(rawContext, &KeepError, &lastError);

    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    // The compiler takes ownership of the parsed IR; both stay owned by the context.
    if (spvc_context_parse_spirv(rawContext, words.data(), words.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(rawContext, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS)
    {
        aOutError = "SPIRV-Cross refused the module: " + lastError;
        return false;
    }

    GlslStage stage;
    stage.myStage = StageOfExecutionModel(spvc_compiler_get_execution_model(compiler));
    // The stage comes from the module's execution model; any other stage is refused here.
    if (stage.myStage != ShaderType::Pixel && stage.myStage != ShaderType::Vertex &&
        stage.myStage != ShaderType::Geometry)
    {
        aOutError = "only pixel, vertex and geometry shaders can be made into GL programs";
        return false;
    }

    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    // Desktop GLSL 450 without Vulkan semantics, written for separate shader objects, with no
    // base-instance emulation.
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SUPPORT_NONZERO_BASE_INSTANCE, SPVC_FALSE);
    // The RHI sets GL's clip control to Direct3D's conventions: no depth or y fix-up here.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, SPVC_FALSE);
    spvc_compiler_install_compiler_options(compiler, options);

    spvc_resources resources = nullptr;
    spvc_compiler_create_shader_resources(compiler, &resources);
    const spvc_reflected_resource* list = nullptr;
    std::size_t count = 0;

    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Each uniform block's binding is recorded in reflection order, and its descriptor set
        // decoration is removed, since plain GL GLSL has no sets.
        stage.myUniformBlockRegisters.push_back(
            spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding));
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationDescriptorSet);
    }

    if (stage.myStage == ShaderType::Vertex)
    {
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
        for (std::size_t i = 0; i < count; ++i)
        {
            GlslVertexInput input;
            // Each input is described by its location, its HLSL semantic split into name and
            // index, and whether its base type is a 32-bit integer, signed only for int.
            input.myLocation = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
            const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
            SplitSemantic(semantic ? semantic : "", input.mySemanticName, input.mySemanticIndex);
            const spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].type_id);
            const spvc_basetype base = spvc_type_get_basetype(type);
            input.myIsInteger = base == SPVC_BASETYPE_INT32 || base == SPVC_BASETYPE_UINT32;
            input.myIsSigned = base == SPVC_BASETYPE_INT32;
            stage.myInputs.push_back(std::move(input));
        }
        // Sorted by location, so the list is in attribute order whatever order reflection
        // returned.
        std::sort(stage.myInputs.begin(), stage.myInputs.end(),
                  [](const auto& a, const auto& b) { return a.myLocation < b.myLocation; });
    }

    // Records separate image types by variable id, looked up below for each combined pair's image.
    std::unordered_map<spvc_variable_id, spvc_type_id> imageTypes;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &count);
    for (std::size_t i = 0; i < count; ++i)
        imageTypes.emplace(list[i].id, list[i].type_id);

    // Textures read without a sampler get a dummy one, so every texture becomes a combined sampler.
    spvc_variable_id dummySampler = 0;
    // The dummy sampler is built before combining, so images read with no sampler are paired with
    // it; its id then tells those pairs apart.
    if (spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler) != SPVC_SUCCESS ||
        spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS)
    {
        aOutError = "SPIRV-Cross could not pair textures with samplers: " + lastError;
        return false;
    }
    const spvc_combined_image_sampler* pairs = nullptr;
    std::size_t pairCount = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &pairs, &pairCount);
    for (std::size_t i = 0; i < pairCount; ++i)
    {
        GlslTexture texture;
        texture.myTextureRegister = spvc_compiler_get_decoration(compiler, pairs[i].image_id, SpvDecorationBinding);
        // Pairs using the dummy sampler keep mySamplerRegister's default, and their name gets
        // "_load" instead of a sampler register.
        if (pairs[i].sampler_id != dummySampler)
        {
            texture.mySamplerRegister = static_cast<std::int32_t>(
                spvc_compiler_get_decoration(compiler, pairs[i].sampler_id, SpvDecorationBinding));
        }
        if (const auto found = imageTypes.find(pairs[i].image_id); found != imageTypes.end())
        {
            const spvc_type image = spvc_compiler_get_type_handle(compiler, found->second);
            texture.myTarget = TargetOf(image);
            texture.myIsShadow = spvc_type_get_image_is_depth(image);
            if (spvc_type_get_num_array_dimensions(image) == 1)
                texture.myArraySize = std::max(static_cast<std::uint32_t>(spvc_type_get_array_dimension(image, 0)), 1u);
        }
        // Unique, and free of HLSL names that GLSL reserves (anything with "__").
        texture.myUniformName =
            "vimo_t" + std::to_string(texture.myTextureRegister) +
            (texture.mySamplerRegister >= 0 ? "_s" + std::to_string(texture.mySamplerRegister) : "_load") + "_" +
            std::to_string(i);
        spvc_compiler_set_name(compiler, pairs[i].combined_id, texture.myUniformName.c_str());
        // The binding is taken off the combined sampler in the GLSL; the registers in myTextures
        // carry it instead.
        spvc_compiler_unset_decoration(compiler, pairs[i].combined_id, SpvDecorationBinding);
        stage.myTextures.push_back(std::move(texture));
    }

    const char* source = nullptr;
    if (spvc_compiler_compile(compiler, &source) != SPVC_SUCCESS || source == nullptr)
    {
        aOutError = "SPIRV-Cross could not write GLSL: " + lastError;
        return false;
    }
    // Copied into the stage before the context, which owns source, is destroyed.
    stage.mySource = source;
    // aOut is written only on success; on failure it keeps what it held.
    aOut = std::move(stage);
    return true;
}

std::uint64_t KeyOf(const void* aBytes, std::size_t aByteCount)
{
    // FNV-1a 64 of the bytes, XORed with a multiple of the byte count.
    return CommonUtilities::Fnv1a64(std::string_view(static_cast<const char*>(aBytes), aByteCount)) ^
           (aByteCount * 0x9E3779B97F4A7C15ull);
}

std::shared_ptr<const GlslTranslation> TranslateOnce(const void* aBytes, std::size_t aByteCount)
{
    // These are function-local statics, made once on the first call even when several threads
    // call.
    static std::mutex mutex;
    static std::unordered_map<std::uint64_t, std::shared_ptr<const GlslTranslation>> cache;

    const std::uint64_t key = KeyOf(aBytes, aByteCount);
    {
        std::lock_guard lock(mutex);
        if (const auto found = cache.find(key); found != cache.end())
            return found->second;
    }
    // Translated outside the lock, so a slow translation never blocks lookups. Two threads meeting
    // the same new bytes may both translate; emplace keeps the first result, which both then
    // return.
    auto translation = std::make_shared<GlslTranslation>();
    // A failed translation is cached too, with myIsValid false and its error, so the same bytes
    // are not translated again.
    translation->myIsValid = Translate(aBytes, aByteCount, translation->myStage, translation->myError);
    translation->myKey = key;
    std::lock_guard lock(mutex);
    return cache.emplace(key, std::move(translation)).first->second;
}
} // namespace GlslTranslator
