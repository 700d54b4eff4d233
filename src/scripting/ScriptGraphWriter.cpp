#include "scripting/ScriptGraphWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptValueCodec.h"

using json = nlohmann::json;

namespace
{
// Besides the message, a SourceError may carry the offending text and the names it could have
// meant; Compile copies these into the SourcePlace.
class SourceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    // The value's text and the names it could have been.
    SourceError(const std::string& aWhat, std::string aText, std::vector<std::string> someNames)
        : std::runtime_error(aWhat), myText(std::move(aText)), myNames(std::move(someNames))
    {
    }
    std::string myText;
    std::vector<std::string> myNames;
};

// Accepts booleans as 1 or 0 and any JSON number that fits a float. The negated comparison also
// refuses NaN, since NaN compares false. For example, 1e39 exceeds the float maximum of about
// 3.4e38 and is refused.
float Number(const json& aValue)
{
    if (aValue.is_boolean())
        return aValue.get<bool>() ? 1.0f : 0.0f;
    if (!aValue.is_number())
        throw SourceError(fmt::format("expected a number, found {}", aValue.dump()));
    // A float holds no more: a larger number would become infinite.
    const double number = aValue.get<double>();
    if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw SourceError(fmt::format("{} is out of range for a Float", aValue.dump()));
    return static_cast<float>(number);
}

// A whole number that T holds exactly; anything else would wrap.
template <typename T>
T WholeNumber(const json& aValue)
{
    // Only JSON integers pass, so 2.0 is refused even though it is whole.
    if (!aValue.is_number_integer())
        throw SourceError(fmt::format("expected a whole number, found {}", aValue.dump()));
    // Non-negative integers are checked as unsigned and negative ones as signed. For int32,
    // 2147483648 exceeds the maximum; for uint32, -1 falls below the minimum of 0.
    const bool fits = aValue.is_number_unsigned()
                          ? aValue.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : aValue.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                aValue.get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
    if (!fits)
        throw SourceError(fmt::format("{} is out of range for {}", aValue.dump(),
                                      std::is_signed_v<T> ? "an Integer" : "an Unsigned int"));
    return aValue.get<T>();
}

// Float-only records (vectors, matrices, curve keys): an array of their floats in order.
template <typename T>
void FromFloats(const json& aValue, T& aOut)
{
    // The number of floats in T. For example, Vector3<float> gives 12 / 4 = 3; the static_assert
    // refuses any T whose size is not an exact multiple.
    constexpr std::size_t count = sizeof(T) / sizeof(float);
    static_assert(count * sizeof(float) == sizeof(T));
    if (!aValue.is_array() || aValue.size() != count)
        throw SourceError(fmt::format("expected an array of {} numbers, found {}", count, aValue.dump()));
    // The floats are gathered first and copied into T's bytes only when all of them have
    // converted, so a bad element leaves aOut untouched.
    float floats[count];
    for (std::size_t i = 0; i < count; ++i)
        floats[i] = Number(aValue[i]);
    std::memcpy(static_cast<void*>(&aOut), floats, sizeof(T));
}

template <typename T>
void FromSource(const json& aValue, T& aOut)
{
    if constexpr (std::is_same_v<T, bool>)
        aOut = Number(aValue) != 0.0f;
    else if constexpr (std::is_same_v<T, char>)
    {
        // A one-character string gives that character. Anything else is read as a number and
        // truncated through int, so 65.9 gives character 65.
        if (aValue.is_string() && aValue.get<std::string>().size() == 1)
            aOut = aValue.get<std::string>()[0];
        else
            aOut = static_cast<char>(static_cast<int>(Number(aValue)));
    }
    else if constexpr (std::is_integral_v<T>)
        aOut = WholeNumber<T>(aValue);
    else if constexpr (std::is_same_v<T, float>)
        aOut = Number(aValue);
    else if constexpr (std::is_same_v<T, std::string>)
    {
        // Strings must be JSON strings; numbers are not turned into text.
        if (!aValue.is_string())
            throw SourceError(fmt::format("expected a string, found {}", aValue.dump()));
        aOut = aValue.get<std::string>();
    }
    else
        FromFloats(aValue, aOut);
}

