#pragma once
// An initialised physics engine and a timer, published as the engine's, so that scenes made in a
// test own a physics world of their own.

#include <gtest/gtest.h>

#include "foundation/Timer.h"
#include "physics/PhysicsEngine.h"
#include "support/EngineTestAccess.h"

namespace SceneTest
{
struct PhysicsEngineFixture : ::testing::Test
{
    PhysicsEngineFixture()
    {
        EXPECT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
    }

    PhysicsEngine myPhysics;
    Timer myTimer;
    TestSupport::ScopedEngine myEngine;
};
} // namespace SceneTest
