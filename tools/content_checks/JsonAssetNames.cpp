// The names and values in the json assets that select what the game does, each checked against the
// game's own tables and the assets its registry would find: a name the game would not recognise
// and a value it cannot use are reports here, where the game would quietly bind nothing, fall back
// to a default or log at every frame.

#include "JsonAssetCheck.h"

#include "ContentSourceKeys.h"
#include "GameNames.h"
#include "JsonSourceError.h"
#include "StderrCapture.h"
#include "UnknownKeys.h"

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/FileContents.h"
#include "assets/InputMapAsset.h"
#include "assets/JsonReader.h"
#include "audio/StudioBankReader.h"
#include "foundation/StringHash.h"
#include "graphics/Material.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/records/FrameTextureRegisters.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderInfo.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"
#include "ui/UI_SliderKnob.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string_view>

namespace JsonAssetCheck
{
namespace
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

std::string_view StringOf(const rapidjson::Value& aValue)
{
    return {aValue.GetString(), aValue.GetStringLength()};
}

// The member's name value (which carries its place in the file), or null.
const rapidjson::Value* MemberName(const rapidjson::Value& anObject, const char* aName)
{
    if (!anObject.IsObject())
        return nullptr;
    const auto member = anObject.FindMember(aName);
    return member == anObject.MemberEnd() ? nullptr : &member->name;
}

std::string Quoted(std::string_view aText)
{
    return "\"" + std::string(aText) + "\"";
}

std::string NumberText(double aValue)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", aValue);
    return text;
}

// "A, B or C".
std::string OneOf(std::span<const std::string_view> someNames)
{
    std::string text;
    for (std::size_t i = 0; i < someNames.size(); ++i)
        text += (i == 0 ? "" : i + 1 == someNames.size() ? " or " : ", ") + std::string(someNames[i]);
    return text;
}

// "; did you mean "X"?" for the nearest of the names, or nothing when none is near.
std::string DidYouMean(std::string_view aName, const std::vector<std::string_view>& someNames)
{
    const std::string nearest = UnknownKeys::Nearest(aName, someNames);
    return nearest.empty() ? std::string() : "; did you mean " + Quoted(nearest) + "?";
}

std::vector<std::string_view> Views(const std::vector<std::string>& someNames)
{
    return {someNames.begin(), someNames.end()};
}

std::vector<std::string_view> Views(std::span<const std::string_view> someNames)
{
    return {someNames.begin(), someNames.end()};
}

// One file's reports, each at the place of the value (or member) it is about.
class Reports
{
public:
    Reports(const std::filesystem::path& aFile, const std::string& aText, const JsonWrapper::Reader& aReader)
        : myFile(aFile), myText(aText), myReader(aReader)
    {
    }

    void Add(const rapidjson::Value* aPlace, const std::string& aWhat)
    {
        const std::optional<std::size_t> at = aPlace ? myReader.PositionOf(*aPlace) : std::nullopt;
        myLines.push_back(at ? JsonSourceError::Describe(myFile, myText, *at, aWhat)
                             : myFile.generic_string() + ": " + aWhat);
    }

    std::vector<std::string> Take() { return std::move(myLines); }

private:
    const std::filesystem::path& myFile;
    const std::string& myText;
    const JsonWrapper::Reader& myReader;
    std::vector<std::string> myLines;
};

// The asset names a file gives, as the registry resolves them.
class NameChecks
{
public:
    NameChecks(const AssetNames& someAssets, Reports& aReports) : myAssets(someAssets), myReports(aReports) {}

    // A name the registry finds no asset of T for is reported as "<aWhat> "<name>" is no <aKind>
    // of the assets", with the nearest name of such an asset. An empty name is left to the loaders.
    // True when the name resolves.
    template <typename T>
    bool Named(const rapidjson::Value* aName, const char* anExtension, const std::string& aWhat, const char* aKind)
    {
        if (!aName || !aName->IsString() || aName->GetStringLength() == 0)
            return false;
        if (myAssets.Has<T>(StringOf(*aName), anExtension))
            return true;
        myReports.Add(aName, aWhat + " " + Quoted(StringOf(*aName)) + " is no " + aKind + " of the assets" +
                                 DidYouMean(StringOf(*aName), Views(myAssets.NamesOf<T>(anExtension))));
        return false;
    }

private:
    const AssetNames& myAssets;
    Reports& myReports;
};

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
            aReports.Add(shader, what + " " + Quoted(StringOf(*shader)) + " is no shader of the assets");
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