// The output takes exactly the array's length, and each element is checked as its scalar type, so
// one bad element fails the whole list.
template <typename E>
void ListFromSource(const json& aValue, std::vector<E>& aOut)
{
    if (!aValue.is_array())
        throw SourceError(fmt::format("expected an array, found {}", aValue.dump()));
    aOut.resize(aValue.size());
    for (std::size_t i = 0; i < aValue.size(); ++i)
    {
        if constexpr (std::is_same_v<E, std::string>)
            FromSource(aValue[i], aOut[i]);
        else
        {
            // Non-string elements are converted into a fresh value first, so an element is
            // assigned only after it has converted.
            E element{};
            FromSource(aValue[i], element);
            aOut[i] = element;
        }
    }
}

using Filler = std::function<void(const json&, PinValue&)>;

template <typename T>
std::pair<const std::type_index, Filler> FillerOf()
{
    // The filler writes straight into the value's storage through Get<T>.
    return {typeid(T), [](const json& aValue, PinValue& aOut) { FromSource(aValue, *aOut.Get<T>()); }};
}

template <typename E>
std::pair<const std::type_index, Filler> ListFillerOf()
{
    return {typeid(std::vector<E>),
            [](const json& aValue, PinValue& aOut) { ListFromSource(aValue, *aOut.Get<std::vector<E>>()); }};
}

// The runtime's own value types; libraries above it add theirs at start-up.
std::unordered_map<std::type_index, Filler>& Fillers()
{
    using namespace CommonUtilities;
    // Built on first use with the runtime's own types; AddFloatRecordType and AddEnumerationType
    // later insert into, or replace in, this same map.
    static std::unordered_map<std::type_index, Filler> fillers = {
        FillerOf<bool>(),
        FillerOf<char>(),
        FillerOf<std::int32_t>(),
        FillerOf<std::uint32_t>(),
        FillerOf<float>(),
        FillerOf<std::string>(),
        FillerOf<Vector4<float>>(),
        FillerOf<Vector3<float>>(),
        FillerOf<Vector2<float>>(),
        FillerOf<Matrix4x4<float>>(),
        ListFillerOf<char>(),
        ListFillerOf<float>(),
        ListFillerOf<std::int32_t>(),
        ListFillerOf<Vector2<float>>(),
        ListFillerOf<Vector3<float>>(),
        ListFillerOf<Vector4<float>>(),
        ListFillerOf<Matrix4x4<float>>(),
        ListFillerOf<std::string>(),
    };
    return fillers;
}

template <typename T>
json ToSource(const T& aValue)
{
    // A char prints as a one-character string, which FromSource reads back through its string
    // branch.
    if constexpr (std::is_same_v<T, char>)
        return std::string(1, aValue);
    else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
        return aValue;
    else
    {
        // A float-only record prints as its floats in memory order, the same array FromFloats
        // reads.
        constexpr std::size_t count = sizeof(T) / sizeof(float);
        float floats[count];
        std::memcpy(floats, static_cast<const void*>(&aValue), sizeof(T));
        return std::vector<float>(floats, floats + count);
    }
}

using Printer = std::function<json(const PinValue&)>;

template <typename T>
std::pair<const std::type_index, Printer> PrinterOf()
{
    return {typeid(T), [](const PinValue& aValue) { return ToSource(*aValue.Get<T>()); }};
}

template <typename E>
std::pair<const std::type_index, Printer> ListPrinterOf()
{
    return {typeid(std::vector<E>), [](const PinValue& aValue) {
                json list = json::array();
                for (const E& element : *aValue.Get<std::vector<E>>())
                    list.push_back(ToSource(element));
                return list;
            }};
}

std::unordered_set<std::type_index>& Enumerations()
{
    // Types added through AddEnumerationType; IsEnumerationType answers from this set.
    static std::unordered_set<std::type_index> enumerations;
    return enumerations;
}

std::unordered_map<std::type_index, Printer>& Printers()
{
    using namespace CommonUtilities;
    static std::unordered_map<std::type_index, Printer> printers = {
        PrinterOf<bool>(),
        PrinterOf<char>(),
        PrinterOf<std::int32_t>(),
        PrinterOf<std::uint32_t>(),
        PrinterOf<float>(),
        PrinterOf<std::string>(),
        PrinterOf<Vector4<float>>(),
        PrinterOf<Vector3<float>>(),
        PrinterOf<Vector2<float>>(),
        PrinterOf<Matrix4x4<float>>(),
        ListPrinterOf<char>(),
        ListPrinterOf<float>(),
        ListPrinterOf<std::int32_t>(),
        ListPrinterOf<Vector2<float>>(),
        ListPrinterOf<Vector3<float>>(),
        ListPrinterOf<Vector4<float>>(),
        ListPrinterOf<Matrix4x4<float>>(),
        ListPrinterOf<std::string>(),
    };
    return printers;
}

