/*
 * Measures what one node costs in exec chains of 1,000 nodes and in a pulled tree of comparison
 * and boolean nodes. The chain of SixPin nodes, which only continue, is the baseline for the chain
 * of math Add nodes that carry a running total along data links. Schema adds the bench node to the
 * shared schema, BuildChain wires a chain behind a test event, and RunChain times its entry point
 * and reports a per-node time. The tree is not run from an entry point: only reading the Branch's
 * Condition pin is timed.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "NodeBenchSupport.h"
#include "SixPinNode.h"
#include "foundation/Vector.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/TestEventNode.h"

namespace
{
constexpr int ChainLength = 1000;

// The function-local static is initialised once, so Bench_SixPin is registered once per process
// however many benchmarks call this. The library's schema is made first, so its types are filed as
// well.
ScriptGraphSchema& Schema()
{
    static ScriptGraphSchema& schema = []() -> ScriptGraphSchema& {
        ScriptGraphSchema& registered = NodeBench::Schema();
        registered.RegisterNodeType<SixPinNode>("Bench_SixPin");
        return registered;
    }();
    return schema;
}

// "TestEvent" → ChainLength nodes of aType, each continuing into the next through its exec pins;
// aDataPins, when given, links each node's output into the next node's input.
void BuildChain(ScriptGraph& aGraph, std::string_view aType, const char* aExecIn, const char* aExecOut,
                const char* aDataOut = nullptr, const char* aDataIn = nullptr)
{
    ScriptGraphNode* event = aGraph.CreateNode(typeid(TestEventNode));
    aGraph.RegisterEntryPoint(event, "");
    // While previous is null the node is the first one, and it is fed from the event's Output pin
    // instead.
    ScriptGraphNode* previous = nullptr;
    for (int i = 0; i < ChainLength; ++i)
    {
        ScriptGraphNode* node = NodeBench::CreateNode(aGraph, aType);
        if (previous == nullptr)
            aGraph.LinkPins(event->GetPinByName("Output").GetId(), node->GetPinByName(aExecIn).GetId());
        else
        {
            aGraph.LinkPins(previous->GetPinByName(aExecOut).GetId(), node->GetPinByName(aExecIn).GetId());
            // Data links join only consecutive nodes, so the first node's data input keeps its
            // default value.
            if (aDataOut != nullptr)
                aGraph.LinkPins(previous->GetPinByName(aDataOut).GetId(), node->GetPinByName(aDataIn).GetId());
        }
        previous = node;
    }
}

// The counter takes ChainLength times the iterations, divides by the time and inverts it. This
// gives the time per node in the chain.
void RunChain(benchmark::State& aState, ScriptGraph& aGraph)
{
    for (auto _ : aState)
        aGraph.RunEntryPoint("TestEvent");
    // Shown as time per node run.
    aState.counters["per_node"] =
        benchmark::Counter(ChainLength, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TestNodeChain(benchmark::State& aState)
{
    Schema();
    ScriptGraph graph;
    BuildChain(graph, "Bench_SixPin", "In", "Out");
    RunChain(aState, graph);
}
BENCHMARK(TestNodeChain)->Name("ExecChain/TestNode/1000")->Unit(benchmark::kMicrosecond);

void MathAddChain(benchmark::State& aState)
{
    Schema();
    ScriptGraph graph;
    // Each Add reads the previous sum as "A": a running total, as level graphs accumulate.
    BuildChain(graph, "SGNode_MathAdd", "Input", "Output", "Result", "A");
    // Every node that has a "B" pin adds 1.0 on each run. The event node has no such pin, so
    // FindPinByName gives null for it and it is skipped.
    for (ScriptGraphNode* node : graph.GetNodesInOrder())
        if (ScriptGraphPin* b = node->FindPinByName("B"))
            *b->GetValue().Get<float>() = 1.0f;
    RunChain(aState, graph);
}
BENCHMARK(MathAddChain)->Name("ExecChain/SGNode_MathAdd/1000")->Unit(benchmark::kMicrosecond);

// A full binary tree of eight levels: 128 float comparisons at the leaves under 127 boolean
// nodes, read from its root as a Branch condition would read it.
void ComparisonTree(benchmark::State& aState)
{
    Schema();
    ScriptGraph graph;
    // Leaves take their kind from i % 5. For example, leaf 7 is a LesserThan with A = 7 % 7 = 0
    // and B = 3.
    const char* const comparisons[] = {"GreaterThan", "GreaterOrEquals", "LesserThan", "LesserOrEquals", "NotEqualTo"};
    const char* const booleans[] = {"OR", "XOR", "NotAnd", "And"};
    std::vector<ScriptGraphNode*> level;
    // A runs over 0 to 6 against B = 3, so the leaves give a mix of true and false.
    for (int i = 0; i < 128; ++i)
    {
        ScriptGraphNode* leaf = NodeBench::CreateNode(graph, comparisons[i % 5]);
        *leaf->GetPinByName("A").GetValue().Get<float>() = static_cast<float>(i % 7);
        *leaf->GetPinByName("B").GetValue().Get<float>() = 3.0f;
        level.push_back(leaf);
    }
    // Each pass pairs the level into half as many parents: 128, 64, 32, 16, 8, 4, 2, 1. That makes
    // 127 boolean nodes, and the loop stops once a single root is left.
    for (int depth = 0; level.size() > 1; ++depth)
    {
        std::vector<ScriptGraphNode*> parents;
        // Every level has an even size until the root, so level[i + 1] is always in range.
        for (std::size_t i = 0; i < level.size(); i += 2)
        {
            // The kind turns with depth and pair index. For example, at depth 0 the pair starting
            // at i = 2 is pair 1, so its node is booleans[1], XOR.
            ScriptGraphNode* parent = NodeBench::CreateNode(graph, booleans[(depth + i / 2) % 4]);
            graph.LinkPins(level[i]->GetPinByName("Result").GetId(), parent->GetPinByName("A").GetId());
            graph.LinkPins(level[i + 1]->GetPinByName("Result").GetId(), parent->GetPinByName("B").GetId());
            parents.push_back(parent);
        }
        level = std::move(parents);
    }
    ScriptGraphNode* branch = NodeBench::CreateNode(graph, "SGNode_Branch");
    graph.LinkPins(level.front()->GetPinByName("Result").GetId(), branch->GetPinByName("Condition").GetId());
    bool condition = false;
    for (auto _ : aState)
    {
        // A failed read ends the run with an error instead of timing a result that was never read.
        if (!branch->ReadPinValue("Condition", condition))
            aState.SkipWithError("The tree's root could not be read.");
        benchmark::DoNotOptimize(condition);
    }
    // 255 is 128 leaves plus 127 boolean nodes. The Branch itself is not counted.
    aState.counters["per_node"] =
        benchmark::Counter(255, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ComparisonTree)->Name("PulledComparisonTree/depth8_255nodes")->Unit(benchmark::kMicrosecond);
} // namespace
