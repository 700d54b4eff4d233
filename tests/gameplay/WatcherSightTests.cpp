/*
 * Checks when a watcher's sight test reports the player as seen: within a height band, range, cone
 * and line of sight, with near-range and aggression exceptions. A second check covers the view
 * condition's near part. The fixture builds walls as static box colliders. Each table row rebuilds
 * the scene, adds the player, the watcher and an optional wall, and runs two frames. It then pins
 * the watcher's place, facing and aggression before asking SightTest.
 */
#include "WatcherTestSupport.h"

#include "gameplay/watcher/WatcherSightTest.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidStaticComponent.h"

using namespace WatcherTest;

namespace
{
// Adds walls to the watcher fixture. A wall can be solid or a trigger, on a chosen collision
// layer.
class WatcherSightTest : public WatcherFixture
{
protected:
    // A 20 cm thick, 4 m high wall across the X axis at aX.
    void AddWall(float aX, bool aTrigger, int aLayer)
    {
        GameObject* wall = Create("Wall");
        wall->GetTransform().SetPosition(aX, 200.0f, 1000.0f);
        wall->AddComponent<RigidStaticComponent>();
        auto* box = wall->AddComponent<BoxColliderComponent>();
        // These half extents give 20 cm along X, 400 along Y and 600 along Z. Centred at y 200,
        // the wall spans y 0 to 400 and z 700 to 1300, which covers every row that uses a wall.
        box->SetHalfExtents({10.0f, 200.0f, 300.0f});
        box->SetTrigger(aTrigger);
        box->SetLayer(aLayer);
    }
};

struct SightRow
{
    const char* myCase;
    Vector3f myPlayer;
    bool myAggressive;
    int myWall; // 0 none, 1 solid layer 1, 2 trigger layer 1, 3 solid layer 2
    float myWallX;
    BT_Status myExpected;
};
} // namespace

