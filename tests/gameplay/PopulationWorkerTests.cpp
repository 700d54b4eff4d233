// A level populated on a pool worker while the main thread keeps updating the running scene, as a
// loading screen does. Its own program, so that ThreadSanitizer watches it alone.

#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "GeneratedLevel.h"
#include "PopulationTestSupport.h"
#include "foundation/Event.h"
#include "foundation/ThreadPool.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"

namespace
{
using PopulationWorkerTest = PopulationTest::Suite;
} // namespace

TEST_F(PopulationWorkerTest, ALevelPopulatesOnAWorkerWhileTheMainThreadUpdatesAnotherScene)
{
    const LevelData level = PopulationTest::GeneratedLevel(2000);

    // The running scene: bodies falling onto a floor, stepped every frame.
    GameObjectManager& running = *myScene->GetGameObjectManager();
    GameObject* floor = running.CreateGameObject("Floor");
    floor->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    floor->AddComponent<BoxColliderComponent>()->SetHalfExtents({2000.0f, 10.0f, 2000.0f});
    for (int i = 0; i < 20; ++i)
    {
        GameObject* crate = running.CreateGameObject("Crate");
        crate->GetTransform().SetPosition(100.0f * static_cast<float>(i % 5), 200.0f + 60.0f * static_cast<float>(i),
                                          0.0f);
        crate->AddComponent<RigidDynamicComponent>();
        crate->AddComponent<BoxColliderComponent>()->SetHalfExtents({20.0f, 20.0f, 20.0f});
    }

    CommonUtilities::TEventListener progress;
    CommonUtilities::StringId progressId;
    progressId.myHash = Scene::EventPopulateProgressId;
    progress.Subscribe(progressId);
    std::vector<float> fractions;
    const auto collect = [&] {
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        CommonUtilities::Event event;
        while (progress.PollEvent(event))
            fractions.push_back(std::any_cast<Scene::EventPopulateProgress>(event.myPayload).myFraction);
    };

    Scene loading;
    loading.SetName("Loading");
    int frames = 0;
    {
        CommonUtilities::ThreadPool pool(2);
        auto task = pool.AddTask([&] {
            loading.Populate(level, nullptr, nullptr);
            return true;
        });
        while (!task.IsReady())
        {
            myScene->Update(1.0f / 60.0f);
            collect();
            ++frames;
        }
        EXPECT_TRUE(task.GetResult());
    }
    collect();
    EXPECT_GT(frames, 0);

    // 2,000 objects: one event per 20, the last at 1.
    ASSERT_EQ(fractions.size(), 100u);
    for (std::size_t i = 0; i < fractions.size(); ++i)
        EXPECT_FLOAT_EQ(fractions[i], static_cast<float>(i + 1) / 100.0f);

    std::size_t staticMeshes = 0;
    std::size_t factoryMeshes = 0;
    std::size_t roots = 0;
    for (GameObject* object : loading.GetGameObjectManager()->GetGameObjects())
    {
        roots += object->GetTransform().GetParent() == nullptr ? 1 : 0;
        if (auto* mesh = object->GetComponent<StaticMeshComponent>())
        {
            // The hazard floors' meshes belong to their factory and stay movable.
            (mesh->GetModel().IsStatic() ? staticMeshes : factoryMeshes) += 1;
            EXPECT_NE(mesh->GetModel().GetMaterialList().at(0), nullptr);
        }
    }
    EXPECT_EQ(roots, 2000u);
    EXPECT_EQ(staticMeshes, 1800u);
    EXPECT_EQ(factoryMeshes, 40u);
    EXPECT_EQ(loading.GetGameObjectManager()->FindGameObjectsWithTag("Waypoint").size(), 40u);

    // The built scene starts on the main thread at its first update.
    loading.Update(1.0f / 60.0f);
    // Besides the level's objects, the lights' children placed off their objects' origins.
    EXPECT_EQ(loading.GetGameObjectManager()->GetGameObjects().size(), roots + 20u);
}
