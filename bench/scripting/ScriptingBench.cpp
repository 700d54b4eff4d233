/*
 * Benchmarks for the scripting layer: schema lookups by name and by type, decoding list pin values
 * from bytes, node creation and pin linking, loading graphs from BSON documents built with
 * nlohmann::json, running an exec chain, pulling a value through pure nodes, and a game-object
 * update with 200 graph components. Each benchmark that needs the bench node types calls Schema()
 * first, so the two types are registered before any node is created by type or named in a
 * document.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SixPinNode.h"
#include "assets/ScriptGraphAsset.h"
#include "foundation/Vector.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptGraphSchema.h"

namespace
{
// A pure node: Sum = A + 1, reading A through its graph.
class PureIncrementNode : public ScriptGraphNode
{
public:
    PureIncrementNode()
    {
        AddFlags(FlagPure);
        CreateDataPin("A", typeid(float), PinDirection::Input);
        CreateDataPin("Sum", typeid(float), PinDirection::Output);
    }
    std::string_view GetDisplayName() const override { return "Increment"; }
    std::string_view GetCategory() const override { return "Bench"; }
    // Writes Sum in place through the output pin's value. It reports an error without writing when
    // the input cannot be read.
    void Evaluate(NodeResult& aResult) override
    {
        const ScriptGraphPin* a = GetPinData("A");
        if (a == nullptr)
        {
            ReportError(aResult, "Could not read value!");
            return;
        }
        *GetPinByName("Sum").GetValue().Get<float>() = *a->GetValue().Get<float>() + 1.0f;
        MakeFinishedResult(aResult);
    }
};

ScriptGraphSchema& Schema()
{
    ScriptGraphSchema& schema = ScriptGraphSchema::Get(false);
    // call_once lets every benchmark call Schema() while each type is registered once, even if
    // benchmarks run on several threads.
    static std::once_flag registered;
    std::call_once(registered, [&schema] {
        schema.RegisterNodeType<SixPinNode>("Bench_SixPin");
        schema.RegisterNodeType<PureIncrementNode>("Bench_Increment");
    });
    return schema;
}

void FindTypeRecord(benchmark::State& aState)
{
    ScriptGraphSchema& schema = Schema();
    const char* const names[] = {"Float", "Vector3f", "StringList", "SGNode_Nothing", "INTERNAL_CustomEvent"};
    std::size_t i = 0;
    // The index wraps with the modulo, so consecutive iterations look up different names and no
    // single entry stays hot.
    for (auto _ : aState)
        benchmark::DoNotOptimize(schema.FindTypeRecord(names[i++ % std::size(names)]));
}
BENCHMARK(FindTypeRecord);

void GetTypeRecord(benchmark::State& aState)
{
    ScriptGraphSchema& schema = Schema();
    const std::type_index types[] = {typeid(float), typeid(CommonUtilities::Vector3<float>), typeid(std::string),
                                     typeid(std::vector<float>)};
    std::size_t i = 0;
    for (auto _ : aState)
        benchmark::DoNotOptimize(&schema.GetTypeRecord(types[i++ % std::size(types)]));
}
BENCHMARK(GetTypeRecord);

template <typename E>
void DecodeList(benchmark::State& aState)
{
    Schema();
    // The list is serialized once, outside the loop. Each iteration decodes the same bytes into
    // the same target, so only FromBytes is timed.
    PinValue source = PinValue::CreateOf<std::vector<E>>();
    source.Get<std::vector<E>>()->resize(100000);
    std::vector<std::uint8_t> bytes;
    source.ToBytes(bytes);
    PinValue target = PinValue::CreateOf<std::vector<E>>();
    for (auto _ : aState)
    {
        target.FromBytes(bytes);
        benchmark::DoNotOptimize(target.GetInstance());
    }
    // Throughput is iterations times the encoded size. For example, 50 iterations over the encoded
    // list report 50 × bytes.size() bytes.
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * bytes.size()));
}
BENCHMARK(DecodeList<float>)->Name("DecodeFloatList/100000");
BENCHMARK(DecodeList<CommonUtilities::Vector3<float>>)->Name("DecodeVec3fList/100000");

void CreateNode(benchmark::State& aState)
{
    Schema();
    auto graph = std::make_unique<ScriptGraph>();
    std::size_t made = 0;
    for (auto _ : aState)
    {
        benchmark::DoNotOptimize(graph->CreateNode(typeid(SixPinNode)));
        // Keep the graph small so the tables do not grow without bound.
        if (++made == 4096)
        {
            // Replacing the graph and destroying the old one happens with timing paused, so only
            // CreateNode is measured.
            aState.PauseTiming();
            graph = std::make_unique<ScriptGraph>();
            made = 0;
            aState.ResumeTiming();
        }
    }
}
BENCHMARK(CreateNode)->Unit(benchmark::kMicrosecond);

void LinkPins(benchmark::State& aState)
{
    Schema();
    ScriptGraph graph;
    ScriptGraphNode* from = graph.CreateNode(typeid(SixPinNode));
    ScriptGraphNode* to = graph.CreateNode(typeid(SixPinNode));
    const std::int32_t output = from->GetPinByName("Result").GetId();
    const std::int32_t input = to->GetPinByName("A").GetId();
    // Each link replaces the data input's previous edge.
    for (auto _ : aState)
        benchmark::DoNotOptimize(graph.LinkPins(output, input));
}
BENCHMARK(LinkPins);

using json = nlohmann::json;

// The node's x position is its id. An "evt" key is added only when an event name is given.
json NodeDocument(int aId, const char* aType, json aPins = json::array(), const char* aEvent = nullptr)
{
    json node = {{"id", aId}, {"type", aType}, {"pos", {{"x", aId}, {"y", 0}}}, {"pins", std::move(aPins)}};
    if (aEvent != nullptr)
        node["evt"] = aEvent;
    return node;
}

json EdgeDocument(const char* aFromPin, int aFromNode, const char* aToPin, int aToNode)
{
    return {{"fromPin", aFromPin}, {"fromNode", aFromNode}, {"toPin", aToPin}, {"toNode", aToNode}};
}

// Event -> a chain of aCount six-pin nodes.
std::vector<std::uint8_t> ChainDocument(int aCount, int aExtraDataEdges)
{
    json nodes = json::array({NodeDocument(0, "INTERNAL_CustomEvent", json::array(), "Go")});
    json edges = json::array({EdgeDocument("Output", 0, "In", 1)});
    const json pins = json::array({{{"name", "A"}, {"dynamic", false}, {"value", {0, 0, 0x80, 0x3F}}},
                                   {{"name", "C"}, {"dynamic", false}, {"value", {'a', 'b', 'c'}}}});
    for (int i = 1; i <= aCount; ++i)
    {
        nodes.push_back(NodeDocument(i, "Bench_SixPin", pins));
        if (i < aCount)
            edges.push_back(EdgeDocument("Out", i, "In", i + 1));
    }
    for (int i = 0; i < aExtraDataEdges; ++i)
        edges.push_back(EdgeDocument("Result", 1 + i % aCount, "A", 1 + (i * 7 + 3) % aCount));
    return json::to_bson({{"nodes", nodes}, {"edges", edges}});
}

void LoadGraph(benchmark::State& aState)
{
    Schema();
    // 4999 chain nodes plus the event make 5000 nodes. 4999 exec edges plus 2001 data edges make
    // 7000 edges, matching the benchmark's name.
    const std::vector<std::uint8_t> bytes = ChainDocument(4999, 2001);
    for (auto _ : aState)
    {
        // The graph is built and destroyed inside the loop, so teardown is part of each timed
        // load.
        ScriptGraph graph;
        benchmark::DoNotOptimize(graph.LoadGraphJson(bytes));
    }
    aState.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(LoadGraph)->Name("LoadGraph/5000nodes_7000edges")->Unit(benchmark::kMillisecond);

void DecodeBsonOnly(benchmark::State& aState)
{
    const std::vector<std::uint8_t> bytes = ChainDocument(4999, 2001);
    for (auto _ : aState)
        benchmark::DoNotOptimize(json::from_bson(bytes, true, true));
}
BENCHMARK(DecodeBsonOnly)->Name("FromBsonOnly/5000nodes_7000edges")->Unit(benchmark::kMillisecond);

void RunChain(benchmark::State& aState)
{
    Schema();
    ScriptGraph graph;
    graph.LoadGraphJson(ChainDocument(1000, 0));
    for (auto _ : aState)
        graph.RunEntryPoint("Go");
    // Items are counted per chain node, so the rate reads as nodes executed per second.
    aState.SetItemsProcessed(aState.iterations() * 1000);
}
BENCHMARK(RunChain)->Name("RunExecChain/1000nodes")->Unit(benchmark::kMicrosecond);

void PurePull(benchmark::State& aState)
{
    Schema();
    ScriptGraph graph;
    std::vector<ScriptGraphNode*> nodes;
    for (int i = 0; i < 8; ++i)
        nodes.push_back(graph.CreateNode(typeid(PureIncrementNode)));
    // Each node's Sum feeds the next node's A, and the last Sum feeds the reader. Reading the
    // reader's A therefore reaches through all eight increments. The first node's A is left
    // unlinked.
    for (int i = 1; i < 8; ++i)
        graph.LinkPins(nodes[i - 1]->GetPinByName("Sum").GetId(), nodes[i]->GetPinByName("A").GetId());
    ScriptGraphNode* reader = graph.CreateNode(typeid(SixPinNode));
    graph.LinkPins(nodes.back()->GetPinByName("Sum").GetId(), reader->GetPinByName("A").GetId());
    for (auto _ : aState)
        benchmark::DoNotOptimize(reader->GetPinData("A"));
}
BENCHMARK(PurePull)->Name("PurePull/depth8");

void TickGraphs(benchmark::State& aState)
{
    Schema();
    json nodes = json::array({NodeDocument(1, "INTERNAL_CustomEvent", json::array(), "TickEvent"),
                              NodeDocument(2, "Bench_SixPin"), NodeDocument(3, "Bench_SixPin")});
    json edges = json::array({EdgeDocument("Output", 1, "In", 2), EdgeDocument("Out", 2, "In", 3)});
    const std::vector<std::uint8_t> bytes = json::to_bson({{"nodes", nodes}, {"edges", edges}});
    GameObjectManager manager;
    for (int i = 0; i < 200; ++i)
    {
        auto asset = std::make_shared<ScriptGraphAsset>();
        asset->myName = "GR_Tick";
        asset->myResource = std::make_unique<std::vector<std::uint8_t>>(bytes);
        // All 200 components get their own asset built from one shared copy of the bytes. Each
        // graph's event node is named "TickEvent".
        manager.CreateGameObject("Ticking")->AddComponent<ScriptGraphComponent>()->AddGraph(asset);
    }
    // One untimed update before the loop, so the timed iterations are steady-state frames.
    manager.Update(0.016f);
    for (auto _ : aState)
        manager.Update(0.016f);
}
BENCHMARK(TickGraphs)->Name("TickEvent/200graphs")->Unit(benchmark::kMicrosecond);
} // namespace