// A number the emitter uses as a count, a rate or a length of time: finite and not negative.
void NotNegative(const rapidjson::Value& anObject, const char* aMember, const std::string& aWhat, Reports& aReports)
{
    const rapidjson::Value* value = FindMember(anObject, aMember);
    if (!value || !value->IsNumber())
        return;
    const double number = value->GetDouble();
    if (!(number >= 0.0) || !std::isfinite(number))
        aReports.Add(MemberName(anObject, aMember),
                     aWhat + Quoted(aMember) + " " + NumberText(number) + " is not a number from 0 up");
}

// The domain a material's loader gives it: "PSO"/"Domain", deferred when it gives none.
std::uint8_t MaterialDomainOf(const std::filesystem::path& aFile)
{
    JsonWrapper::Reader reader;
    StderrCapture quiet("vimo_material_domain"); // the material's own faults are its file's reports
    const rapidjson::Value* domain = nullptr;
    const bool given =
        reader.OpenFile(aFile) && reader.FindValue("PSO/Domain", domain) && (domain->IsUint() || domain->IsUint64());
    quiet.Finish();
    return given ? static_cast<std::uint8_t>(domain->GetUint64() & 0xFF) : DeferredMaterialDomain;
}

void CheckEmitter(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                  Reports& aReports)
{
    NameChecks names(someAssets, aReports);
    const std::string emitter = "emitter " + Quoted(aName) + ": ";
    const rapidjson::Value* material = FindString(aRoot, "MaterialName");
    if (names.Named<MaterialAsset>(material, ".json", emitter + "\"MaterialName\"", "material"))
    {
        // The particle system draws with it whatever its domain: another draws a stray triangle.
        const std::uint8_t domain = MaterialDomainOf(*someAssets.Find(StringOf(*material), ".json"));
        if (domain != ParticleMaterialDomain)
            aReports.Add(material, emitter + "\"MaterialName\" " + Quoted(StringOf(*material)) +
                                       " is no particle material: its \"Domain\" is " + std::to_string(domain) +
                                       ", a particle material's " + std::to_string(ParticleMaterialDomain));
    }
    NotNegative(aRoot, "SpawnRate", emitter, aReports);
    NotNegative(aRoot, "SpawnAmount", emitter, aReports);
    // A life time is a number or a random range of two.
    if (const rapidjson::Value* life = FindMember(aRoot, "LifeTime"))
    {
        if (life->IsNumber())
            NotNegative(aRoot, "LifeTime", emitter, aReports);
        for (const char* bound : {"RandomFloatMin", "RandomFloatMax", "RandomIntMin", "RandomIntMax"})
            NotNegative(*life, bound, emitter + "\"LifeTime\" ", aReports);
    }
    if (const rapidjson::Value* sphere = FindMember(aRoot, "BoundingSphere"))
        NotNegative(*sphere, "Radius", emitter + "\"BoundingSphere\" ", aReports);
}

void CheckSequence(const rapidjson::Value& aRoot, const std::string& aName, Reports& aReports)
{
    for (const char* frames : {"KeyFrames", "Frames"})
    {
        const rapidjson::Value* list = FindMember(aRoot, frames);
        if (!list || !list->IsArray())
            continue;
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
            NotNegative((*list)[i], "Time",
                        "camera sequence " + Quoted(aName) + ": " + Quoted(frames) + "[" + std::to_string(i) + "] ",
                        aReports);
    }
}

// Whether the name hashes to one of the game's names of the table.
bool KnownName(std::span<const std::string_view> someNames, std::string_view aName)
{
    const std::uint32_t hash = CommonUtilities::TStringHash<char>(aName).myHash;
    for (std::string_view name : someNames)
    {
        if (CommonUtilities::TStringHash<char>(name).myHash == hash)
            return true;
    }
    return false;
}

// The axis bindings of every input map beside aFile: the game merges them all, so a planar may
// name an axis of another map.
std::set<std::uint32_t> AxesOfTheInputMaps(const std::filesystem::path& aFile)
{
    std::set<std::uint32_t> axes;
    StderrCapture quiet("vimo_input_names"); // their own faults are reported with their files
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(aFile.parent_path(), error))
    {
        InputMapAsset map;
        map.myName = entry.path().stem().string();
        if (!entry.is_regular_file() || !map.ValidatePath(entry.path()) || !map.Load(entry.path()))
            continue;
        for (const auto& [hash, binding] : map.myResource->myAxes)
            axes.insert(hash);
    }
    quiet.Finish();
    return axes;
}

