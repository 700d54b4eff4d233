// A watcher in a level as the game builds it: factories registered, population installed, the
// level and its nav mesh loaded by a level scene, the watcher, its model, clips, shot events and
// cone from the generated content. The player walks in by keys; the watcher patrols, spots it,
// chases, shoots, the player dies of the shot and respawns, and the watcher is reset.

#include "PopulatedLevelSupport.h"

#include "assets/EnemySettingsAsset.h"
#include "assets/LevelFileBuilder.h"
#include "assets/NavMeshBuilder.h"
#include "game/LevelScene.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/Material.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace LevelFileBuilder;
using Matrix = CommonUtilities::Matrix4x4<float>;
using Vector3f = CommonUtilities::Vector3f;
using State = EntityStateType;

// At (x, y, z), facing aYawDegrees about the up axis (0 faces +z).
Matrix Place(float aX, float aY, float aZ, float aYawDegrees = 0.0f)
{
    Matrix matrix;
    const float yaw = aYawDegrees * 3.14159265f / 180.0f;
    const Vector3f rows[3] = {
        {std::cos(yaw), 0.0f, -std::sin(yaw)}, {0.0f, 1.0f, 0.0f}, {std::sin(yaw), 0.0f, std::cos(yaw)}};
    for (std::size_t row = 0; row < 3; ++row)
    {
        matrix(row, 0) = rows[row].x;
        matrix(row, 1) = rows[row].y;
        matrix(row, 2) = rows[row].z;
    }
    matrix(3, 0) = aX;
    matrix(3, 1) = aY;
    matrix(3, 2) = aZ;
    return matrix;
}

// A 40 x 40 m floor; the player spawns at the origin facing +z; the watcher starts 30 m ahead,
// facing the player, and patrols back and forth to a target 16.5 m ahead of the player (both
// inside nav-mesh cells, off their edges).
const Vector3f Spawn{0.0f, 0.0f, 0.0f};
const Vector3f WatcherStart{100.0f, 0.0f, 2950.0f};
const Vector3f PatrolTarget{100.0f, 0.0f, 1650.0f};

std::string ScenarioLevel()
{
    BinaryLevelFileContents c;
    const std::uint32_t floor = AddEntity(c, "Floor", Place(0, -10, 1000), {}, {}, 1);
    c.Boxes.push_back({floor, Matrix(), {2000.0f, 10.0f, 2000.0f}});
    const struct
    {
        const char* myName;
        Matrix myPlace;
        std::vector<std::string> myTags; // the factory id first
    } actors[] = {
        {"GameCam", Place(0, 300, -300), {"Camera"}},
        {"PlayerStart", Place(Spawn.x, Spawn.y, Spawn.z), {"Player"}},
        {"Spawn", Place(Spawn.x, Spawn.y, Spawn.z), {"Spawnpoint", "CheckpointIndex:0"}},
        {"Watcher",
         Place(WatcherStart.x, WatcherStart.y, WatcherStart.z, 180),
         {"PatrollingWatcher", "EnemyIndex_0", "Noncyclic"}},
        {"Target",
         Place(PatrolTarget.x, PatrolTarget.y, PatrolTarget.z),
         {"PatrolTarget", "EnemyIndex_0", "QueueIndex_1"}},
    };
    for (const auto& actor : actors)
    {
        std::vector<std::string> tags = {std::string("Factory: ") + actor.myTags[0]};
        tags.insert(tags.end(), actor.myTags.begin() + 1, actor.myTags.end());
        AddEntity(c, actor.myName, actor.myPlace, {}, tags, 2);
    }
    return WriteLevelFile(c);
}

// The floor's top as one island of 2 m cells.
std::string ScenarioNavMesh()
{
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    constexpr int cells = 20;
    constexpr float cell = 200.0f; // cm
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
            vertices.push_back({-2000.0f + float(column) * cell, 0.0f, -1000.0f + float(row) * cell});
    auto vertex = [](int aColumn, int aRow) { return static_cast<std::uint32_t>(aRow * (cells + 1) + aColumn); };
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
        {
            triangles.push_back({vertex(column, row), vertex(column + 1, row + 1), vertex(column + 1, row)});
            triangles.push_back({vertex(column, row), vertex(column, row + 1), vertex(column + 1, row + 1)});
        }
    return WriteNavMeshFile(BuildNavMeshFileContents(vertices, triangles));
}

