/*
 * Runs EnemyControllerComponent, the watcher, inside a small scene built by WatcherFixture:
 * AddTarget places patrol targets, AddWatcher places the watcher, and Frame advances the scene.
 * The tests check how Start gathers patrol points and settings, the tree's branches, patrol index
 * rules, turning and turn states, animation-event handling, state filtering, island clamping,
 * Reset, and height on the nav mesh. Two failure cases are also covered: no nav mesh and missing
 * settings. The derived fixtures change setup: one clears the nav-mesh flag before the base SetUp,
 * and EnemyDustTest copies real particle assets into the asset tree before scanning.
 */
#include "WatcherTestSupport.h"

#include "foundation/StringHash.h"
#include "gameplay/watcher/BT_PatrolNode.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace WatcherTest;

namespace
{
class EnemyControllerTest : public WatcherFixture
{
};

class EnemyControllerWithoutNavMeshTest : public WatcherFixture
{
protected:
    void SetUp() override
    {
        // Cleared before the base SetUp runs so that setup happens without a nav mesh. A test may
        // then add its own mesh, as the vertical-triangle test does.
        myWithNavMesh = false;
        WatcherFixture::SetUp();
    }
};

// Heading around the vertical axis, measured from +Z towards +X. For example, (1,0,0) gives π/2
// and (0,0,1) gives 0.
float Yaw(const Vector3f& aForward)
{
    return std::atan2(aForward.x, aForward.z);
}
} // namespace

