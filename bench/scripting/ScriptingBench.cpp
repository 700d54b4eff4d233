#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "foundation/Vector.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphSchema.h"

namespace
{
// Six pins: exec in and out, three data inputs, one data output.
class SixPinNode : public ScriptGraphNode
{
public:
    SixPinNode()
    {
        CreateExecPin("In", PinDirection::Input);
        CreateExecPin("Out", PinDirection::Output);
        CreateDataPin("A", typeid(float), PinDirection::Input);
        CreateDataPin("B", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
        CreateDataPin("C", typeid(std::string), PinDirection::Input);
        CreateDataPin("Result", typeid(float), PinDirection::Output);
    }
    std::string_view GetDisplayName() const override { return "Six"; }
    std::string_view GetCategory() const override { return "Bench"; }
};

ScriptGraphSchema& Schema()
{
    ScriptGraphSchema& schema = ScriptGraphSchema::Get(false);
    static std::once_flag registered;
    std::call_once(registered, [&schema] { schema.RegisterNodeType<SixPinNode>("Bench_SixPin"); });
    return schema;
}

void FindTypeRecord(benchmark::State& aState)
{
    ScriptGraphSchema& schema = Schema();
    const char* const names[] = {"Float", "Vector3f", "StringList", "SGNode_Nothing", "INTERNAL_CustomEvent"};
    std::size_t i = 0;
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
} // namespace