// Floats as the bytes of a float-only record, and back.
void AppendFloats(const json& aValue, std::size_t aCount, std::vector<std::uint8_t>& someBytes)
{
    // The element count is checked before anything is appended. Each float then adds its four
    // native bytes, so three floats add 12.
    if (!aValue.is_array() || aValue.size() != aCount)
        throw SourceError(fmt::format("expected an array of {} numbers, found {}", aCount, aValue.dump()));
    for (const json& element : aValue)
    {
        const float number = Number(element);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&number);
        someBytes.insert(someBytes.end(), bytes, bytes + sizeof(float));
    }
}

json FloatsAt(const std::uint8_t* someBytes, std::size_t aCount)
{
    // Reads aCount floats starting at the pointer; the caller must make sure that many bytes are
    // there.
    std::vector<float> floats(aCount);
    std::memcpy(floats.data(), someBytes, aCount * sizeof(float));
    return floats;
}

// Bytes a value of a type added from above the runtime must hold; anything else means the type
// was registered with another layout than the one its readable form was added for.
void CheckWidth(const PinValue& aValue, std::size_t aWidth)
{
    // Compares the record's size with the width the readable form was added for, so a width
    // mismatch is reported rather than read past.
    if (aValue.GetRecord()->mySize != aWidth)
        throw SourceError(fmt::format("values of type '{}' are {} bytes, not the {} their readable form reads",
                                      aValue.GetRecord()->myName, aValue.GetRecord()->mySize, aWidth));
}

void FillFromBytes(PinValue& aValue, const std::vector<std::uint8_t>& someBytes)
{
    // The type's decoder returning false becomes a SourceError naming the type.
    if (!aValue.FromBytes(someBytes))
        throw SourceError(fmt::format("the type '{}' refuses the value", aValue.GetRecord()->myName));
}

std::vector<std::uint8_t> BytesOf(const PinValue& aValue)
{
    // The value's own encoding, as its record's encoder writes it.
    std::vector<std::uint8_t> bytes;
    aValue.ToBytes(bytes);
    return bytes;
}

// An enumeration's readable form: its type name, width in bytes, signedness, and name-number pairs
// in the order given.
struct Enumeration
{
    std::string myTypeName;
    std::size_t myWidth = 0;
    bool myIsSigned = false;
    std::vector<std::pair<std::string, std::int64_t>> myNames;

    // The range of a whole number of myWidth bytes. For a width of 1, signed gives -128 to 127 and
    // unsigned gives 0 to 255; for a width of 2, signed gives -32768 to 32767.
    std::int64_t Lowest() const { return myIsSigned ? -(std::int64_t{1} << (myWidth * 8 - 1)) : 0; }
    std::int64_t Highest() const
    {
        return myIsSigned ? (std::int64_t{1} << (myWidth * 8 - 1)) - 1 : (std::int64_t{1} << (myWidth * 8)) - 1;
    }

    std::int64_t FromSource(const json& aValue) const
    {
        // A string must match a name exactly, and the first pair with that name wins. On failure,
        // every name is offered as a candidate.
        if (aValue.is_string())
        {
            std::vector<std::string> names;
            for (const auto& [name, number] : myNames)
            {
                if (name == aValue.get<std::string>())
                    return number;
                names.push_back(name);
            }
            throw SourceError(fmt::format("{} names no value of '{}'", aValue.dump(), myTypeName),
                              aValue.get<std::string>(), std::move(names));
        }
        if (!aValue.is_number_integer())
            throw SourceError(
                fmt::format("expected a name of a '{}' value or a whole number, found {}", myTypeName, aValue.dump()));
        // Whole numbers are accepted without a name when they fit the width; the check mirrors
        // WholeNumber's split between unsigned and signed JSON integers.
        const bool fits = aValue.is_number_unsigned()
                              ? aValue.get<std::uint64_t>() <= static_cast<std::uint64_t>(Highest())
                              : aValue.get<std::int64_t>() >= Lowest() && aValue.get<std::int64_t>() <= Highest();
        if (!fits)
            throw SourceError(fmt::format("{} is out of range for '{}'", aValue.dump(), myTypeName));
        return aValue.get<std::int64_t>();
    }

