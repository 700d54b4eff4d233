// A level's worth of physics components: 5,000 resting static boxes, 200 kinematic platforms moved
// every frame and 100 simulated boxes riding them. Measured per fixed step: the components' own
// hooks (the fixed-update and post-step passes), and the physics step with the components against
// the same level without them: the same game objects, their bodies driven through the wrapper.
// The step walks every body, so its time follows where the bodies lie in memory; the level without
// components keeps its game objects so that both steps see bodies laid out among game objects. A
// third figure steps the bodies alone, allocated back to back, as a best case for comparison.

#include "foundation/Timer.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include "../BenchRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
using Vector3f = CommonUtilities::Vector3f;
// The thread's own CPU time: the figures hold on a machine shared with other work.
struct Clock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return time_point(duration(std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec));
    }
};

constexpr int StaticColumns = 100; // 100 × 50 static boxes
constexpr int StaticRows = 50;
constexpr float StaticSpacing = 150.0f;
constexpr Vector3f StaticHalf{40.0f, 40.0f, 40.0f};
constexpr int PlatformColumns = 20; // 20 × 10 platforms
constexpr int PlatformRows = 10;
constexpr float PlatformSpacing = 500.0f;
constexpr Vector3f PlatformHalf{100.0f, 10.0f, 100.0f};
constexpr float PlatformHeight = 600.0f;
constexpr int Riders = 100; // one box on each of the first 100 platforms
constexpr Vector3f RiderHalf{25.0f, 25.0f, 25.0f};
constexpr float StepRate = 1.0f / 30.0f;
constexpr int SettleFrames = 30;

Vector3f StaticPosition(int aIndex)
{
    const int column = aIndex % StaticColumns;
    const int row = aIndex / StaticColumns;
    return {(column - StaticColumns / 2) * StaticSpacing, StaticHalf.y, (row - StaticRows / 2) * StaticSpacing};
}

Vector3f PlatformBase(int aIndex)
{
    const int column = aIndex % PlatformColumns;
    const int row = aIndex / PlatformColumns;
    return {(column - PlatformColumns / 2) * PlatformSpacing, PlatformHeight,
            (row - PlatformRows / 2) * PlatformSpacing};
}

// Where a platform is at a frame: a slow swing along x, a few cm per step.
Vector3f PlatformAt(int aIndex, int aFrame)
{
    return PlatformBase(aIndex) +
           Vector3f(100.0f * std::sin(0.05f * static_cast<float>(aFrame) + 0.1f * aIndex), 0.0f, 0.0f);
}

Vector3f RiderStart(int aIndex)
{
    return PlatformBase(aIndex) + Vector3f(0.0f, PlatformHalf.y + RiderHalf.y + 1.0f, 0.0f);
}

// The two sides' steps, never inlined nor merged: bench/physics/instructions.sh counts each one's
// instructions under callgrind by these names.
[[gnu::noipa]] void StepWithComponents(physics::Scene& aScene)
{
    aScene.Step();
}
[[gnu::noipa]] void StepWithoutComponents(physics::Scene& aScene)
{
    aScene.Step();
}

// The level through components, stepped as the scene steps it, the passes called one by one.
class ComponentLevel
{
public:
    ComponentLevel()
    {
        myPhysics.Initialize();
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        myTimer.SetMaxDeltaTime(0.05f);
        myNow = myTimer.GetStartTicks();
        myScene = std::make_unique<Scene>();
        GameObjectManager& objects = *myScene->GetGameObjectManager();
        for (int i = 0; i < StaticColumns * StaticRows; ++i)
        {
            GameObject* object = objects.CreateGameObject("Static");
            object->GetTransform().SetPosition(StaticPosition(i));
            object->AddComponent<RigidStaticComponent>();
            object->AddComponent<BoxColliderComponent>()->SetHalfExtents(StaticHalf);
        }
        for (int i = 0; i < PlatformColumns * PlatformRows; ++i)
        {
            GameObject* object = objects.CreateGameObject("Platform");
            object->GetTransform().SetPosition(PlatformAt(i, 0));
            auto* body = object->AddComponent<RigidDynamicComponent>();
            body->SetKinematic(true);
            object->AddComponent<BoxColliderComponent>()->SetHalfExtents(PlatformHalf);
            myPlatforms.push_back(body);
        }
        for (int i = 0; i < Riders; ++i)
        {
            GameObject* object = objects.CreateGameObject("Rider");
            object->GetTransform().SetPosition(RiderStart(i));
            object->AddComponent<RigidDynamicComponent>();
            object->AddComponent<BoxColliderComponent>()->SetHalfExtents(RiderHalf);
        }
        for (int i = 0; i < SettleFrames; ++i)
            Frame(nullptr, nullptr);
    }