class ScenarioLevelScene : public LevelScene
{
public:
    ScenarioLevelScene() { LoadLevel("UE_WatcherScenario_Level"); }
};

std::string MaterialName(GameObject& aCone, std::size_t aSlot)
{
    auto* mesh = aCone.GetComponent<StaticMeshComponent>();
    if (!mesh || aSlot >= mesh->GetModel().GetMaterialList().size())
        return "(none)";
    const std::shared_ptr<Material>& material = mesh->GetModel().GetMaterialList()[aSlot];
    return material ? material->GetName() : "(null)";
}

// Error and warning lines that name aName.
int ProblemLines(const std::string& aLog, const char* aName)
{
    std::istringstream lines(aLog);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += (line.find("ERROR") != std::string::npos || line.find("WARNING") != std::string::npos) &&
                 line.find(aName) != std::string::npos;
    return count;
}

class WatcherScenarioTest : public LevelTest::PopulatedFixture
{
public:
    static void SetUpTestSuite()
    {
        SetUpPopulatedTree(
            [](GraphicsTest::EngineTree& aTree) {
                aTree.CopySource("Particles", "Particles", std::filesystem::copy_options::recursive);
                aTree.WriteAsset("Levels/UE_WatcherScenario_Level.bl", ScenarioLevel());
                aTree.WriteAsset("NavMeshes/NM_WatcherScenario.bnm", ScenarioNavMesh());
            },
            [](AssetRegistry& aRegistry) {
                aRegistry.RegisterAssetType<StaticModelAsset>(".bm");
                aRegistry.RegisterAssetType<EnemySettingsAsset>(".json");
                aRegistry.RegisterAssetType<ParticleEmitterAsset>(".json");
            });
    }
};

