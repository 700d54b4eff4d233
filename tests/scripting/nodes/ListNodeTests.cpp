/*
 * Tests the list nodes: element readers, size readers, list builders, and loops built with
 * IndexedFor that read and grow a list. Nodes load from JSON, either alone through LoadSingle or
 * wired into graphs. The tests set and read pin values directly through PinValueOf and retype pins
 * with SetValueType to force the read and write errors whose messages they compare. Table rows
 * (ReaderRow, the size Row, and the builder arguments) let one loop body check each node type. The
 * last two tests check that a loop that feeds its own bound stops at ScriptGraph::MaxWork, and
 * that a 10,000-element loop completes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "NodeTestSupport.h"
#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/nodes/SGNode_GetIntListSize.h"
#include "scripting/nodes/SGNode_GetListItemBool.h"
#include "scripting/nodes/SGNode_GetListItemInt.h"
#include "scripting/nodes/SGNode_InternalAngleRadCurveList.h"
#include "scripting/nodes/SGNode_InternalMatrix4x4fList.h"
#include "scripting/nodes/SGNode_InternalVec3fList.h"

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector2;
using CommonUtilities::Vector3;
using NodesTest::Find;

namespace
{
// A pure node with an "IntList" output "List" holding { 4, 5 }.
class IntListSourceNode : public ScriptGraphNode
{
public:
    // The pin holds a std::vector<std::int32_t>, which a reader's "Int List" input can link to.
    IntListSourceNode() { CreateDataPin("List", typeid(std::vector<std::int32_t>), PinDirection::Output); }
    std::string_view GetDisplayName() const override { return "IntListSource"; }
    std::string_view GetCategory() const override { return "Test"; }
    // If the pin has been retyped, Get returns null and nothing is written, yet the node still
    // finishes. The link-type test relies on this.
    void Evaluate(NodeResult& aResult) override
    {
        if (auto* list = FindPinByName("List")->GetValue().Get<std::vector<std::int32_t>>())
            *list = {4, 5};
        MakeFinishedResult(aResult);
    }
};

void RegisterListSource()
{
    // The static's initializer runs only on the first call, so the type is registered once however
    // many tests call this.
    static const bool registered = [] {
        NodesTest::Schema().RegisterNodeType<IntListSourceNode>("Test_IntListSource");
        return true;
    }();
    (void)registered;
}

ScriptGraphNode* LoadSingle(ScriptGraph& aGraph, const std::string& aType)
{
    // Doubled braces are fmt escapes; the JSON holds one node with id 1 and no edges.
    EXPECT_TRUE(NodesTest::Load(aGraph, fmt::format(R"({{"nodes": [{{"id": 1, "type": "{}"}}]}})", aType)));
    // Returns null when the load produced no nodes; callers assert it is not null before use.
    return aGraph.GetNodesInOrder().empty() ? nullptr : aGraph.GetNodesInOrder().front();
}

template <typename T>
T& PinValueOf(ScriptGraphNode& aNode, std::string_view aPin)
{
    // Get<T> returns null when the pin holds another type. Throwing turns that into a reported
    // test error instead of a null dereference.
    T* value = aNode.GetPinByName(aPin).GetValue().Get<T>();
    if (value == nullptr)
        throw std::runtime_error("pin of another type");
    return *value;
}

// One row per element reader. myUnreadable is the message for a list pin that cannot be read, and
// myInvalid is the message for an index outside the list.
struct ReaderRow
{
    const char* myType;
    const char* myUnreadable;
    const char* myInvalid;
    // Stores a two-element list on the node's list pin; checks "List item" against element 1.
    std::function<void(ScriptGraphNode&)> myFill;
    std::function<void(ScriptGraphNode&)> myCheckSecond;
};

template <typename E, typename I = E>
ReaderRow Reader(const char* aType, const char* aPin, const char* aUnreadable, const char* aInvalid, E aFirst,
                 E aSecond)
{
    return {aType, aUnreadable, aInvalid,
            [=](ScriptGraphNode& aNode) {
                PinValueOf<std::vector<E>>(aNode, aPin) = {aFirst, aSecond};
            },
            [=](ScriptGraphNode& aNode) { EXPECT_TRUE(PinValueOf<I>(aNode, "List item") == static_cast<I>(aSecond)); }};
}
} // namespace

TEST(ListNodeTest, ElementReadersGiveTheItemAtTheIndexAndTheirMessagesOutside)
{
    // Differs from the default matrix only at (1, 1), so the second list element can be told apart
    // from the first.
    Matrix4x4<float> scaled;
    scaled(1, 1) = 3.0f;
    const ReaderRow rows[] = {
        Reader<char, bool>("GetListItemBool", "Bool List", "Unable to access valid list of bools (chars for safety)!",
                           "Invalid index for list of bools!", 0, 7),
        Reader<std::int32_t>("GetListItemInt", "Int List", "Unable to access valid list of ints!",
                             "Invalid index for list of ints!", 1, -9),
        Reader<char>("GetListItemChar", "Char List", "Unable to access valid list of chars (chars for safety)!",
                     "Invalid index for list of chars!", 'a', '\x7f'),
        Reader<float>("GetListItemFloat", "Float List", "Unable to access valid list of floats!",
                      "Invalid index for list of floats!", 1.5f, -0.25f),
        Reader<Vector2<float>>("GetListItemVec2f", "Vec2f List", "Unable to access valid list of Vector2f!",
                               "Invalid index for list of Vector2f!", {1, 2}, {3, 4}),
        Reader<Vector3<float>>("GetListItemVec3f", "Vec3f List", "Unable to access valid list of Vector3f!",
                               "Invalid index for list of Vector3f!", {1, 2, 3}, {4, 5, 6}),
        Reader<Matrix4x4<float>>("GetListItemMatrix4x4f", "Matrix4x4f List",
                                 "Unable to access valid list of Matrix4x4f!", "Invalid index for list of Matrix4x4f!",
                                 Matrix4x4<float>(), scaled),
        Reader<std::string>("GetListItemString", "String List", "Unable to access valid list of strings!",
                            "Invalid index for list of strings!", "first", "second"),
    };
    for (const ReaderRow& row : rows)
    {
        SCOPED_TRACE(row.myType);
        ScriptGraph graph;
        ScriptGraphNode* node = LoadSingle(graph, row.myType);
        ASSERT_NE(node, nullptr);
        NodeResult result;
        // The index is written only while the Index pin holds an int32. The result is reset so
        // each Evaluate starts fresh.
        const auto evaluate = [&](std::int32_t aIndex) {
            if (auto* index = node->GetPinByName("Index").GetValue().Get<std::int32_t>())
                *index = aIndex;
            result = {};
            node->Evaluate(result);
        };
        // Empty: every index is out of range.
        evaluate(0);
        EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
        EXPECT_EQ(node->GetLastError(), fmt::format("{} Node: {}", row.myInvalid, node->GetDisplayName()));
        row.myFill(*node);
        // With two elements the valid indices are 0 and 1, so -1 and 2 fall on either side of the
        // range.
        for (const std::int32_t outside : {-1, 2})
        {
            evaluate(outside);
            EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
            EXPECT_EQ(node->GetLastError(), fmt::format("{} Node: {}", row.myInvalid, node->GetDisplayName()));
        }
        evaluate(1);
        EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
        EXPECT_EQ(result.myPin, 0);
        row.myCheckSecond(*node);
        // An unreadable index, then a list pin of another type.
        ScriptGraphPin& listPin = *node->GetPinsInOrder().front();
        // With Index retyped to float, evaluate cannot write the index, and the node reports the
        // index message instead of reading the list.
        node->GetPinByName("Index").SetValueType(typeid(float));
        evaluate(0);
        node->Evaluate(result);
        EXPECT_EQ(node->GetLastError(), fmt::format("Unable to find index settings! Node: {}", node->GetDisplayName()));
        node->GetPinByName("Index").SetValueType(typeid(std::int32_t));
        // Picks a vector type that is never the pin's own: a Vec3f list gets a float vector, and
        // every other list gets a Vec3f vector.
        const bool isVec3fList = listPin.GetValueType().myType == typeid(std::vector<Vector3<float>>);
        listPin.SetValueType(isVec3fList ? typeid(std::vector<float>) : typeid(std::vector<Vector3<float>>));
        evaluate(0);
        EXPECT_EQ(node->GetLastError(), fmt::format("{} Node: {}", row.myUnreadable, node->GetDisplayName()));
    }
}

TEST(ListNodeTest, ElementReaderLinkedToAListOfAnotherTypeGivesItsFirstMessage)
{
    // Registered before Load so the JSON's type name is known.
    RegisterListSource();
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, R"({"nodes": [{"id": 1, "type": "Test_IntListSource"},
        {"id": 2, "type": "GetListItemInt", "pins": [{"name": "Index", "value": 1}]}],
        "edges": [{"fromPin": "List", "fromNode": 1, "toPin": "Int List", "toNode": 2}]})"));
    auto* reader = Find<SGNode_GetListItemInt>(graph);
    NodeResult result;
    // Reads index 1 of the source's {4, 5}, giving 5.
    reader->Evaluate(result);
    ASSERT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(PinValueOf<std::int32_t>(*reader, "List item"), 5);
    // The source now publishes a "FloatList".
    Find<IntListSourceNode>(graph)->GetPinByName("List").SetValueType(typeid(std::vector<float>));
    reader->Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    EXPECT_EQ(reader->GetLastError(), "Unable to access valid list of ints! Node: Get Int from list");
}

TEST(ListNodeTest, SizeReadersGiveSizeAndLastIndex)
{
    struct Row
    {
        const char* myType;
        std::function<void(ScriptGraphNode&, std::size_t)> myFill;
    };
    // The element type of each row's list is deduced from aElement; for example, std::int32_t{1}
    // selects std::vector<std::int32_t>. assign replaces the contents with aCount copies.
    const auto fill = [](const char* aPin, auto aElement) {
        return [=](ScriptGraphNode& aNode, std::size_t aCount) {
            PinValueOf<std::vector<decltype(aElement)>>(aNode, aPin).assign(aCount, aElement);
        };
    };
    const Row rows[] = {
        {"GetFloatListSize", fill("Float list", 1.0f)},
        {"GetIntListSize", fill("Int list", std::int32_t{1})},
        {"GetStringListSize", fill("String list", std::string("x"))},
        {"GetVec3fListSize", fill("Vec3fList", Vector3<float>())},
        {"GetMatrix4x4fListSize", fill("Matrix4x4f list", Matrix4x4<float>())},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.myType);
        ScriptGraph graph;
        ScriptGraphNode* node = LoadSingle(graph, row.myType);
        ASSERT_NE(node, nullptr);
        // An empty list gives size 0 and Last index -1; three elements give 3 and 2.
        for (const std::size_t count : {std::size_t{0}, std::size_t{3}})
        {
            row.myFill(*node, count);
            NodeResult result;
            node->Evaluate(result);
            EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
            EXPECT_EQ(PinValueOf<std::int32_t>(*node, "List size"), static_cast<std::int32_t>(count));
            EXPECT_EQ(PinValueOf<std::int32_t>(*node, "Last index"), static_cast<std::int32_t>(count) - 1);
        }
        // A list that cannot be read; then a "Last index" that cannot be written keeps "List size".
        ScriptGraphPin& listPin = *node->GetPinsInOrder().front();
        const std::type_index listType = listPin.GetValueType().myType;
        // A float in place of the vector makes the list unreadable.
        listPin.SetValueType(typeid(float));
        NodeResult result;
        node->Evaluate(result);
        EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
        EXPECT_EQ(node->GetLastError(), fmt::format("Unable to find valid list! Node: {}", node->GetDisplayName()));
        listPin.SetValueType(listType);
        row.myFill(*node, 2);
        // With Last index unwritable, the error is reported, but List size has already become 2,
        // so size is written first.
        node->GetPinByName("Last index").SetValueType(typeid(float));
        node->Evaluate(result);
        EXPECT_EQ(node->GetLastError(), fmt::format("Unable to find list size! Node: {}", node->GetDisplayName()));
        EXPECT_EQ(PinValueOf<std::int32_t>(*node, "List size"), 2);
        // An unwritable List size reports the same message.
        node->GetPinByName("List size").SetValueType(typeid(float));
        node->Evaluate(result);
        EXPECT_EQ(node->GetLastError(), fmt::format("Unable to find list size! Node: {}", node->GetDisplayName()));
    }
}

namespace
{
// A graph whose entries "Add", "Publish" and "Clear" enter the builder through its three inputs;
// each run prints "next" behind "Output".
std::string BuilderGraph(const std::string& aType)
{
    return fmt::format(R"({{"nodes": [
        {{"id": 1, "type": "INTERNAL_CustomEvent", "evt": "Add"}},
        {{"id": 2, "type": "INTERNAL_CustomEvent", "evt": "Publish"}},
        {{"id": 3, "type": "INTERNAL_CustomEvent", "evt": "Clear"}},
        {{"id": 4, "type": "{}"}},
        {{"id": 5, "type": "PrintString", "pins": [{{"name": "String", "value": "next"}}]}}],
      "edges": [
        {{"fromPin": "Output", "fromNode": 1, "toPin": "Add to list", "toNode": 4}},
        {{"fromPin": "Output", "fromNode": 2, "toPin": "Input", "toNode": 4}},
        {{"fromPin": "Output", "fromNode": 3, "toPin": "Clear list", "toNode": 4}},
        {{"fromPin": "Output", "fromNode": 4, "toPin": "Input", "toNode": 5}}]}})",
                       aType);
}

// Keys are plain floats: equal when their bytes are.
template <typename E>
bool SameList(const std::vector<E>& aLeft, const std::vector<E>& aRight)
{
    return aLeft.size() == aRight.size() &&
           (aLeft.empty() || std::memcmp(aLeft.data(), aRight.data(), aLeft.size() * sizeof(E)) == 0);
}

template <typename Builder, typename E>
void CheckBuilder(const std::string& aType, const std::vector<E>& someKeys, std::string_view aAddMessage,
                  std::string_view aPublishMessage)
{
    SCOPED_TRACE(aType);
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, BuilderGraph(aType)));
    Builder* builder = Find<Builder>(graph);
    ASSERT_NE(builder, nullptr);
    NodesTest::PrintCapture printed;
    NodesTest::OutputCapture output;
    // A fresh builder publishes an empty list.
    EXPECT_TRUE(PinValueOf<std::vector<E>>(*builder, "Get list").empty());
    for (const E& key : someKeys)
    {
        PinValueOf<E>(*builder, "Add this") = key;
        ASSERT_TRUE(graph.RunEntryPoint("Add"));
    }
    // Every add published the list so far; "Input" publishes it unchanged.
    EXPECT_TRUE(SameList(PinValueOf<std::vector<E>>(*builder, "Get list"), someKeys));
    ASSERT_TRUE(graph.RunEntryPoint("Publish"));
    EXPECT_TRUE(SameList(PinValueOf<std::vector<E>>(*builder, "Get list"), someKeys));
    ASSERT_TRUE(graph.RunEntryPoint("Clear"));
    EXPECT_TRUE(PinValueOf<std::vector<E>>(*builder, "Get list").empty());
    // Three adds, one Publish and one Clear, five runs for three keys, each reach Output and print
    // "next".
    std::string everyRunWentOn;
    for (std::size_t i = 0; i < someKeys.size() + 2; ++i)
        everyRunWentOn += "next\n";
    EXPECT_EQ(printed.myText, everyRunWentOn);
    EXPECT_TRUE(output.myLines.empty());

    // An unreadable "Add this": no change, no "Output".
    PinValueOf<E>(*builder, "Add this") = someKeys.front();
    ASSERT_TRUE(graph.RunEntryPoint("Add"));
    printed.myText.clear();
    builder->GetPinByName("Add this").SetValueType(typeid(std::string));
    ASSERT_TRUE(graph.RunEntryPoint("Add"));
    EXPECT_EQ(printed.myText, "");
    ASSERT_EQ(output.myLines.size(), 1U);
    EXPECT_EQ(output.myLines[0], fmt::format("ERROR: {} Node: {}", aAddMessage, builder->GetDisplayName()));
    // Both the node's own list and its published copy still hold one element.
    EXPECT_EQ(builder->GetList().size(), 1U);
    EXPECT_EQ(PinValueOf<std::vector<E>>(*builder, "Get list").size(), 1U);

    // An unwritable "Get list": the list has changed all the same.
    builder->GetPinByName("Add this").SetValueType(typeid(E));
    builder->GetPinByName("Get list").SetValueType(typeid(float));
    ASSERT_TRUE(graph.RunEntryPoint("Add"));
    ASSERT_EQ(output.myLines.size(), 2U);
    EXPECT_EQ(output.myLines[1], fmt::format("ERROR: {} Node: {}", aPublishMessage, builder->GetDisplayName()));
    EXPECT_EQ(builder->GetList().size(), 2U);
    EXPECT_EQ(printed.myText, "");
}
} // namespace

TEST(ListNodeTest, BuildersAddClearAndPublishTheirList)
{
    CheckBuilder<SGNode_InternalVec3fList>("SGNode_InternalVec3fList",
                                           std::vector<Vector3<float>>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                                           "Unable to find Vec3f to add!", "Unable to set output Vec3f list!");
    Matrix4x4<float> scaled;
    scaled(2, 2) = 2.0f;
    CheckBuilder<SGNode_InternalMatrix4x4fList>(
        "SGNode_InternalMatrix4x4fList", std::vector<Matrix4x4<float>>{scaled, Matrix4x4<float>(), scaled},
        "Unable to find Matrix4x4f to add!", "Unable to set output Matrix4x4f list!");
    CheckBuilder<SGNode_InternalAngleRadCurveList>(
        "SGNode_InternalAngleRadCurveList", std::vector<AngleRadCurveType>{{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}},
        "Unable to find Vec3f to add!", "Unable to set output Vec3f list!");
}

namespace
{
std::string LoopEdge(int aFrom, const char* aFromPin, int aTo, const char* aToPin)
{
    // Doubled braces are fmt escapes; the result is one JSON edge object.
    return fmt::format(R"({{"fromPin": "{}", "fromNode": {}, "toPin": "{}", "toNode": {}}})", aFromPin, aFrom, aToPin,
                       aTo);
}
} // namespace

// A loop whose bound is the size of the list its body appends to never ends: it stops at the
// work bound with its message, long before the list is large, and the graph's other entries
// still run.
TEST(ListNodeTest, ALoopThatGrowsTheListItIteratesStopsAtTheWorkBound)
{
    NodesTest::Schema();
    // First Index is -1 and Last Index comes from the list's own Last index. The list starts
    // empty, so the bound is -1 and the first pass runs. Each pass appends one element, raising
    // the bound by one, so the index never passes it.
    const std::string json = R"({"nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_IndexedFor", "pins": [{"name": "First Index", "value": -1}]},
        {"id": 3, "type": "SGNode_InternalVec3fList"},
        {"id": 4, "type": "GetVec3fListSize"},
        {"id": 5, "type": "INTERNAL_CustomEvent", "evt": "Other"},
        {"id": 6, "type": "PrintString", "pins": [{"name": "String", "value": "still here"}]}],
      "edges": [)" + LoopEdge(1, "Output", 2, "Input") +
                             ", " + LoopEdge(2, "Loop Body", 3, "Add to list") + ", " +
                             LoopEdge(3, "Get list", 4, "Vec3fList") + ", " +
                             LoopEdge(4, "Last index", 2, "Last Index") + ", " + LoopEdge(5, "Output", 6, "Input") +
                             "]}";
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    NodesTest::OutputCapture output;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    // The run stops with exactly one error line.
    ASSERT_EQ(output.myLines.size(), 1u);
    EXPECT_TRUE(
        output.myLines[0].starts_with("ERROR: More than 500000 steps of work in one run (an endless loop)! Node: "))
        << output.myLines[0];
    // Each pass is at least three steps: the loop, the size and the append.
    const std::size_t size = Find<SGNode_InternalVec3fList>(graph)->GetList().size();
    EXPECT_GT(size, 1000u);
    EXPECT_LE(size, ScriptGraph::MaxWork / 3);

    // A run stopped at the work bound leaves the graph usable: the "Other" entry prints without
    // errors.
    NodesTest::PrintCapture printed;
    output.myLines.clear();
    ASSERT_TRUE(graph.RunEntryPoint("Other"));
    EXPECT_EQ(printed.myText, "still here\n");
    EXPECT_TRUE(output.myLines.empty());
}

// An honest loop over 10,000 elements: one loop builds the list, a second reads every element
// back through the list's size and an element reader.
TEST(ListNodeTest, ALoopOverTenThousandElementsRunsToItsEnd)
{
    NodesTest::Schema();
    // The first loop runs 0 to 9999, converting each index to a float and appending a Vector3
    // built from it as X. Then Completed starts a second loop bounded by the built list's Last
    // index, copying each element into the variable Last.
    const std::string json =
        R"({
      "variables": [{"name": "Last", "type": "Vector3f", "value": [0, 0, 0]}, {"name": "Sum", "type": "Float", "value": 0}],
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_IndexedFor", "pins": [{"name": "First Index", "value": 0}, {"name": "Last Index", "value": 9999}]},
        {"id": 3, "type": "SGNode_InternalVec3fList"},
        {"id": 4, "type": "IntToFloat"},
        {"id": 5, "type": "SGNode_Vector3fMake"},
        {"id": 6, "type": "SGNode_IndexedFor", "pins": [{"name": "First Index", "value": 0}]},
        {"id": 7, "type": "GetVec3fListSize"},
        {"id": 8, "type": "GetListItemVec3f"},
        {"id": 9, "type": "INTERNAL_GenericSetVariable", "var": "Last"}],
      "edges": [)" +
        LoopEdge(1, "Output", 2, "Input") + ", " + LoopEdge(2, "Loop Body", 3, "Add to list") + ", " +
        LoopEdge(2, "Current Index", 4, "Int") + ", " + LoopEdge(4, "Float", 5, "X") + ", " +
        LoopEdge(5, "Vector3f", 3, "Add this") + ", " + LoopEdge(2, "Completed", 6, "Input") + ", " +
        LoopEdge(3, "Get list", 7, "Vec3fList") + ", " + LoopEdge(7, "Last index", 6, "Last Index") + ", " +
        LoopEdge(3, "Get list", 8, "Vec3f List") + ", " + LoopEdge(6, "Current Index", 8, "Index") + ", " +
        LoopEdge(6, "Loop Body", 9, "Input") + ", " + LoopEdge(8, "List item", 9, "Set Last") + "]}";
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    NodesTest::OutputCapture output;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_TRUE(output.myLines.empty()) << output.myLines.front();
    const auto& list = Find<SGNode_InternalVec3fList>(graph)->GetList();
    ASSERT_EQ(list.size(), 10000u);
    // Element 1234 has X 1234 because X came from the loop index.
    EXPECT_EQ(list[1234].x, 1234.0f);
    // Last holds the final element, with X 9999, so the second loop ran to its end.
    EXPECT_EQ(graph.FindVariable("Last")->GetValue().Get<Vector3<float>>()->x, 9999.0f);
}
