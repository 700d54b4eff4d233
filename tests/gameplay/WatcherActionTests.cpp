#include "WatcherTestSupport.h"

#include "gameplay/AnimatorComponent.h"
#include "gameplay/props/BillboardComponent.h"
#include "gameplay/watcher/BT_IdleActionNode.h"
#include "gameplay/watcher/BT_MoveToPlayerActionNode.h"
#include "gameplay/watcher/BT_ShootPlayerActionNode.h"
#include "gameplay/watcher/BT_SpotPlayerActionNode.h"
#include "gameplay/watcher/ProjectileComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/AnimationTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace WatcherTest;

namespace
{
class WatcherActionTest : public WatcherFixture
{
protected:
    // The engine's clock only: the node under test is ticked by hand, not by the watcher's tree.
    void Advance(float aDeltaTime = FrameTime)
    {
        myNow += static_cast<std::int64_t>(static_cast<double>(aDeltaTime) * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
    }
    // Started, then aggressive with the frames' own thinking undone.
    EnemyControllerComponent* StartedWatcher(const Vector3f& aPosition, bool anAggressive)
    {
        EnemyControllerComponent* enemy = AddWatcher(aPosition);
        Frame();
        enemy->SetPosition(aPosition);
        enemy->SetAggressive(anAggressive);
        return enemy;
    }
    // Ticks until the node finishes; the number of ticks, or -1 after aLimit.
    int TicksUntilDone(BT_Node& aNode, EnemyControllerComponent& anEnemy, int aLimit, BT_Status& aStatus)
    {
        for (int i = 1; i <= aLimit; ++i)
        {
            Advance();
            aStatus = aNode.Tick(anEnemy);
            if (aStatus != BT_Status::Running)
                return i;
        }
        return -1;
    }
};

// Which of the route's points a position is at (within 40 cm in XZ), else -1.
int PointAt(const std::vector<Vector3f>& somePoints, const Vector3f& aPosition)
{
    for (std::size_t i = 0; i < somePoints.size(); ++i)
    {
        const float dx = somePoints[i].x - aPosition.x;
        const float dz = somePoints[i].z - aPosition.z;
        if (dx * dx + dz * dz < 40.0f * 40.0f)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

TEST_F(WatcherActionTest, ChasePlansEveryExecutionAndSucceedsWithinShootRange)
{
    GameObject* player = AddPlayer({1700.0f, 0.0f, 300.0f});
    EnemyControllerComponent* enemy = StartedWatcher({300.0f, 0.0f, 300.0f}, true);
    BT_MoveToPlayerActionNode chase;
    Advance();
    ASSERT_EQ(chase.Tick(*enemy), BT_Status::Running);
    EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::Running);
    EXPECT_EQ(enemy->GetCurrentAction(), &chase);
    // The player stands still, yet every execution plans anew: a step of the player shows in the goal.
    player->GetTransform().SetPosition(1700.0f, 0.0f, 350.0f);
    Advance();
    ASSERT_EQ(chase.Tick(*enemy), BT_Status::Running);
    EXPECT_EQ(enemy->GetPathGoal(), Vector2f(1700.0f, 350.0f));
    EXPECT_GT(enemy->GetPosition().x, 300.0f);

    BT_Status status = BT_Status::Running;
    const int ticks = TicksUntilDone(chase, *enemy, 300, status);
    EXPECT_EQ(status, BT_Status::Success);
    // 1400 - 1100 cm less the two ticks' way at 420 cm/s: about 0.7 s.
    EXPECT_NEAR(ticks * FrameTime, (1400.0f - 1100.0f) / 420.0f - 2.0f * FrameTime, 0.1f);
    const Vector3f p = player->GetTransform().GetPosition();
    EXPECT_LE((enemy->GetPosition() - p).Length(), 1100.0f + 1.0f);
}

// A chase that reaches the island's edge is over at once; this one has a long way to the corner
// nearest a player off the mesh, so the ranges are wider than the game's (de-aggro 4000, shoot 300).
class WatcherLongChaseTest : public WatcherActionTest
{
protected:
    void SetUp() override
    {
        mySettings = R"({ "General": { "WalkSpeed": 180, "RunSpeed": 420, "RotatingSpeed": 3.0,
            "DetectionRange": 1400, "DetectionAngle": 100, "BehindDetectionRange": 250, "DeAggroRange": 4000,
            "ShootRange": 300, "ProjectileSpeed": 1500, "IdleTime": 2.5 } })";
        WatcherActionTest::SetUp();
    }
};

