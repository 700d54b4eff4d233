#pragma once
// One pin of a node: exec pins carry control flow, data pins a value. Owned by value by its
// node's pin table, where its address stays fixed.

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "scripting/NodeGraphObject.h"
#include "scripting/PinValue.h"

class ScriptGraphNode;
struct ScriptGraphTypeRecord;

enum class PinKind : std::uint8_t
{
    Exec = 0,
    Data = 1,
};

enum class PinDirection : std::uint8_t
{
    Input = 0,
    Output = 1,
};

class ScriptGraphPin : public NodeGraphObject
{
public:
    ScriptGraphPin(ScriptGraphNode* aNode, PinKind aKind, PinDirection aDirection, std::uint8_t aFlag, bool aIsDynamic,
                   PinValue aValue, std::string aName);
    ScriptGraphPin(ScriptGraphPin&&) noexcept = default;

    ScriptGraphNode* GetNode() const { return myNode; }
    PinKind GetKind() const { return myKind; }
    bool IsExec() const { return myKind == PinKind::Exec; }
    bool IsData() const { return myKind == PinKind::Data; }
    PinDirection GetDirection() const { return myDirection; }
    bool IsInput() const { return myDirection == PinDirection::Input; }
    bool IsOutput() const { return myDirection == PinDirection::Output; }
    std::uint8_t GetFlag() const { return myFlag; }
    bool IsDynamic() const { return myIsDynamic != 0; }
    const std::string& GetName() const { return myName; }

    // The two pins of one of the pin's edges, kept beside its id so that following a link needs
    // no table lookup.
    struct LinkEnds
    {
        ScriptGraphPin* myFrom;
        ScriptGraphPin* myTo;
    };

    const std::vector<std::int32_t>& GetLinks() const { return myLinks; }
    bool HasLinks() const { return !myLinks.empty(); }
    // The ends of each edge in GetLinks, in the same order.
    const std::vector<LinkEnds>& GetLinkEnds() const { return myLinkEnds; }
    // The ends of the first edge in GetLinks; only while HasLinks.
    const LinkEnds& GetFirstLinkEnds() const { return myLinkEnds.front(); }
    void AddLink(std::int32_t aEdgeId, ScriptGraphPin& aFrom, ScriptGraphPin& aTo);
    // Every occurrence; the others keep their order.
    void RemoveLink(std::int32_t aEdgeId);

    PinValue& GetValue() { return myValue; }
    const PinValue& GetValue() const { return myValue; }
    // The value becomes a new default value of the type.
    void SetValueType(std::type_index aType);
    const ScriptGraphTypeRecord& GetValueType() const;

private:
    friend class ScriptGraphNode;

    ScriptGraphNode* myNode;
    PinKind myKind;
    PinDirection myDirection;
    std::uint8_t myFlag;
    std::uint8_t myIsDynamic;
    std::vector<std::int32_t> myLinks;
    // Parallel to myLinks.
    std::vector<LinkEnds> myLinkEnds;
    PinValue myValue;
    std::string myName;
};
