/*
 * Times single node executions outside any graph run. GetObjectByTag picks an indexed object among
 * 1,000 tagged ones, and ReplaceColorCurve writes a 64-key curve into ten emitters that share a
 * name. Each benchmark sets up a GameObjectManager, an owner object and a graph owned by it, and
 * writes the node's input pins directly. Only Execute, with a fresh NodeResult, is timed.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "NodeBenchSupport.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleCurveTypes.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"

namespace
{
// Reads one of 1,000 objects tagged "Lever" by its "_<index>" suffix (the last one tagged, the
// whole list walked).
void GetObjectByTagWithIndex(benchmark::State& aState)
{
    // Registers the library first, so "GetObjectByTag" can be found by name.
    NodeBench::Schema();
    GameObjectManager manager;
    GameObject* owner = manager.CreateGameObject("Owner");
    for (int i = 0; i < 1000; ++i)
        manager.CreateGameObject(("Lever_" + std::to_string(i)).c_str())->AddTag("Lever");
    ScriptGraph graph;
    graph.SetOwner(owner);
    ScriptGraphNode* node = NodeBench::CreateNode(graph, "GetObjectByTag");
    *node->GetPinByName("Tag").GetValue().Get<std::string>() = "Lever";
    *node->GetPinByName("Use index").GetValue().Get<bool>() = true;
    *node->GetPinByName("Index").GetValue().Get<std::int32_t>() = 999;
    for (auto _ : aState)
    {
        // A new result for each run, so nothing from the previous Execute carries over.
        NodeResult result;
        node->Execute(result, 0, false);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(GetObjectByTagWithIndex)->Name("GetObjectByTag/index_among_1000")->Unit(benchmark::kMicrosecond);

// Replaces the colour curve of 10 emitters of one name with a list of 64 keys.
void ReplaceColorCurve(benchmark::State& aState)
{
    NodeBench::Schema();
    GameObjectManager manager;
    GameObject* owner = manager.CreateGameObject("Owner");
    auto* component = owner->AddComponent<ParticleSystemComponent>();
    for (int i = 0; i < 10; ++i)
    {
        auto settings = std::make_shared<ParticleEmitterSettings>();
        settings->Type = ParticleEmitterSettings::Burst;
        settings->Name = "Sparks";
        settings->MaterialName = "M_DoesNotExist";
        // All ten emitters are named "Sparks", so the node's Emitter Name matches every one of
        // them.
        component->GetParticleSystem()->AddEmitter(settings);
    }
    ScriptGraph graph;
    graph.SetOwner(owner);
    ScriptGraphNode* node = NodeBench::CreateNode(graph, "SGNode_ReplaceColorCurve");
    *node->GetPinByName("Owner").GetValue().Get<GameObject*>() = owner;
    *node->GetPinByName("Emitter Name").GetValue().Get<std::string>() = "Sparks";
    std::vector<ColorCurveType> keys;
    for (int i = 0; i < 64; ++i)
        keys.push_back({static_cast<float>(i) / 63.0f, 1.0f, 0.5f, 0.25f, 1.0f});
    *node->GetPinByName("New Color Curve List").GetValue().Get<std::vector<ColorCurveType>>() = keys;
    for (auto _ : aState)
    {
        NodeResult result;
        node->Execute(result, 0, false);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(ReplaceColorCurve)->Name("ReplaceColorCurve/64_keys_10_emitters")->Unit(benchmark::kMicrosecond);
} // namespace
