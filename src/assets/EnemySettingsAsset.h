#pragma once
// The enemies' tuning values ("ESET_" json files; the enemy controller loads "ESET_EnemySettings").

#include "assets/Asset.h"

#include <array>
#include <memory>
#include <string_view>

struct EnemySettingsData
{
    float myWalkSpeed = 0.0f;            // cm/s
    float myRunSpeed = 0.0f;             // cm/s
    float myRotatingSpeed = 0.0f;        // rad/s
    float myDetectionRange = 0.0f;       // cm
    float myDetectionAngle = 0.0f;       // full opening of the view cone, degrees
    float myBehindDetectionRange = 0.0f; // cm
    float myDeAggroRange = 0.0f;         // cm
    float myShootRange = 0.0f;           // cm
    float myShootInterval = 0.0f;        // s
    float myProjectileSpeed = 0.0f;      // cm/s
    float myIdleTime = 0.0f;             // s

    struct Field
    {
        std::string_view myPath;
        float EnemySettingsData::*myMember;
    };
    // Where each value lives in the file, in record order.
    static constexpr std::array<Field, 11> Fields = {{
        {"General/WalkSpeed", &EnemySettingsData::myWalkSpeed},
        {"General/RunSpeed", &EnemySettingsData::myRunSpeed},
        {"General/RotatingSpeed", &EnemySettingsData::myRotatingSpeed},
        {"General/DetectionRange", &EnemySettingsData::myDetectionRange},
        {"General/DetectionAngle", &EnemySettingsData::myDetectionAngle},
        {"General/BehindDetectionRange", &EnemySettingsData::myBehindDetectionRange},
        {"General/DeAggroRange", &EnemySettingsData::myDeAggroRange},
        {"General/ShootRange", &EnemySettingsData::myShootRange},
        {"General/ShootInterval", &EnemySettingsData::myShootInterval},
        {"General/ProjectileSpeed", &EnemySettingsData::myProjectileSpeed},
        {"General/IdleTime", &EnemySettingsData::myIdleTime},
    }};
};
static_assert(sizeof(EnemySettingsData) == 11 * sizeof(float));

class EnemySettingsAsset final : public Asset
{
public:
    // The file name begins with "ESET_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Every value is optional and reads as 0 when missing; only an unreadable file fails.
    bool Load(const std::filesystem::path& aPath) override;

    // Null until a load succeeds.
    const EnemySettingsData* GetData() const { return myResource.get(); }

    std::unique_ptr<EnemySettingsData> myResource;
};