TEST_F(WatcherScenarioTest, PatrolSpotChaseShootElectricDeathAndResetAtTheRespawn)
{
    auto* level = PushAndStep(std::make_unique<ScenarioLevelScene>());
    GameObjectManager& objects = *level->GetGameObjectManager();
    GameObject* player = objects.FindGameObjectWithTag("Player");
    GameObject* watcherObject = objects.FindGameObjectWithTag("PatrollingWatcher");
    ASSERT_NE(player, nullptr) << myLog.Text();
    ASSERT_NE(watcherObject, nullptr) << myLog.Text();
    auto* playerController = player->GetComponent<PlayerControllerComponent>();
    auto* watcher = watcherObject->GetComponent<EnemyControllerComponent>();
    ASSERT_NE(playerController, nullptr);
    ASSERT_NE(watcher, nullptr);
    Steps(2);
    GameObject* cone = objects.FindGameObjectWithTag("EnemyLightCone");
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(MaterialName(*cone, 0), "M_GreenLightCone");
    EXPECT_EQ(MaterialName(*cone, 1), "M_GreenLightCone");
    EXPECT_EQ(myLog.Count("Navmesh missing"), 0u);
    ASSERT_EQ(watcher->GetPatrolPoints().size(), 2u) << "its start and its target";

    // Patrol: the watcher walks towards its target while the player, 30 m off, is out of range.
    std::set<State> states;
    for (int i = 0; i < 60; ++i)
    {
        Step();
        states.insert(watcher->GetCurrentState());
    }
    EXPECT_TRUE(states.count(State::Walking));
    EXPECT_LT(watcher->GetPosition().z, WatcherStart.z - 50.0f) << "it walked towards its target";
    EXPECT_FALSE(watcher->IsAggressive());

    // The player walks towards it until it is spotted: the cone turns red.
    myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_W, true));
    int frames = 0;
    for (; frames < 600 && watcher->GetCurrentState() != State::PlayerSpotted; ++frames)
        Step();
    myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_W, false));
    ASSERT_EQ(watcher->GetCurrentState(), State::PlayerSpotted)
        << "after " << frames << " frames the player is at " << player->GetTransform().GetPosition().z
        << " and the watcher at " << watcher->GetPosition().z;
    const float apart = (player->GetTransform().GetPosition() - watcher->GetPosition()).Length();
    EXPECT_LE(apart, 1400.0f) << "spotted within the detection range";
    EXPECT_TRUE(watcher->IsAggressive());
    EXPECT_EQ(MaterialName(*cone, 0), "M_RedLightCone");
    EXPECT_EQ(MaterialName(*cone, 1), "M_RedLightCone");

    // Then it chases, winds up and shoots bursts from its shooting loop's fire events, until a
    // ball strikes the player, who dies the electric death.
    states.clear();
    std::set<GameObject*> balls;
    float apartAtWindup = -1.0f;
    for (frames = 0; frames < 900 && playerController->GetCurrentState() != State::Dead; ++frames)
    {
        Step();
        states.insert(watcher->GetCurrentState());
        if (apartAtWindup < 0.0f && watcher->GetCurrentState() == State::ShootingWindup)
            apartAtWindup = (player->GetTransform().GetPosition() - watcher->GetPosition()).Length();
        for (GameObject* ball : objects.FindGameObjectsWithTag("EnemyProjectile"))
            balls.insert(ball);
    }
    ASSERT_EQ(playerController->GetCurrentState(), State::Dead)
        << "after " << frames << " frames, " << balls.size() << " balls";
    EXPECT_TRUE(states.count(State::Running)) << "it chased";
    EXPECT_TRUE(states.count(State::ShootingWindup));
    EXPECT_GE(apartAtWindup, 0.0f);
    EXPECT_LE(apartAtWindup, 1100.0f) << "it shoots once within the shoot range";
    EXPECT_TRUE(states.count(State::Shooting));
    EXPECT_GE(balls.size(), 1u);
    EXPECT_LE(balls.size(), 4u) << "the first burst killed";
    // The electric death shows the player's electrified double where the player fell.
    GameObject* shock = nullptr;
    for (GameObject* object : objects.GetGameObjects())
        shock = object->GetName() == "ElectricDeathVFX" ? object : shock;
    ASSERT_NE(shock, nullptr);
    ASSERT_NE(shock->GetComponent<AnimatedMeshComponent>(), nullptr);
    EXPECT_FALSE(shock->GetComponent<AnimatedMeshComponent>()->IsHidden());

    // The death runs its course and the level respawns the player: the watcher is back at its
    // start, calm, with a green cone, and its balls are gone.
    for (frames = 0; frames < 600 && playerController->GetCurrentState() == State::Dead; ++frames)
        Step();
    ASSERT_NE(playerController->GetCurrentState(), State::Dead) << "respawned within 10 s";
    EXPECT_LT((player->GetTransform().GetPosition() - Spawn).Length(), 50.0f);
    EXPECT_FALSE(watcher->IsAggressive());
    EXPECT_EQ(MaterialName(*cone, 0), "M_GreenLightCone");
    EXPECT_EQ(MaterialName(*cone, 1), "M_GreenLightCone");
    EXPECT_TRUE(objects.FindGameObjectsWithTag("EnemyProjectile").empty());
    const Vector3f back = watcher->GetPosition();
    EXPECT_LT(std::hypot(back.x - WatcherStart.x, back.z - WatcherStart.z), 30.0f)
        << "at " << back.x << ", " << back.z << " after the reset and a frame of patrol";

    // Out of range again, it patrols on and leaves the respawned player be.
    states.clear();
    for (int i = 0; i < 120; ++i)
    {
        Step();
        states.insert(watcher->GetCurrentState());
    }
    EXPECT_FALSE(states.count(State::PlayerSpotted));
    EXPECT_NE(playerController->GetCurrentState(), State::Dead);
    // The watcher's content was all there.
    for (const char* name : {"SK_Watcher", "A_Watcher_", "AE_Watcher_ShootingLoop", "neck_02_exp", "SM_LightCone",
                             "LightCone'", "SM_ElectricBall", "M_ElectricBall", "M_SparkyBall", "ESET_EnemySettings",
                             "PES_RobotFootstepDust", "PES_LightningImpact", "M_CH_PatrolingEnemy"})
        EXPECT_EQ(ProblemLines(myLog.Text(), name), 0) << name << "\n" << myLog.Text();
}
} // namespace