TEST_F(WatcherLongChaseTest, ChaseGivesUpAPlayerOffTheIsland)
{
    struct Row
    {
        const char* myCase;
        int myTicksOnIsland;
        float myLostTime;
    };
    for (const Row& row : {Row{"fresh chase", 0, 3.0f}, Row{"after frames on the island", 5, 2.0f}})
    {
        myScene.reset();
        myScene = std::make_unique<Scene>();
        SetUpNavMeshObject();
        GameObject* player = AddPlayer({1100.0f, 0.0f, 1020.0f});
        EnemyControllerComponent* enemy = StartedWatcher({1900.0f, 0.0f, 1900.0f}, true);
        BT_MoveToPlayerActionNode chase;
        for (int i = 0; i < row.myTicksOnIsland; ++i)
        {
            player->GetTransform().SetPosition(1100.0f - float(i), 0.0f, 1020.0f);
            Advance();
            ASSERT_EQ(chase.Tick(*enemy), BT_Status::Running) << row.myCase;
        }
        EXPECT_FLOAT_EQ(chase.GetLostTimer(), row.myTicksOnIsland > 0 ? 2.0f : 3.0f) << row.myCase;
        player->GetTransform().SetPosition(-300.0f, 0.0f, -300.0f);
        enemy->SetPosition({1900.0f, 0.0f, 1900.0f});
        BT_Status status = BT_Status::Running;
        const int ticks = TicksUntilDone(chase, *enemy, 400, status);
        EXPECT_EQ(status, BT_Status::Failure) << row.myCase;
        EXPECT_NEAR(ticks * FrameTime, row.myLostTime, 2.5f * FrameTime) << row.myCase;
        // Gave up short of the edge, on its way there.
        EXPECT_GT(enemy->GetPosition().x, 100.0f) << row.myCase;
    }
}

TEST_F(WatcherActionTest, BurstFiresOneProjectilePerFireSourceAndEndsAtFour)
{
    GameObject* player = AddPlayer({1000.0f, 0.0f, 300.0f});
    EnemyControllerComponent* enemy = StartedWatcher({300.0f, 0.0f, 300.0f}, true);
    enemy->SetState(EntityStateType::Running);
    BT_ShootPlayerActionNode shoot;
    auto projectiles = [&] {
        return myScene->GetGameObjectManager()->FindGameObjectsWithTag("EnemyProjectile").size();
    };

    // Without an animator the clips count as played: the windup gives way to shooting at once.
    Advance();
    EXPECT_EQ(shoot.Tick(*enemy), BT_Status::Running);
    EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::Shooting);
    EXPECT_EQ(enemy->GetEnemyPreviousState(), EntityStateType::ShootingWindup);
    EXPECT_EQ(projectiles(), 0u);

    for (int shot = 1; shot <= 4; ++shot)
    {
        enemy->SetFirePending(true);
        Advance();
        const BT_Status status = shoot.Tick(*enemy);
        EXPECT_EQ(status, shot < 4 ? BT_Status::Running : BT_Status::Success) << shot;
        EXPECT_EQ(projectiles(), static_cast<std::size_t>(shot));
        EXPECT_FALSE(enemy->IsFirePending());
        Advance();
        if (shot < 4)
            EXPECT_EQ(shoot.Tick(*enemy), BT_Status::Running) << "no event, no shot";
    }
    EXPECT_EQ(projectiles(), 4u);

    GameObject* ball = myScene->GetGameObjectManager()->FindGameObjectsWithTag("EnemyProjectile").front();
    EXPECT_EQ(ball->GetName(), "EnemyProjectile");
    const Vector3f expected = Vector3f(300.0f, 0.0f, 300.0f) + Vector3f(0.0f, 230.0f, 0.0f) +
                              enemy->GetOwner()->GetTransform().GetForward() * 150.0f;
    EXPECT_NEAR((ball->GetTransform().GetPosition() - expected).Length(), 0.0f, 1e-2f);
    EXPECT_NEAR(ball->GetTransform().GetScale().x, 0.5f, 1e-5f);
    auto* motion = ball->GetComponent<ProjectileComponent>();
    ASSERT_NE(motion, nullptr);
    EXPECT_FLOAT_EQ(motion->GetSpeed(), 1500.0f);
    EXPECT_EQ(motion->GetTarget(), player);
    EXPECT_NE(ball->GetComponent<BillboardComponent>(), nullptr);
    // Aimed at the player's middle.
    const Vector3f aim = (Vector3f(1000.0f, 90.0f, 300.0f) - ball->GetTransform().GetPosition()).GetNormalized();
    EXPECT_GT(ball->GetTransform().GetForward().GetNormalized().Dot(aim), 0.9999f);
}