void CheckInputMap(const rapidjson::Value& aRoot, const std::string& aName, const std::filesystem::path& aFile,
                   Reports& aReports)
{
    const std::string map = "input map " + Quoted(aName) + ": ";
    // A name the table does not hold binds nothing: the input system adds 0 for it.
    const auto checkNames = [&](const rapidjson::Value& aBinding, const std::string& aWhat, const char* aDevice,
                                std::span<const std::string_view> someNames) {
        const rapidjson::Value* device = FindMember(aBinding, aDevice);
        const rapidjson::Value* axes = device ? FindMember(*device, "Axis") : nullptr;
        if (!axes || !axes->IsArray())
            return;
        for (const rapidjson::Value& axis : axes->GetArray())
        {
            if (axis.IsString() && !KnownName(someNames, StringOf(axis)))
                aReports.Add(&axis, aWhat + std::string(aDevice) + " axis " + Quoted(StringOf(axis)) + " is not " +
                                        OneOf(someNames));
        }
    };
    if (const rapidjson::Value* axes = FindMember(aRoot, "Axes"); axes && axes->IsArray())
    {
        for (const rapidjson::Value& axis : axes->GetArray())
        {
            const rapidjson::Value* name = FindString(axis, "Name");
            const std::string what = map + "axis " + Quoted(name ? StringOf(*name) : "") + ": ";
            checkNames(axis, what, "Mouse", MouseAxisNames::Names);
            checkNames(axis, what, "Gamepad", GamepadAxisNames::Names);
        }
    }
    std::optional<std::set<std::uint32_t>> known;
    const auto checkAxes = [&](const rapidjson::Value& aBinding, const std::string& aWhat,
                               std::initializer_list<const char*> someMembers) {
        for (const char* member : someMembers)
        {
            const rapidjson::Value* axis = FindString(aBinding, member);
            if (!axis || axis->GetStringLength() == 0)
                continue;
            if (!known)
                known = AxesOfTheInputMaps(aFile);
            if (known->count(CommonUtilities::TStringHash<char>(StringOf(*axis)).myHash) == 0)
                aReports.Add(axis, aWhat + Quoted(member) + " " + Quoted(StringOf(*axis)) +
                                       " names no axis of the input maps");
        }
    };
    if (const rapidjson::Value* planars = FindMember(aRoot, "Planars"); planars && planars->IsArray())
    {
        for (const rapidjson::Value& planar : planars->GetArray())
        {
            const rapidjson::Value* name = FindString(planar, "Name");
            checkAxes(planar, map + "planar " + Quoted(name ? StringOf(*name) : "") + ": ", {"AxisX", "AxisY"});
        }
    }
    if (const rapidjson::Value* spatials = FindMember(aRoot, "Spatials"); spatials && spatials->IsArray())
    {
        for (const rapidjson::Value& spatial : spatials->GetArray())
        {
            const rapidjson::Value* name = FindString(spatial, "Name");
            const std::string what = map + "spatial " + Quoted(name ? StringOf(*name) : "") + ": ";
            const rapidjson::Value* sensor = FindString(spatial, "Internal");
            if (sensor && !KnownName(GamepadSensorNames::Names, StringOf(*sensor)))
                aReports.Add(sensor, what + "sensor " + Quoted(StringOf(*sensor)) + " is not " +
                                         OneOf(GamepadSensorNames::Names));
            checkAxes(spatial, what, {"AxisX", "AxisY", "AxisZ"});
        }
    }
}

// Whether the UI manager makes a button of the object, which then reads neighbours and functions.
bool IsButton(const rapidjson::Value& anObject)
{
    const rapidjson::Value* type = FindString(anObject, "Type");
    const std::optional<UIObjectType> kind = type ? UIObjectTypeFromName(StringOf(*type)) : std::nullopt;
    return kind.has_value() && (*kind == UIObjectType::Button || *kind == UIObjectType::SliderKnob);
}

// The events of the sound banks the game loads, without "event:/" (what a button's sound names:
// the button plays "event:/<name>"). Read at the first question.
class SoundEvents
{
public:
    explicit SoundEvents(const AssetNames& someAssets) : myAssets(someAssets) {}

