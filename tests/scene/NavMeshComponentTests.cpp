/*
 * Tests the single active NavMeshComponent returned by the static GetActive. A component takes the
 * role at its first scene update, and the last one to start holds it. The role is released when
 * the holder's scene is destroyed or popped, or when the holder is deleted. An inactive component
 * coming and going leaves it alone. MakeLevel builds a scene holding a "NavMesh" object whose
 * component points at an asset with an empty NavMesh.
 */
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"
#include "scene/NavMeshComponent.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <memory>
#include <thread>

namespace
{
// A level scene as population leaves it: a "NavMesh" object with the component and its asset.
std::unique_ptr<Scene> MakeLevel(NavMeshComponent** aOutComponent)
{
    auto level = std::make_unique<Scene>(false);
    GameObject* object = level->GetGameObjectManager()->CreateGameObject("NavMesh");
    auto asset = std::make_shared<NavMeshAsset>();
    asset->myResource = std::make_unique<NavMesh>();
    *aOutComponent = object->AddComponent<NavMeshComponent>();
    (*aOutComponent)->SetNavMesh(asset);
    return level;
}
} // namespace

TEST(NavMeshComponent, ALevelBuiltOnAWorkerBecomesActiveAtItsFirstUpdateOnly)
{
    EXPECT_EQ(NavMeshComponent::GetActive(), nullptr); // before any level has started
    std::unique_ptr<Scene> level;
    NavMeshComponent* component = nullptr;
    // Building the level on another thread must not claim the role; only the later update does.
    std::thread worker([&] { level = MakeLevel(&component); });
    worker.join();
    EXPECT_EQ(NavMeshComponent::GetActive(), nullptr);
    ASSERT_NE(component->GetNavMesh(), nullptr);

    level->Update(0.016f);
    EXPECT_EQ(NavMeshComponent::GetActive(), component);
    level.reset(); // destroying the scene gives the role up
    EXPECT_EQ(NavMeshComponent::GetActive(), nullptr);
}

TEST(NavMeshComponent, PoppingTheUpperLevelLeavesNoActiveNavMesh)
{
    SceneManager manager;
    NavMeshComponent* lower = nullptr;
    NavMeshComponent* upper = nullptr;
    manager.Push(MakeLevel(&lower));
    manager.Update(0.016f);
    EXPECT_EQ(NavMeshComponent::GetActive(), lower);

    Scene* upperLevel = manager.Push(MakeLevel(&upper));
    manager.Update(0.016f);
    EXPECT_EQ(NavMeshComponent::GetActive(), upper);

    manager.Pop(upperLevel);
    manager.Update(0.016f); // the lower level updates again, but its component started already
    EXPECT_EQ(manager.GetStackSize(), 1u);
    // Popping the holder leaves the role empty; nothing hands it back to the lower level's
    // component.
    EXPECT_EQ(NavMeshComponent::GetActive(), nullptr);
    manager.PopAll();
    manager.Update(0.0f);
}

TEST(NavMeshComponent, DestroyingAnInactiveComponentLeavesTheActiveOne)
{
    NavMeshComponent* first = nullptr;
    NavMeshComponent* second = nullptr;
    std::unique_ptr<Scene> firstLevel = MakeLevel(&first);
    std::unique_ptr<Scene> secondLevel = MakeLevel(&second);
    firstLevel->Update(0.016f);
    secondLevel->Update(0.016f); // the last to start wins
    ASSERT_EQ(NavMeshComponent::GetActive(), second);
    first->GetOwner()->Destroy();
    firstLevel->Update(0.016f);
    // Destroying and deleting the inactive first component leaves second active.
    EXPECT_EQ(NavMeshComponent::GetActive(), second);
    secondLevel.reset();
    EXPECT_EQ(NavMeshComponent::GetActive(), nullptr);
}

TEST(NavMeshComponent, WithoutAnAssetOrALoadedMeshThereIsNoNavMesh)
{
    NavMeshComponent component;
    EXPECT_EQ(component.GetNavMesh(), nullptr);
    // An asset without a loaded resource still yields no nav mesh.
    component.SetNavMesh(std::make_shared<NavMeshAsset>()); // never loaded
    EXPECT_EQ(component.GetNavMesh(), nullptr);
}

TEST(NavMeshComponent, AComponentDeletedWithoutItsDestroyPassGivesTheRoleUp)
{
    NavMeshComponent* component = nullptr;
    std::unique_ptr<Scene> level = MakeLevel(&component);
    level->Update(0.016f);
    ASSERT_EQ(NavMeshComponent::GetActive(), component);
    level->GetGameObjectManager()->DeleteAll();
    // DeleteAll skips destroy callbacks, yet the role is still released by the deletion.
    EXPECT_EQ(NavMeshComponent::GetActive(), nullptr);
}
