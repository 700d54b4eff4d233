#pragma once
// What the gameplay suites share: a scene whose objects are updated one frame at a time over an
// asset tree the test writes (clips, events), and a controller whose state the test sets.

#include "assets/AnimationAsset.h"
#include "assets/AnimationEventsAsset.h"
#include "assets/AnimationFile.h"
#include "assets/AssetRegistry.h"
#include "assets/AssetTestSupport.h"
#include "foundation/Timer.h"
#include "gameplay/BaseControllerComponent.h"
#include "graphics/records/RenderData.h"
#include "physics/PhysicsEngine.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace GameplayTest
{
// Accepts every state, as the animator expects of a controller.
class TestController : public BaseControllerComponent
{
public:
    void SetState(EntityStateType aState) override
    {
        myPreviousState = myCurrentState;
        myCurrentState = aState;
        myStateChanged = true;
    }
    void Reset() override { ++myResetCount; }

    int myResetCount = 0;
};

// A clip of the chain skeleton's Hip and Knee: aFrames frames spread over aDuration seconds,
// Hip at x = aHipX.
inline std::string ClipFile(float aDuration, float aHipX, int aFrames = 2)
{
    BinaryAnimationFileContents contents;
    contents.Duration = aDuration;
    contents.FramesPerSecond = static_cast<float>(aFrames - 1) / aDuration;
    for (int i = 0; i < aFrames; ++i)
    {
        BinaryAnimationFileContents::Frame frame;
        frame["Hip"].Translation = {aHipX, 10.0f, 0.0f};
        frame["Knee"].Translation = {0.0f, 20.0f, 0.0f};
        contents.Frames.push_back(frame);
    }
    return WriteAnimationFile(contents);
}

// A scene with physics over a temporary asset tree; the test writes its files, then Scan(). Frames
// advance the engine's timer by the frame time, so the scene steps its physics as the game does.
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        myTimer.SetMaxDeltaTime(0.5f);
        myNow = myTimer.GetStartTicks();
    }
    void TearDown() override
    {
        myScene.reset();
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
    }

    // aRegisterMore adds asset types to the clips and their events.
    void Scan(const std::function<void(AssetRegistry&)>& aRegisterMore = {})
    {
        myTree.WriteSettings("\"../Assets\"");
        AssetRegistry* registry = AssetRegistry::Create();
        registry->RegisterAssetType<AnimationAsset>(".ba");
        registry->RegisterAssetType<AnimationEventsAsset>(".json");
        if (aRegisterMore)
            aRegisterMore(*registry);
        registry->ScanAssetFolder();
        myScene = std::make_unique<Scene>();
    }

    GameObject* Create(const char* aName) { return myScene->GetGameObjectManager()->CreateGameObject(aName); }
    // One frame of aDeltaTime seconds: objects, UI, the owed physics steps.
    void Frame(float aDeltaTime = 1.0f / 60.0f)
    {
        myRenderData.Clear();
        myNow += static_cast<std::int64_t>(static_cast<double>(aDeltaTime) * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
        myScene->Update(aDeltaTime);
    }

    TestSupport::LogCapture myLog;
    AssetTests::TempTree myTree;
    PhysicsEngine myPhysics;
    Timer myTimer;
    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    std::int64_t myNow = 0;
    std::unique_ptr<Scene> myScene;
};
} // namespace GameplayTest
