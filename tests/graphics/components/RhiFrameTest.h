#pragma once
// ComponentTest::FrameTest on a real graphics engine: the suite's offscreen window and RHI (GL 4.5
// on llvmpipe), so components that make GPU objects (shadow maps) make them for real.

#include "ComponentTestSupport.h"

#include "graphics/GraphicsEngineTestSupport.h"

namespace ComponentTest
{
class RhiFrameTest : public GraphicsTest::EngineSuite
{
protected:
    void SetUp() override
    {
        GraphicsTest::EngineSuite::SetUp();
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
} // namespace ComponentTest
