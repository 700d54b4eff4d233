/*
 * Loads an input map. Load opens the json file, makes a fresh InputSchemeMap and runs ParseKind
 * over the Buttons, Axes, Planars and Spatials arrays. ParseKind hands each named object to an
 * InputMapParser function, which appends codes or name hashes to the binding keyed by the hash of
 * that name. Names become codes through the global input tables, with mouse buttons shifted by
 * 512; bad elements are logged and skipped without failing the load. DeclaredKeys describes the
 * same members for the build's file check, and its rules report repeated names and names missing
 * from the tables, offering sorted table names.
 */
#include "assets/InputMapAsset.h"

#include "assets/JsonKeys.h"
#include "assets/JsonReader.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/InputNameTables.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using Logger::LogLevel;

namespace
{
// Mouse buttons share the keyboard vector, so they are shifted past every scancode: a mouse table
// value or number of 1 is stored as 513.
constexpr std::uint32_t MouseButtonCodeBase = 512;

// Views the json string without copying; the length comes from GetStringLength rather than a
// terminator.
std::string_view StringOf(const rapidjson::Value& aValue)
{
    return {aValue.GetString(), aValue.GetStringLength()};
}

// Uses the same hash that GamepadAxisNames' constants are built with, so a hashed name can be
// compared with them directly.
std::uint32_t HashOf(std::string_view aText)
{
    return CommonUtilities::TStringHash<char>(aText).myHash;
}

using JsonWrapper::FindMember;
using JsonWrapper::FindString;

// Null when the member is absent or not an array, so callers skip it without logging.
const rapidjson::Value* FindArray(const rapidjson::Value& anObject, const char* aName)
{
    const rapidjson::Value* value = FindMember(anObject, aName);
    return value && value->IsArray() ? value : nullptr;
}

// The tables are keyed by std::string, so the view is copied into one for find; returns null on a
// miss.
template <typename Table>
const typename Table::mapped_type* Lookup(const Table& aTable, std::string_view aName)
{
    const auto found = aTable.find(std::string(aName));
    return found == aTable.end() ? nullptr : &found->second;
}

// Turns one named json object into a binding, logging each element it cannot use with the asset's
// name, and never failing.
class InputMapParser
{
public:
    explicit InputMapParser(const std::string& anAssetName) : myAssetName(anAssetName) {}

    // Each of the four arrays is optional, and codes are appended, so a binding collects every
    // code its objects list.
    void ParseButton(std::string_view aName, const rapidjson::Value& anObject, InputButtonBinding& aBinding) const
    {
        if (const rapidjson::Value* keys = FindArray(anObject, "KeyboardKey"))
            for (const rapidjson::Value& element : keys->GetArray())
                ParseButtonElement(aName, element, globalKeyboardInputMap, "globalKeyboardInputMap", 0,
                                   aBinding.myKeyboardMouseCodes);
        if (const rapidjson::Value* keys = FindArray(anObject, "MouseKey"))
            for (const rapidjson::Value& element : keys->GetArray())
                ParseButtonElement(aName, element, globalMouseInputMap, "globalMouseInputMap", MouseButtonCodeBase,
                                   aBinding.myKeyboardMouseCodes);
        // Gamepad buttons go through their own table with no offset and land in a vector separate
        // from keyboard and mouse codes.
        if (const rapidjson::Value* keys = FindArray(anObject, "GamepadKey"))
            for (const rapidjson::Value& element : keys->GetArray())
                ParseButtonElement(aName, element, globalGamepadInputMap, "globalGamepadInputMap", 0,
                                   aBinding.myGamepadButtons);
        // A button can also be driven by a gamepad axis, named by GamepadAxisNames rather than by
        // a table.
        if (const rapidjson::Value* axes = FindArray(anObject, "GamepadAxis"))
            for (const rapidjson::Value& element : axes->GetArray())
                ParseGamepadAxisElement(aName, element, aBinding.myGamepadAxes);
    }