    // "" when the bank holds the event, else " is no event of the sound bank" and the nearest.
    std::string Refusal(const std::string& aName)
    {
        if (!myEvents)
            Read();
        if (std::find(myEvents->begin(), myEvents->end(), aName) != myEvents->end())
            return {};
        const std::vector<std::string_view> events(myEvents->begin(), myEvents->end());
        return " is no event of the sound bank" + DidYouMean(aName, events);
    }

private:
    void Read()
    {
        myEvents.emplace();
        StderrCapture quiet("vimo_bank_events"); // the bank's own faults are the AudioBank step's
        for (const char* bank : {"Master.strings.bank", "Master.bank"})
        {
            Studio::BankData data;
            const std::optional<std::filesystem::path> file = myAssets.Find(bank, "");
            if (!file || !Studio::BankReader::ReadFile(*file, data))
                continue;
            for (const Studio::EventData& event : data.myEvents)
            {
                if (event.myPath.starts_with("event:/"))
                    myEvents->push_back(event.myPath.substr(7));
            }
        }
        quiet.Finish();
    }

    const AssetNames& myAssets;
    std::optional<std::vector<std::string>> myEvents;
};

// A layout function's text data that names scenes, textures, images or sounds, checked against
// what the game resolves them by when the button runs the function.
class FunctionData
{
public:
    // aScene: the scene whose layout this is (the scene "X" builds its UI from "UI_X").
    FunctionData(const AssetNames& someAssets, Reports& aReports, const std::set<std::string_view>& someVisuals,
                 std::string_view aScene)
        : myAssets(someAssets), myReports(aReports), myVisuals(someVisuals), myEvents(someAssets), myScene(aScene)
    {
    }

    // aPlace is the "Data" value, or the "ID" when there is no "Data" (an empty text).
    void Check(std::string_view anId, const rapidjson::Value* aPlace, const std::string& aText,
               const std::string& aWhat)
    {
        const std::string what = aWhat + Quoted(anId) + " \"Data\" ";
        const SceneManager::EventId id(anId);
        if ((id == SceneManager::EventPushScene || id == SceneManager::EventPushSceneAsync) && aText == myScene)
            myReports.Add(aPlace, what + "scene " + Quoted(aText) +
                                      " is the menu of this layout: each press would push one more copy of it");
        else if (id == SceneManager::EventPushScene || id == SceneManager::EventPushSceneAsync ||
                 id == SceneManager::EventChangeScene)
            Scene(aPlace, aText, what);
        else if (id == SceneManager::EventPushScenePopN)
        {
            // The scene manager does nothing for text without a colon.
            const std::size_t colon = aText.find(':');
            if (colon == std::string::npos)
            {
                myReports.Add(aPlace, what + Quoted(aText) + " is not <scene>:<count>");
                return;
            }
            // Read as the scene manager reads it (strtol): no number drops the event with an error
            // at each press; a negative one pops nothing and stacks the scene on top.
            const std::string count = aText.substr(colon + 1);
            char* end = nullptr;
            errno = 0;
            const long pops = std::strtol(count.c_str(), &end, 10);
            if (end == count.c_str() || errno == ERANGE || pops > INT_MAX)
                myReports.Add(aPlace, what + Quoted(aText) + " has no count of scenes to pop after the colon");
            else if (pops < 0)
                myReports.Add(aPlace,
                              what + Quoted(aText) + " pops " + std::to_string(pops) + " scenes; a count is 0 or more");
            else
                Scene(aPlace, aText.substr(0, colon), what);
        }
        else if (anId == "SWAP_SPRITE")
        {
            std::string first;
            std::string second;
            if (!UI_Button::ParseSwapTextures(aText, first, second))
            {
                myReports.Add(aPlace, what + Quoted(aText) + " is not two texture names joined by a colon");
                return;
            }
            for (const std::string& texture : {first, second})
            {
                if (!myAssets.Has<TextureAsset>(texture, ".dds"))
                    myReports.Add(aPlace, what + "texture " + Quoted(texture) + " is no texture of the assets");
            }
        }
        else if (anId == "NEXT_IMAGE")
            Slideshow(aPlace, aText, what);
        else if (anId == "CHANGE_VOLUME")
        {
            // A slider of a name that is no volume changes nothing.
            if (!UI_SliderKnob::VolumeOfName(aText))
                myReports.Add(aPlace, what + Quoted(aText) + " is no volume of the game (" +
                                          OneOf(UI_SliderKnob::VolumeNames) + ")" +
                                          DidYouMean(aText, Views(UI_SliderKnob::VolumeNames)));
        }
        else if (anId == "PLAY_SFX")
        {
            if (const std::string refusal = myEvents.Refusal(aText); !refusal.empty())
                myReports.Add(aPlace, what + Quoted(aText) + refusal);
        }
    }

private:
    // Pushing a name the game registers no scene under pushes nothing.
    void Scene(const rapidjson::Value* aPlace, const std::string& aName, const std::string& aWhat)
    {
        const std::vector<std::string>& scenes = GameNames::GameSceneNames();
        if (!std::binary_search(scenes.begin(), scenes.end(), aName))
            myReports.Add(aPlace, aWhat + "scene " + Quoted(aName) + " is no scene of the game" +
                                      DidYouMean(aName, Views(scenes)));
    }