    // One frame of one fixed step; the time of the component passes and of the step is added.
    void Frame(Clock::duration* aHooks, Clock::duration* aStep)
    {
        ++myFrame;
        for (std::size_t i = 0; i < myPlatforms.size(); ++i)
            myPlatforms[i]->SetPosition(PlatformAt(static_cast<int>(i), myFrame));
        myNow += static_cast<std::int64_t>(StepRate * 1e9);
        myTimer.UpdateAt(myNow);
        GameObjectManager& objects = *myScene->GetGameObjectManager();
        objects.Update(myTimer.GetDeltaTime());
        const Clock::time_point start = Clock::now();
        objects.FixedUpdate();
        const Clock::time_point fixed = Clock::now();
        StepWithComponents(*myScene->GetPhysicsScene());
        const Clock::time_point stepped = Clock::now();
        objects.PostPhysicsUpdate();
        const Clock::time_point end = Clock::now();
        if (aHooks)
            *aHooks += (fixed - start) + (end - stepped);
        if (aStep)
            *aStep += stepped - fixed;
    }

private:
    PhysicsEngine myPhysics;
    Timer myTimer;
    TestSupport::ScopedEngine myEngine;
    std::int64_t myNow = 0;
    int myFrame = 0;
    std::unique_ptr<Scene> myScene;
    std::vector<RigidDynamicComponent*> myPlatforms;
};

// The same bodies through the wrapper alone: the platforms get their kinematic targets directly,
// and the events are dispatched and dropped. With game objects, each body is made right after an
// object named and placed as the component level's, and the object pass runs before each step.
class WrapperLevel
{
public:
    explicit WrapperLevel(bool aWithGameObjects) : myHasGameObjects(aWithGameObjects)
    {
        myPhysics.Initialize();
        physics::SceneDesc desc;
        desc.StepRate = StepRate;
        myPhysics.CreateScene(myScene, desc);
        for (int i = 0; i < StaticColumns * StaticRows; ++i)
        {
            physics::RigidStaticDesc staticDesc;
            staticDesc.actorFlags = 5;
            staticDesc.position = StaticPosition(i);
            Object("Static", staticDesc.position);
            physics::RigidStatic* actor = nullptr;
            myScene->CreateRigidStatic(actor, staticDesc);
            actor->AttachShape(Shape(StaticHalf));
            myActors.push_back(actor);
        }
        for (int i = 0; i < PlatformColumns * PlatformRows; ++i)
            myPlatforms.push_back(Dynamic("Platform", PlatformAt(i, 0), PlatformHalf, true));
        for (int i = 0; i < Riders; ++i)
            Dynamic("Rider", RiderStart(i), RiderHalf, false);
        for (int i = 0; i < SettleFrames; ++i)
            Frame(nullptr);
    }
    ~WrapperLevel()
    {
        for (physics::RigidActor*& actor : myActors)
            physics::Object::Release(&actor);
        for (physics::Shape*& shape : myShapes)
            physics::Object::Release(&shape);
        physics::Object::Release(&myScene);
    }

    void Frame(Clock::duration* aStep)
    {
        ++myFrame;
        for (std::size_t i = 0; i < myPlatforms.size(); ++i)
            myPlatforms[i]->SetKinematicTarget(PlatformAt(static_cast<int>(i), myFrame));
        if (myHasGameObjects)
            myObjects.Update(StepRate);
        const Clock::time_point start = Clock::now();
        StepWithoutComponents(*myScene);
        if (aStep)
            *aStep += Clock::now() - start;
        for (physics::RigidActor* actor : myActors)
            actor->DispatchEvents();
    }

private:
    physics::Shape* Shape(const Vector3f& aHalf)
    {
        physics::ShapeDesc desc;
        desc.flags = 11;
        desc.material = myPhysics.GetDefaultMaterial();
        desc.geometry = physics::Geometry::Box(aHalf);
        physics::Shape* shape = nullptr;
        myPhysics.CreateShape(shape, desc);
        myShapes.push_back(shape);
        return shape;
    }
    void Object(const char* aName, const Vector3f& aPosition)
    {
        if (myHasGameObjects)
            myObjects.CreateGameObject(aName)->GetTransform().SetPosition(aPosition);
    }
    physics::RigidDynamic* Dynamic(const char* aName, const Vector3f& aPosition, const Vector3f& aHalf,
                                   bool aIsKinematic)
    {
        Object(aName, aPosition);
        physics::RigidDynamicDesc dynamicDesc;
        dynamicDesc.actorFlags = 5;
        dynamicDesc.rigidBodyFlags = aIsKinematic ? physics::RigidBodyFlags::Kinematic : 0;
        dynamicDesc.position = aPosition;
        dynamicDesc.mass = 10.0f;
        physics::RigidDynamic* actor = nullptr;
        myScene->CreateRigidDynamic(actor, dynamicDesc);
        actor->AttachShape(Shape(aHalf));
        myActors.push_back(actor);
        return actor;
    }