// The watcher stands at (1000, 0, 1000) facing +X, with the game's ranges: sight 1400, de-aggro
// 2200, close 250, cone 100 degrees.
TEST_F(WatcherSightTest, SeesByBandRangeConeAndLineOfSight)
{
    // SightTest returns Failure when the player is seen and Success when not, so these two names
    // make the rows read plainly.
    const BT_Status Seen = BT_Status::Failure;
    const BT_Status Unseen = BT_Status::Success;
    // Worked cases. The askew row is 600 away at acos(0.6) ≈ 53°, past the 50° half cone. The row
    // at x 740 is 260 away, past the 250 close range. The sight-range rows are 1600 away, beyond
    // 1400 but within 2200, and the de-aggro row is 2300, beyond 2200.
    const SightRow rows[] = {
        {"350 above", {1500.0f, 350.0f, 1000.0f}, false, 0, 0.0f, Seen},
        {"350 below", {1500.0f, -350.0f, 1000.0f}, false, 0, 0.0f, Unseen},
        {"450 above", {1500.0f, 450.0f, 1000.0f}, false, 0, 0.0f, Unseen},
        {"dead ahead", {1600.0f, 0.0f, 1000.0f}, false, 0, 0.0f, Seen},
        {"dead ahead, askew", {1000.0f + 600.0f * 0.6f, 0.0f, 1000.0f + 600.0f * 0.8f}, false, 0, 0.0f, Unseen},
        {"close behind", {800.0f, 0.0f, 1000.0f}, false, 0, 0.0f, Seen},
        {"close behind a wall", {800.0f, 0.0f, 1000.0f}, false, 1, 900.0f, Seen},
        {"just past close range behind", {740.0f, 0.0f, 1000.0f}, false, 0, 0.0f, Unseen},
        {"beside, outside the cone", {1000.0f, 0.0f, 1800.0f}, false, 0, 0.0f, Unseen},
        {"beyond sight range", {2600.0f, 0.0f, 1000.0f}, false, 0, 0.0f, Unseen},
        {"beyond sight range, aggressive", {2600.0f, 0.0f, 1000.0f}, true, 0, 0.0f, Seen},
        {"beyond de-aggro range, aggressive", {3300.0f, 0.0f, 1000.0f}, true, 0, 0.0f, Unseen},
        {"behind a wall", {1500.0f, 0.0f, 1000.0f}, false, 1, 1250.0f, Unseen},
        {"behind a trigger", {1500.0f, 0.0f, 1000.0f}, false, 2, 1250.0f, Unseen},
        {"behind a wall of another layer", {1500.0f, 0.0f, 1000.0f}, false, 3, 1250.0f, Seen},
    };
    for (const SightRow& row : rows)
    {
        // The old scene is destroyed before the new one is built, so nothing from the previous row
        // remains.
        myScene.reset();
        myScene = std::make_unique<Scene>();
        SetUpNavMeshObject();
        GameObject* player = AddPlayer(row.myPlayer);
        EnemyControllerComponent* enemy = AddWatcher({1000.0f, 0.0f, 1000.0f});
        if (row.myWall != 0)
            AddWall(row.myWallX, row.myWall == 2, row.myWall == 3 ? 2 : 1);
        Frame();
        Frame();
        // Aggression is set after the frames, so the tree run during those frames cannot overwrite
        // the row's value.
        enemy->SetAggressive(row.myAggressive);
        // The frames may have moved them; the row's places are what is asked.
        enemy->SetPosition({1000.0f, 0.0f, 1000.0f});
        // Faces +X with +Y up, which puts the cone's axis along the row positions' X offsets.
        enemy->GetOwner()->GetTransform().LookInDirection({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        player->GetTransform().SetPosition(row.myPlayer);
        EXPECT_EQ(SightTest(*enemy), row.myExpected) << row.myCase;
    }
}

// With no player in the scene, the sight test and all three range conditions report nothing.
TEST_F(WatcherSightTest, NoPlayerIsNotSeen)
{
    EnemyControllerComponent* enemy = AddWatcher({1000.0f, 0.0f, 1000.0f});
    Frame();
    EXPECT_EQ(SightTest(*enemy), BT_Status::Success);
    EXPECT_FALSE(enemy->IsPlayerWithinRange());
    EXPECT_FALSE(enemy->IsPlayerWithinView());
    EXPECT_FALSE(enemy->IsPlayerWithinShootRange());
}

TEST_F(WatcherSightTest, ViewConditionAlsoTakesTheNearFifthOfTheRange)
{
    // 250 away is within 0.2 × 1400 = 280, so the view condition holds outside the cone.
    AddPlayer({1000.0f, 0.0f, 1250.0f}); // beside: outside the cone, within 0.2 x 1400
    EnemyControllerComponent* enemy = AddWatcher({1000.0f, 0.0f, 1000.0f});
    Frame();
    enemy->SetPosition({1000.0f, 0.0f, 1000.0f});
    enemy->GetOwner()->GetTransform().LookInDirection({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    enemy->SetAggressive(false); // the frame's tree has spotted the player
    EXPECT_TRUE(enemy->IsPlayerWithinView());
    // 300 away is beyond 280 and at 90°, so the player is out of view.
    myScene->GetGameObjectManager()->FindGameObjectWithTag("Player")->GetTransform().SetPosition(1000.0f, 0.0f,
                                                                                                 1300.0f);
    EXPECT_FALSE(enemy->IsPlayerWithinView());
    // Straight ahead, far: the angle decides.
    myScene->GetGameObjectManager()->FindGameObjectWithTag("Player")->GetTransform().SetPosition(2000.0f, 0.0f,
                                                                                                 1000.0f);
    EXPECT_TRUE(enemy->IsPlayerWithinView());
    // Aggressive, the near part grows with the de-aggro range (0.2 x 2200).
    myScene->GetGameObjectManager()->FindGameObjectWithTag("Player")->GetTransform().SetPosition(1000.0f, 0.0f,
                                                                                                 1400.0f);
    EXPECT_FALSE(enemy->IsPlayerWithinView());
    enemy->SetAggressive(true);
    EXPECT_TRUE(enemy->IsPlayerWithinView());
}
