// The object model's per-frame costs on a scene of 10,000 objects four levels deep: bringing the
// world matrices up to date after the roots moved, and one full object pass with two components
// per object. Each reports the time per object ("per_object", in seconds).

#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kRoots = 1000;
// Each root carries three chains of three: 1 + 3 + 3 + 3 = 10 objects, four levels deep.
constexpr int kObjectsPerRoot = 10;
constexpr int kObjects = kRoots * kObjectsPerRoot;

struct Hierarchy
{
    GameObjectManager myManager;
    std::vector<GameObject*> myRoots;

    Hierarchy()
    {
        for (int r = 0; r < kRoots; ++r)
        {
            GameObject* root = myManager.CreateGameObject("Root");
            root->GetTransform().SetPosition({static_cast<float>(r) * 100.0f, 0.0f, 0.0f});
            root->GetTransform().SetRotation(
                CommonUtilities::Vector3<float>(0.0f, 0.01f * static_cast<float>(r), 0.0f));
            myRoots.push_back(root);
            for (int chain = 0; chain < 3; ++chain)
            {
                Transform* parent = &root->GetTransform();
                for (int depth = 1; depth < 4; ++depth)
                {
                    GameObject* object = myManager.CreateGameObject("Node");
                    Transform& t = object->GetTransform();
                    t.SetParent(parent);
                    t.SetLocalPosition({10.0f * static_cast<float>(chain), 50.0f, 0.0f});
                    t.SetLocalRotation(Quaternion::CreateFromAxisAngle({1.0f, 0.0f, 0.0f}, 0.2f));
                    t.SetScale({1.0f, 1.5f, 1.0f});
                    parent = &t;
                }
            }
        }
    }
};

// What a mesh or physics component does with its object every frame.
float ReadAllWorldMatrices(const GameObjectManager& aManager)
{
    float sum = 0.0f;
    for (const GameObject* object : aManager.GetGameObjects())
        sum += object->GetTransform().GetGlobalMatrix()[12];
    return sum;
}

void SetPerObject(benchmark::State& aState)
{
    aState.counters["per_object"] = benchmark::Counter(static_cast<double>(aState.iterations()) * kObjects,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WorldMatricesAfterMovingRoots(benchmark::State& aState)
{
    Hierarchy scene;
    float x = 0.0f;
    for (auto _ : aState)
    {
        x += 1.0f;
        for (GameObject* root : scene.myRoots)
            root->GetTransform().SetPosition({x, 0.0f, 0.0f});
        benchmark::DoNotOptimize(ReadAllWorldMatrices(scene.myManager));
    }
    SetPerObject(aState);
}
BENCHMARK(BM_WorldMatricesAfterMovingRoots)->Unit(benchmark::kMicrosecond);

// For comparison: the same reads with nothing moved, so every matrix is a cached copy.
void BM_WorldMatricesUnchanged(benchmark::State& aState)
{
    Hierarchy scene;
    ReadAllWorldMatrices(scene.myManager);
    for (auto _ : aState)
        benchmark::DoNotOptimize(ReadAllWorldMatrices(scene.myManager));
    SetPerObject(aState);
}
BENCHMARK(BM_WorldMatricesUnchanged)->Unit(benchmark::kMicrosecond);

class Counter : public Component
{
public:
    void Update(float aDeltaTime) override { myTime += aDeltaTime; }
    void LateUpdate(float) override { ++myFrames; }
    float myTime = 0.0f;
    int myFrames = 0;
};

class Spinner : public Component
{
public:
    void Update(float aDeltaTime) override { myAngle += aDeltaTime * 2.0f; }
    float myAngle = 0.0f;
};

void BM_ObjectPassTwoComponents(benchmark::State& aState)
{
    Hierarchy scene;
    for (GameObject* object : scene.myManager.GetGameObjects())
    {
        object->AddComponent<Counter>();
        object->AddComponent<Spinner>();
    }
    // The first pass starts every component; time the steady state.
    scene.myManager.Update(0.016f);
    for (auto _ : aState)
        scene.myManager.Update(0.016f);
    SetPerObject(aState);
}
BENCHMARK(BM_ObjectPassTwoComponents)->Unit(benchmark::kMicrosecond);
} // namespace
