#pragma once
// Base of every node class. A node owns its pins; exec pins carry control flow, data pins values.
// A pure node (no exec pins) computes its outputs whenever one is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/StringHash.h"
#include "foundation/Vector.h"
#include "scripting/NodeGraphObject.h"
#include "scripting/NodeResult.h"
#include "scripting/ScriptGraphIdHash.h"
#include "scripting/ScriptGraphPin.h"

class ScriptGraph;

class ScriptGraphNode : public NodeGraphObject
{
public:
    // Capability bits of myFlags.
    static constexpr std::int32_t FlagVariable = 2;
    static constexpr std::int32_t FlagLatent = 4;
    static constexpr std::int32_t FlagDynamicDataInputs = 8;
    static constexpr std::int32_t FlagDynamicDataOutputs = 16;
    static constexpr std::int32_t FlagDynamicExecInputs = 32;
    static constexpr std::int32_t FlagDynamicExecOutputs = 64;
    // Set beside 8 and 64 by the classes that set those; read by nothing.
    static constexpr std::int32_t FlagDynamicDataInputsCompanion = 128;
    static constexpr std::int32_t FlagDynamicExecOutputsCompanion = 1024;
    static constexpr std::int32_t FlagPure = 2048;

    // Values of GetNodeKind.
    static constexpr std::int32_t KindEvent = 0;
    static constexpr std::int32_t KindCustomEvent = 1;
    static constexpr std::int32_t KindInputEvent = 2;
    static constexpr std::int32_t KindVariable = 3;
    static constexpr std::int32_t KindFlowControl = 4;
    static constexpr std::int32_t KindOther = 6;

    using PinTable = std::unordered_map<std::int32_t, ScriptGraphPin, ScriptGraphIdHash>;

    ScriptGraphNode();
    ScriptGraphNode(const ScriptGraphNode&) = delete;
    ScriptGraphNode& operator=(const ScriptGraphNode&) = delete;

