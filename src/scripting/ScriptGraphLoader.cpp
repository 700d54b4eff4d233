// ScriptGraph::LoadGraphJson: the ".graph" reader. The file comes from outside: every refusal and
// every malformed part ends the load with one line naming the graph, never an exception.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphEventNode.h"
#include "scripting/ScriptGraphIdHash.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"

using json = nlohmann::json;

namespace
{
// A malformed part of the file, in the json library's own words where it has them.
class GraphFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Never returns, so a caller whose branches end here needs no value after it. The message copies
// the json library's own wording of a type error and adds the key, e.g. "type must be string, but
// is number ('name')".
[[noreturn]] void ThrowKind(const char* aExpected, const json& aValue, std::string_view aKey)
{
    throw GraphFileError(fmt::format("type must be {}, but is {} ('{}')", aExpected, aValue.type_name(), aKey));
}

// The value is checked to be an object before the lookup, so an entry written as a bare number or
// string fails as a type error and not as a missing key. The returned reference points into the
// parsed document and lives as long as it does.
const json& Require(const json& aDocument, const char* aKey)
{
    if (!aDocument.is_object())
        ThrowKind("object", aDocument, aKey);
    auto found = aDocument.find(aKey);
    if (found == aDocument.end())
        throw GraphFileError(fmt::format("missing key '{}'", aKey));
    return *found;
}

// Optional keys: a missing key gives null. On a value that is not an object the json library's
// find yields end(), so that also gives null rather than an error.
const json* Find(const json& aDocument, const char* aKey)
{
    auto found = aDocument.find(aKey);
    return found != aDocument.end() ? &*found : nullptr;
}

// An array, or an embedded document whose values are taken in key order.
const json& RequireList(const json& aValue, const char* aKey)
{
    // Iterating an object yields its values in the library's key order, which sorts keys as
    // strings: keys "0", "1", "10", "2" come out in that order.
    if (!aValue.is_array() && !aValue.is_object())
        ThrowKind("array", aValue, aKey);
    return aValue;
}

// Any BSON number, a double truncated toward zero, a boolean as 1 or 0; outside the field's
// range the file is malformed.
std::int64_t ReadInteger(const json& aValue, const char* aKey, std::int64_t aMin, std::int64_t aMax)
{
    // A boolean maps to 1 or 0, and a double is truncated toward zero, e.g. 2.9 to 2 and -2.9 to
    // -2. The last check also catches booleans and signed values below aMin, e.g. -1 read as a
    // byte.
    std::int64_t result = 0;
    if (aValue.is_boolean())
        result = aValue.get<bool>() ? 1 : 0;
    else if (aValue.is_number_unsigned())
    {
        // Unsigned values are compared before the cast, so a value above INT64_MAX cannot wrap to
        // a negative number and slip through.
        const std::uint64_t value = aValue.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(aMax))
            throw GraphFileError(fmt::format("number {} out of range for '{}'", value, aKey));
        result = static_cast<std::int64_t>(value);
    }
    else if (aValue.is_number_integer())
        result = aValue.get<std::int64_t>();
    else if (aValue.is_number_float())
    {
        const double value = std::trunc(aValue.get<double>());
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(value >= static_cast<double>(aMin) && value <= static_cast<double>(aMax)))
            throw GraphFileError(fmt::format("number {} out of range for '{}'", aValue.get<double>(), aKey));
        result = static_cast<std::int64_t>(value);
    }
    else
        ThrowKind("number", aValue, aKey);
    if (result < aMin || result > aMax)
        throw GraphFileError(fmt::format("number {} out of range for '{}'", result, aKey));
    return result;
}

