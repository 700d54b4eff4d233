/*
 * Loads an "M_" material json file into the asset, which is itself the Material it describes. Load
 * fills a MaterialDesc in order: the name, the PSO domain, four state bytes read through ReadState
 * and the shaders. A missing value falls back to a default and is logged as an error, a warning or
 * at Verbose level. Only after the engine's CreateMaterial succeeds does Load write the known
 * parameters and the slot textures onto the material. DeclaredKeys describes the same members for
 * a build-time check of files, with DepthStencilOfTheTable as an extra rule, and shares the name
 * tables with Load.
 */
#include "graphics/assets/MaterialAsset.h"

#include "assets/AssetRegistry.h"
#include "assets/JsonKeys.h"
#include "assets/JsonReader.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/Vector.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/TextureAsset.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <utility>

using Logger::LogLevel;

namespace
{
// A state's table: its names, each standing for its index, or for the value at that index of
// someValues when given.
struct StateTable
{
    // Names in table order; with no myValues, a name's number is its position in this span.
    std::span<const std::string_view> myNames;
    // When set, it must be at least as long as myNames, since ReadState indexes it by each name's
    // position; the empty default means numbering by position.
    std::span<const std::uint8_t> myValues{};
};

// Each name sits at its topology number, so "TriangleList" is 4, the default Load uses when the
// member is missing.
constexpr std::string_view theTopologies[] = {"Undefined", "PointList",    "LineList",
                                              "LineStrip", "TriangleList", "TriangleStrip"};
// Positions follow myBlendMode's numbering in MaterialDesc.
constexpr std::string_view theBlendModes[] = {"Opaque", "Alpha", "Additive"};
// Positions 0 to 3 follow myRasterizerState's numbering in MaterialDesc.
constexpr std::string_view theRasterizerStates[] = {"FillSolidCullBack", "FillSolidCullFront", "FillSolidCullNone",
                                                    "FillWireCullNone"};
// Paired element by element with theDepthStencilValues, so "Disabled" stands for 3 and not for its
// position 2.
constexpr std::string_view theDepthStencilStates[] = {"ReadWrite", "ReadOnly", "Disabled"};
constexpr std::uint8_t theDepthStencilValues[] = {0, 1, 3};

// A name of the table, exactly, or an integer whose low 8 bits are one of its values.
std::optional<std::uint8_t> ReadState(const JsonWrapper::Reader& aReader, std::string_view aPath,
                                      const StateTable& aTable)
{
    const rapidjson::Value* value = nullptr;
    // A missing member yields no value, and the caller then applies its own default.
    if (!aReader.FindValue(aPath, value))
        return std::nullopt;
    // Each entry is tried as a name and then as a number, and the first match wins. Example with
    // the depth-stencil table: "Disabled" matches at i = 2 and returns 3; the integer 259 has low
    // byte 3 and also returns 3; the integer 2 matches no value and returns nothing.
    for (std::size_t i = 0; i < aTable.myNames.size(); ++i)
    {
        const std::uint8_t number = aTable.myValues.empty() ? static_cast<std::uint8_t>(i) : aTable.myValues[i];
        if (value->IsString() && std::string_view(value->GetString(), value->GetStringLength()) == aTable.myNames[i])
            return number;
        // IsInt64 and IsUint64 together cover every integer rapidjson holds. A double such as 4.0
        // is neither, so it matches no entry.
        if (value->IsInt64() && static_cast<std::uint8_t>(value->GetInt64() & 0xFF) == number)
            return number;
        if (value->IsUint64() && static_cast<std::uint8_t>(value->GetUint64() & 0xFF) == number)
            return number;
    }
    return std::nullopt;
}

// The parameter is written only when the material has it with the type the file gives.
template <typename T>
void WriteParameter(Material& aMaterial, const std::string& aName, const T& aValue, const std::string& aFile)
{
    const auto& parameters = aMaterial.GetParameters();
    // The name is looked up first, so a parameter the material does not declare is skipped without
    // a log. Only a declared parameter whose type differs gets the warning.
    const bool named = std::any_of(parameters.begin(), parameters.end(),
                                   [&](const MaterialParameter& aParameter) { return aParameter.myName == aName; });
    if (named && !aMaterial.SetParameter<T>(aName, aValue))
        LogAssetManager.Log(LogLevel::Warning,
                            "Parameter '{}' in Material Json File '{}' is not of the type written. Ignored.", aName,
                            aFile);
}

// Maps a texture slot name to the engine's default texture for it, pointing at what the getter
// returns. Any other name gives null. Every name in DefaultedTextureSlots is listed here, and Load
// depends on that when it dereferences the result without a check.
const std::shared_ptr<TextureAsset>* DefaultTexture(const GraphicsEngine& anEngine, std::string_view aSlot)
{
    if (aSlot == "AlbedoTexture")
        return &anEngine.GetDefaultAlbedoTexture();
    if (aSlot == "NormalTexture")
        return &anEngine.GetDefaultNormalTexture();
    if (aSlot == "MaterialTexture")
        return &anEngine.GetDefaultMaterialTexture();
    if (aSlot == "EffectsTexture")
        return &anEngine.GetDefaultEffectsTexture();
    return nullptr;
}

// The depth-stencil states are 0, 1 and 3: a 2 in their range is none of them.
void DepthStencilOfTheTable(const rapidjson::Value& aPso, std::vector<JsonFault>& outFaults)
{
    // A non-object PSO or a non-integer state is left to the key table's own type checks.
    if (!aPso.IsObject())
        return;
    const auto state = aPso.FindMember("DepthStencilState");
    if (state == aPso.MemberEnd() || !state->value.IsInt())
        return;
    const int value = state->value.GetInt();
    // Reached only for integers. The key table's range for this member is 0 to 3, so this catches
    // 2 as well as any value outside that range. Example: 2 and 7 are reported, while 3 passes.
    if (std::find(std::begin(theDepthStencilValues), std::end(theDepthStencilValues), value) ==
        std::end(theDepthStencilValues))
        outFaults.push_back({&state->name, "\"DepthStencilState\" " + std::to_string(value) +
                                               " is none of ReadWrite (0), ReadOnly (1) and Disabled (3)"});
}
} // namespace