    json ToSource(std::int64_t aNumber) const
    {
        // Prints the first name that has the number. A number with no name prints as itself, which
        // FromSource accepts again.
        for (const auto& [name, number] : myNames)
            if (number == aNumber)
                return name;
        return aNumber;
    }
};

// The value as the width's bytes, little-endian (the fixed-size encoding), and back.
std::vector<std::uint8_t> WholeNumberBytes(std::int64_t aNumber, std::size_t aWidth)
{
    // Little-endian truncation to the width. For example, -2 at a width of 2 gives the bytes 254,
    // 255.
    std::vector<std::uint8_t> bytes(aWidth);
    for (std::size_t i = 0; i < aWidth; ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(aNumber) >> (8 * i));
    return bytes;
}

std::int64_t WholeNumberOf(const std::vector<std::uint8_t>& someBytes, bool aSigned)
{
    // Reassembles the bytes little-endian, then sign-extends when the top bit is set. For example,
    // bytes 254, 255 give 65534 over 16 bits, and setting the higher bits makes -2.
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < someBytes.size(); ++i)
        number |= static_cast<std::uint64_t>(someBytes[i]) << (8 * i);
    const std::size_t bits = someBytes.size() * 8;
    if (aSigned && bits < 64 && (number >> (bits - 1)) != 0)
        number |= ~std::uint64_t{0} << bits;
    return static_cast<std::int64_t>(number);
}

// The readable value as the bytes of a value of the type.
json Encode(const json& aValue, std::type_index aType)
{
    // Starts from the type's default value, fills it from the source, and returns its encoding as
    // a JSON array of bytes. A type with no filler cannot be compiled.
    PinValue value = PinValue::CreateOfType(aType);
    auto filler = Fillers().find(aType);
    if (filler == Fillers().end())
        throw SourceError(fmt::format("values of type '{}' cannot be written", value.GetRecord()->myName));
    filler->second(aValue, value);
    std::vector<std::uint8_t> bytes;
    value.ToBytes(bytes);
    return bytes;
}

// A value's bytes as the file holds them (an array of numbers, or BSON binary) in readable form;
// null for a type that has no readable form.
json Decode(const json& aValue, std::type_index aType)
{
    // Stored bytes may be BSON binary or an array of numbers; in an array, each number must lie
    // from 0 to 255.
    std::vector<std::uint8_t> bytes;
    if (aValue.is_binary())
        bytes.assign(aValue.get_binary().begin(), aValue.get_binary().end());
    else
        for (const json& byte : aValue)
        {
            const std::int64_t number = byte.get<std::int64_t>();
            if (number < 0 || number > 255)
                throw SourceError(fmt::format("{} is no byte", number));
            bytes.push_back(static_cast<std::uint8_t>(number));
        }
    PinValue value = PinValue::CreateOfType(aType);
    // The bytes must decode as the type before any printer runs.
    if (!value.FromBytes(bytes))
        throw SourceError("malformed value bytes");
    auto printer = Printers().find(aType);
    // A type with no printer yields null, which ConvertValues turns into a missing "value".
    return printer != Printers().end() ? printer->second(value) : json();
}

using ValueConverter = std::function<json(const json&, std::type_index)>;