TEST_F(EnemyControllerTest, StartTakesTheSettingsAndItsOwnTargetsInQueueOrder)
{
    // Off the grid's lines: a point on a triangle's edge is not inside it.
    AddTarget({1700.0f, 0.0f, 300.0f}, 0, 3);
    // The middle argument is the watcher index and the last is the queue number. Only targets with
    // index 0, inside a triangle on the watcher's island, end up in the route.
    AddTarget({300.0f, 0.0f, 1700.0f}, 0, 1);
    AddTarget({1700.0f, 0.0f, 1800.0f}, 0, 2);
    AddTarget({1500.0f, 0.0f, 1500.0f}, 0, 0); // on a corner of the mesh
    AddTarget({700.0f, 0.0f, 600.0f}, 1, 0);   // another watcher's
    AddTarget({3500.0f, 0.0f, 500.0f}, 0, 4);  // on the other island
    AddTarget({9000.0f, 0.0f, 9000.0f}, 0, 5); // off the mesh
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::Idle);
    Frame();

    // The watcher's own spot comes first, then its targets sorted by queue number 1, 2, 3. The
    // corner, the other watcher's target, the other island and the off-mesh point are all dropped.
    const std::vector<Vector3f> expected = {
        {300.0f, 0.0f, 300.0f}, {300.0f, 0.0f, 1700.0f}, {1700.0f, 0.0f, 1800.0f}, {1700.0f, 0.0f, 300.0f}};
    ASSERT_EQ(enemy->GetPatrolPoints().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(enemy->GetPatrolPoints()[i], expected[i]) << i;
    EXPECT_EQ(enemy->GetIsland(), GetNavMesh()->FindTriangleAt({300.0f, 0.0f, 300.0f})->Island);
    EXPECT_FLOAT_EQ(enemy->GetRunSpeed(), 420.0f);
    // 50 degrees in radians, about 0.8727.
    EXPECT_NEAR(enemy->GetHalfViewAngle(), 50.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_FLOAT_EQ(enemy->GetDeAggroRange(), 2200.0f);
    ASSERT_NE(enemy->GetLightCone(), nullptr);
    EXPECT_TRUE(enemy->GetLightCone()->HasTag("EnemyLightCone"));
    EXPECT_EQ(enemy->GetLightCone()->GetTransform().GetParent(), &enemy->GetOwner()->GetTransform());
    // The cone hangs 280 cm up and 20 cm ahead of the (here missing) neck joint.
    const Vector3f cone = enemy->GetLightCone()->GetTransform().GetPosition();
    // Only the height is checked, since the forward offset depends on which way the watcher faces.
    EXPECT_NEAR(cone.y, 280.0f, 1e-3f);
}

TEST_F(EnemyControllerTest, TreeHasTheEngageAndPatrolBranches)
{
    AddTarget({1700.0f, 0.0f, 300.0f}, 0, 1);
    EnemyControllerComponent* patroller = AddWatcher({300.0f, 0.0f, 300.0f}, 0);
    // The second watcher has no targets under index 1, so its calm branch moves it to a position
    // instead of patrolling.
    EnemyControllerComponent* guard = AddWatcher({300.0f, 0.0f, 1500.0f}, 1, 7);
    Frame();
    ASSERT_NE(patroller->GetRoot(), nullptr);
    const auto branches = patroller->GetRoot()->GetChildren();
    ASSERT_EQ(branches.size(), 2u);
    std::vector<std::string> engage;
    for (BT_Node* node : branches[0]->GetChildren())
        engage.push_back(node->GetName());
    EXPECT_EQ(engage,
              (std::vector<std::string>{"Within Detection Range", "Within Detection Angle", "Spot Player Action",
                                        "Move to Player Action Node", "Within Shooting Range", "Shoot Player Action"}));
    auto patrolNames = [](EnemyControllerComponent* anEnemy) {
        std::vector<std::string> names;
        for (BT_Node* node : anEnemy->GetRoot()->GetChildren()[1]->GetChildren())
            names.push_back(node->GetName());
        return names;
    };
    EXPECT_EQ(patrolNames(patroller), (std::vector<std::string>{"Cyclic Patrol Action Node", "Idle Action"}));
    EXPECT_EQ(patrolNames(guard), (std::vector<std::string>{"Move to Position Action Node", "Idle Action"}));
}

TEST_F(EnemyControllerTest, PatrolIndexWrapsByModeAndIgnoresTheUnsetMode)
{
    AddTarget({1700.0f, 0.0f, 300.0f}, 0, 1);
    AddTarget({1700.0f, 0.0f, 1800.0f}, 0, 2);
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    Frame();
    ASSERT_EQ(enemy->GetPatrolPoints().size(), 3u);
    struct Row
    {
        int myMode;
        int myIndex;
        int myExpected;
    };
    // With three points: mode 1 keeps 1 and 2 and turns 3 and -1 into 0. Mode 0 keeps 1 and turns
    // both 2 and -1 into 0.
    const Row rows[] = {{1, 2, 2}, {0, 2, 0}, {1, 1, 1}, {0, 1, 1}, {1, 3, 0}, {1, -1, 0}, {0, -1, 0}};
    for (const Row& row : rows)
    {
        enemy->SetPatrolMode(row.myMode);
        enemy->SetPatrolIndex(row.myIndex);
        EXPECT_EQ(enemy->GetPatrolIndex(), row.myExpected) << "mode " << row.myMode << ", index " << row.myIndex;
    }
    enemy->SetPatrolMode(1);
    enemy->SetPatrolIndex(1);
    // Mode 2 ignores every later SetPatrolIndex, so the index stays at the 1 set just before.
    enemy->SetPatrolMode(2);
    for (int index : {0, 2, -1, 7})
    {
        enemy->SetPatrolIndex(index);
        EXPECT_EQ(enemy->GetPatrolIndex(), 1) << index;
    }
}

TEST_F(EnemyControllerTest, TurnsTowardsTheFacingTargetButNotStraightUp)
{
    // One patrol point: home at once, then idling, which leaves the facing target alone.
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    // With a single patrol point the watcher is home at once. The second frame leaves it idling,
    // which does not overwrite the facing target.
    Frame();
    Frame();
    ASSERT_EQ(enemy->GetCurrentState(), EntityStateType::Idle);
    Transform& transform = enemy->GetOwner()->GetTransform();
    ASSERT_NEAR(transform.GetForward().x, 1.0f, 1e-4f);

    // A target with no horizontal part gives no heading, so the watcher keeps facing +X.
    enemy->SetFacingTarget({0.0f, 5.0f, 0.0f});
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_NEAR(transform.GetForward().x, 1.0f, 1e-4f) << "a target straight above turns nothing";

    enemy->SetFacingTarget({0.0f, 0.0f, 1.0f});
    Frame();
    const Vector3f turned = transform.GetForward();
    EXPECT_GT(turned.z, 0.0f);
    // After one frame the heading has moved by exactly 3 rad/s times the frame time, starting from
    // +X's π/2 and heading towards +Z.
    EXPECT_NEAR(std::abs(Yaw(turned) - Yaw({1.0f, 0.0f, 0.0f})), 3.0f * FrameTime, 1e-3f) << "rotating speed 3 rad/s";
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_NEAR(transform.GetForward().z, 1.0f, 1e-4f);
}

TEST_F(EnemyControllerTest, TurnStatesFollowTheTurnsSide)
{
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    Frame();
    BT_PatrolNode patrol(BT_PatrolNode::Mode::BackAndForth);
    Transform& transform = enemy->GetOwner()->GetTransform();
    auto turn = [&](const Vector3f& aDirection) {
        // Each run starts from +X while walking on a patrol action, so the only state changes come
        // from RotateTowards.
        transform.LookInDirection({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        enemy->SetCurrentAction(&patrol);
        enemy->SetState(EntityStateType::Walking);
        std::vector<EntityStateType> states;
        for (int i = 0; i < 120; ++i)
        {
            // The 2D direction takes the world x and z.
            enemy->RotateTowards({aDirection.x, aDirection.z}, FrameTime);
            // A state is recorded only when it differs from the last one recorded, so the vector
            // holds the sequence of states, not one entry per frame.
            if (states.empty() || states.back() != enemy->GetCurrentState())
                states.push_back(enemy->GetCurrentState());
        }
        return states;
    };
    const Vector3f right = transform.GetRight();
    EXPECT_EQ(turn(-right), (std::vector<EntityStateType>{EntityStateType::TurnLeft, EntityStateType::Walking}));
    // Turning right passes through TurnLeft before walking again. Turning left goes straight back
    // to Walking.
    EXPECT_EQ(turn(right), (std::vector<EntityStateType>{EntityStateType::TurnRight, EntityStateType::TurnLeft,
                                                         EntityStateType::Walking}));
}

TEST_F(EnemyControllerTest, FireSourceCountsOnlyWhileShooting)
{
    GameObject* object = Create("PatrollingWatcher");
    object->GetTransform().SetPosition(300.0f, 0.0f, 300.0f);
    // Built by hand so that an AnimatedMeshComponent exists, since its animation player's event
    // manager is what delivers FIRE_SOURCE.
    auto* animated = object->AddComponent<AnimatedMeshComponent>();
    auto* enemy = object->AddComponent<EnemyControllerComponent>();
    enemy->SetPatrolMode(1);
    enemy->SetEnemyIndex(0);
    Frame();
    CommonUtilities::TEventManager& events = animated->GetAnimationPlayer().GetEventManager();

    // FIRE_SOURCE while idle must not arm a shot.
    enemy->SetState(EntityStateType::Idle);
    events.QueueEvent(CommonUtilities::StringId("FIRE_SOURCE"));
    events.DispatchQueuedEvents();
    Frame();
    EXPECT_FALSE(enemy->IsFirePending());

    enemy->SetState(EntityStateType::Shooting);
    // While shooting, a different event arms nothing.
    events.QueueEvent(CommonUtilities::StringId("P_STEP_SOURCE"));
    events.DispatchQueuedEvents();
    enemy->Update(FrameTime);
    EXPECT_FALSE(enemy->IsFirePending()) << "another event";
    enemy->SetState(EntityStateType::Shooting);
    // Only FIRE_SOURCE while in Shooting leaves a shot pending after the next Update.
    events.QueueEvent(CommonUtilities::StringId("FIRE_SOURCE"));
    events.DispatchQueuedEvents();
    enemy->Update(FrameTime);
    EXPECT_TRUE(enemy->IsFirePending());
}

TEST_F(EnemyControllerTest, SetStateRefusesStatesTheWatcherHasNot)
{
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    enemy->SetState(EntityStateType::Walking);
    // The flag is cleared first so the test can see that refused states do not raise it.
    enemy->SetStateChanged(false);
    for (EntityStateType refused : {EntityStateType::EMPTY, EntityStateType::Airborne, EntityStateType::Sliding,
                                    EntityStateType::SlideJump, EntityStateType::PlungeChannel})
    {
        enemy->SetState(refused);
        EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::Walking);
        EXPECT_FALSE(enemy->HasStateChanged());
    }
    // An accepted state sets the flag and moves Walking into the previous state.
    enemy->SetState(EntityStateType::Running);
    EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::Running);
    EXPECT_EQ(enemy->GetEnemyPreviousState(), EntityStateType::Walking);
    EXPECT_TRUE(enemy->HasStateChanged());
}

TEST_F(EnemyControllerTest, ClampToIslandStopsFiveInsideTheEdge)
{
    EnemyControllerComponent* enemy = AddWatcher({1100.0f, 0.0f, 1120.0f});
    Frame();
    // Out past the +X edge at x = 2000.
    const Vector2f clamped = enemy->ClampToIsland({2600.0f, 0.0f, 1120.0f}, 10000.0f);
    EXPECT_NEAR(clamped.x, 1995.0f, 1e-2f);
    EXPECT_NEAR(clamped.y, 1120.0f, 1e-2f);
    // Inside the island: the point itself; a short leash: cut to its length.
    const Vector2f inside = enemy->ClampToIsland({1500.0f, 0.0f, 1120.0f}, 10000.0f);
    EXPECT_NEAR(inside.x, 1500.0f, 1e-3f);
    // The watcher stands at x = 1100, so a target 400 away is cut to the 200 leash: 1100 + 200 =
    // 1300.
    const Vector2f leashed = enemy->ClampToIsland({1500.0f, 0.0f, 1120.0f}, 200.0f);
    EXPECT_NEAR(leashed.x, 1300.0f, 1e-3f);

    // A goal beyond the edge is pulled in, a path leads to it.
    enemy->SetGoal({2600.0f, 1120.0f});
    EXPECT_NEAR(enemy->GetPathGoal().x, 1995.0f, 1e-2f);
    enemy->ComputePath();
    EXPECT_NEAR(enemy->GetNextPathPoint().x, 1995.0f, 1.0f);
    EXPECT_TRUE(enemy->IsOnOwnIsland({1400.0f, 0.0f, 1100.0f}));
    EXPECT_FALSE(enemy->IsOnOwnIsland({3500.0f, 0.0f, 500.0f}));
}

TEST_F(EnemyControllerTest, ResetDestroysProjectilesAndGoesHome)
{
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    Frame();
    GameObject* ball = Create("EnemyProjectile");
    ball->AddTag("EnemyProjectile");
    GameObject* other = Create("EnemyProjectile");
    other->AddTag("EnemyProjectile");
    enemy->SetAggressive(true);
    enemy->SetState(EntityStateType::Running);
    enemy->SetPosition({900.0f, 0.0f, 900.0f});
    enemy->SetFacingTarget({0.0f, 0.0f, -1.0f});

    // Reset destroys both tagged projectiles, drops aggression, goes back to Idle, returns to the
    // start point and restores the start facing.
    enemy->Reset();
    EXPECT_TRUE(ball->IsDestroyed());
    EXPECT_TRUE(other->IsDestroyed());
    EXPECT_FALSE(enemy->IsAggressive());
    EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::Idle);
    EXPECT_EQ(enemy->GetPosition(), Vector3f(300.0f, 0.0f, 300.0f));
    EXPECT_EQ(enemy->GetFacingTarget(), enemy->GetStartFacing());
    // A frame is needed before the manager no longer lists the destroyed objects.
    Frame();
    EXPECT_TRUE(myScene->GetGameObjectManager()->FindGameObjectsWithTag("EnemyProjectile").empty());
}

