/*
 * Exercises ScriptGraph as a container: nodes are made from classes registered in the test schema,
 * pins are linked under the graph's direction, type and fan-in rules, and a read of an input
 * follows its current edge to the output that feeds it. The fixture pairs a fresh graph in each
 * test with the shared test schema. Its helpers create a node by class, turn a pin name into its
 * id and copy a pin's edge ids. ExpectLinkEndsMatchEdges checks an invariant several tests rely
 * on: each pin's cached link ends run parallel to its edge ids and agree with the graph's edge
 * table. Later tests cover dynamic pins, entry points, variables, variable nodes, pure sources and
 * the owner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptTestNodes.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/KeyInputEvent.h"
#include "scripting/SGNode_GetVariable.h"
#include "scripting/SGNode_SetVariable.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/TestEventNode.h"

namespace
{
class ScriptGraphTest : public ::testing::Test
{
protected:
    // The schema reference is declared before myGraph, so ScriptTest::Schema() runs before the
    // graph is built in every test.
    ScriptGraphTest() : mySchema(ScriptTest::Schema()) {}

    template <typename T>
    T* Create()
    {
        // CreateNode takes a std::type_info, and the dynamic_cast turns a node of any other class
        // into null. EXPECT_NE only records the failure, so the caller can still receive null.
        auto* node = dynamic_cast<T*>(myGraph.CreateNode(typeid(T)));
        EXPECT_NE(node, nullptr);
        return node;
    }
    // GetPinByName returns a reference, so a missing name is not reported here; tests pass only
    // names the node has.
    static std::int32_t Pin(ScriptGraphNode* aNode, const char* aName) { return aNode->GetPinByName(aName).GetId(); }
    std::vector<std::int32_t> Links(ScriptGraphNode* aNode, const char* aName)
    {
        // Returns a copy of the pin's edge ids in the order the edges were made, so later graph
        // changes do not alter a vector a test already holds.
        return aNode->GetPinByName(aName).GetLinks();
    }
    // Every pin keeps, beside each edge id, the pins of that edge as the edge table has them.
    void ExpectLinkEndsMatchEdges() const
    {
        // Walks every pin the graph has indexed, dynamic ones included. An ASSERT inside this void
        // helper returns from the helper at the first mismatch, and the calling test carries on.
        for (const auto& [id, pin] : myGraph.GetPinIndex())
        {
            ASSERT_EQ(pin->GetLinkEnds().size(), pin->GetLinks().size()) << pin->GetName();
            for (std::size_t i = 0; i < pin->GetLinks().size(); ++i)
            {
                // The stored link end at each position must name the same two pins as the edge at
                // that position in GetLinks, with the output end in myFrom and the input end in
                // myTo.
                const ScriptGraphEdge* edge = myGraph.FindEdge(pin->GetLinks()[i]);
                ASSERT_NE(edge, nullptr);
                EXPECT_EQ(pin->GetLinkEnds()[i].myFrom, myGraph.FindPin(edge->GetFromPin())) << pin->GetName();
                EXPECT_EQ(pin->GetLinkEnds()[i].myTo, myGraph.FindPin(edge->GetToPin())) << pin->GetName();
            }
        }
    }

    // A reference to the schema shared by every test, not a copy.
    ScriptGraphSchema& mySchema;
    ScriptGraph myGraph;
};
} // namespace

TEST_F(ScriptGraphTest, CreatedNodesJoinTheGraphWithEveryPinIndexed)
{
    auto* node = Create<ScriptTest::ExecNode>();
    EXPECT_EQ(node->GetGraph(), &myGraph);
    EXPECT_EQ(myGraph.FindNode(node->GetId()), node);
    // An ExecNode brings five pins (In, Out, Count, Ratio and Result), and each is in the graph's
    // pin index as soon as the node is created.
    EXPECT_EQ(myGraph.GetPinIndex().size(), 5u);
    for (ScriptGraphPin* pin : node->GetPinsInOrder())
        EXPECT_EQ(myGraph.FindPin(pin->GetId()), pin);
}

TEST_F(ScriptGraphTest, OnlyRegisteredNodeClassesBecomeNodesAndNeverThePrototype)
{
    // A type record that names a value type ("Float") and a type that was never registered both
    // yield null, and no node is left behind.
    EXPECT_EQ(myGraph.CreateNode(mySchema.FindTypeRecord("Float")->myType), nullptr);
    EXPECT_EQ(myGraph.CreateNode(typeid(std::string)), nullptr);
    EXPECT_TRUE(myGraph.GetNodes().empty());

    const ScriptGraphTypeRecord* input = mySchema.FindTypeRecord("InputEvent");
    ASSERT_NE(input, nullptr);
    ScriptGraphNode* node = myGraph.CreateNode(input->myType);
    ASSERT_NE(node, nullptr);
    // The graph builds a new instance rather than handing out the record's prototype, and that
    // instance is a KeyInputEvent.
    EXPECT_NE(static_cast<void*>(node), input->myPrototype);
    EXPECT_NE(dynamic_cast<KeyInputEvent*>(node), nullptr);
    // Input events are not limited to one per graph, unlike TestEventNode further down, whose
    // second creation is refused.
    EXPECT_NE(myGraph.CreateNode(input->myType), nullptr);
}

TEST_F(ScriptGraphTest, LinkRulesAndTheirTexts)
{
    auto* a = Create<ScriptTest::ExecNode>();
    auto* b = Create<ScriptTest::ExecNode>();
    struct Case
    {
        const char* myWhat;
        std::int32_t myFrom;
        std::int32_t myTo;
        const char* myError;
    };
    // The Float/Integer message names the output's type first, whichever argument holds it. The
    // last two refusals leave the error text empty.
    const Case cases[] = {
        {"Integer output to Float input", Pin(a, "Result"), Pin(b, "Ratio"), "Integer is not compatible with Float."},
        {"Float input to Integer output (type names output first)", Pin(b, "Ratio"), Pin(a, "Result"),
         "Integer is not compatible with Float."},
        {"two inputs", Pin(a, "Count"), Pin(b, "Count"), "Cannot link a pin to a pin of the same direction!"},
        {"two outputs", Pin(a, "Out"), Pin(b, "Out"), "Cannot link a pin to a pin of the same direction!"},
        {"own exec output to own exec input", Pin(a, "Out"), Pin(a, "In"),
         "Cannot link a pin to another pin on the same node!"},
        {"pin to itself", Pin(a, "Out"), Pin(a, "Out"), ""},
        {"exec output to data input", Pin(a, "Out"), Pin(b, "Count"), ""},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.myWhat);
        std::string error;
        // Every refused pair fails both the check and the link, so the loop leaves no edges and no
        // pin of a with links.
        EXPECT_FALSE(myGraph.CanLinkPins(item.myFrom, item.myTo, error));
        EXPECT_EQ(error, item.myError);
        EXPECT_FALSE(myGraph.LinkPins(item.myFrom, item.myTo));
    }
    EXPECT_TRUE(myGraph.GetEdges().empty());
    for (ScriptGraphPin* pin : a->GetPinsInOrder())
        EXPECT_FALSE(pin->HasLinks());

    std::string error;
    // Arguments may come input first: the stored edge still runs from a's Out to b's In, and both
    // pins list its id.
    EXPECT_TRUE(myGraph.CanLinkPins(Pin(b, "In"), Pin(a, "Out"), error));
    EXPECT_TRUE(myGraph.LinkPins(Pin(b, "In"), Pin(a, "Out")));
    ASSERT_EQ(myGraph.GetEdges().size(), 1u);
    const ScriptGraphEdge& edge = myGraph.GetEdges().begin()->second;
    EXPECT_EQ(edge.GetFromPin(), Pin(a, "Out"));
    EXPECT_EQ(edge.GetToPin(), Pin(b, "In"));
    EXPECT_EQ(edge.GetKind(), PinKind::Exec);
    EXPECT_EQ(Links(a, "Out"), std::vector<std::int32_t>{edge.GetId()});
    EXPECT_EQ(Links(b, "In"), std::vector<std::int32_t>{edge.GetId()});
}

TEST_F(ScriptGraphTest, RelinkingAnExecOutputOrADataInputReplacesItsEdge)
{
    auto* a = Create<ScriptTest::ExecNode>();
    auto* b = Create<ScriptTest::ExecNode>();
    auto* c = Create<ScriptTest::ExecNode>();

    ASSERT_TRUE(myGraph.LinkPins(Pin(a, "Out"), Pin(b, "In")));
    const std::int32_t first = Links(a, "Out").front();
    // An exec output keeps one edge. Linking it again deletes the first edge, frees b's In and
    // gives both ends the new id.
    ASSERT_TRUE(myGraph.LinkPins(Pin(a, "Out"), Pin(c, "In")));
    ASSERT_EQ(Links(a, "Out").size(), 1u);
    EXPECT_NE(Links(a, "Out").front(), first);
    EXPECT_TRUE(Links(b, "In").empty());
    EXPECT_EQ(Links(c, "In"), Links(a, "Out"));
    EXPECT_EQ(myGraph.FindEdge(first), nullptr);

    // Exec inputs take any number of edges.
    ASSERT_TRUE(myGraph.LinkPins(Pin(b, "Out"), Pin(c, "In")));
    EXPECT_EQ(Links(c, "In").size(), 2u);
    ExpectLinkEndsMatchEdges();

    // A data input keeps only the latest of two outputs.
    ASSERT_TRUE(myGraph.LinkPins(Pin(a, "Result"), Pin(c, "Count")));
    ASSERT_TRUE(myGraph.LinkPins(Pin(b, "Result"), Pin(c, "Count")));
    ASSERT_EQ(Links(c, "Count").size(), 1u);
    EXPECT_TRUE(Links(a, "Result").empty());
    EXPECT_EQ(Links(b, "Result"), Links(c, "Count"));
    EXPECT_EQ(myGraph.GetEdges().size(), 3u);
    // The first of the exec input's two edges goes; the second's ends move up with it.
    ASSERT_TRUE(myGraph.RemoveEdge(Links(c, "In").front()));
    EXPECT_EQ(c->GetPinByName("In").GetFirstLinkEnds().myFrom, &b->GetPinByName("Out"));
    ExpectLinkEndsMatchEdges();
}

TEST_F(ScriptGraphTest, ADataOutputFeedsManyInputsInLinkingOrder)
{
    auto* source = Create<ScriptTest::ExecNode>();
    std::vector<std::int32_t> expected;
    // Each of the three targets has its own Count fed by source's Result. The edge ids are
    // collected in creation order to compare with the output's list.
    for (int i = 0; i < 3; ++i)
    {
        auto* target = Create<ScriptTest::ExecNode>();
        ASSERT_TRUE(myGraph.LinkPins(Pin(source, "Result"), Pin(target, "Count")));
        expected.push_back(Links(target, "Count").front());
    }
    EXPECT_EQ(Links(source, "Result"), expected);

    // A negative id matches no edge, and removing the same edge twice fails the second time.
    EXPECT_FALSE(myGraph.RemoveEdge(-42));
    EXPECT_TRUE(myGraph.RemoveEdge(expected[1]));
    EXPECT_FALSE(myGraph.RemoveEdge(expected[1]));
    // Removing the middle edge keeps the other two in their order.
    EXPECT_EQ(Links(source, "Result"), (std::vector<std::int32_t>{expected[0], expected[2]}));
    ExpectLinkEndsMatchEdges();

    // UnlinkPin drops every edge of the pin. These were the only edges, so the table empties.
    EXPECT_TRUE(myGraph.UnlinkPin(Pin(source, "Result")));
    EXPECT_TRUE(Links(source, "Result").empty());
    EXPECT_TRUE(myGraph.GetEdges().empty());
}

// Small nodes find a pin by scanning their pins, large ones (over 16 pins) through a map; both
// must follow every rename, removal and addition.
TEST_F(ScriptGraphTest, PinNamesResolveAfterRenamesRemovalsAndAdditionsOnSmallAndLargeNodes)
{
    // A count of 3 stays under the 16-pin scanning limit. A count of 20 goes over it, and the
    // removal loop brings it back under.
    for (const int count : {3, 20})
    {
        SCOPED_TRACE(count);
        auto* node = Create<ScriptTest::DynamicNode>();
        std::vector<std::int32_t> ids;
        for (int i = 0; i < count; ++i)
        {
            std::int32_t id = 0;
            // The requested name "Added" is not the name the pin gets, because DynamicNode names
            // its pins itself. That is why the test always asks the pin for its name.
            ASSERT_TRUE(myGraph.AddDynamicDataPin(node->GetId(), "Added", typeid(float), PinDirection::Input, id));
            ids.push_back(id);
            // Pin i holds the value i, so a read that returns i proves the name reached the right
            // pin.
            ASSERT_TRUE(node->WritePinValue(node->GetPin(id).GetName(), static_cast<float>(i)));
        }
        // A result of -1 marks a name that resolved to nothing; no pin here ever holds -1.
        const auto read = [node](const std::string& aName) {
            float value = -1.0f;
            return node->ReadPinValue(aName, value) ? value : -1.0f;
        };
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(read(node->GetPin(ids[i]).GetName()), static_cast<float>(i));

        // Renamed: the new name reaches the pin, the old one nothing, until another pin takes it.
        const std::string oldName = node->GetPin(ids[1]).GetName();
        node->RenamePin(ids[1], "Renamed");
        EXPECT_EQ(read("Renamed"), 1.0f);
        EXPECT_EQ(read(oldName), -1.0f);
        EXPECT_FALSE(node->WritePinValue(oldName, 5.0f));
        node->RenamePin(ids[2], oldName);
        EXPECT_EQ(read(oldName), 2.0f);
        EXPECT_EQ(node->FindPinByName(oldName), &node->GetPin(ids[2]));
        // A taken name is refused and the pin keeps its own.
        node->RenamePin(ids[0], "Renamed");
        EXPECT_EQ(read(node->GetPin(ids[0]).GetName()), 0.0f);
        EXPECT_EQ(read("Renamed"), 1.0f);
        // A name longer than any short-string buffer.
        const std::string longName(40, 'x');
        node->RenamePin(ids[0], longName);
        EXPECT_EQ(read(longName), 0.0f);
        // A name one character shorter than the long one must not match it.
        EXPECT_EQ(read(std::string(39, 'x')), -1.0f);

        // Removed pin by pin, down across the scanning limit: the others keep resolving, a removed
        // name resolves to nothing, and a pin added afterwards is found under its name.
        node->RemovePin(ids[1]);
        EXPECT_EQ(node->FindPinByName("Renamed"), nullptr);
        EXPECT_EQ(read("Renamed"), -1.0f);
        // Of the dynamic pins, only ids[0] (longName) and ids[2] (oldName) stay, so every removal
        // must leave those two resolving.
        for (int i = 3; i < count; ++i)
        {
            node->RemovePin(ids[i]);
            EXPECT_EQ(node->FindPin(ids[i]), nullptr);
            EXPECT_EQ(read(longName), 0.0f);
            EXPECT_EQ(read(oldName), 2.0f);
        }
        std::int32_t added = 0;
        ASSERT_TRUE(myGraph.AddDynamicDataPin(node->GetId(), "Later", typeid(float), PinDirection::Input, added));
        EXPECT_EQ(node->FindPinByName(node->GetPin(added).GetName()), &node->GetPin(added));
        // The newly added float pin reads its default of 0.
        EXPECT_EQ(read(node->GetPin(added).GetName()), 0.0f);
        // Four pins remain: the node's own "In", ids[0], ids[2] and the one just added.
        EXPECT_EQ(node->GetPins().size(), 4u);
    }
}

// A read follows the pin's first edge to its output end, through every relink, removal and rename.
TEST_F(ScriptGraphTest, ReadsFollowTheCurrentEdgeAfterRelinksRemovalsAndRenames)
{
    auto* first = Create<ScriptTest::ExecNode>();
    auto* second = Create<ScriptTest::ExecNode>();
    std::vector<ScriptGraphNode*> targets;
    for (int i = 0; i < 3; ++i)
    {
        targets.push_back(Create<ScriptTest::ExecNode>());
        // One output feeds three inputs, so all three reads start out at first's Result.
        ASSERT_TRUE(myGraph.LinkPins(Pin(first, "Result"), Pin(targets.back(), "Count")));
    }
    *first->GetPinByName("Result").GetValue().Get<std::int32_t>() = 7;
    *second->GetPinByName("Result").GetValue().Get<std::int32_t>() = 9;
    // GetPinData on a linked input returns the output pin at the other end, not the input pin
    // itself.
    for (ScriptGraphNode* target : targets)
        EXPECT_EQ(target->GetPinData("Count"), &first->GetPinByName("Result"));
    // A linked output reads as itself: it is its edges' output end.
    EXPECT_EQ(first->GetPinData("Result"), &first->GetPinByName("Result"));

    // The middle edge goes: the edges before and after it still lead to the source.
    ASSERT_TRUE(myGraph.RemoveEdge(Links(targets[1], "Count").front()));
    EXPECT_EQ(targets[0]->GetPinData("Count"), &first->GetPinByName("Result"));
    // With its edge gone, targets[1] reads its own Count pin.
    EXPECT_EQ(targets[1]->GetPinData("Count"), &targets[1]->GetPinByName("Count"));
    EXPECT_EQ(targets[2]->GetPinData("Count"), &first->GetPinByName("Result"));

    // Relinked to another output, then the source pin renamed, then the reader's pin renamed.
    ASSERT_TRUE(myGraph.LinkPins(Pin(second, "Result"), Pin(targets[0], "Count")));
    std::int32_t value = 0;
    ASSERT_TRUE(targets[0]->ReadPinValue("Count", value));
    EXPECT_EQ(value, 9);
    // Renaming either end leaves the edge in place, because the link is held by pin, not by name.
    second->RenamePin(Pin(second, "Result"), "Total");
    ASSERT_TRUE(targets[0]->ReadPinValue("Count", value));
    EXPECT_EQ(value, 9);
    targets[0]->RenamePin(Pin(targets[0], "Count"), "Amount");
    // After its own rename, the reader's old pin name resolves to nothing.
    EXPECT_FALSE(targets[0]->ReadPinValue("Count", value));
    ASSERT_TRUE(targets[0]->ReadPinValue("Amount", value));
    EXPECT_EQ(value, 9);

    // The source pin removed: the reader is left with its own value.
    auto* dynamic = Create<ScriptTest::DynamicNode>();
    std::int32_t output = 0;
    // The new pin is a float output, so it can link to targets[2]'s float Ratio; the Integer Count
    // would be refused.
    ASSERT_TRUE(myGraph.AddDynamicDataPin(dynamic->GetId(), "Out", typeid(float), PinDirection::Output, output));
    *dynamic->GetPin(output).GetValue().Get<float>() = 2.5f;
    ASSERT_TRUE(myGraph.LinkPins(output, Pin(targets[2], "Ratio")));
    float ratio = 0.0f;
    ASSERT_TRUE(targets[2]->ReadPinValue("Ratio", ratio));
    EXPECT_EQ(ratio, 2.5f);
    // Removing the output pin drops its edge, so Ratio falls back to its own value, which is still
    // 0.
    dynamic->RemovePin(output);
    EXPECT_EQ(targets[2]->GetPinData("Ratio"), &targets[2]->GetPinByName("Ratio"));
    ASSERT_TRUE(targets[2]->ReadPinValue("Ratio", ratio));
    EXPECT_EQ(ratio, 0.0f);
    // Only the Ratio edge went; targets[2]'s Count still reads first's Result.
    EXPECT_EQ(targets[2]->GetPinData("Count"), &first->GetPinByName("Result"));
    ExpectLinkEndsMatchEdges();

    // Unlinked: its own value again.
    ASSERT_TRUE(myGraph.UnlinkPin(Pin(first, "Result")));
    EXPECT_EQ(targets[2]->GetPinData("Count"), &targets[2]->GetPinByName("Count"));
}

TEST_F(ScriptGraphTest, EntryPointsOfFixedNamesAreUniqueAndCustomEventsTakeTheirNames)
{
    auto* test = Create<TestEventNode>();
    EXPECT_TRUE(myGraph.CanAddEventNode(typeid(TestEventNode)));
    // A node that is no event cannot be an entry point.
    EXPECT_FALSE(myGraph.RegisterEntryPoint(Create<ScriptTest::ExecNode>(), "X"));
    // TestEventNode files itself under the fixed name "TestEvent", whatever name is passed.
    EXPECT_TRUE(myGraph.RegisterEntryPoint(test, "ignored"));
    EXPECT_TRUE(myGraph.HasEntryPoint("TestEvent"));
    EXPECT_FALSE(myGraph.HasEntryPoint("ignored"));
    // With that name taken, the graph refuses both the check and the creation of a second
    // TestEventNode.
    EXPECT_FALSE(myGraph.CanAddEventNode(typeid(TestEventNode)));
    EXPECT_EQ(myGraph.CreateNode(typeid(TestEventNode)), nullptr);

    auto* first = Create<ScriptGraphCustomEvent>();
    auto* second = Create<ScriptGraphCustomEvent>();
    // A custom event takes the name it is registered with, as both its event name and its display
    // name.
    EXPECT_TRUE(myGraph.RegisterEntryPoint(first, "OpenDoor"));
    EXPECT_TRUE(myGraph.RegisterEntryPoint(second, "CloseDoor"));
    EXPECT_EQ(first->GetEventName(), "OpenDoor");
    EXPECT_EQ(second->GetDisplayName(), "CloseDoor");
    EXPECT_EQ(myGraph.FindEntryPoint("OpenDoor"), first);
    auto* third = Create<ScriptGraphCustomEvent>();
    // A name already taken is refused, and the first registration stays.
    EXPECT_FALSE(myGraph.RegisterEntryPoint(third, "OpenDoor"));
    EXPECT_EQ(myGraph.FindEntryPoint("OpenDoor"), first);
    // There are three entry points: TestEvent, OpenDoor and CloseDoor. The refused third event and
    // the ExecNode are not among them.
    EXPECT_EQ(myGraph.GetEntryPoints().size(), 3u);
}

TEST_F(ScriptGraphTest, AnInputEventIsFiledUnderInputAndItsName)
{
    auto* input = Create<KeyInputEvent>();
    // The given name becomes the input name, and the entry point is filed as "Input_" followed by
    // it.
    EXPECT_TRUE(myGraph.RegisterEntryPoint(input, "Jump"));
    EXPECT_TRUE(myGraph.HasEntryPoint("Input_Jump"));
    EXPECT_EQ(input->GetInputName(), "Jump");
    EXPECT_EQ(input->GetDisplayName(), "Input_Jump");
    auto* again = Create<KeyInputEvent>();
    // A second input event on the same name collides with "Input_Jump".
    EXPECT_FALSE(myGraph.RegisterEntryPoint(again, "Jump"));
}

TEST_F(ScriptGraphTest, DynamicPinsAreRefusedByResultAndIndexedWhenAccepted)
{
    auto* exec = Create<ScriptTest::ExecNode>();
    auto* dynamic = Create<ScriptTest::DynamicNode>();
    std::int32_t pinId = -1;
    // ExecNode takes no dynamic pins of either kind, and the unknown node id -3 is refused.
    EXPECT_FALSE(myGraph.AddDynamicDataPin(exec->GetId(), "Extra", typeid(float), PinDirection::Input, pinId));
    EXPECT_FALSE(myGraph.AddDynamicExecPin(exec->GetId(), "Extra", PinDirection::Output, pinId));
    EXPECT_FALSE(myGraph.AddDynamicDataPin(-3, "Extra", typeid(float), PinDirection::Input, pinId));
    // A name the node has is refused too.
    EXPECT_FALSE(myGraph.AddDynamicExecPin(dynamic->GetId(), "In", PinDirection::Input, pinId));
    // Refusals leave the out parameter as it was.
    EXPECT_EQ(pinId, -1);

    ASSERT_TRUE(myGraph.AddDynamicDataPin(dynamic->GetId(), "Extra", typeid(float), PinDirection::Output, pinId));
    ScriptGraphPin* pin = myGraph.FindPin(pinId);
    ASSERT_NE(pin, nullptr);
    EXPECT_TRUE(pin->IsDynamic());
    // DynamicNode ignores the requested name and calls each pin "Pin_" followed by its id, for
    // data and exec pins alike.
    EXPECT_EQ(pin->GetName(), "Pin_" + std::to_string(pinId));
    EXPECT_EQ(pin->GetValueType().myName, "Float");
    ASSERT_TRUE(myGraph.AddDynamicExecPin(dynamic->GetId(), "Then", PinDirection::Output, pinId));
    EXPECT_TRUE(myGraph.FindPin(pinId)->IsExec());
    EXPECT_EQ(myGraph.FindPin(pinId)->GetName(), "Pin_" + std::to_string(pinId));

    // A node that names its own dynamic pins.
    auto* naming = Create<ScriptTest::NamingDynamicNode>();
    // NamingDynamicNode refuses these two requests, a data output and an exec input. It names the
    // data inputs it accepts itself: "Case 0", then "Case 1", in order of addition.
    EXPECT_FALSE(myGraph.AddDynamicDataPin(naming->GetId(), "Out", typeid(float), PinDirection::Output, pinId));
    EXPECT_FALSE(myGraph.AddDynamicExecPin(naming->GetId(), "Go", PinDirection::Input, pinId));
    ASSERT_TRUE(myGraph.AddDynamicDataPin(naming->GetId(), "A", typeid(std::int32_t), PinDirection::Input, pinId));
    EXPECT_EQ(myGraph.FindPin(pinId)->GetName(), "Case 0");
    ASSERT_TRUE(myGraph.AddDynamicDataPin(naming->GetId(), "B", typeid(std::int32_t), PinDirection::Input, pinId));
    EXPECT_EQ(myGraph.FindPin(pinId)->GetName(), "Case 1");
}

TEST_F(ScriptGraphTest, RemovingDynamicPinsDropsTheirIndexEntriesAndEdges)
{
    auto* source = Create<ScriptTest::ExecNode>();
    auto* naming = Create<ScriptTest::NamingDynamicNode>();
    std::int32_t first = 0;
    std::int32_t second = 0;
    ASSERT_TRUE(myGraph.AddDynamicDataPin(naming->GetId(), "A", typeid(std::int32_t), PinDirection::Input, first));
    ASSERT_TRUE(myGraph.AddDynamicDataPin(naming->GetId(), "B", typeid(std::int32_t), PinDirection::Input, second));
    // One edge goes into the first dynamic pin and one into the node's own Selection pin, both
    // from source's Result.
    ASSERT_TRUE(myGraph.LinkPins(Pin(source, "Result"), first));
    ASSERT_TRUE(myGraph.LinkPins(Pin(source, "Result"), Pin(naming, "Selection")));
    ASSERT_EQ(myGraph.GetEdges().size(), 2u);

    // myRemoved records the names of the removed pins in order, each followed by a semicolon.
    naming->RemoveDynamicPins();
    EXPECT_EQ(naming->myRemoved, "Case 0;Case 1;");
    EXPECT_EQ(myGraph.FindPin(first), nullptr);
    EXPECT_EQ(myGraph.FindPin(second), nullptr);
    EXPECT_EQ(naming->FindPin(first), nullptr);
    // Only the edge into a removed pin goes; the Selection edge stays on both of its ends.
    EXPECT_EQ(myGraph.GetEdges().size(), 1u);
    EXPECT_EQ(Links(source, "Result").size(), 1u);
    EXPECT_NE(naming->FindPinByName("Selection"), nullptr);
    // An id that no pin has is ignored, and Selection is the only pin left.
    naming->RemovePin(-9);
    EXPECT_EQ(naming->GetPins().size(), 1u);
}

TEST_F(ScriptGraphTest, VariablesAreAddedOnceAndResetToTheirDefaults)
{
    EXPECT_TRUE(myGraph.AddVariable("Score", typeid(std::int32_t)));
    // A second variable with the same name is refused even with another type, and the first keeps
    // its int type.
    EXPECT_FALSE(myGraph.AddVariable("Score", typeid(float)));
    ScriptGraphVariable* score = myGraph.FindVariable("Score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetType(), std::type_index(typeid(std::int32_t)));
    EXPECT_EQ(score->GetName(), "Score");
    EXPECT_EQ(myGraph.GetVariables().size(), 1u);

    *score->GetDefaultValue().Get<std::int32_t>() = 10;
    *score->GetValue().Get<std::int32_t>() = 99;
    // ResetForLoad copies each variable's default into its value, so 99 becomes 10.
    myGraph.ResetForLoad();
    EXPECT_EQ(*score->GetValue().Get<std::int32_t>(), 10);
}

TEST_F(ScriptGraphTest, BindingAVariableNodeGivesItsPinsTheVariablesTypeAndName)
{
    ASSERT_TRUE(myGraph.AddVariable("Score", typeid(float)));
    auto* get = Create<SGNode_GetVariable>();
    auto* set = Create<SGNode_SetVariable>();
    auto* exec = Create<ScriptTest::ExecNode>();
    // Binding refuses a node that is not a variable node, a variable that does not exist and a
    // node id that does not exist.
    EXPECT_FALSE(myGraph.BindVariableNode(exec->GetId(), "Score"));
    EXPECT_FALSE(myGraph.BindVariableNode(get->GetId(), "Missing"));
    EXPECT_FALSE(myGraph.BindVariableNode(-1, "Score"));

    ASSERT_TRUE(myGraph.BindVariableNode(get->GetId(), "Score"));
    ASSERT_TRUE(myGraph.BindVariableNode(set->GetId(), "Score"));
    // Binding names GET's output after the variable, gives it the variable's Float type and drops
    // the "VAR-OUT" pin.
    EXPECT_EQ(get->GetPinByName("Get Score").GetValueType().myName, "Float");
    EXPECT_EQ(get->FindPinByName("VAR-OUT"), nullptr);
    // SET takes the value on its "Set Score" input and also shows it on a "Get Score" output. Its
    // exec input is called "Input".
    EXPECT_EQ(set->GetPinByName("Set Score").GetValueType().myName, "Float");
    EXPECT_TRUE(set->GetPinByName("Set Score").IsInput());
    EXPECT_EQ(set->GetPinByName("Get Score").GetValueType().myName, "Float");
    EXPECT_TRUE(set->GetPinByName("Input").IsExec());
    EXPECT_EQ(get->GetNodeKind(), ScriptGraphNode::KindVariable);
    EXPECT_TRUE(get->HasFlag(ScriptGraphNode::FlagPure));
    EXPECT_EQ(get->GetTitle(), "");
    EXPECT_EQ(set->GetTitle(), "SET");

    // SET writes its input into the variable and shows it on its output; GET reads it.
    *set->GetPinByName("Set Score").GetValue().Get<float>() = 4.5f;
    NodeResult result;
    // Executing from the exec input finishes and hands control to the Output exec pin.
    set->Execute(result, Pin(set, "Input"), false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(result.myPin, Pin(set, "Output"));
    EXPECT_EQ(*myGraph.FindVariable("Score")->GetValue().Get<float>(), 4.5f);
    EXPECT_EQ(*set->GetPinByName("Get Score").GetValue().Get<float>(), 4.5f);
    get->Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(*get->GetPinByName("Get Score").GetValue().Get<float>(), 4.5f);

    // A SET fed by a failing pure node keeps the variable and goes on without an error.
    auto* add = Create<ScriptTest::AddNode>();
    add->myFail = true;
    // The Set Score input is now fed by the add node's Sum.
    ASSERT_TRUE(myGraph.LinkPins(Pin(add, "Sum"), Pin(set, "Set Score")));
    // The failing pure source gives SET no value, yet SET still finishes and the variable keeps
    // 4.5.
    set->Execute(result, 0, false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(*myGraph.FindVariable("Score")->GetValue().Get<float>(), 4.5f);
    add->myFail = false;
    *add->GetPinByName("A").GetValue().Get<float>() = 1.0f;
    *add->GetPinByName("B").GetValue().Get<float>() = 2.0f;
    set->Execute(result, 0, false);
    // With the failure cleared, SET reads A and B through the edge and stores 1 + 2 = 3.
    EXPECT_EQ(*myGraph.FindVariable("Score")->GetValue().Get<float>(), 3.0f);
}

TEST_F(ScriptGraphTest, UnboundVariableNodesReportAnErrorWhenRun)
{
    auto* get = Create<SGNode_GetVariable>();
    auto* set = Create<SGNode_SetVariable>();
    NodeResult result;
    get->Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    // The text names the node as GET here, and as SET below.
    EXPECT_EQ(get->GetLastError(), "Variable node is not bound to a variable! Node: GET");
    set->Execute(result, 0, false);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    EXPECT_EQ(set->GetLastError(), "Variable node is not bound to a variable! Node: SET");
}

TEST_F(ScriptGraphTest, PureSourcesAreEvaluatedOnEveryRead)
{
    auto* add = Create<ScriptTest::AddNode>();
    auto* exec = Create<ScriptTest::ExecNode>();
    auto* target = Create<ScriptTest::ExecNode>();
    *add->GetPinByName("A").GetValue().Get<float>() = 1.0f;
    ASSERT_TRUE(myGraph.LinkPins(Pin(add, "Sum"), Pin(exec, "Ratio")));
    // Each read of a pure source's output evaluates the source again: two reads make two
    // evaluations.
    EXPECT_EQ(exec->GetPinData("Ratio"), &add->GetPinByName("Sum"));
    EXPECT_EQ(exec->GetPinData("Ratio"), &add->GetPinByName("Sum"));
    EXPECT_EQ(add->myEvaluations, 2);
    add->myFail = true;
    // A failing evaluation makes the read return null instead of the value from the last
    // evaluation.
    EXPECT_EQ(exec->GetPinData("Ratio"), nullptr);

    // A source with exec pins is read as it stands.
    ASSERT_TRUE(myGraph.LinkPins(Pin(exec, "Result"), Pin(target, "Count")));
    // exec has exec pins, so its Result is returned without evaluating exec. target's Ratio has no
    // edge and reads itself.
    EXPECT_EQ(target->GetPinData("Count"), &exec->GetPinByName("Result"));
    EXPECT_EQ(target->GetPinData("Ratio"), &target->GetPinByName("Ratio"));
}

TEST_F(ScriptGraphTest, TheOwnerIsNeverSetToNull)
{
    GameObjectManager manager;
    GameObject* owner = manager.CreateGameObject("Owner");
    EXPECT_EQ(myGraph.GetOwner(), nullptr);
    EXPECT_TRUE(myGraph.SetOwner(owner));
    // SetOwner(nullptr) fails and keeps the previous owner.
    EXPECT_FALSE(myGraph.SetOwner(nullptr));
    EXPECT_EQ(myGraph.GetOwner(), owner);
    myGraph.SetName("GR_Door");
    EXPECT_EQ(myGraph.GetName(), "GR_Door");
}
