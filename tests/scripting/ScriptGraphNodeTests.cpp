/*
 * Tests for script graph nodes: how they lay out and number their pins, how pins move, how errors
 * are reported and cleared, how exec results name a pin, how pins are renamed and read, how event
 * arguments merge, and which kinds and pins the built-in event nodes have. Most nodes are made by
 * MakeNode, which builds through the schema's factory and destroys through the class's type
 * record, as graphs do. Tests that build a pin or node directly still call ScriptTest::Schema()
 * first, as MakeNode does. The factory tests use ThrowingNode's static flag, which they reset
 * before the last creation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptTestNodes.h"
#include "scripting/KeyInputEvent.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/ScriptGraphEventNode.h"
#include "scripting/TestEventNode.h"

namespace
{
// A node built by its class's factory, as graphs build them, and destroyed the same way.
template <typename T>
std::unique_ptr<T, void (*)(T*)> MakeNode()
{
    // CreateInstance hands back the node through its ScriptGraphNode base, so the cast goes
    // through that base before reaching T. The deleter is a captureless lambda, so it converts to
    // the plain function pointer the unique_ptr type names.
    ScriptGraphSchema& schema = ScriptTest::Schema();
    auto* node = static_cast<T*>(static_cast<ScriptGraphNode*>(schema.CreateInstance(typeid(T))));
    return {node, [](T* aNode) {
                ScriptGraphSchema::Instance().GetTypeRecord(typeid(T)).myDestroy(static_cast<ScriptGraphNode*>(aNode));
            }};
}

// An event node built with false has no pins at all, so it has no exec pins either.
class EventWithoutOutput : public ScriptGraphEventNode
{
public:
    EventWithoutOutput() : ScriptGraphEventNode(false) {}
    std::string_view GetDisplayName() const override { return "Bare"; }
    std::string_view GetEventName() const override { return "Bare"; }
};
} // namespace

TEST(ScriptGraphNodeTest, PinsTakeIdsAfterTheirNodeInCreationOrder)
{
    auto node = MakeNode<ScriptTest::ExecNode>();
    const std::vector<ScriptGraphPin*> pins = node->GetPinsInOrder();
    ASSERT_EQ(pins.size(), 5u);
    const char* const names[] = {"In", "Out", "Count", "Ratio", "Result"};
    for (std::size_t i = 0; i < pins.size(); ++i)
    {
        EXPECT_EQ(pins[i]->GetName(), names[i]);
        EXPECT_EQ(pins[i]->GetNode(), node.get());
        EXPECT_FALSE(pins[i]->IsDynamic());
        // Ids strictly rise: the first pin's id is above its node's, and each later pin's is above
        // the one before.
        EXPECT_GT(pins[i]->GetId(), i == 0 ? node->GetId() : pins[i - 1]->GetId());
    }
    EXPECT_TRUE(node->HasExecPins());
    EXPECT_TRUE(node->GetPinByName("In").IsExec());
    EXPECT_TRUE(node->GetPinByName("Count").IsInput());
    EXPECT_EQ(node->GetPinByName("Count").GetValueType().myName, "Integer");
    // An exec pin carries no value, so its value is the null value.
    EXPECT_TRUE(node->GetPinByName("Out").GetValue().IsNull());
    EXPECT_EQ(node->GetGraph(), nullptr);
    EXPECT_EQ(node->GetNodeKind(), ScriptGraphNode::KindOther);
    EXPECT_EQ(node->GetTitle(), "Exec");
}

TEST(ScriptGraphNodeTest, AMovedFromObjectHasIdMinusOne)
{
    ScriptTest::Schema();
    // A free-standing pin with no node and flag 3, used to check that a move keeps id, flag and
    // name.
    ScriptGraphPin pin(nullptr, PinKind::Exec, PinDirection::Input, 3, false, PinValue(), "Pin");
    const std::int32_t id = pin.GetId();
    ScriptGraphPin moved(std::move(pin));
    EXPECT_EQ(moved.GetId(), id);
    // The moved-from pin is marked by id -1.
    EXPECT_EQ(pin.GetId(), -1);
    EXPECT_EQ(moved.GetFlag(), 3);
    EXPECT_EQ(moved.GetName(), "Pin");
}

TEST(ScriptGraphNodeTest, AReportedErrorNamesTheNodeAndTheNextExecuteClearsIt)
{
    auto node = MakeNode<ScriptTest::AddNode>();
    NodeResult result;
    node->ReportError(result, "Could not set result!");
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    // A reported error names no pin, so myPin is 0.
    EXPECT_EQ(result.myPin, 0);
    EXPECT_TRUE(node->HasError());
    // The node's display name is appended after " Node: ".
    EXPECT_EQ(node->GetLastError(), "Could not set result! Node: Add");

    // Execute clears the error before the node runs; this run succeeds.
    node->Execute(result, 0, false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_FALSE(node->HasError());
    EXPECT_EQ(node->GetLastError(), "");

    // With myFail set, AddNode reports the same message during Execute, so the error comes back
    // after being cleared.
    node->myFail = true;
    node->Execute(result, 0, false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    EXPECT_EQ(node->GetLastError(), "Could not set result! Node: Add");
}

TEST(ScriptGraphNodeTest, ContinueThroughGivesTheExecPinWhateverItsDirection)
{
    auto node = MakeNode<ScriptTest::ExecNode>();
    NodeResult result;
    // "In" is an input exec pin, yet ContinueThrough still puts its id in the result together with
    // the given status.
    node->ContinueThrough(result, "In", NodeResult::Status::InProgress);
    EXPECT_EQ(result.myStatus, NodeResult::Status::InProgress);
    EXPECT_EQ(result.myPin, node->GetPinByName("In").GetId());
    node->Execute(result, 0, false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(result.myPin, node->GetPinByName("Out").GetId());
}

TEST(ScriptGraphNodeTest, RenamingAndReadingByUnknownNamesOrIdsChangesNothing)
{
    auto node = MakeNode<ScriptTest::ExecNode>();
    // -5 is no pin id, so nothing is renamed.
    node->RenamePin(-5, "Whatever");
    EXPECT_EQ(node->FindPinByName("Whatever"), nullptr);
    EXPECT_EQ(node->GetPinData("Missing"), nullptr);

    // A name another pin holds is refused: both pins stay findable under their own names.
    const std::int32_t count = node->GetPinByName("Count").GetId();
    node->RenamePin(count, "Ratio");
    EXPECT_EQ(node->GetPinByName("Count").GetId(), count);
    EXPECT_NE(node->GetPinByName("Ratio").GetId(), count);

    node->RenamePin(count, "Amount");
    EXPECT_EQ(node->FindPinByName("Count"), nullptr);
    EXPECT_EQ(node->GetPinByName("Amount").GetId(), count);
    // Without a graph a read gives the pin itself.
    EXPECT_EQ(node->GetPinData("Amount"), &node->GetPin(count));
}

TEST(ScriptGraphNodeTest, SetArgumentsMergesAndKeepsOneEntryPerName)
{
    auto node = MakeNode<TestEventNode>();
    ScriptGraphArguments first;
    first.emplace("Delta Time", PinValue::CreateOf<float>());
    *first.at("Delta Time").Get<float>() = 0.016f;
    first.emplace("Other", PinValue::CreateOf<std::int32_t>());
    // The first call sets two arguments; the second names only "Delta Time".
    node->SetArguments(first);

    ScriptGraphArguments second;
    second.emplace("Delta Time", PinValue::CreateOf<float>());
    *second.at("Delta Time").Get<float>() = 0.5f;
    node->SetArguments(second);

    // Still two entries: the second call replaced the value of "Delta Time" and kept "Other", so a
    // call merges by name rather than replacing the whole set.
    ASSERT_EQ(node->GetArguments().size(), 2u);
    const PinValue* delta = FindArgumentValue(node->GetArguments(), "Delta Time");
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(*delta->Get<float>(), 0.5f);
    EXPECT_NE(FindArgumentValue(node->GetArguments(), "Other"), nullptr);
    EXPECT_EQ(FindArgumentValue(node->GetArguments(), "Missing"), nullptr);
}

TEST(ScriptGraphNodeTest, EventNodesAndTheirNames)
{
    ScriptTest::Schema();
    EventWithoutOutput bare;
    EXPECT_TRUE(bare.GetPins().empty());
    EXPECT_FALSE(bare.HasExecPins());

    auto test = MakeNode<TestEventNode>();
    EXPECT_EQ(test->GetDisplayName(), "Test Event");
    EXPECT_EQ(test->GetEventName(), "TestEvent");
    EXPECT_EQ(test->GetCategory(), "Events");
    EXPECT_EQ(test->GetNodeKind(), ScriptGraphNode::KindEvent);
    ASSERT_EQ(test->GetPins().size(), 1u);
    NodeResult result;
    test->Execute(result, 0, false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(result.myPin, test->GetPinByName("Output").GetId());

    // A custom event starts with an empty event name but does have an "Output" pin.
    auto custom = MakeNode<ScriptGraphCustomEvent>();
    EXPECT_EQ(custom->GetNodeKind(), ScriptGraphNode::KindCustomEvent);
    EXPECT_EQ(custom->GetEventName(), "");
    EXPECT_NE(custom->FindPinByName("Output"), nullptr);

    auto input = MakeNode<KeyInputEvent>();
    EXPECT_EQ(input->GetNodeKind(), ScriptGraphNode::KindInputEvent);
    // A key input event starts with the input name "CLEAR" and has three exec outputs in place of
    // "Output".
    EXPECT_EQ(input->GetInputName(), "CLEAR");
    EXPECT_EQ(input->FindPinByName("Output"), nullptr);
    std::vector<std::string> names;
    for (const ScriptGraphPin* pin : input->GetPinsInOrder())
        names.push_back(pin->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Pressed", "Held", "Released"}));
    input->SetEventName("Input_Jump");
    // Executing an input event that was given no input is an error; the event name appears both in
    // the message and, as the node's title, after " Node: ".
    input->Execute(result, 0, false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    EXPECT_EQ(input->GetLastError(), "Input node Input_Jump was executed without input. Node: Input_Jump");
}

TEST(ScriptGraphNodeTest, NodeFactoryPassesAConstructorExceptionOnAndFreesTheStorage)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    ScriptTest::ThrowingNode::ourThrow = true;
    // The constructor's exception passes through the schema factory and through the graph.
    EXPECT_THROW(schema.CreateInstance(typeid(ScriptTest::ThrowingNode)), std::runtime_error);
    ScriptGraph graph;
    EXPECT_THROW(graph.CreateNode(typeid(ScriptTest::ThrowingNode)), std::runtime_error);
    ScriptTest::ThrowingNode::ourThrow = false;
    // The failed creation leaves the graph with no node and no pin index entries.
    EXPECT_TRUE(graph.GetNodes().empty());
    EXPECT_TRUE(graph.GetPinIndex().empty());
    // With the flag cleared, the same class is created normally.
    EXPECT_NE(graph.CreateNode(typeid(ScriptTest::ThrowingNode)), nullptr);
}

TEST(ScriptGraphNodeTest, SupportedSchemasAreTheSchemaAlone)
{
    auto node = MakeNode<ScriptTest::ExecNode>();
    auto other = MakeNode<ScriptTest::AddNode>();
    // Every node gives back the same set object, and it holds the schema's own type alone.
    EXPECT_EQ(&node->GetSupportedSchemas(), &other->GetSupportedSchemas());
    EXPECT_EQ(node->GetSupportedSchemas(), (std::unordered_set<std::type_index>{typeid(ScriptGraphSchema)}));
}
