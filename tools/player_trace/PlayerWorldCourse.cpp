// The player world's course: the lanes built in code from the game's settings, and the watcher's lane.
#include "PlayerWorldImpl.h"

#include "assets/NavMeshBuilder.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"
#include "scene/NavMeshComponent.h"
#include "scene/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PlayerWorld
{
namespace
{
using PlayerRig::Block;
using PlayerRig::Trigger;
} // namespace

void World::Impl::BuildCourse()
{
    Scene& scene = *myScene;
    const PlayerSettings& s = myCourseSettings;
    Block(scene, "Floor", {0.0f, -50.0f, 0.0f}, {12000.0f, 50.0f, 12000.0f});

    // Lane 0: the ramp, the tunnel and the wall.
    myCourse.myStart = {0.0f, 0.0f, 0.0f};
    const float ramp = 30.0f * 3.14159265f / 180.0f;
    Block(scene, "Ramp", {800.0f + 500.0f * std::cos(ramp), 500.0f * std::sin(ramp) - 10.0f, 0.0f},
          {500.0f, 10.0f, 300.0f}, 1, ramp);
    myCourse.myTunnel = {150.0f, 0.0f, -600.0f};
    // The roof outlasts a slide begun at the entrance.
    myCourse.myTunnelEnd = 1150.0f;
    Block(scene, "TunnelRoof", {650.0f, 160.0f, -600.0f}, {500.0f, 50.0f, 150.0f});
    Block(scene, "Wall", {0.0f, 300.0f, 600.0f}, {600.0f, 300.0f, 20.0f});

    // Lane 6: a wall to kick off, ahead.
    myCourse.myWallStart = {0.0f, 0.0f, -9000.0f};
    myCourse.myWallFace = 300.0f;
    Block(scene, "KickWall", {myCourse.myWallFace + 20.0f, 600.0f, -9000.0f}, {20.0f, 600.0f, 600.0f});

    // Lane 1: a ledge a jump reaches: its top a little under the feet's highest point plus the
    // hanging offset, never lower than the lowest grabbable edge.
    const float apex = s.myJumpForce > 0.0f ? s.myJumpForce * s.myJumpForce / (2.0f * 1964.0f) : 0.0f;
    myCourse.myLedgeTop = std::max(s.myLedgeMinHeight + 50.0f, std::min(apex, s.myMaxJumpHeight) + 40.0f);
    myCourse.myLedgeFace = 250.0f;
    myCourse.myLedgeStart = {0.0f, 0.0f, 3000.0f};
    Block(scene, "Ledge", {myCourse.myLedgeFace + 200.0f, myCourse.myLedgeTop * 0.5f, 3000.0f},
          {200.0f, myCourse.myLedgeTop * 0.5f, 400.0f});

    // Lane 2: a dash bubble over the spot, low enough for a jump to reach.
    myCourse.myBubbleStart = {0.0f, 0.0f, -3000.0f};
    myCourse.myBubble = {0.0f, 250.0f, -3000.0f};
    GameObject* bubble = Trigger(scene, "DashBubble", myCourse.myBubble, {60.0f, 60.0f, 60.0f}, 0x08);
    bubble->AddComponent<DashBubbleComponent>();

    // Lane 3: a hazard floor ahead (+x) and an electric one behind (−x).
    myCourse.myHazardsStart = {0.0f, 0.0f, 6000.0f};
    Block(scene, "HazardFloor", {600.0f, 0.0f, 6000.0f}, {150.0f, 20.0f, 400.0f}, 0x10);
    Block(scene, "ElectricFloor", {-600.0f, 0.0f, 6000.0f}, {150.0f, 20.0f, 400.0f}, 0x50);

    // Lane 4: the slide pickup ahead; lane 5: the final pickup ahead.
    myCourse.myPickupsStart = {0.0f, 0.0f, -6000.0f};
    Trigger(scene, "Pickup_Slide", {400.0f, 60.0f, -6000.0f}, {40.0f, 60.0f, 40.0f}, 0x20)->AddTag("Pickup_Slide");
    myCourse.myFinalStart = {0.0f, 0.0f, 9000.0f};
    Trigger(scene, "FinalPickup", {400.0f, 60.0f, 9000.0f}, {40.0f, 60.0f, 40.0f}, 0x80);

    // Lane 8: as lane 6, with a hazard wall: touching it kills, and it is never kicked off.
    myCourse.myHazardWallStart = {0.0f, 0.0f, 4500.0f};
    Block(scene, "HazardWall", {myCourse.myWallFace + 20.0f, 600.0f, 4500.0f}, {20.0f, 600.0f, 600.0f}, 0x10);

    // Lane 9: a corridor of two walls to kick off in turn: the one ahead as lane 6's, the one
    // behind far enough that a wall kick's flight (PostWallKickDuration at the kick's speed) does
    // not reach it, near enough that the air kick that follows does.
    myCourse.myCorridorStart = {0.0f, 0.0f, -10800.0f};
    myCourse.myCorridorBackFace = -150.0f;
    Block(scene, "CorridorAhead", {myCourse.myWallFace + 20.0f, 600.0f, -10800.0f}, {20.0f, 600.0f, 600.0f});
    Block(scene, "CorridorBehind", {myCourse.myCorridorBackFace - 20.0f, 600.0f, -10800.0f}, {20.0f, 600.0f, 600.0f});

    // Lane 10: a ledge too low to hang from: its edge is LedgeMinHeight above the feet only while
    // the clear-air test under them (the capsule, reaching half its height below the feet, swept
    // MinAirHeight down) still meets the floor. Without that clear air it is grabbed.
    myCourse.myLowLedgeStart = {0.0f, 0.0f, -4500.0f};
    myCourse.myLowLedgeTop = s.myLedgeMinHeight + s.myLedgeMinAirHeight + 30.0f;
    Block(scene, "LowLedge", {myCourse.myLedgeFace + 200.0f, myCourse.myLowLedgeTop * 0.5f, -4500.0f},
          {200.0f, myCourse.myLowLedgeTop * 0.5f, 400.0f});

    // Lane 11: the floor's end, 10 m ahead; beyond it nothing, a pit without bottom.
    myCourse.myEdge = 12000.0f;
    myCourse.myEdgeStart = {myCourse.myEdge - 1000.0f, 0.0f, 1500.0f};

    // Lane 12: two ramps 12 m long rising along +x, one at 44°, within the capsule's 45° slope limit,
    // one at 52°, beyond it; each spot is on the middle of its ramp's slope.
    const auto steepRamp = [&scene](const char* aName, float aFoot, float aDegrees) {
        const float angle = aDegrees * 3.14159265f / 180.0f;
        constexpr float half = 600.0f;
        constexpr float thickness = 10.0f;
        Block(scene, aName, {aFoot + half * std::cos(angle), half * std::sin(angle) - thickness, -7500.0f},
              {half, thickness, 300.0f}, 1, angle);
        return Vector3f(aFoot + half * std::cos(angle) - thickness * std::sin(angle),
                        half * std::sin(angle) - thickness + thickness * std::cos(angle), -7500.0f);
    };
    myCourse.myRamp44Foot = 0.0f;
    myCourse.myRamp44Start = steepRamp("Ramp44", myCourse.myRamp44Foot, 44.0f);
    myCourse.myRamp52Foot = 3000.0f;
    myCourse.myRamp52Start = steepRamp("Ramp52", myCourse.myRamp52Foot, 52.0f);

    // Lane 7: a watcher 26 m ahead on a nav mesh of the lane, patrolling back and forth to a
    // target 16 m ahead; made only for the lane's own scripts. The spots lie inside nav-mesh
    // triangles, off their edges.
    myCourse.myWatcherStart = {0.0f, 0.0f, 11150.0f};
    myCourse.myWatcher = {2600.0f, 0.0f, 11150.0f};
    if (myScript.myStart == "Watcher")
        BuildWatcher(scene, {1600.0f, 0.0f, 11150.0f});
}

void World::Impl::BuildWatcher(Scene& aScene, const Vector3f& aTarget)
{
    // 250 cm cells from (-1000, 10000) to (4000, 12000).
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    constexpr int columns = 20;
    constexpr int rows = 8;
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            vertices.push_back(
                {-1000.0f + 250.0f * static_cast<float>(column), 0.0f, 10000.0f + 250.0f * static_cast<float>(row)});
    const auto vertex = [](int aColumn, int aRow) {
        return static_cast<std::uint32_t>(aRow * (columns + 1) + aColumn);
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            triangles.push_back({vertex(column, row), vertex(column + 1, row + 1), vertex(column + 1, row)});
            triangles.push_back({vertex(column, row), vertex(column, row + 1), vertex(column + 1, row + 1)});
        }
    auto navMesh = std::make_shared<NavMeshAsset>();
    navMesh->myResource = NavMeshAsset::BuildNavMesh(BuildNavMeshFileContents(vertices, triangles));
    aScene.GetGameObjectManager()->CreateGameObject("NavMesh")->AddComponent<NavMeshComponent>()->SetNavMesh(navMesh);

    GameObject* target = aScene.GetGameObjectManager()->CreateGameObject("PatrolTarget");
    target->AddTag("PatrolTarget");
    target->GetTransform().SetPosition(aTarget);
    target->AddComponent<PatrolTargetDataComponent>()->SetIndices(0, 1);

    GameObject* watcher = aScene.GetGameObjectManager()->CreateGameObject("Watcher");
    watcher->GetTransform().SetPosition(myCourse.myWatcher);
    watcher->GetTransform().LookInDirection(Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    if (myFactories.Create(watcher, "PatrollingWatcher", nullptr))
        myWatcher = watcher->GetComponent<EnemyControllerComponent>();
    if (myWatcher)
    {
        myWatcher->SetEnemyIndex(0);
        myWatcher->SetPatrolMode(1);
    }
}
} // namespace PlayerWorld
