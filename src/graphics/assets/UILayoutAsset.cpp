/*
 * Reads a UI layout JSON file into a UILayoutDesc. Load checks the top-level SceneName, Objects
 * and ReferenceSize, then hands each element of Objects to ReadObject. ReadObject reads one
 * object's common fields and sets up its material instance through the AssetRegistry and
 * GraphicsEngine; for non-Visual, non-Tooltip types it also reads key binds, neighbours and
 * per-state functions through ReadFunction. An object whose material cannot be set up is dropped
 * with a warning, while one missing its name, type, position or a usable size fails the whole
 * load. DeclaredKeys describes the same keys as JsonKeys data, with UsableAspectRatio as an extra
 * rule for sizes.
 */
#include "graphics/assets/UILayoutAsset.h"

#include "assets/AssetRegistry.h"
#include "assets/JsonKeys.h"
#include "assets/JsonReader.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/InputNameTables.h"
#include "foundation/StringHash.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/TextureAsset.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using Logger::LogLevel;
using Vector2f = CommonUtilities::Vector2<float>;

namespace
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

std::string ToString(const rapidjson::Value& aString)
{
    // Copying by length keeps a JSON string whole even when it holds an embedded null character.
    return std::string(aString.GetString(), aString.GetStringLength());
}

// Any JSON number, integer or floating, is read as double and narrowed to float; a missing member
// or a non-number gives nullopt, so callers can fall back with value_or.
std::optional<float> FindNumber(const rapidjson::Value& anObject, const char* aName)
{
    const rapidjson::Value* value = FindMember(anObject, aName);
    if (!value || !value->IsNumber())
        return std::nullopt;
    return static_cast<float>(value->GetDouble());
}

// [x, y] with two numbers; anything else is no pair.
std::optional<Vector2f> FindPair(const rapidjson::Value& anObject, const char* aName)
{
    const rapidjson::Value* value = FindMember(anObject, aName);
    // Elements past the first two are ignored, so [1, 2, 3] still reads as (1, 2), while [1] or
    // [1, "2"] is no pair.
    if (!value || !value->IsArray() || value->Size() < 2 || !(*value)[0].IsNumber() || !(*value)[1].IsNumber())
        return std::nullopt;
    return Vector2f(static_cast<float>((*value)[0].GetDouble()), static_cast<float>((*value)[1].GetDouble()));
}

// Layer used when the file gives no DepthLayer, or gives one that ReadDepthLayer rejects: Tooltip
// 3, SliderKnob 2, Button 1, and 0 for every other type.
std::int32_t DefaultDepthLayer(UIObjectType aType)
{
    switch (aType)
    {
    case UIObjectType::Button:
        return 1;
    case UIObjectType::SliderKnob:
        return 2;
    case UIObjectType::Tooltip:
        return 3;
    default:
        return 0;
    }
}