    // Keyboard keys must sit under a Keyboard object. Mouse and Gamepad axes are kept as name
    // hashes and are not checked against any name list here.
    void ParseAxis(std::string_view aName, const rapidjson::Value& anObject, InputAxisBinding& aBinding) const
    {
        if (const rapidjson::Value* keyboard = FindMember(anObject, "Keyboard"); keyboard && keyboard->IsObject())
        {
            if (const rapidjson::Value* keys = FindArray(*keyboard, "PositiveKey"))
                for (const rapidjson::Value& element : keys->GetArray())
                    ParseAxisKeyElement(aName, element, aBinding.myPositiveKeys);
            if (const rapidjson::Value* keys = FindArray(*keyboard, "NegativeKey"))
                for (const rapidjson::Value& element : keys->GetArray())
                    ParseAxisKeyElement(aName, element, aBinding.myNegativeKeys);
        }
        ParseAxisNames(aName, anObject, "Mouse", aBinding.myMouseAxisNames);
        ParseAxisNames(aName, anObject, "Gamepad", aBinding.myGamepadAxisNames);
    }

    // Static because it needs no asset name and logs nothing: a missing or non-string AxisX or
    // AxisY leaves the field at 0, meaning none.
    static void ParsePlanar(const rapidjson::Value& anObject, InputPlanarBinding& aBinding)
    {
        if (const rapidjson::Value* axis = FindString(anObject, "AxisX"))
            aBinding.myAxisX = HashOf(StringOf(*axis));
        if (const rapidjson::Value* axis = FindString(anObject, "AxisY"))
            aBinding.myAxisY = HashOf(StringOf(*axis));
    }

    // The sensor is hashed whenever Internal is a string. An empty or missing axis text leaves its
    // field at 0.
    static void ParseSpatial(const rapidjson::Value& anObject, InputSpatialBinding& aBinding)
    {
        if (const rapidjson::Value* sensor = FindString(anObject, "Internal"))
            aBinding.mySensor = HashOf(StringOf(*sensor));
        // Member pointers let one loop fill all three axis fields.
        const std::pair<const char*, std::uint32_t InputSpatialBinding::*> axes[] = {
            {"AxisX", &InputSpatialBinding::myAxisX},
            {"AxisY", &InputSpatialBinding::myAxisY},
            {"AxisZ", &InputSpatialBinding::myAxisZ},
        };
        for (const auto& [member, field] : axes)
            if (const rapidjson::Value* axis = FindString(anObject, member); axis && axis->GetStringLength() > 0)
                aBinding.*field = HashOf(StringOf(*axis));
    }

private:
    // A string is looked up in aTable and shifted by anOffset. A bare unsigned number is taken as
    // the code itself and shifted too, so 3 under MouseKey is stored as 515.
    template <typename Table>
    void ParseButtonElement(std::string_view aName, const rapidjson::Value& anElement, const Table& aTable,
                            std::string_view aTableName, std::uint32_t anOffset,
                            std::vector<std::uint32_t>& someCodes) const
    {
        if (anElement.IsString())
        {
            const std::string_view text = StringOf(anElement);
            if (const auto* value = Lookup(aTable, text))
                someCodes.push_back(static_cast<std::uint32_t>(*value) + anOffset);
            else
                LogAssetManager.Log(LogLevel::Error,
                                    "Failed to parse a Button json-object with Name '{}' in Input Scheme Map '{}'. It "
                                    "had a string value '{}' but it was missing from {}!",
                                    aName, myAssetName, text, aTableName);
        }
        else if (anElement.IsUint())
        {
            someCodes.push_back(anElement.GetUint() + anOffset);
        }
        else
        {
            ReportNeitherStringNorUint("a Button", aName);
        }
    }

    // Strings are resolved through GamepadAxisNames::ToAxis; an unknown name is logged and
    // skipped, while a number is stored as given.
    void ParseGamepadAxisElement(std::string_view aName, const rapidjson::Value& anElement,
                                 std::vector<std::uint32_t>& someAxes) const
    {
        if (anElement.IsString())
        {
            const std::string_view text = StringOf(anElement);
            // An empty text goes straight to -1 without hashing, the same value ToAxis returns for
            // an unknown hash.
            const int axis = text.empty() ? -1 : GamepadAxisNames::ToAxis(HashOf(text));
            if (axis >= 0)
                someAxes.push_back(static_cast<std::uint32_t>(axis));
            else
                LogAssetManager.Log(LogLevel::Error,
                                    "Failed to parse a Button json - object with Name '{}' in Input Scheme Map '{}'. "
                                    "Unsupported Gamepad Axis name: {}!",
                                    aName, myAssetName, text);
        }
        else if (anElement.IsUint())
        {
            someAxes.push_back(anElement.GetUint());
        }
        else
        {
            ReportNeitherStringNorUint("a Button", aName);
        }
    }