    // Virtual operations in their slot order.
    ~ScriptGraphNode() override;
    virtual std::string_view GetDisplayName() const = 0;
    virtual std::string_view GetTitle() const;
    virtual std::string_view GetCategory() const = 0;
    // aInputPin: the exec input reached, 0 for an entry point or a resumption. Clears the error
    // state, then evaluates.
    virtual void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed);
    virtual void Evaluate(NodeResult& aResult);
    virtual std::int32_t GetNodeKind() const;
    // Names the pin "Pin_<id>".
    virtual void OnDynamicPinAdded(ScriptGraphPin& aPin);
    virtual void OnDynamicPinRemoved(ScriptGraphPin& aPin);
    virtual void ReservedHook();
    virtual void CancelLatentWork(std::int32_t aNodeId);
    // Also drops the pin from its graph's pin index and removes its edges.
    virtual void RemovePin(std::int32_t aPinId);
    // An unknown id, or a name another pin holds, changes nothing.
    virtual void RenamePin(std::int32_t aPinId, std::string_view aName);
    virtual void RemoveDynamicPins();
    virtual void ContinueThrough(NodeResult& aResult, std::string_view aExecPinName, NodeResult::Status aStatus);
    // The last error becomes the message, " Node: " and the display name; the result is Error.
    virtual void ReportError(NodeResult& aResult, std::string_view aMessage);

    void AddFlags(std::int32_t someBits) { myFlags |= someBits; }
    bool HasFlag(std::int32_t someBits) const { return (myFlags & someBits) != 0; }
    std::int32_t GetFlags() const { return myFlags; }

    ScriptGraphPin& CreateDataPin(std::string_view aName, std::type_index aValueType, PinDirection aDirection,
                                  std::uint8_t aFlag = 0);
    ScriptGraphPin& CreateExecPin(std::string_view aName, PinDirection aDirection, std::uint8_t aFlag = 0);
    // Refused (empty) when the node's flags do not accept the pin or its name is taken; used only
    // through the graph, which indexes the new pin.
    std::optional<std::int32_t> CreateDynamicDataPin(std::string_view aName, std::type_index aValueType,
                                                     PinDirection aDirection);
    std::optional<std::int32_t> CreateDynamicExecPin(std::string_view aName, PinDirection aDirection);

    ScriptGraphPin& GetPin(std::int32_t aPinId);
    const ScriptGraphPin& GetPin(std::int32_t aPinId) const;
    ScriptGraphPin& GetPinByName(std::string_view aName);
    ScriptGraphPin* FindPin(std::int32_t aPinId);
    // Inline so that a name known at compile time is compared without a call.
    ScriptGraphPin* FindPinByName(std::string_view aName)
    {
        if (myNamedPins.size() > ScannedPinLimit)
            return FindPinInMap(aName);
        for (const NamedPin& entry : myNamedPins)
            if (entry.myName == aName)
                return entry.myPin;
        return nullptr;
    }
    const PinTable& GetPins() const { return myPins; }
    // In creation order: pin ids ascend as pins are made.
    std::vector<ScriptGraphPin*> GetPinsInOrder();

    // The pin that holds the value to read for the named pin (through its graph), or null.
    ScriptGraphPin* GetPinData(std::string_view aName)
    {
        ScriptGraphPin* pin = FindPinByName(aName);
        if (pin == nullptr || myGraph == nullptr || !pin->HasLinks())
            return pin;
        return ResolveLinkedPin(*pin);
    }

    // The value for the named pin when it is exactly of type T (a linked pure source is evaluated
    // first, on every read). False, with aOutValue untouched, otherwise.
    template <typename T>
    bool ReadPinValue(std::string_view aName, T& aOutValue)
    {
        const T* value = PeekPinValue<T>(aName);
        if (value == nullptr)
            return false;
        CountCopy(*value);
        aOutValue = *value;
        return true;
    }
    // The same value in place, without a copy; valid until the graph runs on.
    template <typename T>
    const T* PeekPinValue(std::string_view aName)
    {
        const ScriptGraphPin* pin = GetPinData(aName);
        return pin != nullptr ? pin->GetValue().Get<T>() : nullptr;
    }
    // Into the node's own pin; false when no pin has the name or its type is not T.
    template <typename T>
    bool WritePinValue(std::string_view aName, const T& aValue)
    {
        ScriptGraphPin* pin = FindPinByName(aName);
        T* value = pin != nullptr ? pin->GetValue().Get<T>() : nullptr;
        if (value == nullptr)
            return false;
        CountCopy(aValue);
        *value = aValue;
        return true;
    }

    std::int32_t GetLatentHandle() const { return myLatentHandle; }
    void SetLatentHandle(std::int32_t aHandle) { myLatentHandle = aHandle; }
    bool HasError() const { return myHasError; }
    std::string_view GetLastError() const { return myLastError; }
    bool HasExecPins() const { return myHasExecPins; }

    ScriptGraph* GetGraph() const { return myGraph; }
    void SetGraph(ScriptGraph* aGraph) { myGraph = aGraph; }
    const CommonUtilities::Vector2<float>& GetPosition() const { return myPosition; }
    void SetPosition(const CommonUtilities::Vector2<float>& aPosition) { myPosition = aPosition; }

    static void MakeFinishedResult(NodeResult& aResult);
    // Schema types under which every node class is filed: only ScriptGraphSchema's. The receiver
    // is not consulted.
    const std::unordered_set<std::type_index>& GetSupportedSchemas() const;

protected:
    // A copied list counts its elements toward its graph's work bound.
    template <typename T>
    void CountCopy(const T& aValue)
    {
        if constexpr (requires {
                          aValue.size();
                          typename T::value_type;
                      } &&
                      !std::is_same_v<T, std::string>)
            AddWork(aValue.size());
    }
    void AddWork(std::size_t aSteps);

private:
    // A pin's entry in the name lookup; the view is of the pin's own name.
    struct NamedPin
    {
        std::string_view myName;
        ScriptGraphPin* myPin;
    };
    // Up to this many pins a name is found by scanning myNamedPins, which costs less than
    // hashing it; larger nodes use the map.
    static constexpr std::size_t ScannedPinLimit = 16;

    ScriptGraphPin& AddPin(ScriptGraphPin&& aPin);
    ScriptGraphPin* FindPinInMap(std::string_view aName);
    // GetPinData for a linked pin: through the graph.
    ScriptGraphPin* ResolveLinkedPin(ScriptGraphPin& aPin);

    std::int32_t myLatentHandle = 0;
    bool myHasError = false;
    bool myHasExecPins = false;
    ScriptGraph* myGraph = nullptr;
    PinTable myPins;
    std::int32_t myFlags = 0;
    CommonUtilities::Vector2<float> myPosition;
    std::string myLastError;
    // Both hold every pin under its current name; pins never move inside myPins.
    std::vector<NamedPin> myNamedPins;
    std::unordered_map<std::string, ScriptGraphPin*, CommonUtilities::Fnv1aHash, std::equal_to<>> myPinsByName;
};
