/*
 * Failures while building the shared world are kept in ourFailure rather than stopping the
 * program, so every test's SetUp reports them as its own fatal failure. Per-test state is members,
 * declared so the scoped engine is destroyed before the physics, timer and factories it was given
 * pointers to. The helpers read the scene the fixture owns: Decode round-trips a built level file
 * through the level asset, and Find and LiveObjectCount skip objects already marked destroyed.
 * Info is separate from the fixture and packs tags and bounds into a FactoryInfo that points into
 * its own vectors.
 */
#pragma once
// The world level population runs in: a graphics engine on a hidden window over a temporary
// asset tree (the engine's shaders, the generated models, textures and sample graphs, the game's
// materials and the fixture's own), then per test a physics engine, the game-object factories and
// the level populator, published as the engine's.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AnimationAsset.h"
#include "assets/AnimationEventsAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/LevelAsset.h"
#include "assets/LevelData.h"
#include "assets/LevelFileBuilder.h"
#include "assets/ScriptGraphAsset.h"
#include "foundation/Event.h"
#include "foundation/Timer.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/EngineTreeSupport.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "physics/PhysicsEngine.h"
#include "scene/FactoryBounds.h"
#include "scene/FactoryInfo.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scripting/ScriptGraphSchema.h"
#include "support/EngineTestAccess.h"
#include "support/TestSupport.h"

namespace PopulationTest
{
// The source asset folder comes from a build-time definition. Generated content is read from its
// Generated subfolder, and particles and materials are read from it directly.
inline const std::filesystem::path SourceAssets = VIMO_ASSETS_DIR;

// A deferred master with the default shaders' parameters, for the level materials of the tests.
inline const char* const LevelMasterJson = R"({"Name": "M_LevelMaster", "PSO": {"Domain": 1,
    "PrimitiveTopology": "TriangleList", "BlendMode": "Opaque", "RasterizerState": "FillSolidCullBack",
    "DepthStencilState": "ReadWrite", "Shaders": {"VertexShader": "Default_VS", "PixelShader": "Deferred_Default_PS"}},
    "Parameters": {"Tint": {"r": 0.25, "g": 0.5, "b": 0.75, "a": 1.0}, "EmissionStrength": 3.0},
    "Textures": {"AlbedoTexture": "T_DefaultTexture_C"}})";

class Suite : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // The static outlives a suite, so a message left by an earlier suite in the same program
        // must not carry over.
        ourFailure.clear();
        // Graph variables need the runtime's types; the sample graphs use no library node.
        ScriptGraphSchema::Get(false);
        // Offscreen video must be running before the tree opens its window. A failed assertion
        // here returns from suite setup.
        ASSERT_TRUE(RhiTest::StartOffscreenVideo()) << SDL_GetError();
        ourTree = new GraphicsTest::EngineTree();
        // An empty string means the tree is complete. Otherwise the scan and engine start are
        // skipped, and each test stops in SetUp with this message.
        ourFailure = BuildTree(*ourTree);
        if (!ourFailure.empty())
            return;
        // Types are registered per extension before the scan, and .json is registered for three of
        // them: animation events, materials and particle emitters.
        ourTree->Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
            aRegistry.RegisterAssetType<AnimationAsset>(".ba");
            aRegistry.RegisterAssetType<AnimationEventsAsset>(".json");
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<ParticleEmitterAsset>(".json");
            aRegistry.RegisterAssetType<ScriptGraphAsset>(".graph");
        });
        // The tree owns the window and returns it by reference. Its handle is what the graphics
        // engine draws to.
        VimoWindow& window = ourTree->OpenWindow(64, 36);
        if (!GraphicsEngine::Create()->Initialize(window.GetHWND()))
            ourFailure = "GraphicsEngine::Initialize failed";
    }
    // The tree is deleted before video stops, because the window it opened depends on the video
    // subsystem.
    static void TearDownTestSuite()
    {
        delete ourTree;
        ourTree = nullptr;
        RhiTest::StopOffscreenVideo();
    }