    // Axis keys come only from the keyboard table, so no mouse offset is added, and a number is
    // stored as given.
    void ParseAxisKeyElement(std::string_view aName, const rapidjson::Value& anElement,
                             std::vector<std::uint32_t>& someKeys) const
    {
        if (anElement.IsString())
        {
            const std::string_view text = StringOf(anElement);
            if (const auto* value = Lookup(globalKeyboardInputMap, text))
                someKeys.push_back(static_cast<std::uint32_t>(*value));
            else
                LogAssetManager.Log(LogLevel::Error,
                                    "Failed to parse an Axis json-object with Name '{}' in Input Scheme Map '{}'. It "
                                    "had a string value '{}' but it was missing from globalKeyboardInputMap!",
                                    aName, myAssetName, text);
        }
        else if (anElement.IsUint())
        {
            someKeys.push_back(anElement.GetUint());
        }
        else
        {
            ReportNeitherStringNorUint("an Axis", aName);
        }
    }

    // The device object and its Axis array are both optional. Each string is stored as its name
    // hash, and a non-string element is logged and skipped.
    void ParseAxisNames(std::string_view aName, const rapidjson::Value& anObject, const char* aDevice,
                        std::vector<std::uint32_t>& someNames) const
    {
        const rapidjson::Value* device = FindMember(anObject, aDevice);
        if (!device || !device->IsObject())
            return;
        const rapidjson::Value* axes = FindArray(*device, "Axis");
        if (!axes)
            return;
        for (const rapidjson::Value& element : axes->GetArray())
        {
            if (element.IsString())
                someNames.push_back(HashOf(StringOf(element)));
            else
                LogAssetManager.Log(LogLevel::Error,
                                    "Failed to parse an Axis json-object with Name '{}' in Input Scheme Map '{}'. It "
                                    "had a value but it was not a string!",
                                    aName, myAssetName);
        }
    }

    // aKind carries its own article ("a Button", "an Axis"), so one message serves both callers.
    void ReportNeitherStringNorUint(std::string_view aKind, std::string_view aName) const
    {
        LogAssetManager.Log(LogLevel::Error,
                            "Failed to parse {} json-object with Name '{}' in Input Scheme Map '{}'. It had a value "
                            "but it was neither string or uint!",
                            aKind, aName, myAssetName);
    }

    // A reference, not a copy: the parser lives only inside Load, beside the myName it refers to.
    const std::string& myAssetName;
};

// Walks one kind's array: each element that is an object with a string "Name" is parsed into the
// entry of its name (two objects of one name merge); anything else is reported and skipped.
template <typename Table, typename ParseFunction>
void ParseKind(const JsonWrapper::Reader& aReader, const char* aMember, const char* aKindText,
               const std::string& anAssetName, Table& aTable, ParseFunction aParse)
{
    // A missing or non-array member leaves that kind's table empty, with no error.
    if (!aReader.IsArray(aMember))
        return;
    for (const rapidjson::Value& element : aReader.GetArray(aMember))
    {
        const rapidjson::Value* name = FindString(element, "Name");
        if (!name)
        {
            LogAssetManager.Log(LogLevel::Error,
                                "Failed to parse a {} json-object in Input Scheme Map '{}'. 'Name' field was missing "
                                "or invalid!",
                                aKindText, anAssetName);
            continue;
        }
        const std::string_view nameText = StringOf(*name);
        // Entries are keyed by the name's hash alone. operator[] default-constructs a binding on
        // first sight and returns the same one for later objects of that name.
        aParse(nameText, element, aTable[HashOf(nameText)]);
    }
}
} // namespace

// Checks only the file name, case-sensitively: "INPUT_Player.jsonc" passes, "input_Player.jsonc"
// does not, and the extension is not looked at here.
bool InputMapAsset::ValidatePath(const std::filesystem::path& aPath)
{
    const std::string fileName = aPath.filename().string();
    return fileName.size() > 5 && fileName.starts_with("INPUT_");
}

