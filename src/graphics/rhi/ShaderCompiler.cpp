#include "graphics/rhi/ShaderCompiler.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderIncludeHandler.h"
#include "graphics/rhi/ShaderReflector.h"
#include "graphics/rhi/SpirvValidator.h"

#include <shaderc/shaderc.h>

#include <exception>
#include <memory>
#include <regex>
#include <string>
#include <unordered_set>

using Logger::LogLevel;

namespace
{
// One compiler for the process: shaderc_compile_into_spv may be called on it from any number of
// threads at once. Never released, so a compile running while the process exits stays valid.
shaderc_compiler_t GetCompiler()
{
    static const shaderc_compiler_t compiler = shaderc_compiler_initialize();
    return compiler;
}

// The result handed to shaderc for one include: owns the name and, on failure, the message.
struct IncludeResult
{
    shaderc_include_result myResult{};
    std::string mySourceName;
    std::string myError;
    // The text handed to the compiler when it differs from the file's bytes.
    std::string myText;
    const void* myData = nullptr;
};

struct IncludeContext
{
    ShaderIncludeHandler* myHandler = nullptr;
    // Files that said "#pragma once" and were included already in this compilation.
    std::unordered_set<std::string> myOnceFiles;
};

// Direct3D's compiler honours "#pragma once", glslang warns that it does not (an error here). The
// line is blanked, so line numbers stay, and the file is included only the first time.
bool RemovePragmaOnce(std::string& aText)
{
    static const std::regex pattern(R"(^[ \t]*#[ \t]*pragma[ \t]+once\b[^\n]*)", std::regex::multiline);
    std::string result = std::regex_replace(aText, pattern, "");
    const bool found = result.size() != aText.size();
    aText = std::move(result);
    return found;
}

shaderc_include_result* ResolveInclude(void* aUserData, const char* aRequested, int aType, const char* aRequesting,
                                       std::size_t)
{
    auto& context = *static_cast<IncludeContext*>(aUserData);
    auto result = std::make_unique<IncludeResult>();
    // shaderc names the including file by the source name given for it, the full path of a file
    // the handler opened, so the handler can resolve a nested include next to its includer.
    const void* parent = context.myHandler->FindOpenBuffer(aRequesting ? aRequesting : "");
    const void* data = nullptr;
    std::uint32_t size = 0;
    HRESULT code = HResult::E_Fail;
    try
    {
        code = context.myHandler->Open(aType == shaderc_include_type_standard ? ShaderIncludeType::System
                                                                              : ShaderIncludeType::Local,
                                       aRequested, parent, &data, &size);
    }
    catch (const std::exception& exception)
    {
        // A file-system error must not unwind through the compiler.
        result->myError = std::string("Cannot open include file '") + aRequested + "': " + exception.what();
    }
    if (code == HResult::S_Ok)
    {
        result->myData = data;
        result->mySourceName = context.myHandler->FindOpenFile(data)->string();
        result->myResult.source_name = result->mySourceName.c_str();
        result->myResult.source_name_length = result->mySourceName.size();
        result->myResult.content = static_cast<const char*>(data);
        result->myResult.content_length = size;
        const std::string_view bytes(static_cast<const char*>(data), size);
        if (bytes.find("pragma") != std::string_view::npos && RemovePragmaOnce(result->myText.assign(bytes)))
        {
            if (!context.myOnceFiles.insert(result->mySourceName).second)
                result->myText.clear();
            result->myResult.content = result->myText.data();
            result->myResult.content_length = result->myText.size();
        }
    }
    else
    {
        if (result->myError.empty())
            result->myError = std::string("Cannot find or open include file '") + aRequested + "'.";
        result->myResult.content = result->myError.c_str();
        result->myResult.content_length = result->myError.size();
    }
    result->myResult.user_data = result.get();
    return &result.release()->myResult;
}

void ReleaseInclude(void* aUserData, shaderc_include_result* aResult)
{
    auto& context = *static_cast<IncludeContext*>(aUserData);
    std::unique_ptr<IncludeResult> result(static_cast<IncludeResult*>(aResult->user_data));
    if (result->myData)
        context.myHandler->Close(result->myData);
}

// The system's text of a code alone, as the compile failure's second line shows it.
std::string HResultMessage(HRESULT aCode)
{
    const std::string text = HResultToString(aCode);
    const std::string::size_type at = text.find("Message: ");
    return at == std::string::npos ? text : text.substr(at + 9);
}

const char* UnsupportedStageName(ShaderType aType)
{
    switch (aType)
    {
    case ShaderType::Hull:
        return "Hull";
    case ShaderType::Domain:
        return "Domain";
    case ShaderType::Compute:
        return "Compute";
    default:
        return "unsupported";
    }
}

struct OptionsDeleter
{
    void operator()(shaderc_compile_options_t anOptions) const { shaderc_compile_options_release(anOptions); }
};
struct ResultDeleter
{
    void operator()(shaderc_compilation_result_t aResult) const { shaderc_result_release(aResult); }
};
} // namespace

