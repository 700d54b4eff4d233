// The game's script registration in a process of its own, in the start-up order: the schema with
// the node library, the enumerations, the schema again, the node classes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "foundation/EasingType.h"
#include "foundation/EntityStateType.h"
#include "foundation/FocusType.h"
#include "foundation/WaypointType.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/nodes/SGNode_StartSeqToPos.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/ScriptNamePins.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

namespace
{
// Every test calls this, and the start-up sequence runs only once per process, through the
// initialisation of a function-local static, so the order in which tests run does not matter.
// Later calls return the schema that was built the first time.
ScriptGraphSchema& StartUp()
{
    static ScriptGraphSchema& schema = []() -> ScriptGraphSchema& {
        EXPECT_TRUE(ScriptNodeLibrary::InstallRegistrars());
        ScriptGraphSchema& first = ScriptGraphSchema::Get(false);
        RegisterGameEnumPinTypes(first);
        ScriptGraphSchema& again = ScriptGraphSchema::Get(false);
        // The addresses are compared to prove that the second Get returns the same schema instead
        // of building a new one. This means the node classes registered through `again` sit beside
        // the enumerations registered through `first`.
        EXPECT_EQ(&again, &first);
        RegisterGameScriptGraphNodes(again);
        return again;
    }();
    return schema;
}

// The game's node classes in their registration order.
const std::vector<std::string> GameClasses = {
    "SGNode_SetLeverState",        "SGNode_ResetMovingPlatform", "SGNode_ResetLever",
    "SGNode_ResetObjectTransform", "SGNode_SetLeverToggleState", "SGNode_GetWaypoint",
    "SGNode_ChangeEntityState",    "SGNode_StartCameraSequence", "SGNode_StartSeqToPos",
    "SGNode_QueueCameraSequence",
};

// The record's serialiser writes into a vector it is given, so this wraps it to return the bytes.
// That lets a result be compared directly inside EXPECT_EQ.
std::vector<std::uint8_t> ToBytes(const ScriptGraphTypeRecord& aRecord, const void* aValue)
{
    std::vector<std::uint8_t> bytes;
    aRecord.myToBytes(aValue, bytes);
    return bytes;
}
} // namespace

// Each enumeration record is checked for its type identity, its size, an alignment equal to that
// size, a zero-filled new value, a copy of every byte, and its conversions from and to bytes.
TEST(GameScriptRegistrationTest, TheEnumerationsHaveTheirWidthsAndFixedSizeEncodings)
{
    const ScriptGraphSchema& schema = StartUp();
    struct Row
    {
        const char* myName;
        std::size_t mySize;
        std::type_index myType;
    };
    // EasingType is one byte wide and the other three are four, so the size column also gives the
    // expected alignment and encoded length.
    for (const Row& row :
         {Row{"WaypointType", 4, typeid(WaypointType)}, Row{"EntityStateType", 4, typeid(EntityStateType)},
          Row{"FocusType", 4, typeid(FocusType)}, Row{"EasingType", 1, typeid(EasingType)}})
    {
        SCOPED_TRACE(row.myName);
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(row.myName);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->myType, row.myType);
        EXPECT_EQ(record->mySize, row.mySize);
        EXPECT_EQ(record->myAlignment, row.mySize);
        // A new value is zero and a copy takes every byte.
        void* value = record->myCreate();
        void* copy = record->myCreate();
        EXPECT_EQ(ToBytes(*record, value), std::vector<std::uint8_t>(row.mySize, 0));
        // The nonzero pattern covers every byte. If myCopy copied fewer than mySize bytes, the
        // memcmp would find a difference in the bytes it left out.
        std::memset(value, 0x5A, row.mySize);
        record->myCopy(value, copy);
        EXPECT_EQ(std::memcmp(value, copy, row.mySize), 0);
        record->myDestroy(value);
        record->myDestroy(copy);
    }

    FocusType focus = FocusType::Free;
    // A one-byte array is accepted for the four-byte FocusType and sets it to LookAt, so input
    // shorter than the width still converts.
    EXPECT_TRUE(schema.FindTypeRecord("FocusType")->myFromBytes(std::vector<std::uint8_t>{1}, &focus));
    EXPECT_EQ(focus, FocusType::LookAt);
    EasingType easing = EasingType::Linear;
    // 0x1E is 30. The result is compared as an integer, and the graph test below shows ValueToText
    // naming 30 as InOutBounce.
    EXPECT_TRUE(schema.FindTypeRecord("EasingType")->myFromBytes(std::vector<std::uint8_t>{0x1E}, &easing));
    EXPECT_EQ(static_cast<int>(easing), 30);
    // An empty array leaves the value alone.
    EXPECT_TRUE(schema.FindTypeRecord("EasingType")->myFromBytes(std::vector<std::uint8_t>{}, &easing));
    EXPECT_EQ(static_cast<int>(easing), 30);
    const EntityStateType dead = EntityStateType::Dead;
    // Dead encodes as 0x19, that is 25, in the first byte followed by three zero bytes: the low
    // byte comes first across all four bytes.
    EXPECT_EQ(ToBytes(*schema.FindTypeRecord("EntityStateType"), &dead), (std::vector<std::uint8_t>{0x19, 0, 0, 0}));
    WaypointType waypoint = WaypointType::Watcher;
    // Five bytes are more than the four-byte width, so the conversion fails. The value starts at
    // Watcher so that the check below can see it was changed to INVALID rather than left alone.
    EXPECT_FALSE(
        schema.FindTypeRecord("WaypointType")->myFromBytes(std::vector<std::uint8_t>{1, 2, 3, 4, 5}, &waypoint));
    EXPECT_EQ(waypoint, WaypointType::INVALID);
}

