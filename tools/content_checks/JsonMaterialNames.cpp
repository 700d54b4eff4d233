// A material's names: its shaders by stage, its textures, the texture slots of its shaders it
// names and those it leaves empty.

#include "JsonAssetNames.h"

#include "StderrCapture.h"

#include "assets/AssetRegistry.h"
#include "assets/FileContents.h"
#include "graphics/Material.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/records/FrameTextureRegisters.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderInfo.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace JsonAssetCheck::NameCheck
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

namespace
{
// The textures a compiled shader declares, each with its register; none when it does not compile
// (the material's load reports that). Compiled once per file.
const std::vector<ShaderTextureBinding>* DeclaredTextures(const std::filesystem::path& aShader, ShaderType aStage)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::optional<std::vector<ShaderTextureBinding>>> compiled;
    const std::lock_guard lock(mutex);
    const auto [found, isNew] = compiled.try_emplace(aShader);
    if (isNew)
    {
        std::string source;
        Shader shader;
        StderrCapture quiet("vimo_shader_slots");
        if (FileContents::ReadAll(aShader, source) == FileContents::ReadResult::Ok &&
            RHI::CompileShader(aShader.stem().string(), aStage, source, aShader.generic_string(), shader))
            found->second = RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize()).myTextures;
        quiet.Finish();
    }
    return found->second ? &*found->second : nullptr;
}

// A texture slot of a material's shaders and the shader that declares it.
struct DeclaredSlot
{
    std::string_view myName;
    std::string myShader;
};

// A slot that the material leaves without a texture samples as zero: its surface draws black
// whatever its tint, or vanishes where alpha comes from it. The loader gives the standard slots the
// engine's default textures only when the file has "Textures" at all, and any other slot only the
// texture the file names for it. Left out: the effects slot, whose default is no texture (no
// emission map), and the sprite domain, whose texture comes with each UI object.
void EmptyTextureSlots(const rapidjson::Value& aRoot, const std::string& aMaterial,
                       const std::vector<DeclaredSlot>& someSlots, Reports& aReports)
{
    const rapidjson::Value* pso = FindMember(aRoot, "PSO");
    const rapidjson::Value* domain = pso ? FindMember(*pso, "Domain") : nullptr;
    if (domain && domain->IsUint() && (domain->GetUint() & 0xFFu) == SpriteMaterialDomain)
        return;
    const rapidjson::Value* textures = FindMember(aRoot, "Textures");
    const rapidjson::Value* shaders = pso ? FindMember(*pso, "Shaders") : nullptr;
    std::set<std::string> reported;
    for (const DeclaredSlot& slot : someSlots)
    {
        const std::string lower = AssetRegistry::ToLower(slot.myName);
        if (lower == "effectstexture" || !reported.insert(lower).second)
            continue;
        const bool standard = std::any_of(
            std::begin(MaterialAsset::DefaultedTextureSlots), std::end(MaterialAsset::DefaultedTextureSlots),
            [&](std::string_view aSlot) { return AssetRegistry::ToLower(aSlot) == lower; });
        bool named = false;
        if (textures && textures->IsObject())
        {
            for (const auto& member : textures->GetObject())
                named = named || (member.value.IsString() && AssetRegistry::ToLower(StringOf(member.name)) == lower);
        }
        if ((standard && textures) || named)
            continue;
        const rapidjson::Value* place = nullptr;
        for (const char* stage : {"VertexShader", "PixelShader", "GeometryShader"})
        {
            const rapidjson::Value* shader = shaders ? FindString(*shaders, stage) : nullptr;
            place = !place && shader && StringOf(*shader) == slot.myShader ? shader : place;
        }
        aReports.Add(place, aMaterial + "texture slot " + Quoted(slot.myName) + " of " + Quoted(slot.myShader) +
                                " is left empty (" +
                                (textures ? "\"Textures\" names no texture for it" : "the file has no \"Textures\"") +
                                "), so it samples as zero");
    }
}
} // namespace

