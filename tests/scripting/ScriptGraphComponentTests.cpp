/*
 * Drives ScriptGraphComponent on a GameObject through whole frames and checks which graph events
 * run, in what order and with which arguments. GraphAsset writes each graph as JSON serialised to
 * BSON, wiring every listed custom event to a trace node. NameTraces names those nodes so their
 * journal entries read "<graph>:<event>". The fixture points the static trace journal and the
 * output sink at its own members in the constructor and clears both in the destructor. Frame runs
 * the manager's update and then dispatches queued global events, so graphs see a posted reset one
 * frame later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptTestNodes.h"
#include "assets/ScriptGraphAsset.h"
#include "foundation/Event.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptGraphEventNode.h"
#include "scripting/ScriptGraphOutput.h"

using json = nlohmann::json;

namespace
{
// A graph asset whose custom events "InitializeEvent", "TickEvent" and "ResetEvent" each lead to a
// trace node; each event is present when listed.
std::shared_ptr<ScriptGraphAsset> GraphAsset(const std::string& aName, const std::vector<std::string>& someEvents,
                                             const json& someVariables = json::array())
{
    // Nodes take ids in pairs, event then trace, so each event's edge joins id to id + 1, from the
    // event's Output pin to the trace's In pin.
    json nodes = json::array();
    json edges = json::array();
    int id = 1;
    for (const std::string& event : someEvents)
    {
        const json position = {{"x", 0}, {"y", 0}};
        nodes.push_back(
            {{"id", id}, {"type", "INTERNAL_CustomEvent"}, {"evt", event}, {"pos", position}, {"pins", json::array()}});
        nodes.push_back({{"id", id + 1}, {"type", "Test_Trace"}, {"pos", position}, {"pins", json::array()}});
        edges.push_back({{"fromPin", "Output"}, {"fromNode", id}, {"toPin", "In"}, {"toNode", id + 1}});
        id += 2;
    }
    auto asset = std::make_shared<ScriptGraphAsset>();
    asset->myName = aName;
    asset->myResource = std::make_unique<std::vector<std::uint8_t>>(
        json::to_bson({{"variables", someVariables}, {"nodes", nodes}, {"edges", edges}}));
    return asset;
}

// Names the trace node behind each entry point "<graph>:<entry>".
void NameTraces(ScriptGraph& aGraph)
{
    // Follows each entry point's Output pin along its first link to the node where the link ends;
    // GraphAsset makes that a trace node, which the static_cast relies on.
    for (const auto& [entry, nodeId] : aGraph.GetEntryPoints())
    {
        const ScriptGraphPin& output = aGraph.FindNode(nodeId)->GetPinByName("Output");
        const ScriptGraphEdge* edge = aGraph.FindEdge(output.GetLinks().front());
        auto* trace = static_cast<ScriptTest::TraceNode*>(aGraph.FindPin(edge->GetToPin())->GetNode());
        trace->myName = aGraph.GetName() + ":" + entry;
    }
}

const ScriptGraphArguments& EventArguments(ScriptGraph& aGraph, const char* aEntry)
{
    // Entry points built by GraphAsset are event nodes, and their arguments are read back after a
    // frame has run.
    return static_cast<ScriptGraphEventNode*>(aGraph.FindEntryPoint(aEntry))->GetArguments();
}

class ScriptGraphComponentTest : public ::testing::Test
{
protected:
    ScriptGraphComponentTest()
    {
        ScriptTest::Schema();
        // The journal pointer is static, so the destructor clears it before myJournal goes away.
        ScriptTest::TraceNode::ourJournal = &myJournal;
        ScriptGraphOutput::SetSink([this](std::string_view aLine) { myLines.emplace_back(aLine); });
        myObject = myManager.CreateGameObject("Scripted");
    }
    ~ScriptGraphComponentTest() override
    {
        ScriptTest::TraceNode::ourJournal = nullptr;
        ScriptGraphOutput::SetSink({});
    }

    ScriptGraphComponent* AddComponentWith(std::vector<std::shared_ptr<ScriptGraphAsset>> someAssets)
    {
        auto* component = myObject->AddComponent<ScriptGraphComponent>();
        for (auto& asset : someAssets)
        {
            EXPECT_TRUE(component->AddGraph(asset));
            // Names the traces of the graph just added, which is the last one in the list.
            NameTraces(*component->GetGraphs().back());
        }
        return component;
    }
    // One frame: the objects' passes, then the global events posted during it are dispatched.
    void Frame(float aDeltaTime = 0.016f)
    {
        myManager.Update(aDeltaTime);
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }
    static void PostReset()
    {
        CommonUtilities::StringId id;
        // The id is filled in as a raw hash equal to the component's reset event id; queued rather
        // than sent, it waits for the next dispatch.
        id.myHash = ScriptGraphComponent::ResetScriptsEventId;
        CommonUtilities::TGlobalEventManager::Get()->QueueEvent(id);
    }

    std::vector<std::string> myJournal;
    std::vector<std::string> myLines;
    GameObjectManager myManager;
    GameObject* myObject = nullptr;
};
} // namespace

TEST_F(ScriptGraphComponentTest, TheFirstGraphIsInitialisedAndEveryGraphIsTickedAndReset)
{
    const std::vector<std::string> all = {"InitializeEvent", "TickEvent", "ResetEvent"};
    ScriptGraphComponent* component = AddComponentWith({GraphAsset("GR_A", all), GraphAsset("GR_B", all)});
    // The first graph added becomes the main graph.
    EXPECT_EQ(component->GetMainGraph(), component->GetGraph("GR_A"));
    EXPECT_EQ(component->GetGraph("GR_B")->GetOwner(), myObject);
    Frame();
    // Only the main graph gets InitializeEvent, before its first tick; every graph ticks in the
    // order it was added.
    EXPECT_EQ(myJournal, (std::vector<std::string>{"GR_A:InitializeEvent", "GR_A:TickEvent", "GR_B:TickEvent"}));
    PostReset();
    // The reset posted before this frame is dispatched at the end of it and runs during the next
    // frame.
    Frame();
    myJournal.clear();
    Frame();
    // In that frame every tick runs first, then the resets, each graph in order.
    EXPECT_EQ(myJournal,
              (std::vector<std::string>{"GR_A:TickEvent", "GR_B:TickEvent", "GR_A:ResetEvent", "GR_B:ResetEvent"}));
    // No output lines means nothing failed.
    EXPECT_TRUE(myLines.empty());
}

TEST_F(ScriptGraphComponentTest, DeltaTimeBecomesAFloatArgumentUnlessTheNameHoldsAnotherType)
{
    ScriptGraphComponent* component = AddComponentWith({GraphAsset("GR_A", {"TickEvent"})});
    Frame(0.25f);
    const PinValue* delta = FindArgumentValue(component->GetArguments(), "Delta Time");
    ASSERT_NE(delta, nullptr);
    // Delta Time holds the frame's delta as a float, both on the component and among the tick
    // event's arguments.
    EXPECT_EQ(*delta->Get<float>(), 0.25f);
    EXPECT_EQ(*FindArgumentValue(EventArguments(*component->GetMainGraph(), "TickEvent"), "Delta Time")->Get<float>(),
              0.25f);

    ScriptGraphComponent* other = AddComponentWith({GraphAsset("GR_B", {"TickEvent"})});
    // Setting Delta Time as an int first keeps that int: the frame's float does not replace a
    // value of another type.
    other->SetVariable<int>("Delta Time", 3);
    Frame(0.5f);
    EXPECT_EQ(*FindArgumentValue(other->GetArguments(), "Delta Time")->Get<int>(), 3);
    // The first component still gets the new delta, 0.5.
    EXPECT_EQ(*FindArgumentValue(component->GetArguments(), "Delta Time")->Get<float>(), 0.5f);
}

TEST_F(ScriptGraphComponentTest, TicksSeeEveryArgumentAndInitAndResetNone)
{
    ScriptGraphComponent* component =
        AddComponentWith({GraphAsset("GR_A", {"InitializeEvent", "TickEvent", "ResetEvent"})});
    // A string from a level property becomes a tick argument.
    component->SetVariable("Exec_Door", LevelPropertyValue(std::string("North")));
    component->SetVariable<bool>("Toggle", true);
    // A value of the same type under the same name overwrites, so Toggle ends false.
    component->SetVariable<bool>("Toggle", false);
    // Another type under a taken name changes nothing.
    component->SetVariable<float>("Toggle", 1.0f);
    PostReset();
    Frame();
    Frame();
    ScriptGraph& graph = *component->GetMainGraph();
    const ScriptGraphArguments& tick = EventArguments(graph, "TickEvent");
    // The three arguments are Delta Time, Exec_Door and Toggle.
    EXPECT_EQ(tick.size(), 3u);
    EXPECT_EQ(*FindArgumentValue(tick, "Exec_Door")->Get<std::string>(), "North");
    EXPECT_FALSE(*FindArgumentValue(tick, "Toggle")->Get<bool>());
    EXPECT_TRUE(EventArguments(graph, "InitializeEvent").empty());
    EXPECT_TRUE(EventArguments(graph, "ResetEvent").empty());
    // The reset posted before the first frame runs once and not again in later frames.
    EXPECT_EQ(std::count(myJournal.begin(), myJournal.end(), "GR_A:ResetEvent"), 1);
}

TEST_F(ScriptGraphComponentTest, AResetPostedInAFrameRunsInTheNextAndAComponentAddedThenMissesIt)
{
    AddComponentWith({GraphAsset("GR_Early", {"ResetEvent"})});
    Frame();     // frame N - 1: the first component starts and subscribes
    PostReset(); // during frame N
    Frame();
    // Dispatched at the end of frame N, the reset has not run yet.
    EXPECT_TRUE(myJournal.empty());
    // GR_Late is added after that dispatch, so it never receives this reset.
    AddComponentWith({GraphAsset("GR_Late", {"ResetEvent"})});
    Frame(); // frame N + 1
    EXPECT_EQ(myJournal, std::vector<std::string>{"GR_Early:ResetEvent"});
    Frame();
    // The reset does not repeat in later frames.
    EXPECT_EQ(myJournal.size(), 1u);
}

TEST_F(ScriptGraphComponentTest, MissingAssetsAndRepeatedGraphsAreRefused)
{
    auto* component = myObject->AddComponent<ScriptGraphComponent>();
    // No asset by that name exists, so SetGraph returns false.
    EXPECT_FALSE(component->SetGraph("GR_Nowhere"));
    EXPECT_TRUE(component->AddGraph(GraphAsset("GR_A", {"TickEvent"})));
    // Graph names are unique within a component, even when the content differs.
    EXPECT_FALSE(component->AddGraph(GraphAsset("GR_A", {"ResetEvent"})));
    EXPECT_EQ(component->GetGraphs().size(), 1u);
    EXPECT_EQ(component->GetGraph("GR_Missing"), nullptr);

    // Without an owner the graph stays but is neither indexed nor the main graph.
    ScriptGraphComponent loose;
    EXPECT_FALSE(loose.AddGraph(GraphAsset("GR_B", {"TickEvent"})));
    EXPECT_EQ(loose.GetGraphs().size(), 1u);
    EXPECT_EQ(loose.GetMainGraph(), nullptr);
    EXPECT_EQ(loose.GetGraph("GR_B"), nullptr);
}

TEST_F(ScriptGraphComponentTest, AGraphThatLoadsInPartStaysAttached)
{
    auto asset = std::make_shared<ScriptGraphAsset>();
    asset->myName = "GR_Broken";
    // Three bytes are not a readable graph, yet the graph is still attached, AddGraph returns true
    // and one error line names it.
    asset->myResource = std::make_unique<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    auto* component = myObject->AddComponent<ScriptGraphComponent>();
    EXPECT_TRUE(component->AddGraph(asset));
    ASSERT_EQ(myLines.size(), 1u);
    EXPECT_TRUE(myLines[0].starts_with("ERROR: Failed to load graph 'GR_Broken': ")) << myLines[0];
    // A frame with the partly loaded graph attached must still run.
    Frame();
}

TEST_F(ScriptGraphComponentTest, LevelVariablesSetGraphVariablesOfTheirTypeOnly)
{
    // Speed is a Float variable whose asset default reads back as 2.5; Points is a list of
    // three-float vectors.
    const json variables = {{{"name", "Speed"}, {"type", "Float"}, {"value", {0, 0, 0x20, 0x40}}},
                            {{"name", "Points"}, {"type", "Vec3fList"}, {"value", {0, 0, 0, 0, 0, 0, 0, 0}}}};
    ScriptGraphComponent* component = AddComponentWith({GraphAsset("GR_A", {}, variables)});
    ScriptGraph& graph = *component->GetMainGraph();
    // An int level value does not match the Float variable, so Speed keeps 2.5.
    SetGraphVariable(graph, "Speed", LevelPropertyValue(7));
    EXPECT_EQ(*graph.FindVariable("Speed")->GetValue().Get<float>(), 2.5f);
    SetGraphVariable(graph, "Speed", LevelPropertyValue(7.5f));
    EXPECT_EQ(*graph.FindVariable("Speed")->GetValue().Get<float>(), 7.5f);
    // A float replaces the current value but leaves the default at 2.5.
    EXPECT_EQ(*graph.FindVariable("Speed")->GetDefaultValue().Get<float>(), 2.5f);
    const std::vector<CommonUtilities::Vector3<float>> points = {{1, 2, 3}, {4, 5, 6}};
    // A list of the matching element type replaces the list variable.
    SetGraphVariable(graph, "Points", LevelPropertyValue(points));
    EXPECT_EQ(*graph.FindVariable("Points")->GetValue().Get<std::vector<CommonUtilities::Vector3<float>>>(), points);
    // There is no variable named Missing, so the call must simply return.
    SetGraphVariable(graph, "Missing", LevelPropertyValue(true));
    // Component variables also take vectors of char and pass them through as arguments.
    component->SetVariable("Exec_Flags", LevelPropertyValue(std::vector<char>{1, 0}));
    EXPECT_EQ(*FindArgumentValue(component->GetArguments(), "Exec_Flags")->Get<std::vector<char>>(),
              (std::vector<char>{1, 0}));
}