MaterialAsset::MaterialAsset() = default;
MaterialAsset::~MaterialAsset() = default;

bool MaterialAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "M_");
}

// Beside Load, which looks these names up; the texture slots are the shaders' own names.
const JsonKeys& MaterialAsset::DeclaredKeys()
{
    // Each read "PSO" member but the last two states is defaulted with an error or a warning.
    static constexpr JsonKey ourShaderKeys[] = {JsonRequired({"VertexShader", nullptr, JsonIs::Text}),
                                                JsonRequired({"PixelShader", nullptr, JsonIs::Text}),
                                                {"GeometryShader", nullptr, JsonIs::Text}};
    // Built from a plain array, the table is the list of members. The statics keep every table
    // alive for the reference that is returned.
    static constexpr JsonKeys ourShaders{ourShaderKeys};
    // A state is a name of its table or its value: its place in the table, or a depth-stencil value.
    constexpr auto number = [](std::size_t aLast) { return JsonIs::Integer(0, static_cast<double>(aLast)); };
    // RasterizerState and DepthStencilState are the only PSO members that are not required,
    // matching the Verbose logs Load writes for them.
    static constexpr JsonKey ourPsoKeys[] = {
        JsonRequired({"Domain", nullptr, JsonIs::Integer(0, 3)}),
        JsonRequired(
            {"PrimitiveTopology", nullptr, JsonIs::OneOf(theTopologies) | number(std::size(theTopologies) - 1)}),
        JsonRequired({"BlendMode", nullptr, JsonIs::OneOf(theBlendModes) | number(std::size(theBlendModes) - 1)}),
        {"RasterizerState", nullptr, JsonIs::OneOf(theRasterizerStates) | number(std::size(theRasterizerStates) - 1)},
        {"DepthStencilState", nullptr, JsonIs::OneOf(theDepthStencilStates) | number(theDepthStencilValues[2])},
        JsonRequired({"Shaders", &ourShaders, JsonIs::Object})};
    // The rule runs on the whole PSO object, so it can read DepthStencilState's integer value.
    static constexpr JsonKeys ourPso{.myMembers = ourPsoKeys, .myRule = &DepthStencilOfTheTable};
    static constexpr JsonKey ourRgbaKeys[] = {{"r", nullptr, JsonIs::Number()},
                                              {"g", nullptr, JsonIs::Number()},
                                              {"b", nullptr, JsonIs::Number()},
                                              {"a", nullptr, JsonIs::Number()}};
    static constexpr JsonKeys ourRgba{ourRgbaKeys};
    // Lists only r, g and b, the three members Load reads for "EmissionTint".
    static constexpr JsonKeys ourRgb{std::span(ourRgbaKeys, 3)};
    static constexpr JsonKey ourParameterKeys[] = {{"Tint", &ourRgba, JsonIs::Object},
                                                   {"EmissionStrength", nullptr, JsonIs::Number()},
                                                   {"EmissionTint", &ourRgb, JsonIs::Object}};
    static constexpr JsonKeys ourParameters{ourParameterKeys};
    // Any member name is allowed, since the slots are the shaders' own names, but each value must
    // be text.
    static constexpr JsonKeys ourTextureSlots{.myAnyName = true, .myEachIs = JsonIs::Text};
    static constexpr JsonKey ourKeys[] = {JsonRequired({"Name", nullptr, JsonIs::Text}),
                                          JsonRequired({"PSO", &ourPso, JsonIs::Object}),
                                          {"Parameters", &ourParameters, JsonIs::Object},
                                          {"Textures", &ourTextureSlots, JsonIs::Object}};
    static constexpr JsonKeys ourMaterial{ourKeys};
    return ourMaterial;
}

