// One frame's submissions of 1,000 static meshes and 50 lights (half point, half spot) in one scene.

#include "graphics/MeshData.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/PointLightComponent.h"
#include "graphics/components/SpotLightComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include <benchmark/benchmark.h>

namespace
{
// One shared model: every mesh component gets the same shared_ptr, so all 1,000 submit the same
// submesh.
std::shared_ptr<StaticModelAsset> OneSubmeshModel()
{
    MeshData mesh;
    mesh.SetGeometry({{0, 0, 0, 3, 0}}, std::vector<MeshVertex>(3), std::vector<std::uint32_t>(3));
    auto asset = std::make_shared<StaticModelAsset>();
    asset->myName = "SM_Bench";
    asset->myResource = std::make_unique<Model>();
    asset->myResource->Init("SM_Bench", mesh, {}, {});
    return asset;
}

void BM_SubmitStaticMeshesAndLights(benchmark::State& aState)
{
    TestSupport::ScopedEngine engine;
    RenderData renderData;
    // The render data must be set before any component submits, so every submission lands in
    // renderData.
    EngineTestAccess::SetRenderData(engine.Get(), &renderData);
    Scene scene(false);
    GameObjectManager& objects = *scene.GetGameObjectManager();
    const auto model = OneSubmeshModel();
    for (int i = 0; i < 1000; ++i)
    {
        GameObject* object = objects.CreateGameObject("Mesh");
        // Meshes line up on x, one unit apart: 0 through 999.
        object->GetTransform().SetPosition(static_cast<float>(i), 0.0f, 0.0f);
        object->AddComponent<StaticMeshComponent>()->SetModel(model);
    }
    for (int i = 0; i < 50; ++i)
    {
        GameObject* object = objects.CreateGameObject("Light");
        object->GetTransform().SetPosition(0.0f, static_cast<float>(i), 0.0f);
        // Even indices get point lights and odd ones spot lights: 25 of each.
        if (i % 2 == 0)
            object->AddComponent<PointLightComponent>();
        else
            object->AddComponent<SpotLightComponent>();
    }
    objects.Update(0.0f); // the start pass
    // Drops what the start pass submitted, so the first timed frame starts from empty lists.
    renderData.Clear();
    for (auto _ : aState)
    {
        objects.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(renderData.GetMeshInstances().myItems.data());
        // Clearing each iteration keeps every measured frame's lists the same size.
        renderData.Clear();
    }
}
BENCHMARK(BM_SubmitStaticMeshesAndLights)->Unit(benchmark::kMicrosecond);
} // namespace