TEST_F(EnemyControllerTest, HeightFollowsTheTriangleUnderTheWatcher)
{
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 40.0f, 300.0f});
    // The watcher starts 40 above the mesh. The first frame sets y to the triangle's height of 0
    // and leaves x alone.
    Frame();
    EXPECT_NEAR(enemy->GetPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(enemy->GetPosition().x, 300.0f, 1e-4f);
}

TEST_F(EnemyControllerWithoutNavMeshTest, WarnsAndDoesNotThink)
{
    // The player is placed in plain view, so staying calm can only be due to the missing nav mesh.
    AddPlayer({600.0f, 0.0f, 300.0f});
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(myLog.Contains("Navmesh missing for enemies. Can't calculate path"));
    // Without a nav mesh, no action is ever chosen, the watcher does not move, and its loop sounds
    // stay on.
    EXPECT_EQ(enemy->GetCurrentAction(), nullptr);
    EXPECT_FALSE(enemy->IsAggressive()) << "a player in plain view";
    EXPECT_EQ(enemy->GetPosition(), Vector3f(300.0f, 0.0f, 300.0f));
    EXPECT_TRUE(enemy->AreLoopSoundsOn());
}

TEST_F(EnemyControllerTest, MissingSettingsAreNamedAndLeaveTheWatcherBlind)
{
    // Scanning again without registering any asset types leaves the settings asset unfound. The
    // log must name it.
    AssetRegistry::Destroy();
    Scan();
    AddPlayer({600.0f, 0.0f, 300.0f});
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(myLog.Contains("ESET_EnemySettings"));
    EXPECT_FALSE(enemy->IsAggressive());
}