std::int32_t ReadInt32(const json& aValue, const char* aKey)
{
    return static_cast<std::int32_t>(
        ReadInteger(aValue, aKey, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

float ReadFloat(const json& aValue, const char* aKey)
{
    double value = 0.0;
    if (aValue.is_boolean())
        value = aValue.get<bool>() ? 1.0 : 0.0;
    else if (aValue.is_number())
        value = aValue.get<double>();
    else
        ThrowKind("number", aValue, aKey);
    // Only finite values beyond float range are refused, e.g. 1e39. Infinities and NaN pass
    // through as float infinity or NaN.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        throw GraphFileError(fmt::format("number {} out of range for '{}'", value, aKey));
    return static_cast<float>(value);
}

std::string ReadString(const json& aValue, const char* aKey)
{
    // A number is not turned into a string: anything but a string is a type error.
    if (!aValue.is_string())
        ThrowKind("string", aValue, aKey);
    return aValue.get<std::string>();
}

std::string DescribeEdge(std::int32_t aFromNode, std::string_view aFromPin, std::int32_t aToNode,
                         std::string_view aToPin)
{
    // Uses the file's own node ids and pin names, so the warnings match what the file says. The
    // same text serves as the record of the edge that a later edge replaces.
    return fmt::format("edge from node {} pin '{}' to node {} pin '{}'", aFromNode, aFromPin, aToNode, aToPin);
}

std::vector<std::uint8_t> ReadBytes(const json& aValue, const char* aKey)
{
    std::vector<std::uint8_t> bytes;
    // Each element must be a whole number from 0 to 255 after ReadInteger's rules: true gives 1
    // and 255.7 gives 255, while 256 or -1 fail the whole load.
    for (const json& number : RequireList(aValue, aKey))
        bytes.push_back(static_cast<std::uint8_t>(ReadInteger(number, aKey, 0, 255)));
    return bytes;
}
} // namespace

// Cancellation has to come before DeleteNodes, because it looks up each running latent node by id
// and calls into the node object. The remaining tables are emptied before the nodes they point at
// are deleted.
void ScriptGraph::Clear()
{
    // The nodes go: their latent work stops, and its late resumptions find no handle.
    for (const auto& [handle, nodeId] : myNodeIdsByHandle)
        if (ScriptGraphNode* node = FindNode(nodeId))
            node->CancelLatentWork(nodeId);
    ResetForLoad();
    myEdges.clear();
    myPinIndex.clear();
    myEntryPoints.clear();
    DeleteNodes();
    myVariables.clear();
}

// Clear runs first, so a new load never mixes with the graph's earlier contents. A refusal returns
// at once and leaves in place whatever this load had already built; the next load's Clear removes
// it.
bool ScriptGraph::LoadGraphJson(std::span<const std::uint8_t> someBytes)
{
    // Writes exactly one line naming the graph and yields false, so each failure path is a single
    // `return refuse(...)`.
    const auto refuse = [this](std::string_view aReason) {
        ScriptGraphOutput::Write(fmt::format("ERROR: Failed to load graph '{}': {}", myName, aReason));
        return false;
    };
    Clear();
    try
    {
        // Strict mode makes bytes left after the top-level document a parse error. Exceptions are
        // enabled, so every parse failure reaches the json::exception handler below.
        const json root = json::from_bson(someBytes.begin(), someBytes.end(), true, true);
        const ScriptGraphSchema& schema = ScriptGraphSchema::Ready();

        if (const json* variables = Find(root, "variables"))
            for (const json& entry : RequireList(*variables, "variables"))
            {
                // All three fields are read before the type is looked up, so a malformed entry
                // fails as malformed even when its type is unknown.
                const std::string name = ReadString(Require(entry, "name"), "name");
                const std::string typeName = ReadString(Require(entry, "type"), "type");
                const std::vector<std::uint8_t> bytes = ReadBytes(Require(entry, "value"), "value");
                const ScriptGraphTypeRecord* record = schema.FindTypeRecord(typeName);
                if (record == nullptr)
                    return refuse(fmt::format("variable '{}' has the unknown type '{}'", name, typeName));
                AddVariable(name, record->myType);
                ScriptGraphVariable& variable = *FindVariable(name);
                // The file's bytes set the default, and the default is then copied into the live
                // value, so the variable starts the run at its default.
                variable.GetDefaultValue().FromBytes(bytes);
                variable.GetDefaultValue().CopyValueTo(variable.GetValue());
            }

        // The first node with a file id keeps it.
        std::unordered_map<std::int32_t, ScriptGraphNode*, ScriptGraphIdHash> nodesByFileId;
        // A dynamic pin's name as the file gives it, which the node's hook may have changed.
        std::map<std::pair<const ScriptGraphNode*, std::string>, std::int32_t> dynamicPinsByFileName;
        if (const json* nodes = Find(root, "nodes"))
            for (const json& entry : RequireList(*nodes, "nodes"))
            {
                // Every field of the entry, pins included, is read and checked before the class is
                // resolved and a node is created.
                const std::int32_t fileId = ReadInt32(Require(entry, "id"), "id");
                const std::string className = ReadString(Require(entry, "type"), "type");
                const json& position = Require(entry, "pos");
                const float x = ReadFloat(Require(position, "x"), "x");
                const float y = ReadFloat(Require(position, "y"), "y");
                const json& pins = RequireList(Require(entry, "pins"), "pins");

                const ScriptGraphTypeRecord* record = schema.FindTypeRecord(className);
                if (record == nullptr)
                    return refuse(fmt::format("node {} has the unknown class '{}'", fileId, className));
                // A null result refuses the load, with the two reasons the message gives for it.
                ScriptGraphNode* node = CreateNode(record->myType);
                if (node == nullptr)
                    return refuse(fmt::format("node {} of class '{}' cannot be made here (no node class, or a "
                                              "second event of a fixed name)",
                                              fileId, className));
                // A variable node is bound only when "var" is present. A "var" that is not a
                // string ends the load.
                if (node->GetNodeKind() == ScriptGraphNode::KindVariable)
                    if (const json* variable = Find(entry, "var"))
                        BindVariableNode(node->GetId(), ReadString(*variable, "var"));
                if (dynamic_cast<ScriptGraphEventNode*>(node) != nullptr)
                {
                    const json* event = Find(entry, "evt");
                    std::string eventName = event != nullptr ? ReadString(*event, "evt") : std::string();
                    // Only input-event nodes lose the prefix, e.g. "Input_Jump" registers as
                    // "Jump"; 6 is the length of "Input_". A missing "evt" registers the empty
                    // name.
                    if (node->GetNodeKind() == ScriptGraphNode::KindInputEvent && eventName.starts_with("Input_"))
                        eventName.erase(0, 6);
                    // The message reports the event name the node itself holds, not the raw text
                    // from the file.
                    if (!RegisterEntryPoint(node, eventName))
                        return refuse(fmt::format("node {}: the entry point '{}' is already taken", fileId,
                                                  static_cast<ScriptGraphEventNode*>(node)->GetEventName()));
                }
                // Any dynamic pins the node already has are dropped, so the file's pin list alone
                // decides them.
                node->RemoveDynamicPins();
                node->SetPosition({x, y});

                for (const json& pinEntry : pins)
                {
                    const std::string pinName = ReadString(Require(pinEntry, "name"), "name");
                    const json& dynamicValue = Require(pinEntry, "dynamic");
                    if (!dynamicValue.is_boolean())
                        ThrowKind("boolean", dynamicValue, "dynamic");
                    std::int32_t pinId = 0;
                    if (!dynamicValue.get<bool>())
                    {
                        // A fixed pin the class no longer has is skipped silently, along with any
                        // value stored for it.
                        const ScriptGraphPin* pin = node->FindPinByName(pinName);
                        if (pin == nullptr)
                            continue;
                        pinId = pin->GetId();
                    }
                    else
                    {
                        const std::int32_t kind = ReadInt32(Require(pinEntry, "type"), "type");
                        const std::int32_t direction = ReadInt32(Require(pinEntry, "direction"), "direction");
                        // The file's numbers run the other way from the pin's own fields.
                        const PinDirection pinDirection = direction <= 0 ? PinDirection::Output : PinDirection::Input;
                        bool added = false;
                        // Any positive type number makes an exec pin, and zero or below a data
                        // pin. A data type the schema does not know gives a pin typed as
                        // std::nullptr_t instead of a refusal.
                        if (kind > 0)
                            added = AddDynamicExecPin(node->GetId(), pinName, pinDirection, pinId);
                        else
                        {
                            const std::string dataType = ReadString(Require(pinEntry, "datatype"), "datatype");
                            const ScriptGraphTypeRecord* dataRecord = schema.FindTypeRecord(dataType);
                            const std::type_index type =
                                dataRecord != nullptr ? dataRecord->myType : typeid(std::nullptr_t);
                            added = AddDynamicDataPin(node->GetId(), pinName, type, pinDirection, pinId);
                        }
                        if (!added)
                            return refuse(fmt::format("node {} refuses the dynamic pin '{}'", fileId, pinName));
                        // The node's dynamic-pin hook may rename the pin: under the default hook a
                        // pin the file calls "Extra" becomes "Pin_57". This map lets edges that
                        // name "Extra" still find it.
                        dynamicPinsByFileName.emplace(std::make_pair(node, pinName), pinId);
                    }
                    if (const json* value = Find(pinEntry, "value"))
                        FindPin(pinId)->GetValue().FromBytes(ReadBytes(*value, "value"));
                }
                // A duplicate file id still creates its node, but edges can reach only the first
                // node with that id.
                nodesByFileId.emplace(fileId, node);
            }

        const json* edges = Find(root, "edges");
        // A file without edges is a complete graph, so the load succeeds here.
        if (edges == nullptr)
            return true;
        // The edge that linked each pin that holds one edge (exec outputs, data inputs).
        std::unordered_map<std::int32_t, std::string, ScriptGraphIdHash> edgesBySinglePin;
        for (const json& entry : RequireList(*edges, "edges"))
        {
            const std::string fromPin = ReadString(Require(entry, "fromPin"), "fromPin");
            const std::int32_t fromNode = ReadInt32(Require(entry, "fromNode"), "fromNode");
            const std::string toPin = ReadString(Require(entry, "toPin"), "toPin");
            const std::int32_t toNode = ReadInt32(Require(entry, "toNode"), "toNode");
            // A file made elsewhere may hold edges this graph cannot have: each is left out, with
            // a line saying which and why, so no wiring goes missing unnoticed.
            const auto skip = [&](std::string_view aReason) {
                ScriptGraphOutput::Write(fmt::format("WARNING: Graph '{}': the {} is left out: {}", myName,
                                                     DescribeEdge(fromNode, fromPin, toNode, toPin), aReason));
            };
            // Endpoints are looked up by file id, never by the ids the new nodes received.
            auto from = nodesByFileId.find(fromNode);
            auto to = nodesByFileId.find(toNode);
            if (from == nodesByFileId.end() || to == nodesByFileId.end())
            {
                // When both nodes are missing, only the from-node is named.
                skip(fmt::format("there is no node {}", from == nodesByFileId.end() ? fromNode : toNode));
                continue;
            }
            // The pin's name now first; else the name the file gave a dynamic pin.
            const auto findPin = [this, &dynamicPinsByFileName](ScriptGraphNode* aNode,
                                                                const std::string& aName) -> const ScriptGraphPin* {
                if (const ScriptGraphPin* pin = aNode->FindPinByName(aName))
                    return pin;
                const auto found = dynamicPinsByFileName.find(std::make_pair(aNode, aName));
                return found != dynamicPinsByFileName.end() ? FindPin(found->second) : nullptr;
            };
            const ScriptGraphPin* output = findPin(from->second, fromPin);
            const ScriptGraphPin* input = findPin(to->second, toPin);
            if (output == nullptr || input == nullptr)
            {
                // When both pins are missing, only the from-side is named.
                const bool fromMissing = output == nullptr;
                skip(fmt::format("node {} ('{}') has no pin '{}'", fromMissing ? fromNode : toNode,
                                 (fromMissing ? from : to)->second->GetDisplayName(), fromMissing ? fromPin : toPin));
                continue;
            }
            std::string reason;
            // An empty reason is filled in by this code: matching pin ids are reported as a link
            // to itself, and every other unnamed refusal as an exec/data mismatch.
            if (!CanLinkPins(output->GetId(), input->GetId(), reason))
            {
                if (reason.empty())
                    reason = output->GetId() == input->GetId() ? "a pin cannot link to itself"
                                                               : "an exec pin cannot link to a data pin";
                skip(reason);
                continue;
            }
            // Linking again replaces an exec output's or a data input's edge: the earlier edge goes.
            const ScriptGraphPin* realOutput = output->IsOutput() ? output : input;
            // The file may list either end first. The output end is found, and the single-edge pin
            // is that output if it is exec, else the input end. Example: data output "Value" to
            // data input "X" gives single = X, so a second edge into X warns and replaces the
            // first.
            const ScriptGraphPin* single = realOutput->IsExec() ? realOutput : (output->IsOutput() ? input : output);
            // The first lookup inserts an empty string, so an empty entry means this pin has had
            // no edge yet.
            std::string& earlier = edgesBySinglePin[single->GetId()];
            if (!earlier.empty())
                ScriptGraphOutput::Write(fmt::format("WARNING: Graph '{}': the {} is left out: the {} replaces it",
                                                     myName, earlier, DescribeEdge(fromNode, fromPin, toNode, toPin)));
            earlier = DescribeEdge(fromNode, fromPin, toNode, toPin);
            LinkPins(output->GetId(), input->GetId());
        }
        return true;
    }
    catch (const json::exception& error)
    {
        // Parse errors and the library's own type errors from get land here.
        return refuse(error.what());
    }
    catch (const GraphFileError& error)
    {
        // Every refusal raised by the helpers above.
        return refuse(error.what());
    }
    catch (const std::exception& error)
    {
        // A node class whose constructor throws, or memory running out: the file still only fails.
        return refuse(error.what());
    }
}
