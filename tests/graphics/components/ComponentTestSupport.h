#pragma once
// An engine whose render data the fixture owns, and a scene without physics whose objects are
// updated one frame at a time.

#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include <gtest/gtest.h>

namespace ComponentTest
{
// aBase: testing::Test for an engine without a GPU, or a suite that gives it one.
template <typename Base>
class FrameFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
    }

    GameObject* Create(const char* aName) { return myScene.GetGameObjectManager()->CreateGameObject(aName); }
    // One update of every object; the lists hold what was submitted until the next Frame.
    void Frame(float aDeltaTime = 1.0f / 60.0f)
    {
        myRenderData.Clear();
        myScene.GetGameObjectManager()->Update(aDeltaTime);
    }

    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    Scene myScene{false};
};

using FrameTest = FrameFixture<testing::Test>;
} // namespace ComponentTest