// A wall-like nav-mesh triangle (its plane vertical) under the watcher has no height at a point:
// the watcher keeps its own instead of dividing by the normal's zero y.
TEST_F(EnemyControllerWithoutNavMeshTest, VerticalTriangleKeepsTheHeight)
{
    auto asset = std::make_shared<NavMeshAsset>();
    // All three vertices have z = 0, so the triangle stands in the x-y plane and its normal has no
    // y component.
    asset->myResource = NavMeshAsset::BuildNavMesh(
        BuildNavMeshFileContents({{0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}}, {{0u, 1u, 2u}}));
    ASSERT_NE(asset->myResource, nullptr);
    Create("NavMesh")->AddComponent<NavMeshComponent>()->SetNavMesh(asset);
    // (20, 30) lies inside the triangle because 20 + 30 ≤ 100, so the lookup finds it and the
    // height rule has to cope.
    EnemyControllerComponent* enemy = AddWatcher({20.0f, 30.0f, 0.0f});
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_NE(GetNavMesh()->FindTriangleAt({20.0f, 30.0f, 0.0f}), nullptr);
    const Vector3f position = enemy->GetPosition();
    EXPECT_TRUE(std::isfinite(position.y));
    EXPECT_NEAR(position.y, 30.0f, 1e-4f);
}