TEST_F(WatcherActionTest, ShootRefusesAFinishedBurstOnceThePlayerIsOutOfRange)
{
    GameObject* player = AddPlayer({1000.0f, 0.0f, 300.0f});
    EnemyControllerComponent* enemy = StartedWatcher({300.0f, 0.0f, 300.0f}, true);
    BT_ShootPlayerActionNode shoot;
    BT_Status status = BT_Status::Running;
    for (int shot = 0; shot < 3; ++shot)
    {
        enemy->SetFirePending(true);
        Advance();
        status = shoot.Tick(*enemy);
    }
    EXPECT_EQ(status, BT_Status::Running);
    EXPECT_EQ(shoot.GetShots(), 3);
    // Four shots and the player gone: Enter ends the burst.
    enemy->SetFirePending(true);
    player->GetTransform().SetPosition(1700.0f, 0.0f, 1800.0f);
    Advance();
    EXPECT_EQ(shoot.Tick(*enemy), BT_Status::Success);
    EXPECT_EQ(shoot.GetShots(), 0);
}

TEST_F(WatcherActionTest, SpotTurnsTheWatcherRedAndPassesOnceAggressive)
{
    AddPlayer({1000.0f, 0.0f, 300.0f});
    EnemyControllerComponent* enemy = StartedWatcher({300.0f, 0.0f, 300.0f}, false);
    BT_SpotPlayerActionNode spot;
    Advance();
    EXPECT_EQ(spot.Tick(*enemy), BT_Status::Running);
    EXPECT_TRUE(enemy->IsAggressive());
    EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::PlayerSpotted);
    // The clip (no animator: played) is over.
    Advance();
    EXPECT_EQ(spot.Tick(*enemy), BT_Status::Success);
    EXPECT_EQ(enemy->GetFacingTarget(), Vector3f(700.0f, 0.0f, 0.0f));
    enemy->SetState(EntityStateType::Running);
    Advance();
    EXPECT_EQ(spot.Tick(*enemy), BT_Status::Success) << "already aggressive";
}

TEST_F(WatcherActionTest, IdleLastsTheIdleTimeByTheEngineClock)
{
    EnemyControllerComponent* enemy = StartedWatcher({300.0f, 0.0f, 300.0f}, false);
    BT_IdleActionNode idle;
    BT_Status status = BT_Status::Running;
    const int ticks = TicksUntilDone(idle, *enemy, 400, status);
    EXPECT_EQ(status, BT_Status::Success);
    EXPECT_NEAR(ticks * FrameTime, 2.5f, 1.5f * FrameTime);
    EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::Idle);
    // Finished: the next tick starts a new period.
    Advance();
    EXPECT_EQ(idle.Tick(*enemy), BT_Status::Running);
}

// The whole tree with no player about: the route's legs as the watcher walks them.
TEST_F(WatcherActionTest, PatrolsWalkTheirRoutesIdlingAfterEachLeg)
{
    struct Row
    {
        int myMode;
        std::vector<int> myArrivals;
    };
    for (const Row& row : {Row{1, {1, 2, 1, 0, 1}}, Row{0, {1, 2, 1, 2}}})
    {
        myScene.reset();
        myScene = std::make_unique<Scene>();
        SetUpNavMeshObject();
        AddTarget({1700.0f, 0.0f, 300.0f}, 0, 1);
        AddTarget({1700.0f, 0.0f, 1800.0f}, 0, 2);
        EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f}, row.myMode);
        Frame();
        const std::vector<Vector3f> points = enemy->GetPatrolPoints();
        ASSERT_EQ(points.size(), 3u);

        std::vector<int> arrivals;
        std::vector<float> idleTimes;
        bool placedAtStart = false;
        float idleSince = -1.0f;
        float time = 0.0f;
        EntityStateType previous = enemy->GetCurrentState();
        Vector3f last = enemy->GetPosition();
        for (int frame = 0; frame < 60 * 60 && arrivals.size() < row.myArrivals.size(); ++frame)
        {
            Frame();
            time += FrameTime;
            const EntityStateType state = enemy->GetCurrentState();
            const Vector3f position = enemy->GetPosition();
            if ((position - last).Length() > 100.0f && PointAt(points, position) == 0)
                placedAtStart = true;
            last = position;
            if (state == EntityStateType::Idle && previous != EntityStateType::Idle)
            {
                arrivals.push_back(PointAt(points, position));
                idleSince = time;
            }
            if (state != EntityStateType::Idle && previous == EntityStateType::Idle && idleSince >= 0.0f)
                idleTimes.push_back(time - idleSince);
            previous = state;
        }
        EXPECT_EQ(arrivals, row.myArrivals) << "mode " << row.myMode;
        EXPECT_EQ(placedAtStart, row.myMode == 0) << "mode " << row.myMode;
        ASSERT_FALSE(idleTimes.empty());
        for (float idleTime : idleTimes)
            EXPECT_GE(idleTime, 2.5f - FrameTime) << "mode " << row.myMode;
    }
}