namespace
{
// A table's names, sorted, for the nearest of them.
template <const std::unordered_map<std::string, std::int32_t>& Table>
std::span<const std::string_view> NamesOf()
{
    // Built once per table on first use and kept for the program's life, so the span stored in a
    // fault stays valid. The views point into the table's keys, and sorting gives an order
    // independent of the hash map's iteration.
    static const std::vector<std::string_view> ourNames = [] {
        std::vector<std::string_view> names;
        for (const auto& [name, code] : Table)
            names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }();
    return ourNames;
}

// A name of aMember's array that is no name of its table binds nothing; the parser's error line
// names the table, not the place.
template <const std::unordered_map<std::string, std::int32_t>& Table>
void NamesOfTheTable(const rapidjson::Value& anObject, const char* aMember, const char* aKind,
                     std::vector<JsonFault>& outFaults)
{
    // Only string elements are checked: a number is a code the table need not hold, and a member
    // of the wrong kind is not this rule's concern.
    const rapidjson::Value* codes = FindMember(anObject, aMember);
    if (!codes || !codes->IsArray())
        return;
    for (const rapidjson::Value& code : codes->GetArray())
    {
        // The fault sits at the string itself, with no earlier value and element -1, and carries
        // the sorted names for the nearest-name hint.
        if (code.IsString() && !Lookup(Table, StringOf(code)))
            outFaults.push_back(
                {&code, "\"" + std::string(aMember) + "\" \"" + std::string(StringOf(code)) + "\" is no " + aKind,
                 nullptr, -1, NamesOf<Table>()});
    }
}

// The rule for each button object. It checks the three code arrays against the same tables
// ParseButton uses, then GamepadAxis against the six axis names.
void ButtonNames(const rapidjson::Value& aButton, std::vector<JsonFault>& outFaults)
{
    NamesOfTheTable<globalKeyboardInputMap>(aButton, "KeyboardKey", "key", outFaults);
    NamesOfTheTable<globalMouseInputMap>(aButton, "MouseKey", "mouse button", outFaults);
    NamesOfTheTable<globalGamepadInputMap>(aButton, "GamepadKey", "gamepad button", outFaults);
    const rapidjson::Value* axes = FindMember(aButton, "GamepadAxis");
    if (!axes || !axes->IsArray())
        return;
    for (const rapidjson::Value& axis : axes->GetArray())
    {
        // Mirrors ParseGamepadAxisElement: an empty text is a fault without hashing, and so is any
        // name ToAxis does not find.
        if (axis.IsString() && (axis.GetStringLength() == 0 || GamepadAxisNames::ToAxis(HashOf(StringOf(axis))) < 0))
            outFaults.push_back({&axis, "\"GamepadAxis\" \"" + std::string(StringOf(axis)) + "\" is no gamepad axis",
                                 nullptr, -1, GamepadAxisNames::Names});
    }
}

// An axis's keys are keyboard keys.
void AxisKeyNames(const rapidjson::Value& aKeyboard, std::vector<JsonFault>& outFaults)
{
    // Both directions use the keyboard table, as ParseAxisKeyElement does.
    NamesOfTheTable<globalKeyboardInputMap>(aKeyboard, "PositiveKey", "key", outFaults);
    NamesOfTheTable<globalKeyboardInputMap>(aKeyboard, "NegativeKey", "key", outFaults);
}
} // namespace

