// Each of the game's levels built on a pool worker as its loading scene builds it: no ERROR line
// while it builds, an object of each factory for every one its source names, and each watcher
// with at least three patrol points after its start and a nav-mesh path to each. And a source
// the level compiler passes builds as the compiler read it.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "LevelCompiler.h"
#include "LevelWorld.h"
#include "assets/LevelAsset.h"
#include "assets/LevelData.h"
#include "assets/LevelFileBuilder.h"
#include "audio/AudioTestSupport.h"
#include "audio/components/SoundComponent.h"
#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "gameplay/interactables/ActivatableTriggerComponent.h"
#include "gameplay/interactables/AudioTriggerComponent.h"
#include "gameplay/interactables/LevelExitComponent.h"
#include "gameplay/interactables/LeverComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/props/SwingingAxeComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/QueryHit.h"
#include "physics/components/ColliderComponent.h"
#include "physics/components/EventTriggerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshComponent.h"
#include "scene/WaypointComponent.h"
#include "support/TestSupport.h"

namespace
{
using Vector3f = CommonUtilities::Vector3f;

// Factory name → the names of the source's objects it makes.
std::map<std::string, std::vector<std::string>> FactoryObjects(const std::string& aLevel)
{
    std::ifstream file(LevelWorld::LevelSources / (aLevel + ".level.json"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag>(text.c_str(), text.size());
    std::map<std::string, std::vector<std::string>> objects;
    if (!document.IsObject() || !document.HasMember("Objects"))
        return objects;
    for (const rapidjson::Value& object : document["Objects"].GetArray())
    {
        if (object.HasMember("Factory") && object["Factory"].IsString())
            objects[object["Factory"].GetString()].push_back(object["Name"].GetString());
    }
    return objects;
}

// The sound engine over the game's banks, shut down when it goes.
struct GameSounds
{
    AudioTest::Clock myClock;
    bool myStarted = AudioManager::GetInstance()->Init(
        myClock.Settings(), (std::filesystem::path(VIMO_ASSETS_DIR) / "Audio" / "Desktop").string());
    ~GameSounds() { AudioManager::Shutdown(); }
};

class LevelPopulationTest : public ::testing::TestWithParam<const char*>
{
public:
    static void SetUpTestSuite()
    {
        ourWorld = new LevelWorld::World();
        if (!ourWorld->Start(ourFailure))
            return;
    }
    static void TearDownTestSuite()
    {
        delete ourWorld;
        ourWorld = nullptr;
    }

protected:
    static inline LevelWorld::World* ourWorld = nullptr;
    static inline std::string ourFailure;
};

TEST_P(LevelPopulationTest, BuildsOnAWorkerWithEveryFactoryObjectAndWatchersThatCanWalkTheirPatrols)
{
    ASSERT_TRUE(ourFailure.empty()) << ourFailure;
    const std::string level = GetParam();
    const std::map<std::string, std::vector<std::string>> expected = FactoryObjects(level);
    ASSERT_FALSE(expected.empty()) << level << "'s source names no factory object";

    std::unique_ptr<Scene> scene;
    std::string log;
    {
        TestSupport::LogCapture capture;
        scene = ourWorld->BuildOnWorker(level);
        ASSERT_NE(scene, nullptr);
        // Components start on the main thread at the scene's first update: the watchers gather
        // their patrol points there.
        scene->Update(1.0f / 60.0f);
        log = capture.Text();
    }
    auto* levelScene = dynamic_cast<LevelScene*>(scene.get());
    ASSERT_NE(levelScene, nullptr);
    EXPECT_EQ(levelScene->GetName(), "UE_" + level + "_Level");

    // Every error line; a level that cannot load content other parts of the game still owe is
    // skipped, naming it.
    std::vector<std::string> errors;
    std::set<std::string> missing;
    const std::regex missingAsset("Could not load Asset '([^']+)'");
    for (std::size_t start = 0, end = 0; start < log.size(); start = end + 1)
    {
        end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end;
        const std::string line = log.substr(start, end - start);
        if (line.find("[  ERROR  ]") == std::string::npos)
            continue;
        errors.push_back(line);
        std::smatch match;
        if (std::regex_search(line, match, missingAsset))
            missing.insert(match[1]);
    }

    // The compiled level names the source's factory objects, and population made each one (a
    // factory that fails leaves a line naming its object and removes it).
    const std::shared_ptr<LevelAsset> asset = AssetRegistry::Get()->GetAsset<LevelAsset>("UE_" + level + "_Level");
    ASSERT_TRUE(asset && asset->myResource);
    std::map<std::string, int> compiled;
    for (const LevelObject& object : asset->myResource->Objects)
        compiled[object.FactoryId] += object.FactoryId.empty() ? 0 : 1;
    for (const auto& [factory, names] : expected)
        EXPECT_EQ(compiled[factory], static_cast<int>(names.size())) << level << ": " << factory << " objects";
    EXPECT_EQ(log.find("Failed to create GameObject"), std::string::npos) << log;

    // The components the factories give, one per object of theirs.
    GameObjectManager& objects = *scene->GetGameObjectManager();
    const auto count = [&objects](auto aComponentTag) {
        using ComponentType = typename decltype(aComponentTag)::type;
        int found = 0;
        for (GameObject* object : objects.GetGameObjects())
            found += !object->IsDestroyed() && object->GetComponent<ComponentType>() ? 1 : 0;
        return found;
    };
    const auto sourceCount = [&expected](const char* aFactory) {
        const auto found = expected.find(aFactory);
        return found == expected.end() ? 0 : static_cast<int>(found->second.size());
    };
    EXPECT_EQ(count(std::type_identity<PlayerControllerComponent>()), 1) << level;
    EXPECT_EQ(count(std::type_identity<LeverComponent>()), sourceCount("Lever")) << level;
    EXPECT_EQ(count(std::type_identity<DashBubbleComponent>()), sourceCount("DashBubble")) << level;
    EXPECT_EQ(count(std::type_identity<SwingingAxeComponent>()), sourceCount("SwingingAxe")) << level;
    EXPECT_EQ(count(std::type_identity<PatrolTargetDataComponent>()), sourceCount("PatrolTarget")) << level;
    EXPECT_EQ(count(std::type_identity<AudioTriggerComponent>()), sourceCount("AudioTrigger")) << level;
    EXPECT_EQ(count(std::type_identity<ActivatableTriggerComponent>()), sourceCount("ActivatableTrigger")) << level;
    EXPECT_EQ(count(std::type_identity<LevelExitComponent>()), sourceCount("LevelExit")) << level;
    EXPECT_EQ(levelScene->GetCheckpointManager().GetSpawnpoints().size(),
              static_cast<std::size_t>(sourceCount("Spawnpoint")))
        << level;

    const NavMeshComponent* navComponent = nullptr;
    if (GameObject* holder = objects.FindGameObjectWithTag("NavMesh"))
        navComponent = holder->GetComponent<NavMeshComponent>();
    for (GameObject* object : objects.GetGameObjects())
        if (!navComponent && object->GetName() == "NavMesh")
            navComponent = object->GetComponent<NavMeshComponent>();
    ASSERT_NE(navComponent, nullptr) << level << " has no nav mesh";
    const NavMesh* navMesh = navComponent->GetNavMesh();
    ASSERT_NE(navMesh, nullptr);

    int watchers = 0;
    for (GameObject* object : objects.GetGameObjects())
    {
        const auto* enemy = object->GetComponent<EnemyControllerComponent>();
        if (!enemy)
            continue;
        ++watchers;
        const std::vector<Vector3f>& points = enemy->GetPatrolPoints();
        EXPECT_GE(points.size(), 3u) << level << ": watcher " << object->GetName();
        const Vector3f start = object->GetTransform().GetPosition();
        for (const Vector3f& point : points)
        {
            std::vector<std::uint32_t> corridor;
            EXPECT_TRUE(navMesh->FindPath(corridor, start, point, 1e9f) && !corridor.empty())
                << level << ": watcher " << object->GetName() << " has no path to (" << point.x << ", " << point.y
                << ", " << point.z << ")";
        }
    }
    EXPECT_EQ(watchers,
              static_cast<int>(expected.count("PatrollingWatcher") ? expected.at("PatrollingWatcher").size() : 0));

    if (!missing.empty())
    {
        std::string names;
        for (const std::string& name : missing)
            names += " " + name;
        GTEST_SKIP() << level << " builds with " << errors.size()
                     << " ERROR lines while the game lacks content:" << names;
    }
    EXPECT_TRUE(errors.empty()) << level << ":\n" << log;
}

// Taking the final pickup sets the player down where the game's ray finds layer-1 ground, no
// trigger, within 500 cm below the point 100 cm ahead of the chest: Level3's summit.
TEST_F(LevelPopulationTest, Level3sFinalPickupStandsOverTheGroundTheGameSetsThePlayerOn)
{
    ASSERT_TRUE(ourFailure.empty()) << ourFailure;
    std::unique_ptr<Scene> scene = ourWorld->BuildOnWorker("Level3");
    ASSERT_NE(scene, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        ourWorld->Step(*scene);
    GameObject* pickup = scene->GetGameObjectManager()->FindGameObjectWithTag("FinalPickup");
    ASSERT_NE(pickup, nullptr);
    const Transform& transform = pickup->GetTransform();
    SceneQueryHit hit;
    ASSERT_TRUE(scene->Raycast(transform.GetPosition() + transform.GetForward() * 100.0f, Vector3f(0.0f, -1.0f, 0.0f),
                               500.0f, hit, 1, physics::LayerFilterNoTriggers));
    ASSERT_TRUE(hit.hasPosition);
    EXPECT_NEAR(hit.position.y, 1700.0f, 1.0f); // the summit's top
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->GetOwner()->GetName().rfind("Geometry_", 0), 0u) << hit.collider->GetOwner()->GetName();
}

// Taking a crystal turns the player along the crystal's left axis: in each level that is the way on
// (+z, along which the levels run) at whatever moment the player comes, the crystal kept as its
// level turns it while the level plays.
TEST_F(LevelPopulationTest, EachCrystalsLeftAxisIsTheWayOnWheneverThePlayerComes)
{
    ASSERT_TRUE(ourFailure.empty()) << ourFailure;
    for (const auto& [level, crystals] : {std::pair{"Level1", 2u}, std::pair{"Level2", 1u}})
    {
        SCOPED_TRACE(level);
        std::unique_ptr<Scene> scene = ourWorld->BuildOnWorker(level);
        ASSERT_NE(scene, nullptr);
        std::vector<GameObject*> pickups;
        for (GameObject* object : scene->GetGameObjectManager()->GetGameObjects())
            if (object && object->HasTag("Pickup"))
                pickups.push_back(object);
        ASSERT_EQ(pickups.size(), crystals);
        // Five seconds, longer than a turn at the 1.5 rad/s a crystal's graph once spun it by.
        for (int frame = 0; frame < 300; ++frame)
        {
            ourWorld->Step(*scene);
            for (const GameObject* pickup : pickups)
            {
                const Vector3f left = pickup->GetTransform().GetLeft().GetNormalized();
                ASSERT_GT(left.z, 0.9998f) << pickup->GetName() << " at frame " << frame << ": its left axis is ("
                                           << left.x << ", " << left.y << ", " << left.z << ")";
            }
        }
    }
}

// The clock tower's chime: Level3's audio source of trigger index 3, linked to the narration
// volume of the same index, plays "event:/Custom/ClockChime" and the sound back end mixes its
// notes, G4 (392 Hz) and C5 (523.25 Hz), into the output.
TEST_F(LevelPopulationTest, Level3sClockChimePlaysThroughTheSoundBackEnd)
{
    ASSERT_TRUE(ourFailure.empty()) << ourFailure;
    GameSounds sounds;
    ASSERT_TRUE(sounds.myStarted);
    std::unique_ptr<Scene> scene = ourWorld->BuildOnWorker("Level3");
    ASSERT_NE(scene, nullptr);
    scene->Update(1.0f / 60.0f);

    const AudioTriggerComponent* clockVoice = nullptr;
    for (GameObject* object : scene->GetGameObjectManager()->GetGameObjects())
    {
        const auto* trigger = object->GetComponent<AudioTriggerComponent>();
        if (trigger && trigger->GetTriggerIndex() == 3)
            clockVoice = trigger;
    }
    ASSERT_NE(clockVoice, nullptr) << "no audio trigger of index 3";
    ASSERT_EQ(clockVoice->GetLinkedSources().size(), 1u);
    SoundComponent* chime = clockVoice->GetLinkedSources().front()->GetComponent<SoundComponent>();
    ASSERT_NE(chime, nullptr);
    EXPECT_EQ(chime->GetTriggerIndex(), 3);

    // What the level plays by itself, then the same with the chime.
    AudioTest::Render(sounds.myClock, 0.3);
    const AudioTest::Mix before = AudioTest::Render(sounds.myClock, 0.5);
    ASSERT_TRUE(chime->Play());
    const AudioTest::Mix with = AudioTest::Render(sounds.myClock, 0.5);
    for (const double note : {392.0, 523.25})
        EXPECT_GT(with.Tone(note), before.Tone(note) + 0.02) << note << " Hz";
    // A tone it does not hold stays as it was.
    EXPECT_LT(with.Tone(300.0), before.Tone(300.0) + 0.01);
    EXPECT_GT(with.Rms(), before.Rms() + 0.02);
}

// The tags the compiler passes, written in each way an author might, build as the compiler read
// them, with no ERROR line: the exits lead to the scenes they name whatever the case of the key or
// the blanks after its colon, both emitters play, the line and the chime sound, the crystal is the
// slide's, the platform and its stop are number 1, each pad posts the event its tag names, as an
// "Event:" tag or whole.
TEST_F(LevelPopulationTest, TagsTheCompilerPassesBuildAsItReadThem)
{
    ASSERT_TRUE(ourFailure.empty()) << ourFailure;
    const LevelCompiler::CompiledLevel compiled = LevelCompiler::CompileFile(
        std::filesystem::path(VIMO_TEST_DATA_DIR) / "tags" / "ReadAlike.level.json", {VIMO_ASSETS_DIR});
    ASSERT_TRUE(compiled.Succeeded()) << compiled.myErrors.front();
    // The floor's merged model would be written beside the level by the content tool; the game's
    // folder does not hold it, and the floor is no part of what is read here.
    BinaryLevelFileContents contents = compiled.myLevel;
    std::erase_if(contents.StaticMeshes,
                  [](const BinaryLevelMesh& aMesh) { return aMesh.ModelName.starts_with("SM_ReadAlike_Geo_"); });
    std::istringstream file(LevelFileBuilder::WriteLevelFile(contents));
    LevelAsset level;
    // Named as a level whose layout the game has.
    ASSERT_TRUE(level.LoadFromStream(file, "UE_Level1_Level.bl"));

    GameSounds sounds;
    ASSERT_TRUE(sounds.myStarted);
    Scene scene;
    std::string log;
    {
        TestSupport::LogCapture capture;
        scene.Populate(*level.myResource, nullptr, nullptr);
        scene.Update(1.0f / 60.0f);
        log = capture.Text();
    }
    EXPECT_EQ(log.find("[  ERROR  ]"), std::string::npos) << log;

    std::map<std::string, GameObject*> objects;
    for (GameObject* object : scene.GetGameObjectManager()->GetGameObjects())
        objects[object->GetName()] = object;
    const auto component = [&]<typename T>(const std::string& aName, std::type_identity<T>) -> T* {
        const auto found = objects.find(aName);
        return found == objects.end() ? nullptr : found->second->GetComponent<T>();
    };
    for (const auto& [exit, target] : std::map<std::string, std::string>{{"ExitAsShipped", "Level2Loading"},
                                                                         {"ExitUnspaced", "Level3Loading"},
                                                                         {"ExitKeyInSmallLetters", "Level2Loading"},
                                                                         {"ExitAfterATab", "Level3Loading"}})
    {
        const auto* leads = component(exit, std::type_identity<LevelExitComponent>());
        ASSERT_NE(leads, nullptr) << exit;
        EXPECT_EQ(leads->GetSceneName(), target) << exit;
    }
    const auto* dust = component("Dust", std::type_identity<ParticleSystemComponent>());
    ASSERT_TRUE(dust != nullptr && dust->GetParticleSystem() != nullptr);
    EXPECT_EQ(dust->GetParticleSystem()->GetEmitters().size(), 2u);
    const auto* voice = component("AudioTrigger", std::type_identity<AudioTriggerComponent>());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetEventName(), "Guards");
    EXPECT_EQ(voice->GetMusicFade(), 1);
    EXPECT_TRUE(AudioManager::CreateEventInstance("event:/Custom/" + voice->GetEventName()).IsValid());
    auto* chime = component("AudioSource", std::type_identity<SoundComponent>());
    ASSERT_NE(chime, nullptr);
    EXPECT_TRUE(chime->Play());
    ASSERT_EQ(objects.count("Pickup_1"), 1u);
    EXPECT_EQ(objects["Pickup_1"]->GetTags().count("Pickup_Slide"), 1u);
    EXPECT_EQ(objects.count("MovingPlatform_1"), 1u);
    const auto* stop = component("WP_Platform_1", std::type_identity<WaypointComponent>());
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetType(), "Platform");
    EXPECT_EQ(stop->GetIndex(), 1);
    for (const auto& [pad, event] : std::map<std::string, std::string>{{"PadAsShipped", "TOGGLE_CAMERA_SHAKE"},
                                                                       {"PadWholeTag", "TOGGLE_VSYNC"},
                                                                       {"PadAfterFactoryID", "TOGGLE_FULLSCREEN"}})
    {
        const auto* posts = component(pad, std::type_identity<EventTriggerComponent>());
        ASSERT_NE(posts, nullptr) << pad;
        EXPECT_EQ(posts->GetEventName(), event) << pad;
    }
}

INSTANTIATE_TEST_SUITE_P(GameLevels, LevelPopulationTest, ::testing::Values("Level1", "Level2", "Level3"),
                         [](const ::testing::TestParamInfo<const char*>& anInfo) { return std::string(anInfo.param); });
} // namespace