// A patrolling watcher spots the player in the very frame the player comes into its view, at
// every frame rate: the patrol's sight test fails the calm branch, and the tree is ticked again
// in that frame so the engaging branch sees the player.
TEST_F(WatcherActionTest, APatrollingWatcherSpotsThePlayerInTheFrameItFirstSeesHim)
{
    for (const float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f})
    {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        myScene.reset();
        myScene = std::make_unique<Scene>();
        SetUpNavMeshObject();
        AddTarget({1700.0f, 0.0f, 300.0f}, 0, 1);
        GameObject* player = AddPlayer({-6000.0f, 0.0f, 300.0f});
        EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f}, 1);
        for (float time = 0.0f; time < 1.0f; time += dt)
            Frame(dt);
        ASSERT_EQ(enemy->GetCurrentState(), EntityStateType::Walking) << "on its patrol";
        ASSERT_FALSE(enemy->IsAggressive());

        // In its view, well within its sight range and outside the near ring.
        player->GetTransform().SetPosition(enemy->GetPosition() + enemy->GetForward() * 800.0f);
        Frame(dt);
        EXPECT_TRUE(enemy->IsAggressive());
        EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::PlayerSpotted);
    }
}

// The respawn resets the watcher: a chase or a burst under way ends with it, and the next frame
// asks the engaging branch from its start (the watcher spots the player again from its post).
TEST_F(WatcherActionTest, AResetEndsARunningChaseOrBurst)
{
    struct Row
    {
        const char* myCase;
        float myPlayerX; // along the watcher's view, from 300
        EntityStateType myRunning;
    };
    for (const Row& row :
         {Row{"chase", 1600.0f, EntityStateType::Running}, Row{"burst", 1000.0f, EntityStateType::Shooting}})
    {
        SCOPED_TRACE(row.myCase);
        myScene.reset();
        myScene = std::make_unique<Scene>();
        SetUpNavMeshObject();
        AddPlayer({row.myPlayerX, 0.0f, 300.0f});
        EnemyControllerComponent* enemy = AddWatcher({300.0f, 0.0f, 300.0f});
        int frames = 0;
        for (; frames < 120 && enemy->GetCurrentState() != row.myRunning; ++frames)
            Frame();
        ASSERT_EQ(enemy->GetCurrentState(), row.myRunning);
        Frame();
        ASSERT_EQ(enemy->GetCurrentState(), row.myRunning) << "still under way";
        enemy->Reset();
        EXPECT_EQ(enemy->GetPosition(), Vector3f(300.0f, 0.0f, 300.0f));
        Frame();
        EXPECT_EQ(enemy->GetCurrentState(), EntityStateType::PlayerSpotted) << "engaged afresh, not carried on";
        EXPECT_TRUE(enemy->IsAggressive());
        EXPECT_NEAR(enemy->GetPosition().x, 300.0f, 1.0f) << "not moved on by the old chase";
    }
}

