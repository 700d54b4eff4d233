/*
 * Times a graph in which a test event starts an indexed for loop of 10,000 passes with no body
 * linked. The graph is built once outside the timed loop, so only RunEntryPoint is measured.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "NodeBenchSupport.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/TestEventNode.h"

namespace
{
constexpr std::int32_t Passes = 10000;

// "TestEvent" → For loop from 0 to 9,999 with nothing behind "Loop Body".
void EmptyForLoop(benchmark::State& aState)
{
    // The library's node types must be registered before "SGNode_IndexedFor" can be found by name.
    NodeBench::Schema();
    ScriptGraph graph;
    ScriptGraphNode* event = graph.CreateNode(typeid(TestEventNode));
    graph.RegisterEntryPoint(event, "");
    ScriptGraphNode* loop = NodeBench::CreateNode(graph, "SGNode_IndexedFor");
    *loop->GetPinByName("First Index").GetValue().Get<std::int32_t>() = 0;
    *loop->GetPinByName("Last Index").GetValue().Get<std::int32_t>() = Passes - 1;
    graph.LinkPins(event->GetPinByName("Output").GetId(), loop->GetPinByName("Input").GetId());
    for (auto _ : aState)
        graph.RunEntryPoint("TestEvent");
    aState.SetItemsProcessed(aState.iterations() * Passes);
    // Passes times the iterations, divided by the time and then inverted, gives the time of one
    // loop pass.
    aState.counters["ns_per_pass"] = benchmark::Counter(
        static_cast<double>(Passes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EmptyForLoop)->Name("ForLoop/0to9999_emptyBody")->Unit(benchmark::kMicrosecond);
} // namespace
