/*
 * Tests the script-graph nodes that edit particle emitter settings and the nodes that spawn or
 * attach VFX. ParticleNodeTest builds burst settings with MakeBurst, attaches them to objects
 * through SystemOf, fills node pins with Set and checks the pin or error that RunNode returns.
 * Emitters hold the settings through shared pointers, so the test sees a node's edits through its
 * own pointer. VFXNodeTest loads the shipped bubble burst through a temporary asset registry and
 * runs a one-scene SceneManager published on a test engine, and During puts a node run inside a
 * scene frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ObjectNodeSupport.h"
#include "assets/AssetRegistry.h"
#include "assets/AssetTestSupport.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleCurveTypes.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/nodes/SGNode_AddToAngleRadCurve.h"
#include "scripting/nodes/SGNode_AddToColorCurve.h"
#include "scripting/nodes/SGNode_AddToSizeCurve.h"
#include "scripting/nodes/SGNode_AddToVelocityDirectionCurve.h"
#include "scripting/nodes/SGNode_AddToVelocitySpeedCurve.h"
#include "scripting/nodes/SGNode_AddVFXToObject.h"
#include "scripting/nodes/SGNode_ChangeBasicEmitterSettings.h"
#include "scripting/nodes/SGNode_ReplaceAngleRadCurve.h"
#include "scripting/nodes/SGNode_ReplaceColorCurve.h"
#include "scripting/nodes/SGNode_ReplaceSizeCurve.h"
#include "scripting/nodes/SGNode_ReplaceVelocityDirectionCurve.h"
#include "scripting/nodes/SGNode_ReplaceVelocitySpeedCurve.h"
#include "scripting/nodes/SGNode_SpawnVFX.h"
#include "support/EngineTestAccess.h"

using namespace NodesTest;

namespace
{
using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Vector4f = CommonUtilities::Vector4<float>;

// Gives a burst with four particles and a constant one-second life time. Later tests read the
// untouched MaterialName, and the SpawnRate this never sets, as the values an edit must leave
// alone.
std::shared_ptr<ParticleEmitterSettings> MakeBurst(const char* aName)
{
    auto settings = std::make_shared<ParticleEmitterSettings>();
    settings->Type = ParticleEmitterSettings::Burst;
    settings->Name = aName;
    settings->MaterialName = "M_DoesNotExist";
    settings->SpawnAmount = 4;
    settings->LifeTime = ParticleValue(1.0f);
    return settings;
}

struct ParticleNodeTest : ::testing::Test, OwnedGraph
{
    // Adds the ParticleSystemComponent on first use only, so repeated calls on one object add
    // emitters to the same system.
    ParticleSystem& SystemOf(GameObject* anObject)
    {
        auto* component = anObject->GetComponent<ParticleSystemComponent>();
        if (component == nullptr)
            component = anObject->AddComponent<ParticleSystemComponent>();
        return *component->GetParticleSystem();
    }
};
} // namespace

// Times are multiplied by 100000 and truncated into integer keys. 0.3f and 0.300001f both become
// 30000, so the later green entry overwrites the red one. Times above 1, below 0 or NaN are
// skipped.
TEST_F(ParticleNodeTest, ReplaceTruncatesTimesToKeysSkipsOutsideTimesAndChangesEveryEmitterOfTheName)
{
    auto sparks = MakeBurst("Sparks");
    auto sparksElsewhere = MakeBurst("Sparks");
    auto smoke = MakeBurst("Smoke");
    GameObject* other = myManager.CreateGameObject("Other");
    ASSERT_TRUE(SystemOf(myOwner).AddEmitter(sparks));
    ASSERT_TRUE(SystemOf(myOwner).AddEmitter(smoke));
    ASSERT_TRUE(SystemOf(myOwner).AddEmitter(sparksElsewhere));
    // Another object's emitter built from the same settings (as from one asset).
    ASSERT_TRUE(SystemOf(other).AddEmitter(sparks));
    // Gives Smoke one key, so the size check further down shows that a differently named emitter
    // is not touched.
    smoke->ColorCurve[5] = Vector4f(9.0f, 9.0f, 9.0f, 9.0f);

    auto& node = Make<SGNode_ReplaceColorCurve>();
    Set<GameObject*>(node, "Owner", myOwner);
    Set<std::string>(node, "Emitter Name", "Sparks");
    Set<std::vector<ColorCurveType>>(node, "New Color Curve List",
                                     {{0.3f, 1, 0, 0, 1},
                                      {0.300001f, 0, 1, 0, 1},
                                      {0.0f, 0, 0, 1, 1},
                                      {1.0f, 1, 1, 1, 0},
                                      {1.5f, 5, 5, 5, 5},
                                      {-0.1f, 6, 6, 6, 6},
                                      {std::numeric_limits<float>::quiet_NaN(), 7, 7, 7, 7}});
    // Added after the pins are set but before the run. Its absence afterwards shows that Replace
    // clears the old keys and does not merge with them.
    sparks->ColorCurve[42] = Vector4f(3.0f, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(RunNode(node).myPin, "Output");
    for (const auto& settings : {sparks, sparksElsewhere})
    {
        // 0.0 maps to key 0 and 1.0 maps to key 100000. Keys come out in time order whatever the
        // order of the input list.
        EXPECT_EQ(settings->ColorCurve,
                  (ParticleCurve<Vector4f>{
                      {0u, Vector4f(0, 0, 1, 1)}, {30000u, Vector4f(0, 1, 0, 1)}, {100000u, Vector4f(1, 1, 1, 0)}}));
        // Replacing a curve does not switch it on.
        EXPECT_FALSE(settings->UseColorCurve);
    }
    EXPECT_EQ(smoke->ColorCurve.size(), 1u);

    // An empty list leaves the curve without keys.
    Set<std::vector<ColorCurveType>>(node, "New Color Curve List", {});
    EXPECT_EQ(RunNode(node).myPin, "Output");
    EXPECT_TRUE(sparks->ColorCurve.empty());
}

TEST_F(ParticleNodeTest, EachMemberEditsItsOwnCurveAndOnlyTheAngleKeyPutsItInUse)
{
    auto settings = MakeBurst("Puff");
    ASSERT_TRUE(SystemOf(myOwner).AddEmitter(settings));
    // Every node here is aimed at the one Puff emitter. The last error is printed so that a failed
    // run shows its reason.
    auto run = [&](ScriptGraphNode& aNode) {
        Set<GameObject*>(aNode, "Owner", myOwner);
        Set<std::string>(aNode, "Emitter Name", "Puff");
        EXPECT_EQ(RunNode(aNode).myPin, "Output") << aNode.GetLastError();
    };
    auto& size = Make<SGNode_AddToSizeCurve>();
    Set<SizeCurveType>(size, "New Size Curve", {0.5f, 12.0f, 6.0f});
    run(size);
    auto& angle = Make<SGNode_AddToAngleRadCurve>();
    Set<AngleRadCurveType>(angle, "New Angle Radian Curve", {0.25f, 1.5f});
    run(angle);
    auto& speed = Make<SGNode_AddToVelocitySpeedCurve>();
    Set<VelocitySpeedCurveType>(speed, "New VelocitySpeed Curve", {1.0f, 420.0f});
    run(speed);
    auto& direction = Make<SGNode_AddToVelocityDirectionCurve>();
    Set<VelocityDirCurveType>(direction, "New Velocity Direction Curve", {0.0f, 0.0f, 1.0f, 0.0f});
    run(direction);
    auto& color = Make<SGNode_AddToColorCurve>();
    Set<ColorCurveType>(color, "New Color Curve", {0.75f, 1, 0.5f, 0.25f, 1});
    run(color);
    // A key already there gets the new value; the others stay.
    Set<ColorCurveType>(color, "New Color Curve", {0.75f, 0, 0, 0, 0});
    run(color);
    // A time of 1.5 lies outside the range, so the color curve stays at one key.
    Set<ColorCurveType>(color, "New Color Curve", {1.5f, 1, 1, 1, 1});
    run(color);

    EXPECT_EQ(settings->SizeCurve, (ParticleCurve<Vector2f>{{50000u, Vector2f(12.0f, 6.0f)}}));
    EXPECT_EQ(settings->AngleRadCurve, (ParticleCurve<float>{{25000u, 1.5f}}));
    EXPECT_EQ(settings->VelocitySpeedCurve, (ParticleCurve<float>{{100000u, 420.0f}}));
    // The first field of the direction entry is the time (key 0), and the remaining three become
    // the vector (0,1,0).
    EXPECT_EQ(settings->VelocityDirCurve, (ParticleCurve<Vector3f>{{0u, Vector3f(0.0f, 1.0f, 0.0f)}}));
    EXPECT_EQ(settings->ColorCurve, (ParticleCurve<Vector4f>{{75000u, Vector4f(0, 0, 0, 0)}}));
    // Of the five add nodes, only the angle node sets its Use flag.
    EXPECT_TRUE(settings->UseAngleRadCurve);
    EXPECT_FALSE(settings->UseSizeCurve);
    EXPECT_FALSE(settings->UseVelocitySpeedCurve);
    EXPECT_FALSE(settings->UseVelocityDirCurve);
    EXPECT_FALSE(settings->UseColorCurve);

    auto& sizes = Make<SGNode_ReplaceSizeCurve>();
    Set<std::vector<SizeCurveType>>(sizes, "New Size Curve List", {{0.0f, 1.0f, 2.0f}, {1.0f, 3.0f, 4.0f}});
    run(sizes);
    EXPECT_EQ(settings->SizeCurve.size(), 2u);
    auto& angles = Make<SGNode_ReplaceAngleRadCurve>();
    Set<std::vector<AngleRadCurveType>>(angles, "New AngleRad Curve List", {{0.5f, 3.0f}});
    run(angles);
    // The earlier key 25000 is gone. Only 0.5 becomes key 50000.
    EXPECT_EQ(settings->AngleRadCurve, (ParticleCurve<float>{{50000u, 3.0f}}));
    auto& speeds = Make<SGNode_ReplaceVelocitySpeedCurve>();
    // An empty list clears the speed key that the add node put there.
    Set<std::vector<VelocitySpeedCurveType>>(speeds, "New VelocitySpeed Curve List", {});
    run(speeds);
    EXPECT_TRUE(settings->VelocitySpeedCurve.empty());
    auto& directions = Make<SGNode_ReplaceVelocityDirectionCurve>();
    Set<std::vector<VelocityDirCurveType>>(directions, "New Velocity Direction Curve List", {{0.2f, 1, 0, 0}});
    run(directions);
    EXPECT_EQ(settings->VelocityDirCurve, (ParticleCurve<Vector3f>{{20000u, Vector3f(1, 0, 0)}}));
}

// Without an Owner pin the node fails. An owner with no particle system, or with an empty one, is
// a successful run that matches no emitter.
TEST_F(ParticleNodeTest, CurveNodesNeedAnObjectButNoParticleSystem)
{
    auto& node = Make<SGNode_ReplaceSizeCurve>();
    Set<std::string>(node, "Emitter Name", "Puff");
    EXPECT_EQ(RunNode(node).myError, ErrorOf(node, "Couldn't read game object"));
    Set<GameObject*>(node, "Owner", myOwner);
    EXPECT_EQ(RunNode(node).myPin, "Output");
    // Called only to add an empty ParticleSystemComponent to the owner.
    SystemOf(myOwner);
    EXPECT_EQ(RunNode(node).myPin, "Output");
}

TEST_F(ParticleNodeTest, ChangeBasicEmitterSettingsChangesOnlyTheLastEmitterOfTheName)
{
    auto first = MakeBurst("Glitter");
    auto last = MakeBurst("Glitter");
    ASSERT_TRUE(SystemOf(myOwner).AddEmitter(first));
    ASSERT_TRUE(SystemOf(myOwner).AddEmitter(last));
    auto& node = Make<SGNode_ChangeBasicEmitterSettings>();
    Set<GameObject*>(node, "Owner", myOwner);
    Set<std::string>(node, "VFX Name", "Nothing");
    // Unlike the curve nodes, this node reports an error when no emitter has the name.
    EXPECT_EQ(RunNode(node).myError, ErrorOf(node, "Couldn't find emitter matching name"));

    Set<std::string>(node, "VFX Name", "Glitter");
    Set<bool>(node, "Change Material", true);
    Set<std::string>(node, "Material Name", "M_VFX_Sparks");
    Set<bool>(node, "Change Spawn Rate", true);
    Set<float>(node, "Spawn Rate", 25.0f);
    Set<bool>(node, "Change Life Time", true);
    // The two components become a RandomFloat range as given, with min 2 and max 1. The node does
    // not reorder them.
    Set<Vector2f>(node, "LifeTime", Vector2f(2.0f, 1.0f));
    Set<bool>(node, "Change Spawn Offset", true);
    Set<Vector3f>(node, "Spawn Offset Min", Vector3f(-10.0f, 0.0f, -30.0f));
    Set<Vector3f>(node, "Spawn Offset Max", Vector3f(10.0f, 5.0f, 30.0f));
    EXPECT_EQ(RunNode(node).myPin, "Output");
    EXPECT_EQ(last->MaterialName, "M_VFX_Sparks");
    EXPECT_EQ(last->SpawnRate, 25.0f);
    EXPECT_EQ(last->LifeTime.myType, ParticleValue::RandomFloat);
    EXPECT_EQ(last->LifeTime.myMin.myFloat, 2.0f);
    EXPECT_EQ(last->LifeTime.myMax.myFloat, 1.0f);
    // The Z ranges are taken from the z of the min and max vectors, with -30 and 30.
    EXPECT_EQ(last->SpawnOffset.Z.myMin.myFloat, -30.0f);
    EXPECT_EQ(last->SpawnOffset.Z.myMax.myFloat, 30.0f);
    // The first Glitter emitter keeps its MakeBurst values, so only the last emitter of the name
    // is changed.
    EXPECT_EQ(first->MaterialName, "M_DoesNotExist");
    EXPECT_EQ(first->SpawnRate, 0.0f);

    Set<GameObject*>(node, "Owner", nullptr);
    EXPECT_EQ(RunNode(node).myError, ErrorOf(node, "Couldn't access game object when changing emitter settings"));
}

namespace
{
// Runs a hook inside its object's update, so the scene manager is processing the scene.
class DuringUpdate : public Component
{
public:
    explicit DuringUpdate(std::function<void()> aHook) : myHook(std::move(aHook)) {}
    void Update(float) override
    {
        // std::exchange empties myHook before the call, so the hook runs once. Later frames of the
        // scene find it empty and do nothing.
        if (myHook)
            std::exchange(myHook, nullptr)();
    }

private:
    std::function<void()> myHook;
};

// A registry with the game's bubble burst, and a scene manager running one scene.
struct VFXNodeTest : ::testing::Test
{
    // The asset type is registered before ScanAssetFolder, so the copied PES_BubblePopps.json is
    // picked up as a ParticleEmitterAsset. The shipped file is copied byte for byte into the
    // temporary tree, under the same relative path.
    void SetUp() override
    {
        Schema();
        myRegistry = AssetRegistry::Create();
        myTree.WriteSettings("\"../Assets\"");
        myRegistry->RegisterAssetType<ParticleEmitterAsset>(".json");
        std::ifstream shipped(std::filesystem::path(VIMO_ASSETS_DIR) / "Particles" / "PES_BubblePopps.json");
        std::ostringstream text;
        text << shipped.rdbuf();
        myTree.WriteAsset("Particles/PES_BubblePopps.json", text.str());
        myRegistry->ScanAssetFolder();
        // The scene manager must be set on the published engine before any node looks up the scene
        // through the engine.
        EngineTestAccess::SetSceneManager(myEngine.Get(), &myScenes);
        myScene = myScenes.Push(std::make_unique<Scene>(false));
        myScenes.Update(0.0f);
        myOwner = myScene->GetGameObjectManager()->CreateGameObject("Owner");
        myGraph.SetOwner(myOwner);
    }
    // Destroys the registry created in SetUp, before the members (the temporary tree among them)
    // are destroyed.
    void TearDown() override { AssetRegistry::Destroy(); }

    // One scene frame with aHook run during it.
    void During(std::function<void()> aHook)
    {
        // Each call adds a new Hook object, so every During gets its own one-shot hook in the
        // scene.
        myScene->GetGameObjectManager()->CreateGameObject("Hook")->AddComponent<DuringUpdate>(std::move(aHook));
        myScenes.Update(0.0f);
    }

    AssetTests::TempTree myTree;
    AssetRegistry* myRegistry = nullptr;
    TestSupport::ScopedEngine myEngine;
    SceneManager myScenes;
    Scene* myScene = nullptr;
    GameObject* myOwner = nullptr;
    ScriptGraph myGraph;
};

// An object without a ParticleSystemComponent counts as zero emitters.
std::size_t EmitterCount(GameObject* anObject)
{
    auto* component = anObject->GetComponent<ParticleSystemComponent>();
    return component != nullptr ? component->GetParticleSystem()->GetEmitters().size() : 0;
}
} // namespace

TEST_F(VFXNodeTest, SpawnMakesOneObjectPerRunInTheSceneBeingProcessed)
{
    // This node comes from myGraph, not from an owned graph, and its "Owner" pin starts unset.
    auto* node = static_cast<SGNode_SpawnVFX*>(myGraph.CreateNode(typeid(SGNode_SpawnVFX)));
    Set<std::string>(*node, "VFX Name", "PES_BubblePopps");
    Set<Vector3f>(*node, "Position", Vector3f(0.0f, 400.0f, 0.0f));
    // Outside a scene update there is no scene to make it in.
    EXPECT_EQ(RunNode(*node).myError, ErrorOf(*node, "Spawn VFX found no scene!"));

    std::vector<Outcome> outcomes;
    std::vector<GameObject*> spawned;
    During([&] {
        for (int i = 0; i < 2; ++i)
        {
            outcomes.push_back(RunNode(*node));
            // The spawned object is read back from the node's "Owner" pin after each run.
            spawned.push_back(Get<GameObject*>(*node, "Owner"));
        }
        // An unknown asset name is not an error. The object is still spawned, but, as EmitterCount
        // checks below, with no emitter.
        Set<std::string>(*node, "VFX Name", "PES_Unknown");
        outcomes.push_back(RunNode(*node));
        spawned.push_back(Get<GameObject*>(*node, "Owner"));
    });
    ASSERT_EQ(outcomes.size(), 3u);
    for (const Outcome& outcome : outcomes)
        EXPECT_EQ(outcome.myPin, "In Progress") << outcome.myError;
    // Two runs with the same pins give two different objects.
    EXPECT_NE(spawned[0], spawned[1]);
    for (GameObject* object : spawned)
    {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetName(), "BurstEmitterObject");
        // Every object lands in the manager of the scene being processed.
        EXPECT_EQ(object->GetManager(), myScene->GetGameObjectManager());
        EXPECT_EQ(object->GetTransform().GetPosition(), Vector3f(0.0f, 400.0f, 0.0f));
    }
    EXPECT_EQ(EmitterCount(spawned[0]), 1u);
    EXPECT_EQ(EmitterCount(spawned[1]), 1u);
    EXPECT_EQ(EmitterCount(spawned[2]), 0u);
}

TEST_F(VFXNodeTest, AddVFXAddsOneComponentAndAnEmitterPerRun)
{
    auto* node = static_cast<SGNode_AddVFXToObject*>(myGraph.CreateNode(typeid(SGNode_AddVFXToObject)));
    Set<std::string>(*node, "VFX Name", "PES_BubblePopps");
    // With no Owner pin set, the node still returns Output, unlike the curve nodes.
    EXPECT_EQ(RunNode(*node).myPin, "Output");
    Set<GameObject*>(*node, "Owner", myOwner);
    EXPECT_EQ(RunNode(*node).myPin, "Output");
    EXPECT_EQ(RunNode(*node).myPin, "Output");
    std::size_t components = 0;
    // Component types are counted with dynamic_cast, so the second run must have reused the one
    // ParticleSystemComponent. Across both runs it gained two emitters.
    for (Component* component : myOwner->GetComponents())
        components += dynamic_cast<ParticleSystemComponent*>(component) != nullptr ? 1 : 0;
    EXPECT_EQ(components, 1u);
    EXPECT_EQ(EmitterCount(myOwner), 2u);
}