namespace
{
// An L of nav mesh at a floor height: a leg along +x from the watcher's corner, then one along +z to
// the player's; the way between them turns at the inner corner (1000, 500). Wide ranges, so the
// whole chase runs before the watcher would shoot (detection 2000, de-aggro 4000, shoot 100).
class WatcherRaisedChaseTest : public WatcherActionTest
{
protected:
    void SetUp() override
    {
        mySettings = R"({ "General": { "WalkSpeed": 180, "RunSpeed": 420, "RotatingSpeed": 3.0,
            "DetectionRange": 2000, "DetectionAngle": 100, "BehindDetectionRange": 250, "DeAggroRange": 4000,
            "ShootRange": 100, "ProjectileSpeed": 1500, "IdleTime": 2.5 } })";
        myWithNavMesh = false;
        WatcherActionTest::SetUp();
    }
    void BuildL(float aFloor)
    {
        // One grid of 250 cm cells over (0, 0)-(1500, 1500) without the cells of x < 1000, z > 500,
        // so the legs share their vertices and make one island.
        std::vector<std::array<float, 3>> vertices;
        std::vector<std::array<std::uint32_t, 3>> triangles;
        constexpr int cells = 6;
        for (int row = 0; row <= cells; ++row)
            for (int column = 0; column <= cells; ++column)
                vertices.push_back({250.0f * float(column), aFloor, 250.0f * float(row)});
        const auto vertex = [](int aColumn, int aRow) {
            return static_cast<std::uint32_t>(aRow * (cells + 1) + aColumn);
        };
        for (int row = 0; row < cells; ++row)
            for (int column = 0; column < cells; ++column)
            {
                if (column < 4 && row >= 2)
                    continue;
                triangles.push_back({vertex(column, row), vertex(column + 1, row), vertex(column + 1, row + 1)});
                triangles.push_back({vertex(column, row), vertex(column + 1, row + 1), vertex(column, row + 1)});
            }
        auto asset = std::make_shared<NavMeshAsset>();
        asset->myResource = NavMeshAsset::BuildNavMesh(BuildNavMeshFileContents(vertices, triangles));
        ASSERT_NE(asset->myResource, nullptr);
        Create("NavMesh")->AddComponent<NavMeshComponent>()->SetNavMesh(asset);
    }
};
} // namespace

// The whole tree, at three frame rates: the chase runs along its floor at the run speed whatever
// the floor's height.
TEST_F(WatcherRaisedChaseTest, AChaseOnARaisedFloorRunsAsFastAsOneOnTheGround)
{
    const Vector3f watcherXZ(250.0f, 0.0f, 250.0f);
    const Vector3f playerXZ(1250.0f, 0.0f, 1250.0f);
    // Around the corner: two legs of about 790 cm, less the shoot range at the end.
    const float way = (Vector3f(1000.0f, 0.0f, 500.0f) - watcherXZ).Length() +
                      (playerXZ - Vector3f(1000.0f, 0.0f, 500.0f)).Length() - 100.0f;
    for (const float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f})
    {
        float seconds[2] = {-1.0f, -1.0f};
        const float floors[2] = {0.0f, 700.0f};
        for (int f = 0; f < 2; ++f)
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", floor " << floors[f]);
            myScene.reset();
            myScene = std::make_unique<Scene>();
            BuildL(floors[f]);
            const Vector3f up(0.0f, floors[f], 0.0f);
            GameObject* player = AddPlayer(playerXZ + up);
            EnemyControllerComponent* enemy =
                AddWatcher(watcherXZ + up, 1, 0, Vector3f(1.0f, 0.0f, 1.0f).GetNormalized());
            float time = 0.0f;
            float chaseStart = -1.0f;
            float lowest = floors[f];
            for (int frame = 0; frame < static_cast<int>(20.0f / dt); ++frame)
            {
                Frame(dt);
                time += dt;
                if (chaseStart < 0.0f && enemy->GetCurrentState() == EntityStateType::Running)
                    chaseStart = time;
                lowest = std::min(lowest, enemy->GetPosition().y);
                if (chaseStart >= 0.0f &&
                    (enemy->GetPosition() - player->GetTransform().GetPosition()).Length() <= 100.0f + 1.0f)
                {
                    seconds[f] = time - chaseStart;
                    break;
                }
            }
            ASSERT_GE(chaseStart, 0.0f) << "the watcher saw the player";
            ASSERT_GE(seconds[f], 0.0f) << "the watcher reached the player";
            EXPECT_GE(seconds[f], way / enemy->GetRunSpeed() - 2.0f * dt) << "never faster than its run speed";
            EXPECT_NEAR(lowest, floors[f], 1.0f) << "on its floor all the way";
        }
        EXPECT_NEAR(seconds[1], seconds[0], 0.1f * seconds[0]) << "dt " << dt;
    }
}

