/*
 * Tests for RenderData's six submission lists, its camera and its frame view. They check that
 * Clear empties every list but keeps its storage and the camera, that the frame view keeps
 * submission order and points into the lists themselves, that a submitted particle system stays
 * alive until Clear, and that submits from several threads all arrive.
 */
#include "graphics/particles/ParticleSystem.h"
#include "graphics/records/RenderData.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// Returns the address of a function-local static, so every call gives the same non-null pointer;
// the tests only compare it and never dereference it.
Camera* FakeCamera()
{
    static int storage = 0;
    return reinterpret_cast<Camera*>(&storage);
}

// Submits aCount default entries to each of the six lists, so every list ends up holding exactly
// aCount items.
void FillEveryList(RenderData& aData, int aCount)
{
    for (int i = 0; i < aCount; ++i)
    {
        aData.GetMeshInstances().Submit(MeshInstance());
        aData.GetAnimatedMeshInstances().Submit(AnimatedMeshInstance());
        aData.GetLights().Submit(LightInstance());
        aData.GetParticleSystems().Submit(std::make_shared<ParticleSystem>());
        aData.GetSprites().Submit(Sprite2D());
        aData.GetTextWidgets().Submit(TextWidget("Caption"));
    }
}
} // namespace

TEST(RenderDataTest, ClearEmptiesEveryListKeepsCapacityAndCamera)
{
    RenderData data;
    data.SetCamera(FakeCamera());
    FillEveryList(data, 5);

    data.Clear();

    EXPECT_TRUE(data.GetMeshInstances().myItems.empty());
    EXPECT_TRUE(data.GetAnimatedMeshInstances().myItems.empty());
    EXPECT_TRUE(data.GetLights().myItems.empty());
    EXPECT_TRUE(data.GetParticleSystems().myItems.empty());
    EXPECT_TRUE(data.GetSprites().myItems.empty());
    EXPECT_TRUE(data.GetTextWidgets().myItems.empty());
    // Five submits grew each list to at least five slots; Clear must leave that capacity in place
    // rather than release it.
    EXPECT_GE(data.GetMeshInstances().myItems.capacity(), 5u);
    EXPECT_GE(data.GetAnimatedMeshInstances().myItems.capacity(), 5u);
    EXPECT_GE(data.GetLights().myItems.capacity(), 5u);
    EXPECT_GE(data.GetParticleSystems().myItems.capacity(), 5u);
    EXPECT_GE(data.GetSprites().myItems.capacity(), 5u);
    EXPECT_GE(data.GetTextWidgets().myItems.capacity(), 5u);
    // Clear resets only the lists, so the camera set before the fill survives it.
    EXPECT_EQ(data.GetCamera(), FakeCamera());
}

TEST(RenderDataTest, FrameViewShowsEveryListInSubmissionOrder)
{
    RenderData data;
    data.SetCamera(FakeCamera());
    FillEveryList(data, 2);
    MeshInstance statics;
    statics.SetStatic(true);
    data.GetMeshInstances().Submit(statics);
    data.GetMeshInstances().Submit(statics); // the same mesh twice is drawn twice

    FrameRenderLists view;
    {
        std::lock_guard lock(data.GetCameraMutex());
        view = data.MakeFrameView();
    }
    EXPECT_EQ(view.myCamera, FakeCamera());
    ASSERT_EQ(view.myMeshInstances.size(), 4u);
    // Entries 0 and 1 are FillEveryList's default instances and 2 and 3 are the two static
    // submits, which shows the Submit order is kept.
    EXPECT_FALSE(view.myMeshInstances[1].IsStatic());
    EXPECT_TRUE(view.myMeshInstances[2].IsStatic());
    EXPECT_TRUE(view.myMeshInstances[3].IsStatic());
    EXPECT_EQ(view.myAnimatedMeshInstances.size(), 2u);
    EXPECT_EQ(view.myParticleSystems.size(), 2u);
    EXPECT_EQ(view.myLights.size(), 2u);
    EXPECT_EQ(view.mySprites.size(), 2u);
    EXPECT_EQ(view.myTextWidgets.size(), 2u);
    // The view's range begins at the list's own buffer, so it reads the submitted items in place
    // rather than a copy.
    EXPECT_EQ(view.myParticleSystems.begin(), data.GetParticleSystems().myItems.data());
}

TEST(RenderDataTest, ASubmittedParticleSystemOutlivesItsOwnerUntilTheClear)
{
    RenderData data;
    auto system = std::make_shared<ParticleSystem>();
    std::weak_ptr<ParticleSystem> watch = system;
    data.GetParticleSystems().Submit(system);
    // After this reset the list's shared_ptr is the only owner, so the system stays alive until
    // Clear releases it.
    system.reset();
    EXPECT_FALSE(watch.expired());
    data.Clear();
    EXPECT_TRUE(watch.expired());
}

TEST(RenderDataTest, SubmissionsFromSeveralThreadsAllArrive)
{
    RenderData data;
    constexpr int Threads = 4;
    constexpr int PerThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
    {
        workers.emplace_back([&data] {
            for (int i = 0; i < PerThread; ++i)
            {
                data.GetMeshInstances().Submit(MeshInstance());
                data.GetLights().Submit(LightInstance());
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // Four threads times 200 submits gives 800 entries per list; any lost submit would lower the
    // count.
    EXPECT_EQ(data.GetMeshInstances().myItems.size(), static_cast<std::size_t>(Threads * PerThread));
    EXPECT_EQ(data.GetLights().myItems.size(), static_cast<std::size_t>(Threads * PerThread));
}
