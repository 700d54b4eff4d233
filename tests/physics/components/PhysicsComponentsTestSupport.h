#pragma once
// A test engine with a physics engine and a timer whose frames the test sets, and a scene with a
// physics world stepped through those frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/Timer.h"
#include "physics/PhysicsEngine.h"
#include "physics/Scene.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

namespace PhysicsComponentsTest
{
struct Fixture : ::testing::Test
{
    Fixture()
    {
        EXPECT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        myTimer.SetMaxDeltaTime(0.05f);
        myNow = myTimer.GetStartTicks();
        myScene = std::make_unique<Scene>();
    }
    ~Fixture() override { myScene.reset(); }

    // One frame of aSeconds real time: object updates, then the owed fixed steps.
    // A hair over one step, so every default frame steps once despite rounding.
    void Frame(double aSeconds = 1.0 / 30.0 + 1e-5)
    {
        myNow += static_cast<std::int64_t>(aSeconds * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
        myScene->Update(myTimer.GetDeltaTime());
    }
    void Frames(int aCount, double aSeconds = 1.0 / 30.0 + 1e-5)
    {
        for (int i = 0; i < aCount; ++i)
            Frame(aSeconds);
    }
    GameObject* Create(const char* aName) { return myScene->GetGameObjectManager()->CreateGameObject(aName); }
    physics::Scene* World() const { return myScene->GetPhysicsScene(); }

    PhysicsEngine myPhysics;
    Timer myTimer;
    TestSupport::ScopedEngine myEngine;
    std::int64_t myNow = 0;
    std::unique_ptr<Scene> myScene;
};
} // namespace PhysicsComponentsTest