namespace
{
// The watcher with an animator: its clips at the generated lengths (windup 0.5 s, the shooting
// loop 1 s played once) and the generated shooting-loop events.
class WatcherBurstTest : public WatcherFixture
{
protected:
    void SetUp() override
    {
        for (const auto& [name, seconds] : Clips)
            myTree.WriteAsset(std::string("Clips/") + name + ".ba", GameplayTest::ClipFile(seconds, 1.0f));
        std::ifstream in(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Animations" /
                         "AE_Watcher_ShootingLoop.json");
        std::stringstream events;
        events << in.rdbuf();
        ASSERT_FALSE(events.str().empty()) << "the content step writes the shooting loop's events";
        myTree.WriteAsset("Animations/AE_Watcher_ShootingLoop.json", events.str());
        WatcherFixture::SetUp();
    }
    EnemyControllerComponent* AnimatedWatcher(const Vector3f& aPosition)
    {
        EnemyControllerComponent* enemy = AddWatcher(aPosition);
        GameObject* object = enemy->GetOwner();
        auto* mesh = object->AddComponent<AnimatedMeshComponent>();
        mesh->SetModel(AnimationTest::MakeModel(AnimationTest::ChainSkeleton()));
        auto* animator = object->AddComponent<AnimatorComponent>();
        animator->SetAnimatedMeshComponent(mesh);
        const EntityStateType states[] = {EntityStateType::Idle,           EntityStateType::Walking,
                                          EntityStateType::Running,        EntityStateType::PlayerSpotted,
                                          EntityStateType::ShootingWindup, EntityStateType::Shooting,
                                          EntityStateType::TurnLeft,       EntityStateType::TurnRight};
        for (std::size_t i = 0; i < std::size(states); ++i)
            animator->AddAnimation(states[i], Clips[i].first,
                                   states[i] == EntityStateType::Shooting ? "AE_Watcher_ShootingLoop" : "", 0.0f);
        return enemy;
    }

    static constexpr std::pair<const char*, float> Clips[] = {
        {"A_Watcher_Idle", 2.0f},
        {"A_Watcher_Walk", 1.0f},
        {"A_Watcher_Chase", 0.667f},
        {"A_Watcher_Spotted", 0.5f},
        {"A_Watcher_ShootingActivation", 0.5f},
        {"A_Watcher_ShootingLoop", 1.0f},
        {"A_Watcher_TurnLeft", 0.5f},
        {"A_Watcher_TurnRight", 0.5f},
    };
};
} // namespace

TEST_F(WatcherBurstTest, ABurstIsOneShotPerFireEventAndHeldUntilTheShootingLoopEnds)
{
    AddPlayer({1000.0f, 0.0f, 300.0f});
    EnemyControllerComponent* enemy = AnimatedWatcher({300.0f, 0.0f, 300.0f});
    auto balls = [&] { return myScene->GetGameObjectManager()->FindGameObjectsWithTag("EnemyProjectile").size(); };

    // In range and in view: spotted, the chase ends at once, the windup, then the loop. The burst
    // ends when the shoot leaf counts its shots from 0 again (the next burst follows in the same
    // tick, so the state stays Shooting).
    Frame(FrameTime);
    const std::vector<BT_Node*> engage = enemy->GetRoot()->GetChildren().front()->GetChildren();
    ASSERT_EQ(engage.size(), 6u);
    auto* shoot = dynamic_cast<BT_ShootPlayerActionNode*>(engage.back());
    ASSERT_NE(shoot, nullptr);
    float time = 0.0f;
    float shootingFrom = -1.0f;
    float shootingUntil = -1.0f;
    std::vector<float> shots;
    for (int frame = 0; frame < 6 * 60 && shootingUntil < 0.0f; ++frame)
    {
        const std::size_t before = balls();
        Frame(FrameTime);
        time += FrameTime;
        if (enemy->GetCurrentState() == EntityStateType::Shooting && shootingFrom < 0.0f)
            shootingFrom = time;
        if (balls() > before)
            shots.push_back(time - shootingFrom);
        if (!shots.empty() && shoot->GetShots() == 0)
            shootingUntil = time;
    }
    ASSERT_GE(shootingFrom, 0.0f) << "it never shot";
    ASSERT_GE(shootingUntil, 0.0f) << "the burst never ended";
    // One ball per fire event, a quarter of the loop apart.
    ASSERT_EQ(shots.size(), 4u);
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_NEAR(shots[i], 0.125f + 0.25f * static_cast<float>(i), 2.5f * FrameTime) << i;
    // The fourth shot comes at 0.875 s; the burst lasts until the loop's end at 1 s.
    EXPECT_GE(shootingUntil - shootingFrom, 1.0f - FrameTime);
    EXPECT_LE(shootingUntil - shootingFrom, 1.0f + 3.0f * FrameTime);
}