// Beside Load and the InputMapParser, which look these names up.
const JsonKeys& InputMapAsset::DeclaredKeys()
{
    // A key, button or axis by its table's name or by its code.
    static constexpr JsonValue ourCodes{JsonValue::Array, JsonValue::String | JsonValue::Integer, 0, 0.0,
                                        double(std::numeric_limits<std::uint32_t>::max())};
    // An entry without a name is skipped with an error.
    static constexpr JsonKey ourName = JsonRequired({"Name", nullptr, JsonIs::Text});
    // All four code arrays share ourCodes. Its range of 0 to the uint32 maximum matches the
    // GetUint the parser calls on a number. ourName is reused in every object kind.
    static constexpr JsonKey ourButtonKeys[] = {ourName,
                                                {"KeyboardKey", nullptr, ourCodes},
                                                {"MouseKey", nullptr, ourCodes},
                                                {"GamepadKey", nullptr, ourCodes},
                                                {"GamepadAxis", nullptr, ourCodes}};
    // The button rule runs on each button object, which is why name checks live per element rather
    // than on the list.
    static constexpr JsonKeys ourButton{.myMembers = ourButtonKeys, .myRule = &ButtonNames};
    static constexpr JsonKey ourKeyboardKeys[] = {{"PositiveKey", nullptr, ourCodes},
                                                  {"NegativeKey", nullptr, ourCodes}};
    static constexpr JsonKeys ourKeyboard{.myMembers = ourKeyboardKeys, .myRule = &AxisKeyNames};
    // Mouse and Gamepad share one declaration: an object whose Axis is an array of texts. No names
    // are given, so any axis text passes.
    static constexpr JsonKey ourDeviceKeys[] = {{"Axis", nullptr, JsonIs::Texts}};
    static constexpr JsonKeys ourDevice{ourDeviceKeys};
    static constexpr JsonKey ourAxisKeys[] = {ourName,
                                              {"Keyboard", &ourKeyboard, JsonIs::Object},
                                              {"Mouse", &ourDevice, JsonIs::Object},
                                              {"Gamepad", &ourDevice, JsonIs::Object}};
    // An axis object's Keyboard member carries its own rule for key names; Mouse and Gamepad do
    // not.
    static constexpr JsonKeys ourAxis{ourAxisKeys};
    // Planar and spatial axis fields accept any text; no rule checks that they name a declared
    // axis.
    static constexpr JsonKey ourPlanarKeys[] = {
        ourName, {"AxisX", nullptr, JsonIs::Text}, {"AxisY", nullptr, JsonIs::Text}};
    static constexpr JsonKeys ourPlanar{ourPlanarKeys};
    static constexpr JsonKey ourSpatialKeys[] = {ourName,
                                                 {"Internal", nullptr, JsonIs::Text},
                                                 {"AxisX", nullptr, JsonIs::Text},
                                                 {"AxisY", nullptr, JsonIs::Text},
                                                 {"AxisZ", nullptr, JsonIs::Text}};
    static constexpr JsonKeys ourSpatial{ourSpatialKeys};
    // Two entries of one name in one kind merge into one binding: a copied entry renamed to an
    // existing name takes the other's keys, and the name it had is bound to nothing.
    static constexpr JsonKeys ourButtons{.myElements = &ourButton,
                                         .myRule = &JsonEachTextOnce<"Name", "the name of an earlier button">};
    static constexpr JsonKeys ourAxes{.myElements = &ourAxis,
                                      .myRule = &JsonEachTextOnce<"Name", "the name of an earlier axis">};
    static constexpr JsonKeys ourPlanars{.myElements = &ourPlanar,
                                         .myRule = &JsonEachTextOnce<"Name", "the name of an earlier planar">};
    static constexpr JsonKeys ourSpatials{.myElements = &ourSpatial,
                                          .myRule = &JsonEachTextOnce<"Name", "the name of an earlier spatial">};
    // The four top-level arrays, each element read by its kind's declaration; any other top-level
    // name counts as unknown.
    static constexpr JsonKey ourKeys[] = {{"Buttons", &ourButtons, JsonIs::Array},
                                          {"Axes", &ourAxes, JsonIs::Array},
                                          {"Planars", &ourPlanars, JsonIs::Array},
                                          {"Spatials", &ourSpatials, JsonIs::Array}};
    static constexpr JsonKeys ourMap{ourKeys};
    return ourMap;
}

// Fails only when the file cannot be opened or parsed. After that it always returns true, with bad
// entries logged and skipped.
bool InputMapAsset::Load(const std::filesystem::path& aPath)
{
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogAssetManager.Log(LogLevel::Error, "Failed to read Input Map-json '{}'", myName);
        return false;
    }

    // A fresh map replaces any earlier one, so a reload never merges into old bindings. When
    // opening fails, the earlier myResource is left in place.
    myResource = std::make_unique<InputSchemeMap>();
    InputSchemeMap& map = *myResource;
    // The parser borrows myName by reference, so it must not outlive this call.
    const InputMapParser parser(myName);

    ParseKind(reader, "Buttons", "Button", myName, map.myButtons,
              [&](std::string_view aName, const rapidjson::Value& anObject, InputButtonBinding& aBinding) {
                  parser.ParseButton(aName, anObject, aBinding);
              });
    ParseKind(reader, "Axes", "Axis", myName, map.myAxes,
              [&](std::string_view aName, const rapidjson::Value& anObject, InputAxisBinding& aBinding) {
                  parser.ParseAxis(aName, anObject, aBinding);
              });
    // Planars and Spatials call the static parse functions directly: they use neither the name nor
    // the asset name.
    ParseKind(reader, "Planars", "Planars", myName, map.myPlanars,
              [](std::string_view, const rapidjson::Value& anObject, InputPlanarBinding& aBinding) {
                  InputMapParser::ParsePlanar(anObject, aBinding);
              });
    ParseKind(reader, "Spatials", "Spatial", myName, map.mySpatials,
              [](std::string_view, const rapidjson::Value& anObject, InputSpatialBinding& aBinding) {
                  InputMapParser::ParseSpatial(anObject, aBinding);
              });
    return true;
}