// Builds a scratch graph as the loader will build the document, to learn each pin's and
// variable's type, and converts every "value" with it. Compiling fills what the loader requires
// and a source may leave out; a converted null value is left out.
void ConvertValues(json& aDocument, std::string& aWhere, std::string& aPointer, bool aCompiling,
                   const ValueConverter& aConvert)
{
    // Ready makes sure the schema is registered before any type lookup.
    const ScriptGraphSchema& schema = ScriptGraphSchema::Ready();
    // Replaces a "value" with its converted form, or removes the key when the converter returns
    // null.
    const auto convertInto = [&aConvert](json& anOwner, std::type_index aType) {
        json converted = aConvert(anOwner.at("value"), aType);
        if (converted.is_null())
            anOwner.erase("value");
        else
            anOwner["value"] = std::move(converted);
    };
    // Variables are added to the scratch graph before any node, so that variable nodes can bind
    // them by name below.
    ScriptGraph scratch;
    if (aDocument.contains("variables"))
        for (std::size_t index = 0; index < aDocument.at("variables").size(); ++index)
        {
            json& variable = aDocument.at("variables").at(index);
            // aPointer and aWhere are set before each step that can throw, so an error names the
            // key being read when it failed.
            aPointer = fmt::format("/variables/{}", index);
            const std::string name = variable.at("name").get<std::string>();
            aWhere = fmt::format("variable '{}'", name);
            aPointer += "/type";
            const std::string typeName = variable.at("type").get<std::string>();
            const ScriptGraphTypeRecord* record = schema.FindTypeRecord(typeName);
            if (record == nullptr)
                throw SourceError(fmt::format("unknown type '{}'", typeName));
            scratch.AddVariable(name, record->myType);
            aPointer = fmt::format("/variables/{}/value", index);
            if (variable.contains("value"))
                convertInto(variable, record->myType);
            // A variable the source gave no value gets the default encoding of its type.
            if (aCompiling && !variable.contains("value"))
            {
                // The type's own default, so the file prints back as every other value does.
                std::vector<std::uint8_t> bytes;
                PinValue::CreateOfType(record->myType).ToBytes(bytes);
                variable["value"] = bytes;
            }
        }
    if (!aDocument.contains("nodes"))
        return;
    for (std::size_t nodeIndex = 0; nodeIndex < aDocument.at("nodes").size(); ++nodeIndex)
    {
        json& node = aDocument.at("nodes").at(nodeIndex);
        aPointer = fmt::format("/nodes/{}", nodeIndex);
        aWhere = fmt::format("node {}", node.at("id").dump());
        aPointer += "/type";
        const std::string className = node.at("type").get<std::string>();
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(className);
        // Built is null when the name is unknown or when the graph makes no node from that record,
        // for example for a value type.
        ScriptGraphNode* built = record != nullptr ? scratch.CreateNode(record->myType) : nullptr;
        if (built == nullptr)
        {
            // The classes a graph can hold, for the nearest.
            std::vector<std::string> classes;
            // Tries every record that has a prototype on a throwaway graph, and collects the names
            // of those that make a node as the candidates offered.
            ScriptGraph trial;
            for (std::size_t index = 0; index < schema.GetTypeRecordCount(); ++index)
            {
                const ScriptGraphTypeRecord& candidate = schema.GetTypeRecordAt(index);
                if (candidate.myPrototype != nullptr && trial.CreateNode(candidate.myType) != nullptr)
                    classes.push_back(candidate.myName);
            }
            throw SourceError(fmt::format("'{}' is no node class a graph can hold", className), className,
                              std::move(classes));
        }
        aPointer = fmt::format("/nodes/{}/var", nodeIndex);
        // "var" must name a variable added above; BindVariableNode refusing it is an error.
        if (node.contains("var") && !scratch.BindVariableNode(built->GetId(), node.at("var").get<std::string>()))
            throw SourceError(fmt::format("no variable '{}' to bind", node.at("var").get<std::string>()));
        aPointer = fmt::format("/nodes/{}", nodeIndex);
        // When compiling, a missing position becomes (0, 0) and missing pins become an empty list.
        if (aCompiling && !node.contains("pos"))
            node["pos"] = {{"x", 0.0}, {"y", 0.0}};
        if (aCompiling && !node.contains("pins"))
            node["pins"] = json::array();
        if (!node.contains("pins"))
            continue;
        for (std::size_t pinIndex = 0; pinIndex < node.at("pins").size(); ++pinIndex)
        {
            json& pin = node.at("pins").at(pinIndex);
            aPointer = fmt::format("/nodes/{}/pins/{}/name", nodeIndex, pinIndex);
            aWhere = fmt::format("node {}", node.at("id").dump());
            const std::string pinName = pin.at("name").get<std::string>();
            // Pins are static unless "dynamic" says otherwise; compiling writes the flag out
            // explicitly.
            const bool dynamic = pin.value("dynamic", false);
            if (aCompiling)
                pin["dynamic"] = dynamic;
            std::int32_t pinId = 0;
            if (dynamic)
            {
                // Here a "direction" above 0 means an input pin and a "type" above 0 means an exec
                // pin. The scratch graph adds the pin and gives back its id.
                const PinDirection direction =
                    pin.at("direction").get<int>() > 0 ? PinDirection::Input : PinDirection::Output;
                bool added = false;
                if (pin.at("type").get<int>() > 0)
                    added = scratch.AddDynamicExecPin(built->GetId(), pinName, direction, pinId);
                else
                {
                    // A dynamic data pin names its value type in "datatype", which must be
                    // registered.
                    const std::string dataType = pin.at("datatype").get<std::string>();
                    const ScriptGraphTypeRecord* dataRecord = schema.FindTypeRecord(dataType);
                    if (dataRecord == nullptr)
                        throw SourceError(fmt::format("pin '{}' has the unknown type '{}'", pinName, dataType));
                    added = scratch.AddDynamicDataPin(built->GetId(), pinName, dataRecord->myType, direction, pinId);
                }
                if (!added)
                    throw SourceError(fmt::format("'{}' refuses the dynamic pin '{}'", className, pinName));
            }
            else
            {
                // Static pins already exist on the built node and are found by name; a miss offers
                // the node's pin names in order.
                const ScriptGraphPin* found = built->FindPinByName(pinName);
                if (found == nullptr)
                {
                    std::vector<std::string> pins;
                    for (const ScriptGraphPin* pin : built->GetPinsInOrder())
                        pins.push_back(pin->GetName());
                    throw SourceError(fmt::format("'{}' has no pin '{}'", className, pinName), pinName,
                                      std::move(pins));
                }
                pinId = found->GetId();
            }
            if (pin.contains("value"))
            {
                aPointer = fmt::format("/nodes/{}/pins/{}/value", nodeIndex, pinIndex);
                aWhere = fmt::format("node {} pin '{}'", node.at("id").dump(), pinName);
                // The pin's own value gives the type, so static and dynamic pins convert alike.
                convertInto(pin, scratch.FindPin(pinId)->GetValue().GetType());
            }
        }
    }
}
} // namespace