    // The images are the layout's visuals <Prefix>_0 .. <Prefix>_<Count-1>; after the last the
    // show pops its scene and pushes the tail, where "pop" or nothing pushes no scene.
    void Slideshow(const rapidjson::Value* aPlace, const std::string& aText, const std::string& aWhat)
    {
        UI_Button::Slideshow show;
        if (!UI_Button::ParseSlideshow(aText, show))
        {
            myReports.Add(aPlace, aWhat + Quoted(aText) + " is not <prefix>:<count>:<scene or pop>");
            return;
        }
        // A negative count shows nothing and never ends the show: no key or click leaves it.
        if (show.myCount < 0)
        {
            myReports.Add(aPlace, aWhat + Quoted(aText) + " counts " + std::to_string(show.myCount) +
                                      " images; a show has 0 or more");
            return;
        }
        for (int index = 0; index < show.myCount; ++index)
        {
            const std::string image = show.myPrefix + "_" + std::to_string(index);
            if (myVisuals.count(image) == 0)
            {
                myReports.Add(aPlace, aWhat + "image " + Quoted(image) + " is no visual of the layout");
                break;
            }
        }
        if (!show.myTail.empty() && show.myTail != "pop")
            Scene(aPlace, show.myTail, aWhat);
    }

    const AssetNames& myAssets;
    Reports& myReports;
    const std::set<std::string_view>& myVisuals;
    SoundEvents myEvents;
    std::string_view myScene;
};

