/*
 * Drives the gameplay object factories through the PopulationTest suite. Each test creates game
 * objects in the fixture's scene or a local one, passes a factory name and an Info record of tags
 * and boxes to myFactories.Create, and then inspects the resulting name, tags, components, physics
 * shapes, materials and captured log lines. The first test runs a table of cases through
 * FactoryTestSupport::ExpectFactoryCases, and the later tests check one factory's details each.
 * Some tests rename, rewrite or delete model files under ourTree->AssetRoot() to reach the failure
 * paths, and then restore them. HostScene lets the spawnpoint test see what the factory registers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FactoryTestSupport.h"
#include "assets/MeshFile.h"
#include "gameplay/player/CheckpointHost.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/assets/MaterialAsset.h"
#include "physics/CapsuleController.h"
#include "physics/Shape.h"

using FactoryTestSupport::Box;
using FactoryTestSupport::Kinds;
using FactoryTestSupport::Sphere;
using PopulationTest::Info;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
using GameplayFactoryTest = PopulationTest::Suite;

// A level scene's side of checkpoints, as the factory sees it: what it was given, in order.
class HostScene : public Scene, public CheckpointHost
{
public:
    // One RegisterSpawnpoint call, kept exactly as received so a test can compare the index, world
    // position and rotation of each call.
    struct Entry
    {
        int myIndex;
        Vector3f myPosition;
        Quaternion myRotation;
    };
    // Every call is appended to myEntries in arrival order. It is also stored in mySpawnpoints by
    // index, where a repeated index overwrites the earlier position. The spawnpoint test uses both
    // views: three entries, but index 2 holds only the later object's position.
    void RegisterSpawnpoint(int anIndex, const Vector3f& aPosition, const Quaternion& aRotation) override
    {
        myEntries.push_back({anIndex, aPosition, aRotation});
        mySpawnpoints[anIndex] = aPosition;
    }
    // Left empty because only the registration side is observed here.
    void RespawnPlayer() override {}

    // Includes repeated and -1 indices, so its size counts successful registrations.
    std::vector<Entry> myEntries;
    // Last position seen per index.
    std::map<int, Vector3f> mySpawnpoints;
};

// The controller brings its own shape when it attaches.
const std::vector<std::string> PlayerKinds = {
    "AnimatedMesh",   "Animator",      "Sound",          "CapsuleController", "ControllerCapsule", "PlayerController",
    "PlayerMovement", "AirKickVisual", "ParticleSystem", "ShadowBeneath",     "AfterImage",        "ScriptGraph"};
} // namespace

// Reading the rows, each one gives the factory name, the tags, the Info boxes, the expected object
// name, the expected tags, the component kinds in build order and the expected log errors.
TEST_F(GameplayFactoryTest, EachGameplayFactoryNamesTagsAndBuildsItsComponentsInOrder)
{
    // Points worth noticing in the rows. With no boxes, the colliders drop out while the other
    // components stay. A bad Index_ keeps the earlier good value or -1, which yields the name
    // AT_Invalid_-1. MovingPlatform uses the later Index_7 over Index_0, and with Index_-1 it
    // keeps its plain name. A DashBubble given a Box still gets a Sphere. SwingingAxe rejects nan
    // and inf as invalid numbers. No Spawnpoint row builds components, whatever its tags.
    const std::vector<FactoryTestSupport::FactoryCase> cases = {
        {"Camera",
         {"Factory: Camera"},
         {Box(1, 1, 1)},
         "Actor",
         {"Camera"},
         {"Camera", "GameCameraController", "CamSequencer", "AudioListener"},
         {}},
        {"Player", {"Factory: Player"}, {}, "Player", {"Player"}, PlayerKinds, {}},
        {"PatrollingWatcher",
         {"Factory: PatrollingWatcher", "EnemyIndex_1"},
         {Box(1, 1, 1)},
         "PatrollingWatcher",
         {"PatrollingWatcher"},
         {"AnimatedMesh", "Animator", "RigidDynamic", "Capsule", "Sound", "EnemyController", "ParticleSystem"},
         {}},
        {"Lever",
         {"Factory: Lever"},
         {Box(20, 50, 20), Sphere(40)},
         "Lever",
         {"Lever"},
         {"RigidDynamic", "Lever", "Reset", "StaticMesh", "Box", "Sphere", "Sound"},
         {}},
        {"AudioTrigger",
         {"Factory: AudioTrigger", "TriggerIndex_3"},
         {Box(100, 100, 100)},
         "AudioTrigger",
         {"AudioTrigger"},
         {"AudioTrigger", "RigidDynamic", "Box"},
         {}},
        {"AudioTrigger",
         {"Factory: AudioTrigger", "TriggerIndex_x"},
         {},
         "AudioTrigger",
         {"AudioTrigger"},
         {"AudioTrigger"},
         {"AudioTrigger factory: tag 'TriggerIndex_x' of GameObject 'AudioTrigger' does not hold a valid number!"}},
        {"ActivatableTrigger",
         {"Factory: ActivatableTrigger", "Type_Door", "Index_2", "Script:GR_SampleCounter"},
         {Box(100, 100, 100)},
         "AT_Door_2",
         {"ActiveTriggerDoor"},
         {"RigidDynamic", "ActivatableTrigger", "Box", "ScriptGraph"},
         {}},
        {"ActivatableTrigger",
         {"Factory: ActivatableTrigger", "Index_x", "Script", "ScriptA:GR_SampleValues"},
         {},
         "AT_Invalid_-1",
         {"ActiveTriggerInvalid"},
         {"RigidDynamic", "ActivatableTrigger", "ScriptGraph"},
         {"ActivatableTrigger factory: tag 'Index_x' of GameObject 'Actor' does not hold a valid number!",
          "Game object 'AT_Invalid_-1' failed to parse tag 'Script'! Make sure you wrote it right!"}},
        {"MovingPlatform",
         {"Factory: MovingPlatform", "Index_3"},
         {Box(200, 20, 200)},
         "MovingPlatform_3",
         {"MovingPlatform", "MovingPlatform_3"},
         {"Reset", "StaticMesh", "RigidDynamic", "Box", "Sound"},
         {}},
        {"MovingPlatform",
         {"Factory: MovingPlatform", "Index_-1"},
         {Box(200, 20, 200)},
         "MovingPlatform",
         {"MovingPlatform"},
         {"Reset", "StaticMesh", "RigidDynamic", "Box", "Sound"},
         {}},
        {"MovingPlatform",
         {"Factory: MovingPlatform", "Index_0", "Index_7"},
         {},
         "MovingPlatform_7",
         {"MovingPlatform", "MovingPlatform_7"},
         {"Reset", "StaticMesh", "RigidDynamic", "Sound"},
         {}},
        {"MovingPlatform",
         {"Factory: MovingPlatform", "Index_4", "Index_x"},
         {},
         "MovingPlatform_4",
         {"MovingPlatform", "MovingPlatform_4"},
         {"Reset", "StaticMesh", "RigidDynamic", "Sound"},
         {"MovingPlatform factory: tag 'Index_x' of GameObject 'Actor' does not hold a valid number!"}},
        {"SwingingAxe",
         {"Factory: SwingingAxe", "MaxAngle_45", "Milliseconds_2000"},
         {Box(20, 300, 20), Box(10, 60, 110)},
         "Actor",
         {},
         {"StaticMesh", "SwingingAxe", "RigidDynamic", "Box", "Box", "Sound"},
         {}},
        {"SwingingAxe",
         {"Factory: SwingingAxe", "MaxAngle_abc"},
         {},
         "Actor",
         {},
         {"StaticMesh", "SwingingAxe", "RigidDynamic", "Sound"},
         {"SwingingAxe factory: tag 'MaxAngle_abc' of GameObject 'Actor' does not hold a valid number!"}},
        {"SwingingAxe",
         {"Factory: SwingingAxe", "MaxAngle_nan", "Milliseconds_inf"},
         {},
         "Actor",
         {},
         {"StaticMesh", "SwingingAxe", "RigidDynamic", "Sound"},
         {"SwingingAxe factory: tag 'MaxAngle_nan' of GameObject 'Actor' does not hold a valid number!",
          "SwingingAxe factory: tag 'Milliseconds_inf' of GameObject 'Actor' does not hold a valid number!"}},
        {"DashBubble",
         {"Factory: DashBubble"},
         {Box(50, 50, 50)},
         "DashBubble",
         {"DashBubble"},
         {"StaticMesh", "RigidDynamic", "Sphere", "Sound", "DashBubble", "ParticleSystem"},
         {}},
        {"LevelExit",
         {"Factory: LevelExit", "SceneID: Level2Loading"},
         {Box(100, 100, 100)},
         "Actor",
         {},
         {"LevelExit", "RigidDynamic", "Box"},
         {}},
        {"LevelExit",
         {"Factory: LevelExit", "Speed: 3", "NoColon"},
         {},
         "Actor",
         {},
         {"LevelExit"},
         {"Invalid tag found on LevelExit! Tag: 'Speed: 3'"}},
        {"Spawnpoint", {"Factory: Spawnpoint", "CheckpointIndex:1"}, {Box(1, 1, 1)}, "Actor", {}, {}, {}},
        {"Spawnpoint",
         {"Factory: Spawnpoint"},
         {},
         "Actor",
         {},
         {},
         {"Tried to create Spawnpoint but it had no tags? LD please fix."}},
        {"Spawnpoint",
         {"Factory: Spawnpoint", "CheckpointIndex:y"},
         {},
         "Actor",
         {},
         {},
         {"Failed to convert Spawnpoint's CheckpointIndex 'CheckpointIndex:y' to integer!",
          "Failed to get Spawnpoint's Checkpoint Index on GameObject 'Actor' Did LD not set it?"}},
    };
    // Runs every row against the fixture's scene and factory set.
    FactoryTestSupport::ExpectFactoryCases(*myScene, myFactories, cases);
}

// Watchers take their patrol mode from the last exact Cyclic or Noncyclic tag. They also get a
// fixed capsule, the shared enemy material and their blend times.
TEST_F(GameplayFactoryTest, WatchersTakeTheLaterPatrolModeOfExactTagsTheirSizesAndMaterial)
{
    struct WatcherCase
    {
        std::vector<std::string> tags;
        int mode;
        int enemyIndex;
    };
    // Reading the cases, Cyclic gives mode 0 and Noncyclic gives 1, and the later one wins. Lower
    // case, a trailing space or a suffix matches neither, so the mode falls to 2. The enemy index
    // starts at -1. In the last case EnemyIndex_5 is kept because the later EnemyIndex_x does not
    // parse.
    const WatcherCase cases[] = {
        {{"Factory: PatrollingWatcher", "Cyclic", "Noncyclic"}, 1, -1},
        {{"Factory: PatrollingWatcher", "Noncyclic", "EnemyIndex_3", "Cyclic"}, 0, 3},
        {{"Factory: PatrollingWatcher", "cyclic", "Cyclic ", "Noncyclic2"}, 2, -1},
        {{"Factory: PatrollingWatcher", "EnemyIndex_5", "EnemyIndex_x"}, 2, 5},
    };
    // Each case builds a fresh object in the same fixture scene. SCOPED_TRACE labels failures with
    // the case's last tag.
    for (const WatcherCase& c : cases)
    {
        SCOPED_TRACE(c.tags.back());
        GameObject* watcher = myScene->GetGameObjectManager()->CreateGameObject("Watcher");
        Info info(c.tags);
        myFactories.Create(watcher, "PatrollingWatcher", &info.myInfo);
        auto* controller = watcher->GetComponent<EnemyControllerComponent>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetPatrolMode(), c.mode);
        EXPECT_EQ(controller->GetEnemyIndex(), c.enemyIndex);
        // A new controller is expected to start in Idle.
        EXPECT_EQ(controller->GetCurrentState(), EntityStateType::Idle);

        // These Info records carry no boxes, so the capsule size of half height 200 and radius 100
        // comes from the factory alone.
        auto* capsule = watcher->GetComponent<CapsuleColliderComponent>();
        EXPECT_FLOAT_EQ(capsule->GetHalfHeight(), 200.0f);
        EXPECT_FLOAT_EQ(capsule->GetRadius(), 100.0f);
        ASSERT_NE(capsule->GetShape(), nullptr);
        EXPECT_FALSE(capsule->GetShape()->IsTrigger());
        // A solid shape on layer 0x04 that collides with every layer.
        EXPECT_EQ(capsule->GetShape()->GetLayer(), 0x04u);
        EXPECT_EQ(capsule->GetShape()->GetMask(), 0xFFFFFFFFu);

        auto* mesh = watcher->GetComponent<AnimatedMeshComponent>();
        // Slots compare equal to MaterialAssetOf, so every slot shares the one asset object.
        // DashBubble behaves differently.
        EXPECT_EQ(mesh->GetMeshInstance().GetModelAsset()->GetName(), "SK_Watcher");
        ASSERT_FALSE(mesh->GetMeshInstance().GetMaterialList().empty());
        for (const auto& slot : mesh->GetMeshInstance().GetMaterialList())
            EXPECT_EQ(slot, MaterialAssetOf("M_CH_PatrolingEnemy"));
        auto* animator = watcher->GetComponent<AnimatorComponent>();
        // TurnLeft is expected to read 0.0, while the other three states have their own times.
        EXPECT_FLOAT_EQ(animator->GetBlendTime(EntityStateType::Idle), 0.3f);
        EXPECT_FLOAT_EQ(animator->GetBlendTime(EntityStateType::Walking), 0.2f);
        EXPECT_FLOAT_EQ(animator->GetBlendTime(EntityStateType::Shooting), 0.1f);
        EXPECT_FLOAT_EQ(animator->GetBlendTime(EntityStateType::TurnLeft), 0.0f);
    }

    // The model is moved out of Characters so the lookup fails. It is moved back right after
    // Create so later tests still find it.
    const std::filesystem::path file = ourTree->AssetRoot() / "Characters" / "SK_Watcher.bm";
    const std::filesystem::path kept = ourTree->AssetRoot() / "SK_Watcher.bm.kept";
    {
        // No object may still hold the model, or the registry answers from its cache.
        myScene = std::make_unique<Scene>();
        // Done after replacing myScene, so no object from the earlier cases still holds the model.
        std::filesystem::rename(file, kept);
        GameObject* watcher = myScene->GetGameObjectManager()->CreateGameObject("Blind");
        Info info({"Factory: PatrollingWatcher", "Cyclic"});
        // Captures log lines from here until log goes out of scope.
        TestSupport::LogCapture log;
        myFactories.Create(watcher, "PatrollingWatcher", &info.myInfo);
        std::filesystem::rename(kept, file);
        EXPECT_EQ(log.Count("PlayerObject -> Failed to find Model 'SK_Watcher'."), 1u) << log.Text();
        // A missing model stops the factory before any component is added, but the object is still
        // renamed.
        EXPECT_TRUE(watcher->GetComponents().empty());
        EXPECT_EQ(watcher->GetName(), "PatrollingWatcher");
    }
}

// Covers the lever's material and trigger volume, the AudioTrigger tag parsing, the
// ActivatableTrigger scripts, and the null-Info path.
TEST_F(GameplayFactoryTest, LeversAndTriggersReadTheirTagsIntoTheirComponents)
{
    GameObject* lever = myScene->GetGameObjectManager()->CreateGameObject("LeverActor");
    Info leverInfo({"Factory: Lever"}, {Box(20, 50, 20)});
    myFactories.Create(lever, "Lever", &leverInfo.myInfo);
    // The lever has one slot, and it is the shared M_leverbase asset.
    auto& leverSlots = lever->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
    ASSERT_EQ(leverSlots.size(), 1u);
    EXPECT_EQ(leverSlots[0], MaterialAssetOf("M_leverbase"));
    // The lever's box is a trigger on layer 0x01. Its mask 0x02 is the layer the player's
    // controller is given in the player test.
    const physics::Shape* volume = lever->GetComponent<BoxColliderComponent>()->GetShape();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->IsTrigger());
    EXPECT_EQ(volume->GetLayer(), 0x01u);
    EXPECT_EQ(volume->GetMask(), 0x02u);

    struct AudioCase
    {
        std::vector<std::string> tags;
        int index;
        std::string sound;
        int fade;
        bool dance;
    };
    // Reading the rows: the index defaults to -1, the event name to N/A, the fade to 0 and the
    // dance zone to false. A 2D tag with a colon supplies the text after it, as in Narrator_01 or
    // Wind. The colonless 2D_Short and 2D leave an empty name instead of N/A. Fade_In gives 1, a
    // later Fade_Out gives 2, and Veskel marks a dance zone. The near misses Fade_I and Veske
    // change nothing.
    const AudioCase cases[] = {
        {{"Factory: AudioTrigger"}, -1, "N/A", 0, false},
        {{"Factory: AudioTrigger", "TriggerIndex_4", "2D_Line:Narrator_01", "Fade_In"}, 4, "Narrator_01", 1, false},
        {{"Factory: AudioTrigger", "Fade_In", "Fade_Out", "Veskel"}, -1, "N/A", 2, true},
        {{"Factory: AudioTrigger", "2D_Short", "2D"}, -1, "", 0, false},
        {{"Factory: AudioTrigger", "2DSound:Wind", "Fade_I", "Veske"}, -1, "Wind", 0, false},
    };
    // Every case gets a 300x200x300 box, and the resulting shape must be a trigger with mask 0x02.
    for (const AudioCase& c : cases)
    {
        SCOPED_TRACE(c.tags.back());
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Narration");
        Info info(c.tags, {Box(300, 200, 300)});
        myFactories.Create(object, "AudioTrigger", &info.myInfo);
        auto* trigger = object->GetComponent<AudioTriggerComponent>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->GetTriggerIndex(), c.index);
        EXPECT_EQ(trigger->GetEventName(), c.sound);
        EXPECT_EQ(trigger->GetMusicFade(), c.fade);
        EXPECT_EQ(trigger->IsDanceZone(), c.dance);
        const physics::Shape* shape = object->GetComponent<BoxColliderComponent>()->GetShape();
        EXPECT_TRUE(shape->IsTrigger());
        EXPECT_EQ(shape->GetMask(), 0x02u);
    }

    // Index_ comes before Type_ here, the reverse of the table row, yet the name is still
    // AT_Door_2. Two Script tags are given.
    GameObject* door = myScene->GetGameObjectManager()->CreateGameObject("Door");
    Info doorInfo(
        {"Factory: ActivatableTrigger", "Index_2", "Type_Door", "Script:GR_SampleCounter", "Script2:GR_SampleValues"},
        {Box(100, 100, 100)});
    myFactories.Create(door, "ActivatableTrigger", &doorInfo.myInfo);
    EXPECT_EQ(door->GetName(), "AT_Door_2");
    std::vector<std::string> graphs;
    // GetComponent would yield only one graph, so the loop walks all components to see both
    // ScriptGraphComponents and whether each loaded its main graph.
    for (Component* component : door->GetComponents())
    {
        if (auto* graph = dynamic_cast<ScriptGraphComponent*>(component))
            graphs.push_back(graph->GetMainGraph() ? "found" : "missing");
    }
    EXPECT_EQ(graphs, (std::vector<std::string>{"found", "found"}));
    const physics::Shape* doorShape = door->GetComponent<BoxColliderComponent>()->GetShape();
    EXPECT_TRUE(doorShape->IsTrigger());
    EXPECT_EQ(doorShape->GetLayer(), 0x01u);
    EXPECT_EQ(doorShape->GetMask(), 0x02u);

    GameObject* invalid = myScene->GetGameObjectManager()->CreateGameObject("NullRecord");
    // With no Info at all, the object gets the invalid name and tag but no components. In
    // contrast, the table row with bad tags still builds its body and graph.
    myFactories.Create(invalid, "ActivatableTrigger", nullptr);
    EXPECT_EQ(invalid->GetName(), "AT_Invalid_-1");
    EXPECT_EQ(invalid->GetTags(), (std::set<std::string>{"ActiveTriggerInvalid"}));
    EXPECT_TRUE(invalid->GetComponents().empty());

    // The kinematic check comes after one 1/60 s Update of the scene.
    myScene->Update(1.0f / 60.0f);
    for (GameObject* object : {lever, door})
        EXPECT_TRUE(object->GetComponent<RigidDynamicComponent>()->IsKinematic()) << object->GetName();
}

// The camera's vertical field of view follows the back buffer's shape, and each new camera's audio
// listener takes over from the previous one.
TEST_F(GameplayFactoryTest, CamerasTakeTheBackBuffersAspectAndTheLaterListenerIsActive)
{
    struct Size
    {
        unsigned width;
        unsigned height;
        float aspect;
    };
    GraphicsEngine* graphics = GraphicsEngine::Get();
    // Kept so the resolution can be restored after the loop resizes the buffers.
    const auto before = graphics->GetResolution();
    // aspect here is height over width: 1080/1920 = 0.5625 and 800/1000 = 0.8.
    for (const Size& size : {Size{1920, 1080, 0.5625f}, Size{1000, 800, 0.8f}})
    {
        SCOPED_TRACE(size.width);
        graphics->ResizeBuffers(size.width, size.height, {});
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("GameCamera");
        Info info({"Factory: Camera"});
        myFactories.Create(object, "Camera", &info.myInfo);
        const Camera* camera = object->GetComponent<CameraComponent>()->GetCamera();
        EXPECT_FLOAT_EQ(camera->GetHorizontalFov(), 65.0f);
        EXPECT_FLOAT_EQ(camera->GetNear(), 10.0f);
        EXPECT_FLOAT_EQ(camera->GetFar(), 22000.0f);
        // The vertical angle is 2·atan(tan(hfov/2)·aspect). For 1920x1080, tan(32.5°) ≈ 0.637,
        // times 0.5625 ≈ 0.358, atan ≈ 19.7°, which gives about 39.4°. For 1000x800 the result is
        // about 54.0°.
        const float halfTan = std::tan(65.0f * 0.5f * 3.14159265f / 180.0f);
        const float vertical = 2.0f * std::atan(halfTan * size.aspect) * 180.0f / 3.14159265f;
        EXPECT_NEAR(camera->GetVerticalFov(), vertical, 1e-3f);
    }
    // Restores the size saved before the loop, so later tests see the original buffers.
    graphics->ResizeBuffers(before.x, before.y, {});

    // The same Info serves both Create calls.
    GameObject* first = myScene->GetGameObjectManager()->CreateGameObject("First");
    GameObject* second = myScene->GetGameObjectManager()->CreateGameObject("Second");
    Info info({"Factory: Camera"});
    myFactories.Create(first, "Camera", &info.myInfo);
    EXPECT_TRUE(first->GetComponent<AudioListenerComponent>()->IsActive());
    myFactories.Create(second, "Camera", &info.myInfo);
    // Creating the second camera deactivates the first camera's listener, so only the latest one
    // is active.
    EXPECT_FALSE(first->GetComponent<AudioListenerComponent>()->IsActive());
    EXPECT_TRUE(second->GetComponent<AudioListenerComponent>()->IsActive());
    // The static GetActive must point at the second camera's listener.
    EXPECT_EQ(AudioListenerComponent::GetActive(), second->GetComponent<AudioListenerComponent>());
}

// The player is checked for its capsule controller, its two material slots, its clips, its blend
// times, its component order and its tag.
TEST_F(GameplayFactoryTest, ThePlayerStandsOnItsOriginWithItsMaterialsAndClips)
{
    GameObject* player = myScene->GetGameObjectManager()->CreateGameObject("PlayerStart");
    Info info({"Factory: Player"});
    TestSupport::LogCapture log;
    myFactories.Create(player, "Player", &info.myInfo);

    auto* capsule = player->GetComponent<CapsuleControllerComponent>();
    ASSERT_NE(capsule, nullptr);
    // Height 80 and radius 25, raised by a 65 offset on y. The controller sits on layer 0x02.
    EXPECT_FLOAT_EQ(capsule->GetHeight(), 80.0f);
    EXPECT_FLOAT_EQ(capsule->GetRadius(), 25.0f);
    EXPECT_EQ(capsule->GetOffset(), (Vector3f{0.0f, 65.0f, 0.0f}));
    ASSERT_NE(capsule->GetController(), nullptr);
    EXPECT_EQ(capsule->GetController()->GetLayer(), 0x02u);

    auto* mesh = player->GetComponent<AnimatedMeshComponent>();
    ASSERT_NE(mesh->GetMeshInstance().GetModelAsset(), nullptr);
    EXPECT_EQ(mesh->GetMeshInstance().GetModelAsset()->GetName(), "SK_Player");
    // Slot 0 must be the body material and slot 1 the bag material, both shared assets.
    const auto& slots = mesh->GetMeshInstance().GetMaterialList();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0], MaterialAssetOf("M_Player"));
    EXPECT_EQ(slots[1], MaterialAssetOf("M_PlayerBag"));
    // Count is given only a fragment of the message here, so any line about materials or missing
    // clips would show up.
    EXPECT_EQ(log.Count("Failed to set materials"), 0u) << log.Text();
    EXPECT_EQ(log.Count("Failed to load AnimationAsset"), 0u) << "every clip of the tables exists\n" << log.Text();

    // The blend times of the table, a zero one left out.
    auto* animator = player->GetComponent<AnimatorComponent>();
    const std::pair<EntityStateType, float> blends[] = {
        {EntityStateType::Idle, 0.3f},         {EntityStateType::Walking, 0.4f},
        {EntityStateType::Airborne, 0.6f},     {EntityStateType::LedgeGrab, 0.2f},
        {EntityStateType::BubbleEnter, 0.5f},  {EntityStateType::Dead, 0.1f},
        {EntityStateType::AirKick, 0.0f},      {EntityStateType::Inactive, 0.0f},
        {EntityStateType::FinalSequence, 0.0f}};
    // The state's integer value labels a failing row.
    for (const auto& [state, seconds] : blends)
        EXPECT_FLOAT_EQ(animator->GetBlendTime(state), seconds) << static_cast<int>(state);

    // The ScriptGraph must be the last component built, as in PlayerKinds.
    EXPECT_EQ(player->GetComponent<ScriptGraphComponent>(), player->GetComponents().back());
    // The Player tag makes the object findable through the manager.
    EXPECT_EQ(myScene->GetGameObjectManager()->FindGameObjectWithTag("Player"), player);
}

// If the player model has other than two slots, its own materials are kept and the rest is still
// built. If there is no model file, nothing is built.
TEST_F(GameplayFactoryTest, APlayerModelWithoutTwoSlotsKeepsItsOwnAndNoModelBuildsNothing)
{
    const std::filesystem::path file = ourTree->AssetRoot() / "Characters" / "SK_Player.bm";
    const std::filesystem::path kept = ourTree->AssetRoot() / "SK_Player.bm.kept";
    // The original bytes are kept aside so the file can be restored at the end, after it is
    // rewritten and then deleted.
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
    BinaryMeshFileContents contents;
    ASSERT_TRUE(MeshFile::Read(file, contents));
    // A third slot: the bag's indices once more.
    BinaryMeshSubmesh third = contents.Submeshes.back();
    // The copy gets its own name so the mesh gains a distinct third slot.
    third.Name = "Extra";
    third.Values[4] = 2;
    contents.Submeshes.push_back(third);
    {
        // The block closes the stream, so the file is complete before the factory reads it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << MeshFile::Write(contents);
    }
    {
        // A local scene, destroyed at the end of the block, so its player releases the model
        // before the next block needs the lookup to miss.
        Scene scene;
        GameObject* player = scene.GetGameObjectManager()->CreateGameObject("ThreeSlots");
        Info info({"Factory: Player"});
        TestSupport::LogCapture log;
        myFactories.Create(player, "Player", &info.myInfo);
        EXPECT_EQ(log.Count("PlayerObject -> Failed to set materials! Material slot count was not 2! Should be slot 0 "
                            "for body and slot 1 for bag!"),
                  1u)
            << log.Text();
        const auto& slots = player->GetComponent<AnimatedMeshComponent>()->GetMeshInstance().GetMaterialList();
        // The model's three slots stay, and none is replaced by M_Player.
        ASSERT_EQ(slots.size(), 3u);
        for (const auto& slot : slots)
            EXPECT_NE(slot, MaterialAssetOf("M_Player"));
        EXPECT_EQ(Kinds(player), PlayerKinds) << "the rest is built";
    }

    // Deleting the model forces the not-found path in the next block.
    std::filesystem::remove(file);
    {
        Scene scene;
        GameObject* player = scene.GetGameObjectManager()->CreateGameObject("NoModel");
        Info info({"Factory: Player"});
        TestSupport::LogCapture log;
        myFactories.Create(player, "Player", &info.myInfo);
        EXPECT_EQ(log.Count("PlayerObject -> Failed to find Model 'SK_Player'."), 1u) << log.Text();
        // As with the watcher, a missing model means no components, but the name and tag are still
        // set.
        EXPECT_TRUE(player->GetComponents().empty());
        EXPECT_EQ(player->GetName(), "Player");
        EXPECT_TRUE(player->HasTag("Player"));
    }
    // Puts the original model back for later tests.
    std::filesystem::rename(kept, file);
}

// Covers the platform's material, lever flag and solid box, the axes' parsed settings and blade
// shape, and the exits' scene name and trigger.
TEST_F(GameplayFactoryTest, PlatformsAxesAndExitsCarryTheirModelsLayersAndSettings)
{
    GameObject* platform = myScene->GetGameObjectManager()->CreateGameObject("Platform");
    // Only the exact IncrementLever tag sets the flag. The Plain object's IncrementLeve, one
    // letter short, does not.
    Info platformInfo({"Factory: MovingPlatform", "Index_2", "IncrementLever"}, {Box(200, 20, 200)});
    myFactories.Create(platform, "MovingPlatform", &platformInfo.myInfo);
    GameObject* plain = myScene->GetGameObjectManager()->CreateGameObject("Plain");
    Info plainInfo({"Factory: MovingPlatform", "IncrementLeve"}, {Box(200, 20, 200)});
    myFactories.Create(plain, "MovingPlatform", &plainInfo.myInfo);
    auto& platformSlots = platform->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
    ASSERT_EQ(platformSlots.size(), 1u);
    EXPECT_EQ(platformSlots[0], MaterialAssetOf("M_MovingPlatform"));
    EXPECT_TRUE(platform->GetComponent<RigidDynamicComponent>()->IsIncrementLever());
    EXPECT_FALSE(plain->GetComponent<RigidDynamicComponent>()->IsIncrementLever()) << "too short a tag";
    // A solid box on layer 0x01 that collides with every layer, unlike the trigger volumes.
    const physics::Shape* ground = platform->GetComponent<BoxColliderComponent>()->GetShape();
    ASSERT_NE(ground, nullptr);
    EXPECT_FALSE(ground->IsTrigger());
    EXPECT_EQ(ground->GetLayer(), 0x01u);
    EXPECT_EQ(ground->GetMask(), 0xFFFFFFFFu);

    struct AxeCase
    {
        std::vector<std::string> tags;
        float degreesAtQuarter; // the angle a quarter period in
    };
    // Tag order does not matter, and decimals parse, as in 30.5. Without a Milliseconds tag the
    // axe is expected at 0 degrees after half a second.
    const AxeCase axes[] = {
        {{"Factory: SwingingAxe", "MaxAngle_45", "Milliseconds_2000"}, 45.0f},
        {{"Factory: SwingingAxe", "Milliseconds_2000", "MaxAngle_30.5"}, 30.5f},
        {{"Factory: SwingingAxe"}, 0.0f},
        {{"Factory: SwingingAxe", "MaxAngle_45"}, 0.0f},
        // Refused, so the defaults hold and the axe stays still instead of turning NaN.
        {{"Factory: SwingingAxe", "MaxAngle_nan", "Milliseconds_2000"}, 0.0f},
        {{"Factory: SwingingAxe", "MaxAngle_45", "Milliseconds_nan"}, 0.0f},
    };
    std::vector<GameObject*> axeObjects;
    // All axes share one 10x60x110 box. Their order in axeObjects matches axes for the checks
    // below.
    for (const AxeCase& c : axes)
    {
        GameObject* axe = myScene->GetGameObjectManager()->CreateGameObject("Axe");
        Info info(c.tags, {Box(10, 60, 110)});
        myFactories.Create(axe, "SwingingAxe", &info.myInfo);
        axeObjects.push_back(axe);
    }
    // The blade is solid on layer 0x10.
    const physics::Shape* blade = axeObjects[0]->GetComponent<BoxColliderComponent>()->GetShape();
    EXPECT_FALSE(blade->IsTrigger());
    EXPECT_EQ(blade->GetLayer(), 0x10u);
    EXPECT_EQ(blade->GetMask(), 0xFFFFFFFFu);
    EXPECT_EQ(axeObjects[0]->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList().at(0),
              MaterialAssetOf("M_SwingingAxe"));

    GameObject* exit = myScene->GetGameObjectManager()->CreateGameObject("Exit");
    // The lower-case sceneid tag is not recognised. The space after the colon in SceneID: is
    // dropped, leaving Level2Loading.
    Info exitInfo({"Factory: LevelExit", "sceneid:Level3Loading", "SceneID: Level2Loading"}, {Box(100, 100, 100)});
    myFactories.Create(exit, "LevelExit", &exitInfo.myInfo);
    GameObject* bare = myScene->GetGameObjectManager()->CreateGameObject("Bare");
    // A null Info still gets a LevelExitComponent, with scene name N/A.
    myFactories.Create(bare, "LevelExit", nullptr);
    auto* component = exit->GetComponent<LevelExitComponent>();
    EXPECT_EQ(component->GetSceneName(), "Level2Loading");
    // 2.0 is expected as the fade duration, since no tag here sets one.
    EXPECT_FLOAT_EQ(component->GetFadeDuration(), 2.0f);
    EXPECT_EQ(bare->GetComponent<LevelExitComponent>()->GetSceneName(), "N/A");
    const physics::Shape* door = exit->GetComponent<BoxColliderComponent>()->GetShape();
    EXPECT_TRUE(door->IsTrigger());
    EXPECT_EQ(door->GetLayer(), 0x01u);
    EXPECT_EQ(door->GetMask(), 0x02u);

    // A quarter of the two-second period in small steps.
    for (int i = 0; i < 30; ++i)
        myScene->Update(0.5f / 30.0f);
    // 30 steps of 0.5/30 s add up to 0.5 s, which is a quarter of 2000 ms. So the axes with a
    // period are expected at 45 and 30.5 degrees, within 0.05 degrees of the radian angle
    // converted to degrees.
    for (std::size_t i = 0; i < axeObjects.size(); ++i)
        EXPECT_NEAR(axeObjects[i]->GetComponent<SwingingAxeComponent>()->GetAngle() * 180.0f / 3.14159265f,
                    axes[i].degreesAtQuarter, 0.05f)
            << axes[i].tags.back();
    for (std::size_t i = 0; i < axeObjects.size(); ++i)
    {
        // Every element of every world matrix must be finite, the NaN-tag axes included.
        const CommonUtilities::Matrix4x4<float> world = axeObjects[i]->GetTransform().GetGlobalMatrix();
        for (std::size_t element = 0; element < 16; ++element)
            EXPECT_TRUE(std::isfinite(world[element])) << axes[i].tags.back() << " element " << element;
    }
    // Checked after the thirty updates above.
    for (GameObject* object : {platform, axeObjects[0], exit})
        EXPECT_TRUE(object->GetComponent<RigidDynamicComponent>()->IsKinematic()) << object->GetName();
}

// Each DashBubble gets its own material instance named after the asset, a fixed trigger sphere,
// and no box.
TEST_F(GameplayFactoryTest, EveryDashBubbleOwnsItsMaterial)
{
    GameObject* first = myScene->GetGameObjectManager()->CreateGameObject("First");
    GameObject* second = myScene->GetGameObjectManager()->CreateGameObject("Second");
    Info info({"Factory: DashBubble"}, {Box(10, 10, 10)});
    myFactories.Create(first, "DashBubble", &info.myInfo);
    myFactories.Create(second, "DashBubble", &info.myInfo);

    auto& firstSlots = first->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
    auto& secondSlots = second->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
    ASSERT_EQ(firstSlots.size(), 1u);
    ASSERT_EQ(secondSlots.size(), 1u);
    // The shared asset, used as the reference both instances must differ from.
    const std::shared_ptr<Material> master = MaterialAssetOf("M_DashBubble");
    ASSERT_NE(firstSlots[0], nullptr);
    EXPECT_NE(firstSlots[0], master);
    EXPECT_NE(firstSlots[0], secondSlots[0]);
    EXPECT_EQ(firstSlots[0]->GetName(), "M_DashBubble");

    CommonUtilities::Vector3<float> tint;
    // Changing the tint on the first bubble's instance must leave the second bubble and the asset
    // at their original value.
    ASSERT_TRUE(firstSlots[0]->SetParameter("EmissionTint", CommonUtilities::Vector3<float>{1.0f, 0.0f, 0.25f}));
    ASSERT_TRUE(secondSlots[0]->GetParameter("EmissionTint", tint));
    EXPECT_EQ(tint, (CommonUtilities::Vector3<float>{0.2f, 0.5f, -1.0f})) << "the other bubble unchanged";
    ASSERT_TRUE(master->GetParameter("EmissionTint", tint));
    EXPECT_EQ(tint, (CommonUtilities::Vector3<float>{0.2f, 0.5f, -1.0f})) << "the asset unchanged";

    auto* sphere = first->GetComponent<SphereColliderComponent>();
    EXPECT_EQ(sphere->GetOwner(), first) << "whatever bounds the level gave";
    // The Info gave a 10-unit box, yet the radius is 210, so the sphere size does not follow the
    // given bounds.
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 210.0f);
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_TRUE(sphere->GetShape()->IsTrigger());
    // A trigger on layer 0x08 that collides with every layer.
    EXPECT_EQ(sphere->GetShape()->GetLayer(), 0x08u);
    EXPECT_EQ(sphere->GetShape()->GetMask(), 0xFFFFFFFFu);
    // The bubble has no box collider even though the Info carried a box.
    EXPECT_EQ(first->GetComponent<BoxColliderComponent>(), nullptr);
}

// Spawnpoints are registered with the scene's CheckpointHost, using their world position and
// rotation, and gain no components or tags.
TEST_F(GameplayFactoryTest, SpawnpointsStoreTheirWorldPlacementOnlyInACheckpointScene)
{
    HostScene host;
    GameObject* parent = host.GetGameObjectManager()->CreateGameObject("Room");
    // The parent sits at x = 1000, so the child's world x ends far from its local 0. The test only
    // demands a gap of more than 100.
    parent->GetTransform().SetPosition({1000.0f, 0.0f, 0.0f});
    GameObject* first = host.GetGameObjectManager()->CreateGameObject("SpawnA");
    first->GetTransform().SetParent(&parent->GetTransform());
    first->GetTransform().SetLocalPosition({0.0f, 50.0f, 200.0f});
    first->GetTransform().SetLocalRotation(Quaternion(0.7071068f, 0.0f, 0.7071068f, 0.0f));
    // The parent is rotated after the child is attached, so the child's world rotation combines
    // two quarter turns.
    parent->GetTransform().SetRotation(Quaternion(0.7071068f, 0.0f, 0.7071068f, 0.0f));
    GameObject* later = host.GetGameObjectManager()->CreateGameObject("SpawnB");
    later->GetTransform().SetPosition({-300.0f, 0.0f, 0.0f});
    GameObject* unset = host.GetGameObjectManager()->CreateGameObject("SpawnC");

    // CheckpointIndex:x fails to convert and is logged. The later CheckpointIndex: 2 parses
    // despite its space. Because both objects use this Info, the conversion error is logged twice.
    Info two({"Factory: Spawnpoint", "CheckpointIndex:x", "CheckpointIndex: 2"});
    // Index_2 is not a CheckpointIndex tag, so the index stays -1. That value is still registered,
    // and the failure is logged.
    Info none({"Factory: Spawnpoint", "Index_2"});
    TestSupport::LogCapture log;
    myFactories.Create(first, "Spawnpoint", &two.myInfo);
    myFactories.Create(later, "Spawnpoint", &two.myInfo);
    myFactories.Create(unset, "Spawnpoint", &none.myInfo);
    // A null Info is logged and registers nothing, so the host sees three calls, not four.
    myFactories.Create(unset, "Spawnpoint", nullptr);

    // The three calls are first and later with index 2, then unset with -1.
    ASSERT_EQ(host.myEntries.size(), 3u);
    EXPECT_EQ(host.myEntries[0].myIndex, 2);
    EXPECT_EQ(host.myEntries[0].myPosition, first->GetTransform().GetPosition());
    EXPECT_GT(std::abs(host.myEntries[0].myPosition.x - 0.0f), 100.0f) << "the world position, not the local one";
    const Quaternion world = first->GetTransform().GetRotation();
    EXPECT_NEAR(std::abs(host.myEntries[0].myRotation.w), 0.0f, 1e-4f) << "two quarter turns: half a turn";
    EXPECT_NEAR(host.myEntries[0].myRotation.y, world.y, 1e-5f);
    EXPECT_EQ(host.myEntries[2].myIndex, -1);
    // The second registration of index 2 overwrote the first in the map.
    EXPECT_EQ(host.mySpawnpoints.at(2), (Vector3f{-300.0f, 0.0f, 0.0f})) << "the later entry";
    EXPECT_EQ(log.Count("Failed to convert Spawnpoint's CheckpointIndex 'CheckpointIndex:x' to integer!"), 2u);
    EXPECT_EQ(log.Count("Failed to get Spawnpoint's Checkpoint Index on GameObject 'SpawnC' Did LD not set it?"), 1u);
    EXPECT_EQ(log.Count("Tried to create Spawnpoint but aInfo was nullptr. This is not allowed!"), 1u);
    // Spawnpoints only register. They add nothing to the object itself.
    for (GameObject* object : {first, later, unset})
    {
        EXPECT_TRUE(object->GetComponents().empty());
        EXPECT_TRUE(object->GetTags().empty());
    }

    // A menu scene keeps no checkpoints; the factory only logs nothing and builds nothing.
    GameObject* menu = myScene->GetGameObjectManager()->CreateGameObject("MenuSpawn");
    // myScene is a plain Scene. The tags are still parsed, so the bad CheckpointIndex:x logs once,
    // but no other line about Spawnpoint appears.
    TestSupport::LogCapture quiet;
    myFactories.Create(menu, "Spawnpoint", &two.myInfo);
    EXPECT_EQ(quiet.Count("Spawnpoint"), 1u) << "only the conversion error\n" << quiet.Text();
    EXPECT_TRUE(menu->GetComponents().empty());
}