void CheckMaterial(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                   Reports& aReports)
{
    NameChecks names(someAssets, aReports);
    const std::string material = "material " + Quoted(aName) + ": ";
    const rapidjson::Value* shaders =
        FindMember(aRoot, "PSO") ? FindMember(*FindMember(aRoot, "PSO"), "Shaders") : nullptr;
    const struct
    {
        const char* myMember;
        ShaderType myStage;
    } stages[] = {{"VertexShader", ShaderType::Vertex},
                  {"PixelShader", ShaderType::Pixel},
                  {"GeometryShader", ShaderType::Geometry}};
    // The texture slots the graphics engine gives a material of these shaders: what the stages
    // declare, by name in any case, but for the registers the engine binds itself and those past
    // the material's slots. Unknown when a stage is missing or does not compile.
    std::vector<std::string_view> slots;
    std::vector<DeclaredSlot> declared;
    std::vector<std::string> shaderNames;
    bool slotsKnown = true;
    for (const auto& stage : stages)
    {
        const rapidjson::Value* shader = shaders ? FindString(*shaders, stage.myMember) : nullptr;
        if (!shader || shader->GetStringLength() == 0)
            continue;
        const std::string what = material + Quoted(stage.myMember);
        const std::optional<std::filesystem::path> file = someAssets.Find(StringOf(*shader), ".hlsl");
        if (!someAssets.Has<ShaderAsset>(StringOf(*shader), ".hlsl"))
        {
            // The nearest of the shaders of this stage.
            std::vector<std::string> ofTheStage = someAssets.NamesOf<ShaderAsset>(".hlsl");
            std::erase_if(ofTheStage,
                          [&](const std::string& aName) { return ShaderAsset::TypeFromName(aName) != stage.myStage; });
            aReports.Add(shader, what + " " + Quoted(StringOf(*shader)) + " is no shader of the assets" +
                                     DidYouMean(StringOf(*shader), Views(ofTheStage)));
        }
        else if (ShaderAsset::TypeFromName(StringOf(*shader)) != stage.myStage)
            aReports.Add(shader, what + " " + Quoted(StringOf(*shader)) + " is a " +
                                     StageName(*ShaderAsset::TypeFromName(StringOf(*shader))) + " shader");
        else if (const std::vector<ShaderTextureBinding>* textures = DeclaredTextures(*file, stage.myStage))
        {
            shaderNames.emplace_back(StringOf(*shader));
            for (const ShaderTextureBinding& texture : *textures)
            {
                if (!FrameTextureRegisters::IsBoundByEngine(texture.myRegister) &&
                    texture.myRegister < Material::TextureSlotCount)
                {
                    slots.push_back(texture.myName);
                    declared.push_back({texture.myName, std::string(StringOf(*shader))});
                }
            }
            continue;
        }
        slotsKnown = false;
    }
    if (slotsKnown && !shaderNames.empty())
        EmptyTextureSlots(aRoot, material, declared, aReports);
    const rapidjson::Value* textures = FindMember(aRoot, "Textures");
    if (!textures || !textures->IsObject())
        return;
    for (const auto& slot : textures->GetObject())
    {
        names.Named<TextureAsset>(&slot.value, ".dds", material + Quoted(StringOf(slot.name)), "texture");
        // The material drops a texture given to a name that is no slot.
        const std::string lower = AssetRegistry::ToLower(StringOf(slot.name));
        if (slotsKnown && !shaderNames.empty() && std::none_of(slots.begin(), slots.end(), [&](std::string_view aSlot) {
                return AssetRegistry::ToLower(aSlot) == lower;
            }))
        {
            std::string shaderList;
            for (const std::string& shader : shaderNames)
                shaderList += (shaderList.empty() ? "" : ", ") + shader;
            aReports.Add(&slot.name, material + "texture slot " + Quoted(StringOf(slot.name)) +
                                         " is no texture of its shaders (" + shaderList + ")" +
                                         DidYouMean(StringOf(slot.name), slots));
        }
    }
}
} // namespace JsonAssetCheck::NameCheck