void CheckLayout(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                 Reports& aReports)
{
    // The UI manager gives the buttons the sounds of "BNSFX_<SceneName>".
    if (const rapidjson::Value* scene = FindString(aRoot, "SceneName");
        scene && !someAssets.Has<ButtonSFXAsset>("BNSFX_" + std::string(StringOf(*scene)), ".json"))
    {
        std::vector<std::string> scenes = someAssets.Names("BNSFX_", ".json");
        for (std::string& sounds : scenes)
            sounds.erase(0, std::string_view("BNSFX_").size());
        aReports.Add(scene, "layout " + Quoted(aName) + ": \"SceneName\" " + Quoted(StringOf(*scene)) +
                                " names no button sounds \"BNSFX_" + std::string(StringOf(*scene)) + "\"" +
                                DidYouMean(StringOf(*scene), Views(scenes)));
    }
    const rapidjson::Value* objects = FindMember(aRoot, "Objects");
    if (!objects || !objects->IsArray())
        return;
    NameChecks names(someAssets, aReports);
    // What the UI manager finds a neighbour among: the layout's buttons and slider knobs.
    std::set<std::string_view> buttons;
    // What a slideshow finds its images among.
    std::set<std::string_view> visuals;
    for (const rapidjson::Value& object : objects->GetArray())
    {
        const rapidjson::Value* name = FindString(object, "Name");
        const rapidjson::Value* type = FindString(object, "Type");
        if (name && IsButton(object))
            buttons.insert(StringOf(*name));
        else if (name && type && UIObjectTypeFromName(StringOf(*type)) == UIObjectType::Visual)
            visuals.insert(StringOf(*name));
    }
    FunctionData functionData(someAssets, aReports, visuals,
                              std::string_view(aName).starts_with("UI_") ? std::string_view(aName).substr(3) : "");
    for (const rapidjson::Value& object : objects->GetArray())
    {
        const rapidjson::Value* name = FindString(object, "Name");
        const std::string what = "layout " + Quoted(aName) + ": object " + Quoted(name ? StringOf(*name) : "") + ": ";
        const rapidjson::Value* type = FindString(object, "Type");
        if (type && !UIObjectTypeFromName(StringOf(*type)).has_value())
            aReports.Add(type, what + "\"Type\" " + Quoted(StringOf(*type)) + " is not " + OneOf(UIObjectTypeNames));
        for (const char* flag : {"Visibility", "LockVisibility"})
        {
            // The loader takes only true or false and keeps the default for anything else.
            const rapidjson::Value* value = FindMember(object, flag);
            if (value && !value->IsBool())
                aReports.Add(value->IsString() ? value : MemberName(object, flag),
                             what + Quoted(flag) + " is not true or false");
        }
        names.Named<MaterialAsset>(FindString(object, "MasterMaterial"), ".json", what + "\"MasterMaterial\"",
                                   "material");
        if (const rapidjson::Value* overwrite = FindMember(object, "Overwrite"))
            names.Named<TextureAsset>(FindString(*overwrite, "AlbedoTexture"), ".dds", what + "\"AlbedoTexture\"",
                                      "texture");
        // A visual or a tooltip reads no neighbours and no functions.
        if (!IsButton(object))
            continue;
        if (const rapidjson::Value* neighbours = FindMember(object, "Neighbors"); neighbours && neighbours->IsObject())
        {
            for (const auto& neighbour : neighbours->GetObject())
            {
                if (neighbour.value.IsString() && neighbour.value.GetStringLength() > 0 &&
                    buttons.count(StringOf(neighbour.value)) == 0)
                    aReports.Add(&neighbour.value, what + "neighbour " + Quoted(StringOf(neighbour.name)) + " " +
                                                       Quoted(StringOf(neighbour.value)) +
                                                       " names no button of the layout");
            }
        }
        const rapidjson::Value* functions = FindMember(object, "Functions");
        if (!functions || !functions->IsObject())
            continue;
        for (const auto& state : functions->GetObject())
        {
            const std::string function = what + Quoted(StringOf(state.name)) + " ";
            const rapidjson::Value* id = FindString(state.value, "ID");
            if (!id)
                continue;
            const UILayoutFunctionData data = UIManager::LayoutFunctionData(StringOf(*id));
            const rapidjson::Value* given = FindMember(state.value, "Data");
            if (data == UILayoutFunctionData::Unknown)
                aReports.Add(id, function + "\"ID\" " + Quoted(StringOf(*id)) + " is no function of the UI");
            // Without "Data" a function carries an empty text.
            else if (data == UILayoutFunctionData::Text && given && !given->IsString())
                aReports.Add(id, function + Quoted(StringOf(*id)) + " takes a text \"Data\"");
            else if (data == UILayoutFunctionData::Text)
                functionData.Check(StringOf(*id), given ? given : id,
                                   given ? std::string(StringOf(*given)) : std::string(), function);
            else if (data == UILayoutFunctionData::Colour &&
                     (!given || !given->IsArray() || given->Size() < 4 ||
                      !std::all_of(given->Begin(), given->Begin() + 4,
                                   [](const rapidjson::Value& aPart) { return aPart.IsNumber(); })))
                aReports.Add(id, function + Quoted(StringOf(*id)) + " takes a colour \"Data\" [r, g, b, a]");
        }
    }
}
// The buttons of the layouts of the assets tree whose "SceneName" is aScene (what the UI manager
// gives the sounds of "BNSFX_<aScene>" to); none when no layout has that scene.
std::optional<std::vector<std::string>> ButtonsOfScene(const AssetNames& someAssets, std::string_view aScene)
{
    std::optional<std::vector<std::string>> buttons;
    StderrCapture quiet("vimo_layout_buttons"); // a layout's own faults are its file's reports
    for (const std::string& layout : someAssets.Names("UI_", ".json"))
    {
        JsonWrapper::Reader reader;
        std::string scene;
        const rapidjson::Value* objects = nullptr;
        if (!reader.OpenFile(*someAssets.Find(layout, ".json")) || !reader.TryGetValue("SceneName", scene) ||
            scene != aScene)
            continue;
        if (!buttons)
            buttons.emplace();
        if (!reader.FindValue("Objects", objects) || !objects->IsArray())
            continue;
        for (const rapidjson::Value& object : objects->GetArray())
        {
            if (const rapidjson::Value* name = FindString(object, "Name"); name && IsButton(object))
                buttons->emplace_back(StringOf(*name));
        }
    }
    quiet.Finish();
    return buttons;
}