protected:
    void SetUp() override
    {
        // A broken suite world fails every test here, before anything is wired to the engine.
        ASSERT_TRUE(ourFailure.empty()) << ourFailure;
        // The physics engine must initialize before it is published to the engine. The timer and
        // factory registry are published beside it, so gameplay code reaches these per-test
        // members.
        ASSERT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        EngineTestAccess::SetGameObjectFactoryRegistry(myEngine.Get(), &myFactories);
        // Factories go into the registry the engine now holds, before the populator and the scene
        // are made.
        RegisterGameObjectFactories(myFactories);
        // TearDown undoes this through Scene::SetLevelPopulator(nullptr).
        LevelPopulator::Install();
        myScene = std::make_unique<Scene>();
        myScene->SetName("Test");
        // Flushes events queued during setup, so a test's listeners only see what its own actions
        // raise.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }
    void TearDown() override
    {
        // The scene goes first, while the populator and engine wiring it may touch still exist.
        myScene.reset();
        Scene::SetLevelPopulator(nullptr);
    }

    // The level as the level asset decodes the file the builder writes.
    static LevelData Decode(const BinaryLevelFileContents& aContents, const char* aFileName = "UE_Test_Level.bl")
    {
        // The builder serialises the contents to bytes, and the asset parses them from a stream
        // exactly as it would parse a file named aFileName.
        std::istringstream stream(LevelFileBuilder::WriteLevelFile(aContents));
        LevelAsset asset;
        EXPECT_TRUE(asset.LoadFromStream(stream, aFileName));
        // A failed load has already recorded a non-fatal failure, so the caller gets an empty
        // LevelData and the test keeps running.
        return asset.myResource ? *asset.myResource : LevelData{};
    }

    GameObject* Find(const std::string& aName) const
    {
        // Destroyed objects can stay in the manager's list until it removes them. Find returns the
        // first live match and returns nullptr when there is none.
        for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
        {
            if (object->GetName() == aName && !object->IsDestroyed())
                return object;
        }
        return nullptr;
    }
    std::size_t LiveObjectCount() const
    {
        std::size_t count = 0;
        // Counts only live objects. The raw list size would also include objects that are
        // destroyed but not yet removed.
        for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
            count += object->IsDestroyed() ? 0 : 1;
        return count;
    }

    static std::shared_ptr<Material> MaterialAssetOf(const char* aName)
    {
        std::shared_ptr<MaterialAsset> asset = AssetRegistry::Get()->GetAsset<MaterialAsset>(aName);
        // The aliasing constructor shares the asset's ownership but points at its Material base,
        // so the material lives as long as any returned pointer. An unregistered name gives
        // nullptr.
        return asset ? std::shared_ptr<Material>(asset, static_cast<Material*>(asset.get())) : nullptr;
    }

    PhysicsEngine myPhysics;
    Timer myTimer;
    GameObjectFactoryRegistry myFactories;
    // Declared after the objects it is handed and before the scene, so it is destroyed after the
    // scene and before physics, timer and factories.
    TestSupport::ScopedEngine myEngine;
    std::unique_ptr<Scene> myScene;

    // Static because it is built once per suite and shared by every test. TearDownTestSuite
    // deletes it.
    static inline GraphicsTest::EngineTree* ourTree = nullptr;
    static inline std::string ourFailure;

private:
    static void Copy(const std::filesystem::path& aSource, const std::filesystem::path& aDestination)
    {
        // Creates missing parent folders first, and replaces any file already at the destination.
        std::filesystem::create_directories(aDestination.parent_path());
        std::filesystem::copy_file(aSource, aDestination, std::filesystem::copy_options::overwrite_existing);
    }

    static std::string BuildTree(GraphicsTest::EngineTree& aTree)
    {
        const std::filesystem::path root = aTree.AssetRoot();
        const std::filesystem::path generated = SourceAssets / "Generated";
        // Without the engine's shaders the graphics engine cannot start, so this is reported as a
        // failure rather than skipped.
        if (!GraphicsTest::EngineTree::HasEngineShaders())
            return "the engine's shader set is not in Assets/Shaders";
        aTree.CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        for (const char* file :
             {"Textures/T_DefaultTexture_C.dds", "Textures/T_DefaultTexture_N.dds", "Textures/T_DefaultTexture_M.dds",
              "Textures/T_NoMaterial_C.dds", "Textures/T_BlueNoise128.dds", "Textures/T_PerlinNoise256.dds",
              "Textures/T_CubemapGym_C.dds", "Textures/T_Floor_C.dds", "Textures/T_Floor_N.dds",
              "Textures/T_VFX_SoftDot.dds", "Models/SM_Cube.bm", "Characters/SK_TestDummy.bm",
              "Characters/A_TestDummy_Sway.ba", "Graphs/GR_SampleValues.graph", "Graphs/GR_SampleCounter.graph"})
        {
            // Each listed file is required, and the first missing one ends the build with a
            // message naming it.
            if (!std::filesystem::exists(generated / file))
                return (generated / file).string() + " is missing: build the content target first";
            Copy(generated / file, root / file);
        }
        // The gameplay content, where the content tool has written it.
        for (const char* folder : {"Models", "Characters"})
        {
            // These folders and files are optional. Missing ones are skipped, and the tests that
            // need them must cope.
            if (!std::filesystem::exists(generated / folder))
                continue;
            for (const auto& entry : std::filesystem::directory_iterator(generated / folder))
            {
                const std::string name = entry.path().filename().string();
                // rfind(prefix, 0) == 0 is a starts-with test, so only gameplay content with these
                // name prefixes, or these exact names, is copied.
                if (name.rfind("SM_EN0_", 0) == 0 || name.rfind("SK_Pickup", 0) == 0 ||
                    name.rfind("A_Pickup", 0) == 0 || name.rfind("SK_Chest", 0) == 0 || name.rfind("A_Chest", 0) == 0 ||
                    name == "SM_DashBubble.bm" || name.rfind("SK_Player", 0) == 0 || name.rfind("A_Player_", 0) == 0 ||
                    name.rfind("SK_Watcher", 0) == 0 || name.rfind("A_Watcher_", 0) == 0 ||
                    name.rfind("SM_Lever", 0) == 0 || name == "SM_LightCone.bm" || name == "SM_ElectricBall.bm")
                    Copy(entry.path(), root / folder / name);
            }
        }
        for (const char* events : {"AE_Player_RunCycle.json", "AE_Watcher_ShootingLoop.json"})
        {
            if (std::filesystem::exists(generated / "Animations" / events))
                Copy(generated / "Animations" / events, root / "Animations" / events);
        }
        // Unlike the generated files this is not checked first, so a missing source file makes
        // copy_file throw.
        Copy(SourceAssets / "Particles" / "PES_LandPuff.json", root / "Particles" / "PES_LandPuff.json");
        for (const auto& entry : std::filesystem::directory_iterator(SourceAssets / "Materials"))
            Copy(entry.path(), root / "Materials" / entry.path().filename());
        // Written after every source material is copied, giving the tests' level materials a
        // master with known parameters.
        aTree.WriteAsset("Materials/M_LevelMaster.json", LevelMasterJson);
        return {};
    }
};

// Tags as a factory receives them.
struct Info
{
    // The tags are moved in and never changed afterwards, so the c_str pointers taken below stay
    // valid for the object's life.
    explicit Info(std::vector<std::string> someTags, std::vector<FactoryBounds> someBounds = {})
        : myTags(std::move(someTags)), myBounds(std::move(someBounds))
    {
        for (const std::string& tag : myTags)
            myPointers.push_back(tag.c_str());
        myInfo.myTagCount = myPointers.size();
        myInfo.myTags = myPointers.data();
        myInfo.myBoundsCount = myBounds.size();
        myInfo.myBounds = myBounds.data();
    }
    // A copy would point into the original's vectors. Because copying is deleted, no move is
    // declared either, so an Info stays where it was built.
    Info(const Info&) = delete;
    Info& operator=(const Info&) = delete;

    std::vector<std::string> myTags;
    std::vector<FactoryBounds> myBounds;
    // Parallel to myTags: one C string per tag, in the same order, for the FactoryInfo view.
    std::vector<const char*> myPointers;
    FactoryInfo myInfo;
};
} // namespace PopulationTest