// A fraction is cut off; a value beyond 32 bits is no depth layer.
std::optional<std::int32_t> ReadDepthLayer(const rapidjson::Value& aValue)
{
    // Integers that fit in int are taken directly; other numbers, such as 2.7 or 3e9, go through
    // the double path below.
    if (aValue.IsInt())
        return aValue.GetInt();
    if (!aValue.IsNumber())
        return std::nullopt;
    // Truncation goes toward zero, so 2.7 becomes 2 and -2.7 becomes -2. The range test is written
    // negated so that a NaN, which fails both comparisons, is refused as well.
    const double value = std::trunc(aValue.GetDouble());
    if (!(value >= double(std::numeric_limits<std::int32_t>::min()) &&
          value <= double(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The hash of a keyboard key name as written; 0 for no name, and for a name that is no key
// (with the Warning of the form the file used).
std::uint32_t ReadKeyBind(const rapidjson::Value* aValue, const char* aSlot, bool aListForm,
                          const std::string& anObject)
{
    // A missing, non-string or empty entry leaves the slot unbound without any warning.
    if (!aValue || !aValue->IsString() || aValue->GetStringLength() == 0)
        return 0;
    const std::string name = ToString(*aValue);
    // Only names present in globalKeyboardInputMap are accepted; the value stored is the hash of
    // the name as written, not anything taken from the map.
    if (!globalKeyboardInputMap.contains(name))
    {
        if (aListForm)
            LogAssetManager.Log(LogLevel::Warning,
                                "Invalid keybind listed for {} slot in UI object {}. Slot will be unbound.", aSlot,
                                anObject);
        else
            LogAssetManager.Log(LogLevel::Warning,
                                "Invalid keybind listed for primary slot in UI object {}. Slot will be unbound.",
                                anObject);
        return 0;
    }
    return CommonUtilities::TStringHash<char>(name).myHash;
}

// The object's instance of its master material with the file's overrides; false drops the object.
bool SetUpMaterial(const rapidjson::Value& anObject, const std::string& aMasterName, UILayoutObjectDesc& aDesc)
{
    // Without a registry no master can be found, and the instance check below then returns false.
    AssetRegistry* registry = AssetRegistry::Get();
    std::shared_ptr<MaterialAsset> master = registry ? registry->GetAsset<MaterialAsset>(aMasterName) : nullptr;
    if (!master)
    {
        // A missing master falls back to M_DefaultUIMaterial, but a warning naming the requested
        // master is still logged, and CreateMaterialInstance is given aMasterName, not the
        // fallback's name.
        if (registry)
            master = registry->GetAsset<MaterialAsset>("M_DefaultUIMaterial");
        LogAssetManager.Log(LogLevel::Warning, "Failed to load Master Material Asset '{}' for Material Instance '{}'",
                            aMasterName, aDesc.myName);
    }
    auto instance = std::make_shared<Material>();
    GraphicsEngine* engine = GraphicsEngine::Get();
    // Failing here drops only this object, not the layout; aDesc has no material fields set yet.
    if (!master || !engine || !engine->CreateMaterialInstance(*master, aMasterName, *instance))
    {
        LogAssetManager.Log(LogLevel::Warning, "Failed to copy Master Material Asset '{}' into Material Instance '{}'",
                            aMasterName, aDesc.myName);
        return false;
    }

    // Overrides are set on the instance. Each one is optional, and an unreadable one is skipped
    // without a warning.
    if (const rapidjson::Value* overrides = FindMember(anObject, "Overwrite"))
    {
        if (const rapidjson::Value* albedo = FindString(*overrides, "AlbedoTexture"))
        {
            // registry cannot be null here, because a master was found and masters are only found
            // through it. An albedo name that the registry does not return is skipped.
            if (std::shared_ptr<TextureAsset> texture = registry->GetAsset<TextureAsset>(ToString(*albedo)))
                instance->SetTexture("AlbedoTexture", std::move(texture));
        }
        if (const std::optional<float> strength = FindNumber(*overrides, "EmissionStrength"))
            instance->SetParameter<float>("EmissionStrength", *strength);
        if (const rapidjson::Value* tint = FindMember(*overrides, "EmissionTint"); tint && tint->IsObject())
        {
            // A missing channel defaults to 1, so {"r": 0.5} gives (0.5, 1, 1).
            const CommonUtilities::Vector3<float> color(FindNumber(*tint, "r").value_or(1.0f),
                                                        FindNumber(*tint, "g").value_or(1.0f),
                                                        FindNumber(*tint, "b").value_or(1.0f));
            instance->SetParameter<CommonUtilities::Vector3<float>>("EmissionTint", color);
        }
        if (const rapidjson::Value* tint = FindMember(*overrides, "Tint"); tint && tint->IsObject())
        {
            // Same defaults with alpha added: {"a": 0} gives (1, 1, 1, 0).
            const CommonUtilities::Vector4<float> color(
                FindNumber(*tint, "r").value_or(1.0f), FindNumber(*tint, "g").value_or(1.0f),
                FindNumber(*tint, "b").value_or(1.0f), FindNumber(*tint, "a").value_or(1.0f));
            instance->SetParameter<CommonUtilities::Vector4<float>>("Tint", color);
        }
    }
    // Both fields are stored only after every override, so a false return leaves aDesc without
    // either.
    aDesc.myMasterMaterial = std::move(master);
    aDesc.myMaterial = std::move(instance);
    return true;
}

enum class ObjectResult
{
    Appended,
    Dropped,
    FailsTheLoad,
};

// Reads one element of Objects into a UILayoutObjectDesc and appends it. FailsTheLoad is returned
// for a missing name, type, position or usable size. Dropped is returned only when a named master
// material cannot be set up.
ObjectResult ReadObject(const rapidjson::Value& anObject, const std::string& aSceneName, UILayoutDesc& aLayout)
{
    UILayoutObjectDesc desc;
    const rapidjson::Value* name = FindString(anObject, "Name");
    if (!name)
    {
        LogAssetManager.Log(LogLevel::Warning, "Failed to create UI object in UI layout {} due to missing name.",
                            aSceneName);
        return ObjectResult::FailsTheLoad;
    }
    desc.myName = ToString(*name);

    const rapidjson::Value* type = FindString(anObject, "Type");
    if (!type)
    {
        LogAssetManager.Log(LogLevel::Warning, "UI object {} has no type defined. No object created.", desc.myName);
        return ObjectResult::FailsTheLoad;
    }
    // An unknown type name is not an error: the object becomes Visual, so it gets no key binds or
    // functions and its default depth layer is 0.
    desc.myType = UIObjectTypeFromName(std::string_view(type->GetString(), type->GetStringLength()))
                      .value_or(UIObjectType::Visual);

    // The material is set up before position and size are checked, so an object that later fails
    // the load has already created its material instance.
    if (const rapidjson::Value* master = FindString(anObject, "MasterMaterial"))
    {
        if (!SetUpMaterial(anObject, ToString(*master), desc))
            return ObjectResult::Dropped;
    }

    const std::optional<Vector2f> position = FindPair(anObject, "Position");
    if (!position)
    {
        LogAssetManager.Log(LogLevel::Warning, "UI object {} has no position defined. No object created.", desc.myName);
        return ObjectResult::FailsTheLoad;
    }
    desc.myPosition = *position;

    // Size is either an [x, y] pair or an object with AspectRatio and Width or Height. size keeps
    // the raw member so that the object form can be read when the pair test fails.
    const rapidjson::Value* size = FindMember(anObject, "Size");
    const std::optional<Vector2f> sizePair = FindPair(anObject, "Size");
    if (!size || (!sizePair && !size->IsObject()))
    {
        LogAssetManager.Log(LogLevel::Warning, "UI object {} has no size defined. No object created.", desc.myName);
        return ObjectResult::FailsTheLoad;
    }
    if (sizePair)
    {
        desc.mySize = *sizePair;
    }
    else
    {
        // A zero or non-finite ratio would make an object of infinite or undefined size.
        const std::optional<float> aspect = FindNumber(*size, "AspectRatio");
        if (!aspect || *aspect == 0.0f || !std::isfinite(*aspect))
        {
            LogAssetManager.Log(LogLevel::Warning, "Failed to create UI object {} due to invalid size parameters.",
                                desc.myName);
            return ObjectResult::FailsTheLoad;
        }
        // Width takes precedence over Height. With AspectRatio 2, Width 100 gives (100, 50) and
        // Height 50 gives (100, 50). If neither is given, the default mySize is kept and the
        // object is still created.
        if (const std::optional<float> width = FindNumber(*size, "Width"))
            desc.mySize = Vector2f(*width, *width / *aspect);
        else if (const std::optional<float> height = FindNumber(*size, "Height"))
            desc.mySize = Vector2f(*height * *aspect, *height);
    }

    // Optional fields keep the desc's defaults when they are absent or malformed; a non-bool
    // Visibility or LockVisibility is ignored.
    desc.myPivot = FindPair(anObject, "Pivot").value_or(desc.myPivot);
    desc.myRotation = FindNumber(anObject, "Rotation").value_or(desc.myRotation);
    desc.myTextureRectMin = FindPair(anObject, "TextureRectMin").value_or(desc.myTextureRectMin);
    desc.myTextureRectMax = FindPair(anObject, "TextureRectMax").value_or(desc.myTextureRectMax);
    if (const rapidjson::Value* visible = FindMember(anObject, "Visibility"); visible && visible->IsBool())
        desc.myIsVisible = visible->GetBool();
    if (const rapidjson::Value* locked = FindMember(anObject, "LockVisibility"); locked && locked->IsBool())
        desc.myIsVisibilityLocked = locked->GetBool();
    // The type's default is set first, so a DepthLayer that ReadDepthLayer rejects falls back to
    // it; for example, a Button with DepthLayer 1e10 stays at 1.
    desc.myDepthLayer = DefaultDepthLayer(desc.myType);
    if (const rapidjson::Value* layer = FindMember(anObject, "DepthLayer"))
        desc.myDepthLayer = ReadDepthLayer(*layer).value_or(desc.myDepthLayer);

    // Visual and Tooltip objects are appended here without reading KeyBinds, Neighbors or
    // Functions, even when the file has them.
    if (desc.myType == UIObjectType::Visual || desc.myType == UIObjectType::Tooltip)
    {
        aLayout.myObjects.push_back(std::move(desc));
        return ObjectResult::Appended;
    }

    // When KeyBinds is an array, it takes precedence and any KeyBind string is ignored. Only the
    // first two entries are read, so a one-entry list binds only the primary slot.
    if (const rapidjson::Value* binds = FindMember(anObject, "KeyBinds"); binds && binds->IsArray())
    {
        desc.myPrimaryKeyBind = ReadKeyBind(binds->Size() > 0 ? &(*binds)[0] : nullptr, "primary", true, desc.myName);
        desc.mySecondaryKeyBind =
            ReadKeyBind(binds->Size() > 1 ? &(*binds)[1] : nullptr, "secondary", true, desc.myName);
    }
    else if (const rapidjson::Value* bind = FindString(anObject, "KeyBind"))
    {
        desc.myPrimaryKeyBind = ReadKeyBind(bind, "primary", false, desc.myName);
    }
    // Zero is the unbound value from ReadKeyBind, so this also covers binds that were listed but
    // invalid.
    if (desc.myPrimaryKeyBind == 0 && desc.mySecondaryKeyBind == 0)
        LogAssetManager.Log(LogLevel::Verbose, "No keybinds set for UI object {}.", desc.myName);

    // Each direction is optional. The stored value is the neighbour's name as written, so a name
    // that matches no object is not detected here.
    if (const rapidjson::Value* neighbors = FindMember(anObject, "Neighbors"))
    {
        const std::pair<const char*, std::string*> links[] = {{"Top", &desc.myTopNeighbor},
                                                              {"Right", &desc.myRightNeighbor},
                                                              {"Bottom", &desc.myBottomNeighbor},
                                                              {"Left", &desc.myLeftNeighbor},
                                                              {"Other", &desc.myOtherNeighbor}};
        for (const auto& [key, field] : links)
        {
            if (const rapidjson::Value* link = FindString(*neighbors, key))
                *field = ToString(*link);
        }
    }

    const rapidjson::Value* functions = FindMember(anObject, "Functions");
    if (!functions || !functions->IsObject())
    {
        LogAssetManager.Log(LogLevel::Log, "No functions defined for UI object {}. Created without functions.",
                            desc.myName);
    }
    else
    {
        // States are visited in ButtonStateNames order, so myFunctions follows state order rather
        // than the file's key order, with at most one function per state.
        for (std::size_t state = 0; state < ButtonStateCount; ++state)
        {
            // ReadFunction looks up Functions again from the object itself, so it can also be
            // called on its own for a single state.
            if (FindMember(*functions, ButtonStateNames[state].data()))
                UILayoutAsset::ReadFunction(anObject, desc, static_cast<eButtonState>(state));
        }
    }
    aLayout.myObjects.push_back(std::move(desc));
    return ObjectResult::Appended;
}

// A size given as a ratio and one side: a ratio of 0 makes the other side infinite or nothing, and
// the reader drops the object.
void UsableAspectRatio(const rapidjson::Value& aSize, std::vector<JsonFault>& outFaults)
{
    // Only an AspectRatio of exactly 0 is reported, and the fault points at the key's name; a
    // pair-form size passes untouched.
    if (!aSize.IsObject())
        return;
    const auto ratio = aSize.FindMember("AspectRatio");
    if (ratio != aSize.MemberEnd() && ratio->value.IsNumber() && ratio->value.GetDouble() == 0.0)
        outFaults.push_back({&ratio->name, "\"AspectRatio\" 0 gives the object no size; the reader leaves it out"});
}
} // namespace

UILayoutAsset::UILayoutAsset() = default;
UILayoutAsset::~UILayoutAsset() = default;

bool UILayoutAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "UI_");
}

// Appends the function entry for aState from anObject's Functions to aDesc; nothing is appended
// when the entry is absent or lacks an ID string.
void UILayoutAsset::ReadFunction(const rapidjson::Value& anObject, UILayoutObjectDesc& aDesc, eButtonState aState)
{
    const rapidjson::Value* functions = FindMember(anObject, "Functions");
    const rapidjson::Value* entry =
        functions ? FindMember(*functions, ButtonStateNames[std::size_t(aState)].data()) : nullptr;
    if (!entry)
        return;
    const rapidjson::Value* id = FindString(*entry, "ID");
    if (!id)
    {
        LogAssetManager.Log(LogLevel::Warning, "UI object {} has a {} function without an ID. Function skipped.",
                            aDesc.myName, ButtonStateNames[std::size_t(aState)]);
        return;
    }
    UILayoutFunctionDesc function;
    function.myState = aState;
    function.myId = ToString(*id);
    // Data becomes an empty string when absent, the string itself when it is a string, or a
    // Vector4 built from the first four numbers of an array. Any other shape, such as [1, 2],
    // leaves myData as UILayoutFunctionDesc initialises it, and the function is still appended.
    const rapidjson::Value* data = FindMember(*entry, "Data");
    if (!data)
    {
        function.myData = std::string();
    }
    else if (data->IsString())
    {
        function.myData = ToString(*data);
    }
    else if (data->IsArray() && data->Size() >= 4 && (*data)[0].IsNumber() && (*data)[1].IsNumber() &&
             (*data)[2].IsNumber() && (*data)[3].IsNumber())
    {
        function.myData = CommonUtilities::Vector4<float>(
            static_cast<float>((*data)[0].GetDouble()), static_cast<float>((*data)[1].GetDouble()),
            static_cast<float>((*data)[2].GetDouble()), static_cast<float>((*data)[3].GetDouble()));
    }
    aDesc.myFunctions.push_back(std::move(function));
}

// Beside Load and ReadObject, which look these names up and read these values; a function's state
// names are the button states'.
const JsonKeys& UILayoutAsset::DeclaredKeys()
{
    static constexpr JsonKey ourRgbaKeys[] = {{"r", nullptr, JsonIs::Number()},
                                              {"g", nullptr, JsonIs::Number()},
                                              {"b", nullptr, JsonIs::Number()},
                                              {"a", nullptr, JsonIs::Number()}};
    static constexpr JsonKeys ourRgba{ourRgbaKeys};
    // EmissionTint's set is the first three entries of the RGBA set, so it declares only r, g and
    // b.
    static constexpr JsonKeys ourRgb{std::span(ourRgbaKeys, 3)};
    static constexpr JsonKey ourOverwriteKeys[] = {{"AlbedoTexture", nullptr, JsonIs::Text},
                                                   {"EmissionStrength", nullptr, JsonIs::Number()},
                                                   {"EmissionTint", &ourRgb, JsonIs::Object},
                                                   {"Tint", &ourRgba, JsonIs::Object}};
    static constexpr JsonKeys ourOverwrite{ourOverwriteKeys};
    static constexpr JsonKey ourSizeKeys[] = {{"AspectRatio", nullptr, JsonIs::Number()},
                                              {"Width", nullptr, JsonIs::Number()},
                                              {"Height", nullptr, JsonIs::Number()}};
    // Besides its members, the size object carries UsableAspectRatio as an extra check.
    static constexpr JsonKeys ourSize{.myMembers = ourSizeKeys, .myRule = &UsableAspectRatio};
    static constexpr JsonKey ourNeighborKeys[] = {{"Top", nullptr, JsonIs::Text},
                                                  {"Right", nullptr, JsonIs::Text},
                                                  {"Bottom", nullptr, JsonIs::Text},
                                                  {"Left", nullptr, JsonIs::Text},
                                                  {"Other", nullptr, JsonIs::Text}};
    static constexpr JsonKeys ourNeighbors{ourNeighborKeys};
    // A function object must have an ID, and Data may be text or four numbers, the same shapes
    // ReadFunction accepts.
    static constexpr JsonKey ourFunctionKeys[] = {JsonRequired({"ID", nullptr, JsonIs::Text}),
                                                  {"Data", nullptr, JsonIs::Text | JsonIs::Numbers(4)}};
    static constexpr JsonKeys ourFunction{ourFunctionKeys};
    // The five state entries below are written out by hand; the assert stops the build if the
    // number of button states changes without them.
    static_assert(ButtonStateCount == 5);
    static constexpr JsonKey ourStateKeys[] = {{ButtonStateNames[0], &ourFunction, JsonIs::Object},
                                               {ButtonStateNames[1], &ourFunction, JsonIs::Object},
                                               {ButtonStateNames[2], &ourFunction, JsonIs::Object},
                                               {ButtonStateNames[3], &ourFunction, JsonIs::Object},
                                               {ButtonStateNames[4], &ourFunction, JsonIs::Object}};
    static constexpr JsonKeys ourFunctions{ourStateKeys};
    // An object without its name, type, position or size fails the whole layout.
    static constexpr JsonKey ourObjectKeys[] = {JsonRequired({"Name", nullptr, JsonIs::Text}),
                                                JsonRequired({"Type", nullptr, JsonIs::Text}),
                                                {"MasterMaterial", nullptr, JsonIs::Text},
                                                {"Overwrite", &ourOverwrite, JsonIs::Object},
                                                JsonRequired({"Position", nullptr, JsonIs::Numbers(2)}),
                                                JsonRequired({"Size", &ourSize, JsonIs::Numbers(2) | JsonIs::Object}),
                                                {"Pivot", nullptr, JsonIs::Numbers(2)},
                                                {"Rotation", nullptr, JsonIs::Number()},
                                                {"TextureRectMin", nullptr, JsonIs::Numbers(2)},
                                                {"TextureRectMax", nullptr, JsonIs::Numbers(2)},
                                                {"Visibility", nullptr, JsonIs::Flag},
                                                {"LockVisibility", nullptr, JsonIs::Flag},
                                                {"DepthLayer", nullptr, JsonIs::WholeNumber()},
                                                {"KeyBinds", nullptr, JsonIs::Texts},
                                                {"KeyBind", nullptr, JsonIs::Text},
                                                {"Neighbors", &ourNeighbors, JsonIs::Object},
                                                {"Functions", &ourFunctions, JsonIs::Object}};
    static constexpr JsonKeys ourObject{ourObjectKeys};
    // Two objects of one name: the UI manager finds an object by its name, so one of them is never
    // found by its neighbours, sounds and script nodes.
    static constexpr JsonKeys ourObjects{.myElements = &ourObject,
                                         .myRule = &JsonEachTextOnce<"Name", "the name of an earlier object">};
    static constexpr JsonKey ourKeys[] = {JsonRequired({"SceneName", nullptr, JsonIs::Text}),
                                          JsonRequired({"Objects", &ourObjects, JsonIs::Array}),
                                          JsonRequired({"ReferenceSize", nullptr, JsonIs::Numbers(2, 1.0)})};
    static constexpr JsonKeys ourLayout{ourKeys};
    return ourLayout;
}

// Checks the top-level keys in the order SceneName, Objects, ReferenceSize. A failure on either of
// the first two returns before myResource changes. A missing or malformed ReferenceSize only logs
// a warning, and the layout's default size is kept.
bool UILayoutAsset::Load(const std::filesystem::path& aPath)
{
    const std::string file = aPath.string();
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogAssetManager.Log(LogLevel::Warning, "Could not read json file {}. No UI layout asset created", file);
        return false;
    }
    auto layout = std::make_unique<UILayoutDesc>();
    if (!reader.TryGetValue<std::string>("SceneName", layout->mySceneName))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "There is no Scene Name in json file {}. UI layout must have a name. No asset created",
                            file);
        return false;
    }
    // "Objects" that is not an array counts as missing: the layout is refused, nothing throws.
    const rapidjson::Value* objects = nullptr;
    if (!reader.FindValue("Objects", objects) || !objects->IsArray())
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "There are no Objects in json file {}. UI layout must have objects. No asset created",
                            file);
        return false;
    }
    const rapidjson::Value* referenceSize = nullptr;
    if (reader.FindValue("ReferenceSize", referenceSize))
    {
        // The pair is read from the document root, since FindValue is used here only to test
        // presence; [1920] or ["a", 1] counts as malformed.
        if (const std::optional<Vector2f> size = FindPair(reader.GetDocument(), "ReferenceSize"))
            layout->myReferenceSize = *size;
        else
            LogAssetManager.Log(
                LogLevel::Warning,
                "ReferenceSize in json file {} is incorrectly formatted. UI will resort to default ref size instead.",
                file);
    }
    else
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "There is no ReferenceSize in json file {}. UI will resort to default ref size.", file);
    }

    // Objects are read in file order. The first one that fails the load discards the whole layout,
    // including objects already read, while dropped objects are simply left out.
    for (const rapidjson::Value& object : objects->GetArray())
    {
        if (ReadObject(object, layout->mySceneName, *layout) == ObjectResult::FailsTheLoad)
            return false;
    }
    // Only a fully read layout replaces myResource, so a failed reload keeps the previous layout.
    myResource = std::move(layout);
    return true;
}