// A button's state sounds, played as PLAY_SFX plays its sound.
void CheckButtonSounds(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                       Reports& aReports)
{
    const rapidjson::Value* buttons = FindMember(aRoot, "Buttons");
    if (!buttons || !buttons->IsArray())
        return;
    SoundEvents events(someAssets);
    const std::string scene = aName.substr(std::string_view("BNSFX_").size());
    const std::optional<std::vector<std::string>> known = ButtonsOfScene(someAssets, scene);
    for (const rapidjson::Value& button : buttons->GetArray())
    {
        const rapidjson::Value* name = FindString(button, "Name");
        // The UI manager finds the button by its name among the layout's; another name sounds nowhere.
        if (known && name && std::find(known->begin(), known->end(), StringOf(*name)) == known->end())
            aReports.Add(name, "button sounds " + Quoted(aName) + ": \"Name\" " + Quoted(StringOf(*name)) +
                                   " names no button of the layouts of scene " + Quoted(scene) +
                                   DidYouMean(StringOf(*name), Views(*known)));
        const rapidjson::Value* sounds = FindMember(button, "SFX");
        if (!sounds || !sounds->IsObject())
            continue;
        for (const auto& sound : sounds->GetObject())
        {
            if (!sound.value.IsString())
                continue;
            const std::string event(StringOf(sound.value));
            if (const std::string refusal = events.Refusal(event); !refusal.empty())
                aReports.Add(&sound.value, "button sounds " + Quoted(aName) + ": button " +
                                               Quoted(name ? StringOf(*name) : "") + ": " +
                                               Quoted(StringOf(sound.name)) + " " + Quoted(event) + refusal);
        }
    }
}
// Labels.json: each label's style, as the texture step draws it.
void CheckLabels(const rapidjson::Value& aRoot, Reports& aReports)
{
    for (const auto& label : aRoot.GetObject())
    {
        const rapidjson::Value* style = FindString(label.value, "Style");
        if (style && std::find(std::begin(Content::LabelStyles), std::end(Content::LabelStyles), StringOf(*style)) ==
                         std::end(Content::LabelStyles))
            aReports.Add(style, "label " + Quoted(StringOf(label.name)) + ": \"Style\" " + Quoted(StringOf(*style)) +
                                    " is not " + OneOf(Content::LabelStyles) +
                                    DidYouMean(StringOf(*style), Views(Content::LabelStyles)));
    }
}

// Master.bank.json: each event's bus among the bank's (the game leaves an event of another out),
// and each recipe's shape.
void CheckBankSource(const rapidjson::Value& aRoot, Reports& aReports)
{
    std::vector<std::string> buses = {"bus:/"}; // the sound system's own master bus
    if (const rapidjson::Value* list = FindMember(aRoot, "buses"); list && list->IsArray())
    {
        for (const rapidjson::Value& bus : list->GetArray())
        {
            if (const rapidjson::Value* path = FindString(bus, "path"))
                buses.emplace_back(StringOf(*path));
        }
    }
    const rapidjson::Value* events = FindMember(aRoot, "events");
    if (!events || !events->IsArray())
        return;
    for (const rapidjson::Value& event : events->GetArray())
    {
        const rapidjson::Value* path = FindString(event, "path");
        const std::string what = "sound bank: event " + Quoted(path ? StringOf(*path) : "") + ": ";
        if (const rapidjson::Value* bus = FindString(event, "bus");
            bus && std::find(buses.begin(), buses.end(), StringOf(*bus)) == buses.end())
            aReports.Add(bus, what + "\"bus\" " + Quoted(StringOf(*bus)) + " is no bus of the bank" +
                                  DidYouMean(StringOf(*bus), Views(buses)));
        const rapidjson::Value* sounds = FindMember(event, "sounds");
        if (!sounds || !sounds->IsArray())
            continue;
        for (const rapidjson::Value& sound : sounds->GetArray())
        {
            const rapidjson::Value* recipe = FindMember(sound, "recipe");
            const rapidjson::Value* shape = recipe ? FindString(*recipe, "shape") : nullptr;
            if (shape && std::find(std::begin(Content::RecipeShapes), std::end(Content::RecipeShapes),
                                   StringOf(*shape)) == std::end(Content::RecipeShapes))
                aReports.Add(shape, what + "recipe \"shape\" " + Quoted(StringOf(*shape)) + " is not " +
                                        OneOf(Content::RecipeShapes) +
                                        DidYouMean(StringOf(*shape), Views(Content::RecipeShapes)));
        }
    }
}

