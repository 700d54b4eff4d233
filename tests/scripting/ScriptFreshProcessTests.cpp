// Each test here needs a process in which nothing scripted has happened yet (the schema is
// process-wide): ctest runs each alone, and so does the AddressSanitizer run.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/ScriptGraphAsset.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/NodeGraphObject.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptNodeClassTable.h"

// The first two graph objects made in the process get ids 0 and 1; a move carries the id to the
// new object and leaves -1 in the moved-from one.
TEST(ScriptFreshProcessTest, TheFirstGraphObjectsGetIdsZeroAndOne)
{
    NodeGraphObject first;
    NodeGraphObject second;
    EXPECT_EQ(first.GetId(), 0);
    EXPECT_EQ(second.GetId(), 1);
    NodeGraphObject moved(std::move(first));
    EXPECT_EQ(moved.GetId(), 0);
    EXPECT_EQ(first.GetId(), -1);
}

TEST(ScriptFreshProcessTest, GetWithTheSkipFlagRegistersOnlyTheRuntimesOwnTypes)
{
    // With the skip flag, only the runtime's own types are registered: 8 type records, 4 pin types
    // and 3 node classes, with neither Float nor the test event node among them.
    ScriptGraphSchema& schema = ScriptGraphSchema::Get(true);
    ASSERT_EQ(schema.GetTypeRecordCount(), 8u);
    EXPECT_EQ(schema.GetPinTypeCount(), 4u);
    EXPECT_EQ(schema.GetNodeClasses(typeid(ScriptGraphSchema)).size(), 3u);
    EXPECT_EQ(schema.FindTypeRecord("Float"), nullptr);
    EXPECT_EQ(schema.FindTypeRecord("TestEventNode"), nullptr);
    EXPECT_NE(schema.FindTypeRecord("INTERNAL_GenericSetVariable"), nullptr);

    // The first call decided: a later one registers nothing.
    EXPECT_EQ(&ScriptGraphSchema::Get(false), &schema);
    EXPECT_EQ(schema.GetTypeRecordCount(), 8u);
    EXPECT_EQ(schema.GetPinTypeCount(), 4u);

    // Graphs still build from what is there.
    ScriptGraph graph;
    // CreateNode still succeeds for the custom event type, so graphs build without the skipped
    // records.
    EXPECT_NE(graph.CreateNode(typeid(ScriptGraphCustomEvent)), nullptr);
}

namespace
{
using json = nlohmann::json;

// A graph with an Integer variable "Count" and the custom event "TickEvent".
std::vector<std::uint8_t> CountingGraph()
{
    // The description is serialised to BSON, the byte form both LoadGraphJson and the asset
    // resource take here.
    const json position = {{"x", 0}, {"y", 0}};
    return json::to_bson({{"variables", {{{"name", "Count"}, {"type", "Integer"}, {"value", {7, 0, 0, 0}}}}},
                          {"nodes",
                           {{{"id", 1},
                             {"type", "INTERNAL_CustomEvent"},
                             {"evt", "TickEvent"},
                             {"pos", position},
                             {"pins", json::array()}}}}});
}

// The single line each capture below expects; the schema prints it once when it registers without
// a node library.
const char* const OwnTypesLine =
    "No node library is installed: the script schema registers only the runtime's own types.";

struct LineCapture
{
    LineCapture()
    {
        // Routes every script output line into myLines for as long as the capture lives.
        ScriptGraphOutput::SetSink([this](std::string_view aLine) { myLines.emplace_back(aLine); });
    }
    // Resets the sink to an empty function so that later output does not write into the destroyed
    // vector.
    ~LineCapture() { ScriptGraphOutput::SetSink({}); }
    std::vector<std::string> myLines;
};

// A type nothing registers; its name appears in the lookup error text.
struct Unregistered
{
    int myValue = 0;
};
} // namespace

TEST(ScriptFreshProcessTest, AGraphLoadedFirstThingFindsItsTypes)
{
    LineCapture capture;
    // The graph is loaded twice; the second load must find the schema registered and print nothing
    // new.
    for (int load = 0; load < 2; ++load)
    {
        ScriptGraph graph;
        graph.SetName("GR_First");
        ASSERT_TRUE(graph.LoadGraphJson(CountingGraph()));
        ASSERT_NE(graph.FindVariable("Count"), nullptr);
        EXPECT_EQ(*graph.FindVariable("Count")->GetValue().Get<std::int32_t>(), 7);
        EXPECT_TRUE(graph.HasEntryPoint("TickEvent"));
    }
    // Said once, however often the runtime makes sure.
    EXPECT_EQ(capture.myLines, std::vector<std::string>{OwnTypesLine});
    // Loading a graph registered the schema on the way.
    EXPECT_TRUE(ScriptGraphSchema::IsRegistered());
}

TEST(ScriptFreshProcessTest, AComponentUpdatedFirstThingTicksItsGraph)
{
    LineCapture capture;
    GameObjectManager manager;
    GameObject* object = manager.CreateGameObject("Scripted");
    auto* component = object->AddComponent<ScriptGraphComponent>();
    auto asset = std::make_shared<ScriptGraphAsset>();
    asset->myName = "GR_First";
    asset->myResource = std::make_unique<std::vector<std::uint8_t>>(CountingGraph());
    ASSERT_TRUE(component->AddGraph(asset));
    // With nothing set up beforehand, these updates must register the schema before the graph
    // ticks.
    manager.Update(1.0f / 60.0f);
    manager.Update(1.0f / 60.0f);
    const PinValue* delta = FindArgumentValue(component->GetArguments(), "Delta Time");
    ASSERT_NE(delta, nullptr);
    ASSERT_NE(delta->Get<float>(), nullptr);
    // The comparison is exact: the frame delta reaches the argument unchanged.
    EXPECT_EQ(*delta->Get<float>(), 1.0f / 60.0f);
    EXPECT_EQ(capture.myLines, std::vector<std::string>{OwnTypesLine});
}

TEST(ScriptFreshProcessTest, APinValueMadeFirstThingHasItsType)
{
    LineCapture capture;
    // Made before anything else, the value must still find the Float record, so creating it
    // registers the schema.
    PinValue value = PinValue::CreateOf<float>();
    ASSERT_NE(value.GetRecord(), nullptr);
    EXPECT_EQ(value.GetRecord()->myName, "Float");
    ASSERT_NE(value.Get<float>(), nullptr);
    // A new float value reads 0.
    EXPECT_EQ(*value.Get<float>(), 0.0f);
    EXPECT_EQ(capture.myLines, std::vector<std::string>{OwnTypesLine});
}

TEST(ScriptFreshProcessTest, AFailedTypeLookupNamesTheTypeAndWhetherTheSchemaWasRegistered)
{
    const auto lookupError = [] {
        try
        {
            // Instance alone does not register, as the first expected message shows.
            ScriptGraphSchema::Instance().GetTypeRecord(typeid(Unregistered));
        }
        catch (const std::out_of_range& error)
        {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(lookupError(),
              "The type '(anonymous namespace)::Unregistered' is not in the script schema (nothing has registered "
              "the schema yet).");
    // Ready registers the schema and prints the usual line, which the capture absorbs.
    LineCapture capture;
    ScriptGraphSchema::Ready();
    EXPECT_EQ(lookupError(),
              "The type '(anonymous namespace)::Unregistered' is not in the script schema (the schema is registered).");
    // CreateOf for the unregistered type throws the same out_of_range.
    EXPECT_THROW(PinValue::CreateOf<Unregistered>(), std::out_of_range);
}