// The enumeration pin types are expected to be the last ones added, in registration order, so they
// are indexed from count - 4.
TEST(GameScriptRegistrationTest, TheEnumPinTypesAreTheLastFourWithTheIntegerColour)
{
    const ScriptGraphSchema& schema = StartUp();
    const std::size_t count = schema.GetPinTypeCount();
    ASSERT_GE(count, 4u);
    const char* names[] = {"WaypointType", "EntityStateType", "FocusType", "EasingType"};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const ScriptGraphPinType& pinType = schema.GetPinTypeAt(count - 4 + i);
        EXPECT_EQ(pinType.myDisplayName, names[i]);
        EXPECT_EQ(pinType.myColor, CommonUtilities::Vector4<float>(0.0f, 246.0f, 140.0f, 255.0f));
        EXPECT_EQ(pinType.myIsPointer, 0);
        EXPECT_EQ(pinType.myUserWord, 0u);
        // The colour is checked both as a literal and against the Integer pin type, so a change on
        // either side is caught.
        EXPECT_EQ(pinType.myColor, schema.FindPinType("Integer")->myColor);
    }
}

// The classes are indexed from the end of the records, so GameClasses must list them in
// registration order. Node class records have no copy or byte conversion, but they do carry a
// prototype and an alignment of 8.
TEST(GameScriptRegistrationTest, TheGameClassesAreTheLastRecordsInOrderAndGraphsMayCreateThem)
{
    const ScriptGraphSchema& schema = StartUp();
    const std::size_t count = schema.GetTypeRecordCount();
    ASSERT_GE(count, GameClasses.size());
    for (std::size_t i = 0; i < GameClasses.size(); ++i)
    {
        const ScriptGraphTypeRecord& record = schema.GetTypeRecordAt(count - GameClasses.size() + i);
        EXPECT_EQ(record.myName, GameClasses[i]);
        EXPECT_EQ(record.myCopy, nullptr);
        EXPECT_EQ(record.myToBytes, nullptr);
        EXPECT_EQ(record.myFromBytes, nullptr);
        EXPECT_NE(record.myPrototype, nullptr);
        EXPECT_EQ(record.myAlignment, 8u);
        EXPECT_TRUE(schema.GetNodeClasses(typeid(ScriptGraphSchema)).contains(record.myType));
    }
    // The runtime's three internal classes and two of its own, the library's 108 and the game's.
    EXPECT_EQ(schema.GetNodeClasses(typeid(ScriptGraphSchema)).size(), 123u);
    // Adding a class to GameClasses without also raising the total of 123 above makes one of these
    // two checks fail.
    EXPECT_EQ(GameClasses.size(), 10u);

    const ScriptGraphTypeRecord* record = schema.FindTypeRecord("SGNode_StartSeqToPos");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->myType, std::type_index(typeid(SGNode_StartSeqToPos)));
    // myCreate builds a fresh node, not the prototype itself, as the next check confirms; its pins
    // come back in declaration order.
    auto* node = static_cast<ScriptGraphNode*>(record->myCreate());
    ASSERT_NE(node, nullptr);
    EXPECT_NE(static_cast<void*>(node), record->myPrototype);
    std::vector<std::string> pins;
    for (ScriptGraphPin* pin : node->GetPinsInOrder())
        pins.push_back(pin->GetName());
    EXPECT_EQ(pins, (std::vector<std::string>{"Input", "Output", "StartTransform", "EndTransform", "Speed", "Focus",
                                              "Easing", "Look-At Object Tag"}));
    // The Focus and Easing pins are typed by the enumeration records registered at start-up, which
    // is what lets graph sources name their values.
    EXPECT_EQ(node->GetPinByName("Focus").GetValueType().myName, "FocusType");
    EXPECT_EQ(node->GetPinByName("Easing").GetValueType().myName, "EasingType");
    record->myDestroy(node);
    // Destroying nothing is ignored.
    record->myDestroy(nullptr);
}