namespace
{
// The watcher's two footstep-dust emitters, read from the source assets.
class EnemyDustTest : public WatcherFixture
{
protected:
    void SetUp() override
    {
        // The assets must be in the tree before the scan below, or the registry would not find
        // them. An empty read fails the assert and ends SetUp early.
        for (const char* name : {"PES_RobotFootstepDustLeft", "PES_RobotFootstepDustRight"})
        {
            std::ifstream in(std::filesystem::path(VIMO_ASSETS_DIR) / "Particles" / (std::string(name) + ".json"));
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_FALSE(text.str().empty()) << name;
            myTree.WriteAsset(std::string("Particles/") + name + ".json", text.str());
        }
        // Calls SceneFixture's SetUp directly, then does the settings, the scan with both asset
        // types registered, and the nav mesh itself.
        SceneFixture::SetUp();
        myTree.WriteAsset("Settings/ESET_EnemySettings.json", mySettings);
        Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<EnemySettingsAsset>(".json");
            aRegistry.RegisterAssetType<ParticleEmitterAsset>(".json");
        });
        SetUpNavMeshObject();
    }
    // Per emitter name, whether it is stopped.
    static std::map<std::string, bool> Stopped(const ParticleSystemComponent& aParticles)
    {
        std::map<std::string, bool> stopped;
        for (const auto& emitter : aParticles.GetParticleSystem()->GetEmitters())
            stopped[emitter->GetSettings()->Name] = emitter->IsStopped();
        return stopped;
    }
};
} // namespace

TEST_F(EnemyDustTest, StateChangesStopAndRestartTheFootstepDust)
{
    EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
    auto* particles = enemy->GetOwner()->AddComponent<ParticleSystemComponent>();
    Frame();
    // Both emitters come from the particle assets written in SetUp.
    ASSERT_EQ(Stopped(*particles).size(), 2u) << "both emitters added at the start";

    // In order, from Idle: the dust runs while the watcher moves or turns and stops while it
    // stands, spots, winds up or shoots; other states leave it as it was.
    enemy->SetState(EntityStateType::Idle);
    struct Row
    {
        EntityStateType myState;
        bool myStopped;
    };
    // Each row depends on the one before it. Dead after Shooting stays stopped, while Dead after
    // Walking leaves the dust running. Sliding is refused outright, so nothing changes.
    const Row rows[] = {
        {EntityStateType::Walking, false},   {EntityStateType::Idle, true},
        {EntityStateType::TurnLeft, false},  {EntityStateType::PlayerSpotted, true},
        {EntityStateType::Running, false},   {EntityStateType::ShootingWindup, true},
        {EntityStateType::TurnRight, false}, {EntityStateType::Shooting, true},
        {EntityStateType::Dead, true},       {EntityStateType::Walking, false},
        {EntityStateType::Dead, false},      {EntityStateType::Sliding, false},
    };
    for (const Row& row : rows)
    {
        // Labels any failure with the state being set.
        SCOPED_TRACE(globalEntityStateTypeNames.at(row.myState));
        enemy->SetState(row.myState);
        EXPECT_EQ(Stopped(*particles), (std::map<std::string, bool>{{"RobotFootstepDustLeft", row.myStopped},
                                                                    {"RobotFootstepDustRight", row.myStopped}}));
    }
}