namespace ShaderCompiler
{
const std::vector<std::filesystem::path>& GetIncludeFolders()
{
    static const std::vector<std::filesystem::path> folders = {
        "../../Assets/Shaders/Buffers",
        "../../Assets/Shaders/HLSLI",
        "../../Assets/Shaders/Shaders",
    };
    return folders;
}

const std::string& GetOptionsText()
{
    static const std::string text = [] {
        unsigned version = 0;
        unsigned revision = 0;
        shaderc_get_spv_version(&version, &revision);
        // Keep in step with the options set in Compile and the include callbacks' "#pragma once".
        return "shaderc spirv " + std::to_string(version) + "." + std::to_string(revision) +
               "; hlsl; vulkan 1.0; entry main; warnings as errors; hlsl io mapping; hlsl offsets; "
               "hlsl functionality1; auto map locations; pragma once blanked; stages ps vs gs";
    }();
    return text;
}

bool Compile(std::string_view aName, ShaderType aType, std::string_view aSource, std::string_view aPath,
             Shader& aOutShader)
{
    shaderc_shader_kind kind = shaderc_fragment_shader;
    switch (aType)
    {
    case ShaderType::Pixel:
        kind = shaderc_fragment_shader;
        break;
    case ShaderType::Vertex:
        kind = shaderc_vertex_shader;
        break;
    case ShaderType::Geometry:
        kind = shaderc_geometry_shader;
        break;
    case ShaderType::Hull:
    case ShaderType::Domain:
    case ShaderType::Compute:
        LogRhi.Log(LogLevel::Error,
                   "CompileShader() cannot compile {} Shaders; only Pixel, Vertex and Geometry Shaders are supported! "
                   "Error creating Shader '{}'!",
                   UnsupportedStageName(aType), aName);
        return false;
    default:
        LogRhi.Log(LogLevel::Error, "CreateShader() cannot create Shaders of unknown type! Error creating Shader '{}'!",
                   aName);
        return false;
    }

    ShaderIncludeHandler handler(std::filesystem::path(aPath).parent_path(), GetIncludeFolders());
    IncludeContext context;
    context.myHandler = &handler;

    // A change here changes GetOptionsText too.
    std::unique_ptr<shaderc_compile_options, OptionsDeleter> options(shaderc_compile_options_initialize());
    shaderc_compile_options_set_source_language(options.get(), shaderc_source_language_hlsl);
    // Separate textures and samplers are legal SPIR-V only for Vulkan; GL's GLSL comes later from
    // SPIRV-Cross, which pairs them.
    shaderc_compile_options_set_target_env(options.get(), shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_0);
    shaderc_compile_options_set_warnings_as_errors(options.get());
    // HLSL register numbers become bindings; cbuffer members keep HLSL's packing; semantics are kept
    // as strings, which input layouts match against.
    shaderc_compile_options_set_hlsl_io_mapping(options.get(), true);
    shaderc_compile_options_set_hlsl_offsets(options.get(), true);
    shaderc_compile_options_set_hlsl_functionality1(options.get(), true);
    shaderc_compile_options_set_auto_map_locations(options.get(), true);
    shaderc_compile_options_set_include_callbacks(options.get(), &ResolveInclude, &ReleaseInclude, &context);

    const std::string path(aPath);
    std::unique_ptr<shaderc_compilation_result, ResultDeleter> result(shaderc_compile_into_spv(
        GetCompiler(), aSource.data(), aSource.size(), kind, path.c_str(), "main", options.get()));

    if (!result || shaderc_result_get_compilation_status(result.get()) != shaderc_compilation_status_success)
    {
        const char* errors = result ? shaderc_result_get_error_message(result.get()) : nullptr;
        LogRhi.Log(LogLevel::Error, "Failed to compile Shader '{}'!", aName);
        LogRhi.Log(LogLevel::Error, "HRESULT: {} '{}'",
                   fmt::format("0x{:08X}", static_cast<std::uint32_t>(HResult::E_Fail)),
                   HResultMessage(HResult::E_Fail));
        LogRhi.Log(LogLevel::Error, "D3D Error:\n{}", errors ? errors : "");
        return false;
    }

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(shaderc_result_get_bytes(result.get()));
    aOutShader.myName = std::string(aName);
    aOutShader.myBytecode.assign(bytes, bytes + shaderc_result_get_length(result.get()));
    aOutShader.myType = aType;
    return true;
}

bool CreateFromBytecode(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader)
{
    std::string refusal;
    if (CreateFromBytecode(aName, aBytes, aByteCount, aOutShader, refusal))
        return true;
    LogRhi.Log(LogLevel::Error, "CreateShader() cannot create Shaders of unknown type! Error creating Shader '{}'!",
               aName);
    return false;
}

bool CreateFromBytecode(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader,
                        std::string& aOutRefusal)
{
    if (!SpirvValidator::Validate(aBytes, aByteCount, aOutRefusal))
        return false;
    const ShaderType type = ShaderReflector::ReflectType(aBytes, aByteCount);
    if (type == ShaderType::Unknown)
    {
        aOutRefusal = "the module has no entry point of a shader stage";
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(aBytes);
    aOutShader.myName = std::string(aName);
    aOutShader.myBytecode.assign(bytes, bytes + aByteCount);
    aOutShader.myType = type;
    return true;
}
} // namespace ShaderCompiler