// LevelTemplate.json: a layout, and for each of its levels, by the short name a level's population
// loads its layout by, the title texture.
void CheckLevelTemplate(const rapidjson::Value& aRoot, const AssetNames& someAssets, Reports& aReports)
{
    CheckLayout(aRoot, "LevelTemplate", someAssets, aReports);
    const rapidjson::Value* levels = FindMember(aRoot, "Levels");
    if (!levels || !levels->IsObject())
        return;
    NameChecks names(someAssets, aReports);
    for (const auto& level : levels->GetObject())
    {
        const std::string what = "level UI template: level " + Quoted(StringOf(level.name)) + ": ";
        if (!someAssets.Find(std::string(StringOf(level.name)) + ".level.json", ""))
            aReports.Add(&level.name, what + "no level source " +
                                          Quoted(std::string(StringOf(level.name)) + ".level.json") +
                                          " loads its layout" +
                                          DidYouMean(StringOf(level.name), Views(someAssets.Names("", ".level.json"))));
        names.Named<TextureAsset>(FindString(level.value, "LevelTitle"), ".dds", what + "\"LevelTitle\"", "texture");
    }
}
} // namespace

std::vector<std::string> AssetNames::Names(std::string_view aPrefix, std::string_view anExtension) const
{
    const std::string prefix = AssetRegistry::ToLower(aPrefix);
    const std::string extension = AssetRegistry::ToLower(anExtension);
    std::vector<std::string> names;
    for (const auto& [key, path] : myFiles)
    {
        if (key.size() > extension.size() && key.starts_with(prefix) && key.ends_with(extension))
        {
            const std::string file = path.filename().string();
            names.push_back(file.substr(0, file.size() - extension.size()));
        }
    }
    return names;
}

AssetNames::AssetNames(const std::filesystem::path& anAssetsDir)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(anAssetsDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_regular_file())
            myFiles.emplace(AssetRegistry::ToLower(it->path().filename().string()), it->path());
    }
}

std::optional<std::filesystem::path> AssetNames::Find(std::string_view aName, std::string_view aDefaultExtension) const
{
    // As the registry looks a name up: with the type's extension unless it has one, in any case.
    std::string key = AssetRegistry::ToLower(aName);
    if (key.find('.') == std::string::npos)
        key += aDefaultExtension;
    const auto found = myFiles.find(key);
    return found == myFiles.end() ? std::nullopt : std::optional<std::filesystem::path>(found->second);
}

std::vector<std::string> CheckNames(const std::filesystem::path& aFile, const AssetNames& someAssets)
{
    std::string text;
    if (FileContents::ReadAll(aFile, text) != FileContents::ReadResult::Ok)
        return {aFile.generic_string() + ": cannot be read"};
    JsonWrapper::Reader reader;
    reader.KeepPositions();
    {
        // A file that does not parse is CheckFile's report.
        StderrCapture quiet("vimo_json_names");
        const bool parsed = reader.OpenFile(aFile);
        quiet.Finish();
        if (!parsed || !reader.GetDocument().IsObject())
            return {};
    }
    Reports reports(aFile, text, reader);
    const rapidjson::Value& root = reader.GetDocument();
    const std::string name = aFile.stem().string();
    if (name.starts_with("M_"))
        CheckMaterial(root, name, someAssets, reports);
    else if (name.starts_with("PES_"))
        CheckEmitter(root, name, someAssets, reports);
    else if (name.starts_with("UI_"))
        CheckLayout(root, name, someAssets, reports);
    else if (name.starts_with("BNSFX_"))
        CheckButtonSounds(root, name, someAssets, reports);
    else if (name.starts_with("CSQ_"))
        CheckSequence(root, name, reports);
    else if (name.starts_with("INPUT_"))
        CheckInputMap(root, name, aFile, reports);
    else if (aFile.filename() == "Labels.json")
        CheckLabels(root, reports);
    else if (aFile.filename() == "Master.bank.json")
        CheckBankSource(root, reports);
    else if (aFile.filename() == "LevelTemplate.json")
        CheckLevelTemplate(root, someAssets, reports);
    return reports.Take();
}
} // namespace JsonAssetCheck
