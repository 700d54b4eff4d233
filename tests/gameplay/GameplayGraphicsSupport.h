/*
 * Each suite copies the engine's shaders, chosen materials, default and VFX textures, particles,
 * models and characters into the tree before scanning it, because the registry only sees files
 * already present. It then opens a 64 by 48 window, initialises an RHI on it with the suite's back
 * and depth buffers, and hands that RHI to a newly created graphics engine. The result is kept in
 * ourIsReady, so a failed start shows up as a failure in every test's SetUp. Teardown destroys the
 * engine, which owns the RHI, before it deletes the two textures the RHI was initialised with.
 */
#pragma once
// One graphics engine per suite on a hidden offscreen window, with an asset registry over a
// temporary tree holding the engine's shaders and default textures, the gameplay materials, the
// generated models and the test dummy; and per test a scene whose objects are updated one frame
// at a time.

#include "graphics/EngineTreeSupport.h"

#include "assets/AnimationAsset.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace GameplayTest
{
class GraphicsSuite : public GraphicsTest::EngineTreeSuite
{
public:
    static void SetUpTestSuite()
    {
        // If starting the tree fails fatally, setup returns here, so nothing is copied into a tree
        // that never started.
        ASSERT_NO_FATAL_FAILURE(StartTree());
        // The shader copy below needs the engine's shaders to exist in the source tree.
        ASSERT_TRUE(GraphicsTest::EngineTree::HasEngineShaders());
        ourTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        for (const char* material : {"M_AfterImage", "M_KickEffect", "M_DashBubble", "M_SparkyBall", "M_Screen_Black",
                                     "M_VFX_Sparks", "M_VFX_Glitter"})
            ourTree->CopySource(std::filesystem::path("Materials") / (std::string(material) + ".json"),
                                std::filesystem::path("Materials") / (std::string(material) + ".json"));
        // rfind(prefix, 0) == 0 is a starts-with test: "T_VFX_Sparks" passes, while a texture
        // named "T_Rock" is not copied.
        ourTree->CopyGenerated("Textures", [](const std::filesystem::path& aFile) {
            const std::string name = aFile.filename().string();
            return name.rfind("T_DefaultTexture_", 0) == 0 || name.rfind("T_VFX_", 0) == 0;
        });
        ourTree->CopySource("Particles", "Particles", std::filesystem::copy_options::recursive);
        ourTree->CopyGenerated("Models");
        ourTree->CopyGenerated("Characters");
        // Materials and Particles both hold .json files, so the material type and the emitter type
        // are both registered for ".json".
        ourTree->Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
            aRegistry.RegisterAssetType<AnimationAsset>(".ba");
            aRegistry.RegisterAssetType<ParticleEmitterAsset>(".json");
        });

        VimoWindow& window = ourTree->OpenWindow(64u, 48u);
        ourBackBuffer = new Texture();
        ourDepthBuffer = new Texture();
        auto rhi = std::make_unique<RHI>();
        // The result is stored instead of asserted, so the engine is still created and each test's
        // SetUp reports the failure with its own message.
        ourIsReady = rhi->Initialize(window.GetHWND(), false, ourBackBuffer, ourDepthBuffer);
        GraphicsEngine::Create()->SetRHI(std::move(rhi));
    }
    static void TearDownTestSuite()
    {
        // Get() is checked so teardown still works when setup stopped before Create().
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        delete ourBackBuffer;
        delete ourDepthBuffer;
        ourBackBuffer = ourDepthBuffer = nullptr;
        EngineTreeSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(ourIsReady) << "the suite's RHI did not initialise";
        // The engine's render data now points at this test's member, so whatever objects submit
        // during a Frame lands in myRenderData.
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        myScene = std::make_unique<Scene>(false);
    }
    void TearDown() override { myScene.reset(); }

    GameObject* Create(const char* aName) { return myScene->GetGameObjectManager()->CreateGameObject(aName); }
    // Only the object manager is updated here, not Scene::Update. Render data is cleared first, so
    // after a call it holds only this frame's submissions.
    void Frame(float aDeltaTime = 1.0f / 60.0f)
    {
        myRenderData.Clear();
        myScene->GetGameObjectManager()->Update(aDeltaTime);
    }

    TestSupport::LogCapture myLog;
    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    std::unique_ptr<Scene> myScene;

    // The suite owns both textures from SetUpTestSuite until TearDownTestSuite, and the RHI is
    // initialised with them.
    static inline Texture* ourBackBuffer = nullptr;
    static inline Texture* ourDepthBuffer = nullptr;
};
} // namespace GameplayTest
