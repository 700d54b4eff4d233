// The shipped tuning files and sample camera sequences load as their asset types and hold values
// that play: every tuning value set, speeds and ranges in a sensible order.

#include "assets/CameraSequenceAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/PlayerSettingsAsset.h"

#include "JsonAssetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

using TestSupport::LogCapture;

namespace
{
const std::filesystem::path AssetsDir = VIMO_ASSETS_DIR;

template <typename AssetType>
void LoadClean(AssetType& anAsset, const std::filesystem::path& aPath)
{
    ASSERT_TRUE(std::filesystem::exists(aPath)) << aPath;
    TestSupport::LogCapture log;
    ASSERT_TRUE(anAsset.ValidatePath(aPath)) << aPath;
    ASSERT_TRUE(anAsset.Load(aPath)) << aPath;
    // No value of the wrong kind, no skipped key frame, no unknown easing.
    EXPECT_EQ(log.Text().find(aPath.string()), std::string::npos) << log.Text();
}

template <typename Record>
void ExpectEveryValueSet(const Record& aRecord)
{
    for (const auto& field : Record::Fields)
        EXPECT_NE(aRecord.*field.myMember, 0.0f) << field.myPath << " is left at 0";
}
} // namespace

TEST(GameplayContent, TuningFilesSetEveryValue)
{
    const std::filesystem::path folder = AssetsDir / "Generated" / "Settings";
    PlayerSettingsAsset player;
    EnemySettingsAsset enemy;
    CameraSettingsAsset camera;
    LoadClean(player, folder / "PSET_PlayerSettings.json");
    LoadClean(enemy, folder / "ESET_EnemySettings.json");
    LoadClean(camera, folder / "CSET_CameraSettings.json");
    ASSERT_TRUE(player.GetSettings() && enemy.GetData() && camera.GetSettings());
    ExpectEveryValueSet(*player.GetSettings());
    ExpectEveryValueSet(*enemy.GetData());
    ExpectEveryValueSet(*camera.GetSettings());
}

TEST(GameplayContent, TuningValuesFitTogether)
{
    const std::filesystem::path folder = AssetsDir / "Generated" / "Settings";
    PlayerSettingsAsset playerAsset;
    EnemySettingsAsset enemyAsset;
    CameraSettingsAsset cameraAsset;
    LoadClean(playerAsset, folder / "PSET_PlayerSettings.json");
    LoadClean(enemyAsset, folder / "ESET_EnemySettings.json");
    LoadClean(cameraAsset, folder / "CSET_CameraSettings.json");
    ASSERT_TRUE(playerAsset.GetSettings() && enemyAsset.GetData() && cameraAsset.GetSettings());
    const PlayerSettings& player = *playerAsset.GetSettings();
    const EnemySettingsData& enemy = *enemyAsset.GetData();
    const CameraSettings& camera = *cameraAsset.GetSettings();

    // A ground jump under the scene's gravity (1964 cm/s^2) gets a useful height, near its cap.
    const float jumpApex = player.myJumpForce * player.myJumpForce / (2.0f * 1964.0f);
    EXPECT_GT(jumpApex, 150.0f);
    EXPECT_LT(std::abs(jumpApex - player.myMaxJumpHeight), 50.0f);
    EXPECT_GT(player.myPlungeJumpForce, player.myJumpForce);
    EXPECT_GT(player.mySlideMaxVelocity, player.myWalkMaxVelocity);
    EXPECT_LT(player.myBreakFriction, 0.0f);           // brakes, not accelerates
    EXPECT_LT(player.myMaxJumpBreakCoEfficient, 0.0f); // pulls down above the cap
    EXPECT_LT(player.myMinFearDistance, player.myMaxFearDistance);

    // Enemies can be outrun, and a chase ends farther out than it starts.
    EXPECT_LT(enemy.myWalkSpeed, enemy.myRunSpeed);
    EXPECT_LT(enemy.myRunSpeed, player.myWalkMaxVelocity);
    EXPECT_GT(enemy.myDeAggroRange, enemy.myDetectionRange);
    EXPECT_LT(enemy.myBehindDetectionRange, enemy.myDetectionRange);
    EXPECT_GT(enemy.myDetectionAngle, 0.0f);
    EXPECT_LT(enemy.myDetectionAngle, 360.0f);
    EXPECT_GT(enemy.myProjectileSpeed, player.myWalkMaxVelocity);

    // The pitch limits leave room to look around.
    EXPECT_GT(camera.myUpperMinAngle, 0.0f);
    EXPECT_GT(camera.myLowerMinAngle, 0.0f);
    EXPECT_LT(camera.myUpperMinAngle + camera.myLowerMinAngle, 150.0f);
    EXPECT_GT(camera.myPlayerDistance, camera.myOffsetHeight);
}

TEST(GameplayContent, SampleSequencesOfBothLayoutsLoad)
{
    const std::filesystem::path folder = AssetsDir / "CameraSequences";
    CameraSequenceAsset flyover;
    LoadClean(flyover, folder / "CSQ_Gym_Flyover.json");
    ASSERT_NE(flyover.GetSequence(), nullptr);
    EXPECT_EQ(flyover.GetSequence()->myKeyFrames.size(), 4u);
    EXPECT_EQ(flyover.GetSequence()->myFocusType, 1);
    EXPECT_EQ(flyover.GetSequence()->myLookAtObject, "Player");
    EXPECT_EQ(flyover.GetSequence()->myNextSequence, "CSQ_Gym_Overlook");

    CameraSequenceAsset overlook;
    LoadClean(overlook, folder / "CSQ_Gym_Overlook.json");
    ASSERT_NE(overlook.GetSequence(), nullptr);
    const CameraSequence& sequence = *overlook.GetSequence();
    EXPECT_EQ(sequence.mySequenceType, 1);
    EXPECT_EQ(sequence.myReferenceObject, "Player");
    ASSERT_EQ(sequence.myKeyFrames.size(), 3u);
    // The middle key frame looks along +x from the player's left: a quarter turn about y.
    const Quaternion quarter = Quaternion::CreateFromAxisAngle({0.0f, 1.0f, 0.0f}, std::numbers::pi_v<float> / 2.0f);
    EXPECT_NEAR(std::abs(sequence.myKeyFrames[1].myRotation.Dot(quarter)), 1.0f, 1e-6f);
    EXPECT_EQ(sequence.myKeyFrames[1].myPosition, CommonUtilities::Vector3<float>(-600.0f, 300.0f, 0.0f));
    for (std::size_t i = 1; i < sequence.myKeyFrames.size(); ++i)
        EXPECT_GT(sequence.myKeyFrames[i].myTime, sequence.myKeyFrames[i - 1].myTime);
}
