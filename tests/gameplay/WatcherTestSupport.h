/*
 * Gives the watcher suites a ready scene. SetUp builds the base scene, writes the settings JSON
 * into the asset tree, scans with the enemy-settings asset type registered for ".json", and then
 * adds the nav mesh object. The helpers below add tagged player, patrol-target and watcher objects
 * to that scene. A derived fixture can change mySettings or clear myWithNavMesh before SetUp runs,
 * because SetUp reads both.
 */
#pragma once
// A scene for the watcher's suites: the game's enemy settings, a nav mesh of two islands (A: a
// 2000 x 2000 cm square at the origin, B: 1000 x 1000 cm from x = 3000), a player object and
// watchers made as the level's factory makes them.

#include "GameplayTestSupport.h"

#include "assets/EnemySettingsAsset.h"
#include "assets/NavMeshBuilder.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"
#include "scene/NavMeshComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace WatcherTest
{
using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;

// The game's own tuning (Assets' "ESET_EnemySettings").
inline constexpr const char* GameSettings = R"({ "General": {
    "WalkSpeed": 180, "RunSpeed": 420, "RotatingSpeed": 3.0, "DetectionRange": 1400,
    "DetectionAngle": 100, "BehindDetectionRange": 250, "DeAggroRange": 2200, "ShootRange": 1100,
    "ShootInterval": 1.6, "ProjectileSpeed": 1500, "IdleTime": 2.5 } })";
inline constexpr float FrameTime = 1.0f / 60.0f; // s

// Square cells of aCell cm, two triangles each, from (aX, aZ) at height aY.
inline void AddGrid(std::vector<std::array<float, 3>>& someVertices,
                    std::vector<std::array<std::uint32_t, 3>>& someTriangles, float aX, float aZ, int aColumns,
                    int aRows, float aCell, float aY = 0.0f)
{
    // Indices for this grid start after any vertices already in the list, so several grids can be
    // appended to one buffer without their triangles sharing corners.
    const auto base = static_cast<std::uint32_t>(someVertices.size());
    // Cells need one more row and one more column of corner points than they have cells: 4 x 4
    // cells give 5 x 5 = 25 vertices.
    for (int row = 0; row <= aRows; ++row)
        for (int column = 0; column <= aColumns; ++column)
            someVertices.push_back({aX + float(column) * aCell, aY, aZ + float(row) * aCell});
    // Maps a corner's column and row to its index, row by row with aColumns + 1 corners per row,
    // offset by base.
    auto vertex = [&](int aColumn, int aRow) {
        return base + static_cast<std::uint32_t>(aRow * (aColumns + 1) + aColumn);
    };
    for (int row = 0; row < aRows; ++row)
        for (int column = 0; column < aColumns; ++column)
        {
            // Each cell is split along its diagonal from (column, row) to (column + 1, row + 1),
            // and both triangles wind the same way around it.
            someTriangles.push_back({vertex(column, row), vertex(column + 1, row), vertex(column + 1, row + 1)});
            someTriangles.push_back({vertex(column, row), vertex(column + 1, row + 1), vertex(column, row + 1)});
        }
}

class WatcherFixture : public GameplayTest::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The settings file is written before Scan, so the scan can find it.
        myTree.WriteAsset("Settings/ESET_EnemySettings.json", mySettings);
        Scan([](AssetRegistry& aRegistry) { aRegistry.RegisterAssetType<EnemySettingsAsset>(".json"); });
        SetUpNavMeshObject();
    }
    void SetUpNavMeshObject()
    {
        if (myWithNavMesh)
        {
            std::vector<std::array<float, 3>> vertices;
            std::vector<std::array<std::uint32_t, 3>> triangles;
            // Island A is 4 x 4 cells of 500 cm, reaching x = 2000. Island B is 2 x 2 cells from x
            // = 3000 to 4000. No triangle covers the 1000 cm gap between them.
            AddGrid(vertices, triangles, 0.0f, 0.0f, 4, 4, 500.0f);
            AddGrid(vertices, triangles, 3000.0f, 0.0f, 2, 2, 500.0f);
            auto asset = std::make_shared<NavMeshAsset>();
            asset->myResource = NavMeshAsset::BuildNavMesh(BuildNavMeshFileContents(vertices, triangles));
            // A fatal assertion in this void helper returns only from the helper, so a failed
            // build leaves the scene without a nav mesh object.
            ASSERT_NE(asset->myResource, nullptr);
            Create("NavMesh")->AddComponent<NavMeshComponent>()->SetNavMesh(asset);
        }
    }

    GameObject* AddPlayer(const Vector3f& aPosition)
    {
        GameObject* player = Create("Player");
        player->AddTag("Player");
        player->GetTransform().SetPosition(aPosition);
        return player;
    }
    GameObject* AddTarget(const Vector3f& aPosition, int anEnemyIndex, int aQueueIndex)
    {
        GameObject* target = Create("PatrolTarget");
        target->AddTag("PatrolTarget");
        target->GetTransform().SetPosition(aPosition);
        target->AddComponent<PatrolTargetDataComponent>()->SetIndices(anEnemyIndex, aQueueIndex);
        return target;
    }
    // Facing aForward; started by the next frame.
    EnemyControllerComponent* AddWatcher(const Vector3f& aPosition, int aMode = 1, int anIndex = 0,
                                         const Vector3f& aForward = {1.0f, 0.0f, 0.0f})
    {
        GameObject* object = Create("PatrollingWatcher");
        object->AddTag("PatrollingWatcher");
        object->GetTransform().SetPosition(aPosition);
        object->GetTransform().LookInDirection(aForward, {0.0f, 1.0f, 0.0f});
        auto* enemy = object->AddComponent<EnemyControllerComponent>();
        enemy->SetPatrolMode(aMode);
        enemy->SetEnemyIndex(anIndex);
        enemy->SetState(EntityStateType::Idle);
        return enemy;
    }
    NavMesh* GetNavMesh() const
    {
        // Null when no NavMeshComponent is active, for example when myWithNavMesh was cleared
        // before SetUp.
        return NavMeshComponent::GetActive() ? NavMeshComponent::GetActive()->GetNavMesh() : nullptr;
    }

    // Each fixture gets its own copy, so a test can edit it before SetUp writes it to the asset
    // tree.
    std::string mySettings = GameSettings;
    // When false, SetUpNavMeshObject adds no nav mesh object.
    bool myWithNavMesh = true;
};
} // namespace WatcherTest