bool MaterialAsset::Load(const std::filesystem::path& aPath)
{
    // stem names the file in most logs; fullPath, in generic form, is used for open and create
    // failures.
    const std::string stem = aPath.stem().string();
    const std::string fullPath = aPath.generic_string();
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogAssetManager.Log(LogLevel::Error, "Could not open material json file at path '{}'", fullPath);
        return false;
    }
    // May be null. It is checked before the domain defaults and before CreateMaterial, and past
    // that check it is known to be non-null.
    GraphicsEngine* engine = GraphicsEngine::Get();

    MaterialDesc desc;
    // An empty name is a missing one: the renderer makes no material without a name.
    if (!reader.TryGetValue<std::string>("Name", desc.myName) || desc.myName.empty())
    {
        LogAssetManager.Log(LogLevel::Error,
                            "Failed to get required field 'Name' in Material Json File '{}'. No asset created.", stem);
        return false;
    }
    const rapidjson::Value* domain = nullptr;
    // Only unsigned integers are taken, and only their low byte, so 257 becomes 1. A negative,
    // fractional or missing domain falls back to 1, which the message calls Deferred.
    if (reader.FindValue("PSO/Domain", domain) && (domain->IsUint() || domain->IsUint64()))
    {
        desc.myDomain = static_cast<std::uint8_t>(domain->GetUint64() & 0xFF);
    }
    else
    {
        LogAssetManager.Log(
            LogLevel::Error,
            "Failed to get required field 'PSO/Domain' in Material Json File '{}'. Defaulted to 'Deferred'.", stem);
        desc.myDomain = 1;
    }
    // Each row ties a PSO path to its name table, to the desc byte it fills through a reference,
    // and to the default and log level used when ReadState yields nothing. Required members log at
    // Error level and optional ones at Verbose.
    const struct
    {
        const char* myPath;
        StateTable myTable;
        std::uint8_t& myField;
        std::uint8_t myDefault;
        LogLevel myLevel;
        const char* myMessage;
    } states[] = {
        {"PSO/PrimitiveTopology",
         {theTopologies},
         desc.myPrimitiveTopology,
         4,
         LogLevel::Error,
         "Failed to get required field 'PSO/PrimitiveTopology' in Material Json File '{}'. Defaulted to "
         "'TriangleList'."},
        {"PSO/BlendMode",
         {theBlendModes},
         desc.myBlendMode,
         0,
         LogLevel::Error,
         "Failed to get required field 'PSO/BlendMode' in Material Json File '{}'. Defaulted to 'Opaque'."},
        {"PSO/RasterizerState",
         {theRasterizerStates},
         desc.myRasterizerState,
         0,
         LogLevel::Verbose,
         "Failed to get field 'PSO/RasterizerState' in Material Json File '{}'. Defaulted to 'FillSolidCullBack'."},
        {"PSO/DepthStencilState",
         {theDepthStencilStates, theDepthStencilValues},
         desc.myDepthStencilState,
         0,
         LogLevel::Verbose,
         "Failed to get field 'PSO/DepthStencilState' in Material Json File '{}'. Defaulted to 'ReadWrite'."},
    };
    // Example: a "BlendMode" of "Additive" sets myBlendMode to 2; a missing "RasterizerState" logs
    // at Verbose level and sets 0.
    for (const auto& state : states)
    {
        if (const std::optional<std::uint8_t> value = ReadState(reader, state.myPath, state.myTable))
        {
            state.myField = *value;
        }
        else
        {
            LogAssetManager.LogRuntime(state.myLevel, state.myMessage, stem);
            state.myField = state.myDefault;
        }
    }

    // The domain's default material names the shaders a file leaves out.
    const Material* domainDefault = nullptr;
    // Only domains 0 and 1 have a default material. For domains 2 and 3, or with no engine, a
    // missing shader becomes an empty name, which means no shader for that stage.
    if (engine && desc.myDomain == 0)
        domainDefault = engine->GetForwardDefaultMaterial().get();
    else if (engine && desc.myDomain == 1)
        domainDefault = engine->GetDeferredDefaultMaterial().get();
    if (!reader.TryGetValue<std::string>("PSO/Shaders/VertexShader", desc.myVertexShader))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to get required field 'PSO/Shaders/VertexShader' in Material Json File '{}'. "
                            "Defaulted to Default Vertex Shader.",
                            stem);
        desc.myVertexShader = domainDefault ? domainDefault->GetDesc().myVertexShader : std::string();
    }
    if (!reader.TryGetValue<std::string>("PSO/Shaders/PixelShader", desc.myPixelShader))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to get required field 'PSO/Shaders/PixelShader' in Material Json File '{}'. "
                            "Defaulted to Default Pixel Shader.",
                            stem);
        desc.myPixelShader = domainDefault ? domainDefault->GetDesc().myPixelShader : std::string();
    }
    // The geometry stage is optional, so a missing one only logs at Verbose level and leaves that
    // stage without a shader.
    if (!reader.TryGetValue<std::string>("PSO/Shaders/GeometryShader", desc.myGeometryShader))
    {
        LogAssetManager.Log(LogLevel::Verbose,
                            "Failed to get field 'PSO/Shaders/GeometryShader' in Material Json File '{}'.", stem);
        desc.myGeometryShader.clear();
    }

    // With no engine nothing can be created, so Load fails here. Parameters and textures are
    // applied only to a material that was created.
    if (!engine || !engine->CreateMaterial(desc, *this))
    {
        LogAssetManager.Log(
            LogLevel::Error,
            "Failed to create material! GraphicsEngine::CreateMaterial failed. Material Name '{}', File '{}'.",
            desc.myName, fullPath);
        return false;
    }

    // The components start at 1 before the reads, and the tint is written only when the "Tint"
    // member exists.
    if (reader.HasValue("Parameters/Tint"))
    {
        CommonUtilities::Vector4<float> tint(1.0f, 1.0f, 1.0f, 1.0f);
        reader.TryGetValue<float>("Parameters/Tint/r", tint.x);
        reader.TryGetValue<float>("Parameters/Tint/g", tint.y);
        reader.TryGetValue<float>("Parameters/Tint/b", tint.z);
        reader.TryGetValue<float>("Parameters/Tint/a", tint.w);
        WriteParameter(*this, "Tint", tint, stem);
    }
    if (reader.HasValue("Parameters/EmissionStrength"))
    {
        // Starts at 0 before the read.
        float strength = 0.0f;
        reader.TryGetValue<float>("Parameters/EmissionStrength", strength);
        WriteParameter(*this, "EmissionStrength", strength, stem);
    }
    if (reader.HasValue("Parameters/EmissionTint"))
    {
        CommonUtilities::Vector3<float> tint(1.0f, 1.0f, 1.0f);
        reader.TryGetValue<float>("Parameters/EmissionTint/r", tint.x);
        reader.TryGetValue<float>("Parameters/EmissionTint/g", tint.y);
        reader.TryGetValue<float>("Parameters/EmissionTint/b", tint.z);
        WriteParameter(*this, "EmissionTint", tint, stem);
    }

    // Only an object is walked: any other "Textures" has no members.
    const rapidjson::Value* textures = nullptr;
    if (reader.FindValue("Textures", textures))
    {
        // A shared empty object lets a non-object "Textures" skip the walk while still reaching
        // the slot defaulting below.
        static const rapidjson::Value noMembers(rapidjson::kObjectType);
        const rapidjson::Value& walked = textures->IsObject() ? *textures : noMembers;
        // With no registry, every named texture takes the fallback path.
        AssetRegistry* registry = AssetRegistry::Get();
        for (const auto& member : walked.GetObject())
        {
            const std::string slot(member.name.GetString(), member.name.GetStringLength());
            // A slot whose value is not a string gets no texture here. The loop after the walk may
            // still fill it if it is one of the defaulted slots.
            if (!member.value.IsString())
            {
                LogAssetManager.Log(
                    LogLevel::Error,
                    "Field 'Textures/{}' in MaterialAsset '{}' did not contain a texture name (a string)! Ignoring...",
                    slot, stem);
                continue;
            }
            const std::string textureName(member.value.GetString(), member.value.GetStringLength());
            // An empty name skips the registry lookup and goes straight to the slot's default,
            // without the warning.
            if (!textureName.empty())
            {
                if (std::shared_ptr<TextureAsset> texture =
                        registry ? registry->GetAsset<TextureAsset>(textureName) : nullptr)
                {
                    SetTexture(slot, std::move(texture));
                    continue;
                }
                LogAssetManager.Log(LogLevel::Warning,
                                    "Texture of type '{}' '{}' in Material '{}' could not be loaded! Using default "
                                    "Texture if available...",
                                    slot, textureName, stem);
            }
            // engine is non-null here, because CreateMaterial succeeded through it. A slot name
            // with no default of its own falls back to the albedo default and logs an error.
            if (const std::shared_ptr<TextureAsset>* fallback = DefaultTexture(*engine, slot))
            {
                SetTexture(slot, *fallback);
            }
            else
            {
                SetTexture(slot, engine->GetDefaultAlbedoTexture());
                LogAssetManager.Log(LogLevel::Error,
                                    "Failed to find a suitable default texture, using default Albedo...");
            }
        }
        // Fills each standard slot for which HasTexture is true but GetTexture finds nothing after
        // the walk, for example a slot the file never named. DefaultTexture returns non-null for
        // every one of these names.
        for (const std::string_view slotName : DefaultedTextureSlots)
        {
            const std::string slot(slotName);
            if (HasTexture(slot) && !GetTexture(slot))
                SetTexture(slot, *DefaultTexture(*engine, slot));
        }
    }
    return true;
}