// Graph sources give the enumerations' values by their names (or numbers); the written file holds
// the fixed-size bytes.
TEST(GameScriptRegistrationTest, GraphSourcesNameTheEnumerationValues)
{
    // This is called only for its side effect: Compile and LoadGraphJson need the game's classes
    // and enumerations to be registered already.
    StartUp();
    const std::string source = R"({"nodes": [
        {"id": 1, "type": "SGNode_ChangeEntityState", "pins": [{"name": "New State", "value": "AbilityPickUp"}]},
        {"id": 2, "type": "SGNode_GetWaypoint", "pins": [{"name": "Type", "value": "Platform"}]},
        {"id": 3, "type": "SGNode_StartSeqToPos",
         "pins": [{"name": "Focus", "value": "LookAt"}, {"name": "Easing", "value": "InOutSine"}]},
        {"id": 4, "type": "SGNode_StartSeqToPos", "pins": [{"name": "Easing", "value": 30}]}]})";
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Compile turns the JSON source into the bytes of the written file, or fills `error` on
    // failure. LoadGraphJson then reads those bytes back into a graph.
    ASSERT_TRUE(ScriptGraphWriter::Compile(source, bytes, error)) << error;
    ScriptGraph graph;
    ASSERT_TRUE(graph.LoadGraphJson(bytes));
    const std::vector<ScriptGraphNode*> nodes = graph.GetNodesInOrder();
    ASSERT_EQ(nodes.size(), 4u);
    // The node id from the source is used as a 1-based index, which assumes GetNodesInOrder
    // returns nodes 1 to 4 in source order.
    const auto valueOf = [&nodes](std::size_t aNode, const char* aPin) {
        std::vector<std::uint8_t> encoded;
        nodes[aNode - 1]->GetPinByName(aPin).GetValue().ToBytes(encoded);
        return encoded;
    };
    // A named value encodes to four bytes for the four-byte enumerations and to one byte for
    // Easing. Node 4 gave the number 30 directly, and it is kept as 30.
    EXPECT_EQ(valueOf(1, "New State"), (std::vector<std::uint8_t>{23, 0, 0, 0}));
    EXPECT_EQ(valueOf(2, "Type"), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(valueOf(3, "Focus"), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(valueOf(3, "Easing"), (std::vector<std::uint8_t>{15}));
    EXPECT_EQ(valueOf(4, "Easing"), (std::vector<std::uint8_t>{30}));
    // When converted back to text, the numeric 30 comes out as its quoted name rather than as a
    // number.
    EXPECT_EQ(ScriptGraphWriter::ValueToText(nodes[3]->GetPinByName("Easing").GetValue()), "\"InOutBounce\"");

    // A name that matches no value of the pin's enumeration fails the compile. The error gives the
    // node id, the pin name, the quoted text and the enumeration's name.
    EXPECT_FALSE(ScriptGraphWriter::Compile(
        R"({"nodes": [{"id": 7, "type": "SGNode_ChangeEntityState", "pins": [{"name": "New State", "value": "Flying"}]}]})",
        bytes, error));
    EXPECT_EQ(error, "node 7 pin 'New State': \"Flying\" names no value of 'EntityStateType'");
}

// Every input that could name something (text, a whole number, an enumeration) of every node
// class the game registers, the library's and its own, says what it names, so that the content
// build checks the names each graph gives; the records carry the declarations, and those of what
// a node needs of the objects it gets.
TEST(GameScriptRegistrationTest, EveryInputThatCouldNameSomethingSaysWhatItNames)
{
    const ScriptGraphSchema& schema = StartUp();
    // An empty result means no node class has an input that could name something without declaring
    // what it names.
    EXPECT_EQ(UndeclaredNamePins(schema), std::vector<std::string>{});
    // Both the library's GetObjectByTag and the game's SGNode_GetWaypoint declare exactly one name
    // pin, each paired with an index pin called "Index".
    for (const auto& [name, kind] : {std::pair{"GetObjectByTag", ScriptNameKind::ObjectTag},
                                     std::pair{"SGNode_GetWaypoint", ScriptNameKind::WaypointType}})
    {
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(name);
        ASSERT_NE(record, nullptr) << name;
        ASSERT_EQ(record->myNamePins.size(), 1u) << name;
        EXPECT_EQ(record->myNamePins[0].myKind, kind) << name;
        EXPECT_EQ(record->myNamePins[0].myIndexPin, "Index") << name;
    }
    // And what the nodes that ask an object for a part need of it.
    for (const auto& [name, pin, parts] :
         {std::tuple{"MoveRigidbody", "Object", int(ScriptObjectPart::MovingBody)},
          std::tuple{"SGNode_ResetLever", "Lever", ScriptObjectPart::Lever | ScriptObjectPart::Resettable},
          std::tuple{"SGNode_ChangeEntityState", "Player/Enemy", int(ScriptObjectPart::Controller)}})
    {
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(name);
        ASSERT_NE(record, nullptr) << name;
        ASSERT_EQ(record->myObjectPins.size(), 1u) << name;
        EXPECT_EQ(record->myObjectPins[0].myPin, pin) << name;
        // myParts is compared as an int so that combined parts must match exactly, with no part
        // missing and none extra.
        EXPECT_EQ(int(record->myObjectPins[0].myParts), parts) << name;
    }
}