namespace ScriptGraphWriter
{
void AddFloatRecordType(std::type_index aType, std::type_index aListType, std::size_t aFloatCount)
{
    // For example, a record of 4 floats is 16 bytes. The record's filler and printer both first
    // check that the registered type has that size.
    const std::size_t width = aFloatCount * sizeof(float);
    Fillers()[aType] = [aFloatCount, width](const json& aValue, PinValue& aOut) {
        CheckWidth(aOut, width);
        std::vector<std::uint8_t> bytes;
        AppendFloats(aValue, aFloatCount, bytes);
        FillFromBytes(aOut, bytes);
    };
    Printers()[aType] = [aFloatCount, width](const PinValue& aValue) {
        CheckWidth(aValue, width);
        return FloatsAt(BytesOf(aValue).data(), aFloatCount);
    };
    Fillers()[aListType] = [aFloatCount](const json& aValue, PinValue& aOut) {
        if (!aValue.is_array())
            throw SourceError(fmt::format("expected an array, found {}", aValue.dump()));
        // A list is an 8-byte count followed by each element's floats. The count slot is reserved
        // first and then written by WriteCount.
        std::vector<std::uint8_t> bytes(8);
        ScriptValueCodec::WriteCount(aValue.size(), bytes.data());
        for (const json& element : aValue)
            AppendFloats(element, aFloatCount, bytes);
        FillFromBytes(aOut, bytes);
    };
    Printers()[aListType] = [width, aFloatCount](const PinValue& aValue) {
        const std::vector<std::uint8_t> bytes = BytesOf(aValue);
        json list = json::array();
        // With fewer than 8 bytes there is no count, and the list prints empty.
        const std::uint64_t count = bytes.size() >= 8 ? ScriptValueCodec::ReadCount(bytes.data()) : 0;
        // Printing stops at the count or when the bytes run out. For example, 3 elements of 16
        // bytes need 8 + 48 = 56 bytes.
        for (std::uint64_t i = 0; i < count && 8 + (i + 1) * width <= bytes.size(); ++i)
            list.push_back(FloatsAt(bytes.data() + 8 + i * width, aFloatCount));
        return list;
    };
}

bool IsEnumerationType(std::type_index aType)
{
    return Enumerations().count(aType) != 0;
}

void AddEnumerationType(std::type_index aType, std::string_view aTypeName, std::size_t aWidth, bool aSigned,
                        std::vector<std::pair<std::string, std::int64_t>> someNames)
{
    Enumerations().insert(aType);
    // One shared, immutable Enumeration serves both the filler and the printer.
    auto enumeration =
        std::make_shared<const Enumeration>(Enumeration{std::string(aTypeName), aWidth, aSigned, std::move(someNames)});
    Fillers()[aType] = [enumeration](const json& aValue, PinValue& aOut) {
        CheckWidth(aOut, enumeration->myWidth);
        // The name or number becomes the width's little-endian bytes, which the type's own decoder
        // then takes.
        FillFromBytes(aOut, WholeNumberBytes(enumeration->FromSource(aValue), enumeration->myWidth));
    };
    Printers()[aType] = [enumeration](const PinValue& aValue) {
        CheckWidth(aValue, enumeration->myWidth);
        // The stored bytes are read back as a whole number, sign-extended for signed types, and
        // printed as a name where one matches.
        return enumeration->ToSource(WholeNumberOf(BytesOf(aValue), enumeration->myIsSigned));
    };
}

std::string ValueToText(const PinValue& aValue)
{
    auto printer = Printers().find(aValue.GetType());
    // A type with no printer reads as the text null.
    return printer != Printers().end() ? printer->second(aValue).dump() : std::string("null");
}

namespace
{
// A variable node's "var" binds a variable of the graph by its name; the loader refuses the graph
// when none has it.
void VariableNodesBindVariables(const rapidjson::Value& aGraph, std::vector<JsonFault>& outFaults)
{
    // Collects the graph's variable names and reports each node whose string "var" is not among
    // them; documents that are not objects or have no node array add nothing.
    const rapidjson::Value* variables =
        aGraph.IsObject() && aGraph.HasMember("variables") ? &aGraph["variables"] : nullptr;
    const rapidjson::Value* nodes = aGraph.IsObject() && aGraph.HasMember("nodes") ? &aGraph["nodes"] : nullptr;
    if (nodes == nullptr || !nodes->IsArray())
        return;
    // The names the faults offer the nearest of: views of the document, read before this returns.
    thread_local std::vector<std::string_view> names;
    // The thread_local vector is reused across calls, so it is cleared first.
    names.clear();
    if (variables != nullptr && variables->IsArray())
    {
        for (const rapidjson::Value& variable : variables->GetArray())
        {
            if (variable.IsObject() && variable.HasMember("name") && variable["name"].IsString())
                names.emplace_back(variable["name"].GetString(), variable["name"].GetStringLength());
        }
    }
    for (rapidjson::SizeType i = 0; i < nodes->Size(); ++i)
    {
        const rapidjson::Value& node = (*nodes)[i];
        if (!node.IsObject() || !node.HasMember("var") || !node["var"].IsString())
            continue;
        const std::string_view name(node["var"].GetString(), node["var"].GetStringLength());
        if (std::find(names.begin(), names.end(), name) != names.end())
            continue;
        // Each fault points at the node's "var" value and offers the variable names as candidates.
        outFaults.push_back(
            {&node["var"], fmt::format("\"var\" \"{}\" is no variable of the graph", name), nullptr, -1, names});
    }
}
} // namespace

// The keys a source may hold at each level, built once as constant tables. Nested tables give the
// keys of elements and members, and rules check uniqueness across elements and the binding of
// "var" across the graph.
const JsonKeys& SourceKeys()
{
    static constexpr JsonKey ourVariableKeys[] = {{"name"}, {"type"}, {"value"}};
    static constexpr JsonKeys ourVariable{ourVariableKeys};
    // The loader keeps one variable per name, one node per id and one value per pin: the first
    // variable's type with the last one's value, the first node for every edge, the last value.
    static constexpr JsonKeys ourVariables{.myElements = &ourVariable,
                                           .myRule = &JsonEachTextOnce<"name", "the name of an earlier variable">};
    static constexpr JsonKey ourPositionKeys[] = {{"x"}, {"y"}};
    static constexpr JsonKeys ourPosition{ourPositionKeys};
    static constexpr JsonKey ourPinKeys[] = {{"name"}, {"dynamic"}, {"type"}, {"direction"}, {"datatype"}, {"value"}};
    static constexpr JsonKeys ourPin{ourPinKeys};
    static constexpr JsonKeys ourPins{.myElements = &ourPin,
                                      .myRule = &JsonEachTextOnce<"name", "the name of an earlier pin of the node">};
    static constexpr JsonKey ourNodeKeys[] = {{"id"},  {"type"}, {"pos", &ourPosition}, {"pins", &ourPins},
                                              {"var"}, {"evt"}};
    static constexpr JsonKeys ourNode{ourNodeKeys};
    static constexpr JsonKeys ourNodes{.myElements = &ourNode,
                                       .myRule = &JsonEachNumberOnce<"id", "the id of an earlier node">};
    static constexpr JsonKey ourEdgeKeys[] = {{"fromPin"}, {"fromNode"}, {"toPin"}, {"toNode"}};
    static constexpr JsonKeys ourEdge{ourEdgeKeys};
    static constexpr JsonKeys ourEdges{.myElements = &ourEdge};
    // The top level takes only variables, nodes and edges; VariableNodesBindVariables runs over
    // the whole graph.
    static constexpr JsonKey ourKeys[] = {{"variables", &ourVariables}, {"nodes", &ourNodes}, {"edges", &ourEdges}};
    static constexpr JsonKeys ourGraph{.myMembers = ourKeys, .myRule = &VariableNodesBindVariables};
    return ourGraph;
}

bool Compile(std::string_view aJsonText, std::vector<std::uint8_t>& aOutBytes, std::string& aOutError,
             SourcePlace* aOutPlace)
{
    // where and pointer describe the step being worked on; the error path reports them.
    std::string where = "document";
    std::string pointer;
    try
    {
        json document = json::parse(aJsonText);
        ConvertValues(document, where, pointer, true,
                      [](const json& aValue, std::type_index aType) { return Encode(aValue, aType); });
        where = "document";
        pointer.clear();
        aOutBytes = json::to_bson(document);
        // The written file must load as written.
        ScriptGraph check;
        std::string loadLine;
        std::string skippedEdges;
        // A temporary sink captures the loader's lines. Lines with the warning prefix are
        // skipped-edge messages, joined with "; ". Any other line is kept, the last one winning,
        // as the load error.
        ScriptGraphOutput::Sink previous = ScriptGraphOutput::ExchangeSink([&](std::string_view aLine) {
            constexpr std::string_view warning = "WARNING: Graph '': ";
            if (!aLine.starts_with(warning))
            {
                loadLine = aLine;
                return;
            }
            aLine.remove_prefix(warning.size());
            // A leading "the " is dropped from each warning before it is joined.
            if (aLine.starts_with("the "))
                aLine.remove_prefix(4);
            skippedEdges += fmt::format("{}{}", skippedEdges.empty() ? "" : "; ", aLine);
        });
        const bool loaded = check.LoadGraphJson(aOutBytes);
        // The previous sink comes back once loading has returned.
        ScriptGraphOutput::SetSink(std::move(previous));
        if (!loaded)
            throw SourceError(loadLine);
        // Every edge the loader would leave out is an error here.
        if (!skippedEdges.empty())
        {
            where = "edges";
            pointer = "/edges";
            throw SourceError(skippedEdges);
        }
        return true;
    }
    catch (const std::exception& error)
    {
        aOutError = fmt::format("{}: {}", where, error.what());
        if (aOutPlace != nullptr)
        {
            aOutPlace->myPointer = pointer;
            if (const auto* source = dynamic_cast<const SourceError*>(&error))
            {
                aOutPlace->myText = source->myText;
                aOutPlace->myNames = source->myNames;
            }
        }
        return false;
    }
}

bool Decompile(std::span<const std::uint8_t> someBytes, std::string& aOutText, std::string& aOutError)
{
    std::string where = "document";
    try
    {
        // Parsed strictly with exceptions on, so a malformed BSON document lands in the catch
        // below.
        json document = json::from_bson(someBytes.begin(), someBytes.end(), true, true);
        std::string pointer;
        ConvertValues(document, where, pointer, false,
                      [](const json& aValue, std::type_index aType) { return Decode(aValue, aType); });
        // Printed with two-space indentation.
        aOutText = document.dump(2);
        return true;
    }
    catch (const std::exception& error)
    {
        aOutError = fmt::format("{}: {}", where, error.what());
        return false;
    }
}
} // namespace ScriptGraphWriter