    PhysicsEngine myPhysics;
    bool myHasGameObjects = false;
    GameObjectManager myObjects;
    physics::Scene* myScene = nullptr;
    int myFrame = 0;
    std::vector<physics::RigidActor*> myActors;
    std::vector<physics::RigidDynamic*> myPlatforms;
    std::vector<physics::Shape*> myShapes;
};

double Seconds(Clock::duration aDuration)
{
    return std::chrono::duration<double>(aDuration).count();
}

void BM_ComponentHooksPerStep(benchmark::State& aState)
{
    ComponentLevel level;
    for (auto _ : aState)
    {
        Clock::duration hooks{};
        level.Frame(&hooks, nullptr);
        aState.SetIterationTime(Seconds(hooks));
    }
}
BENCHMARK(BM_ComponentHooksPerStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

using PhysicsBench::Median;
using PhysicsBench::Rounds;

constexpr int FramesPerRound = 150;

// Each iteration is one round: 150 frames of the level with components and 150 of the same level
// without them, the order turning each round, so the machine's load falls on both alike; the
// figures are the medians of the rounds' step times.
void BM_StepWithComponentsAgainstWithout(benchmark::State& aState)
{
    ComponentLevel with;
    WrapperLevel without(true);
    std::vector<double> withSeconds;
    std::vector<double> withoutSeconds;
    for (auto _ : aState)
    {
        Clock::duration withStep{};
        Clock::duration withoutStep{};
        const auto runWith = [&] {
            for (int i = 0; i < FramesPerRound; ++i)
                with.Frame(nullptr, &withStep);
        };
        const auto runWithout = [&] {
            for (int i = 0; i < FramesPerRound; ++i)
                without.Frame(&withoutStep);
        };
        if (withSeconds.size() % 2 == 0)
            runWith(), runWithout();
        else
            runWithout(), runWith();
        withSeconds.push_back(Seconds(withStep));
        withoutSeconds.push_back(Seconds(withoutStep));
        aState.SetIterationTime(Seconds(withStep + withoutStep));
    }
    const double withMedian = Median(withSeconds);
    const double withoutMedian = Median(withoutSeconds);
    aState.counters["with_us_per_step"] = withMedian * 1e6 / FramesPerRound;
    aState.counters["without_us_per_step"] = withoutMedian * 1e6 / FramesPerRound;
    aState.counters["overhead_percent"] = withoutMedian > 0.0 ? (withMedian / withoutMedian - 1.0) * 100.0 : 0.0;
}
BENCHMARK(BM_StepWithComponentsAgainstWithout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds());

void BM_StepWithComponents(benchmark::State& aState)
{
    ComponentLevel level;
    for (auto _ : aState)
    {
        Clock::duration step{};
        level.Frame(nullptr, &step);
        aState.SetIterationTime(Seconds(step));
    }
}
BENCHMARK(BM_StepWithComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);

void StepWrapperLevel(benchmark::State& aState, bool aWithGameObjects)
{
    WrapperLevel level(aWithGameObjects);
    for (auto _ : aState)
    {
        Clock::duration step{};
        level.Frame(&step);
        aState.SetIterationTime(Seconds(step));
    }
}

void BM_StepWithoutComponents(benchmark::State& aState)
{
    StepWrapperLevel(aState, true);
}
BENCHMARK(BM_StepWithoutComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StepBodiesAlone(benchmark::State& aState)
{
    StepWrapperLevel(aState, false);
}
BENCHMARK(BM_StepBodiesAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
