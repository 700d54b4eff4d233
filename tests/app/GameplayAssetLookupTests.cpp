// The settings, sequence, button-sound and graph assets found by name through the registry with
// the start-up registrations: default extensions, naming rules and caching.

#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "assets/ScriptGraphAsset.h"

using namespace AssetTests;

namespace
{
// Each test gets a registry set up with the start-up rules and a tree holding one file of each
// kind. The ignored extensions and the asset types are both registered before ScanAssetFolder
// runs, and every file is written before it runs too, so the scan files them under those rules.
class GameplayAssetLookupTest : public RegistryFixture
{
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        AssetTypeRegistration::AddIgnoredExtensions(*myRegistry);
        AssetTypeRegistration::RegisterAssetTypes(*myRegistry);
        myTree.WriteAsset("Settings/ESET_EnemySettings.json", R"({"General": {"WalkSpeed": 180}})");
        myTree.WriteAsset("Settings/PSET_PlayerSettings.json", R"({"Force": {"JumpForce": 1000}})");
        myTree.WriteAsset("Settings/CSET_CameraSettings.json", R"({"General": {"PlayerDistance": 520}})");
        myTree.WriteAsset("UI/BNSFX_MainMenu.json",
                          R"({"Buttons": [{"Name": "Play", "SFX": {"Pressed": "UI/Press"}}]})");
        myTree.WriteAsset("CameraSequences/CSQ_Intro.json", R"({"Source": "Maya", "SequenceType": 0, "Frames": [
            {"Time": 0, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0]},
            {"Time": 1, "Position": [0, 0, 100], "Rotation": [1, 0, 0, 0]}]})");
        // The text ends in "\r\n", and the test expects GetText to return these exact bytes, line
        // ending included.
        myTree.WriteAsset("Scripts/Level1_Doors.graph", "{\"nodes\": []}\r\n");
        myRegistry->ScanAssetFolder();
    }
};
} // namespace

TEST_F(GameplayAssetLookupTest, NamesWithoutExtensionFindTheirFiles)
{
    const auto enemy = myRegistry->GetAsset<EnemySettingsAsset>("ESET_EnemySettings");
    ASSERT_NE(enemy, nullptr);
    // The asset's name is the file name without its extension.
    EXPECT_EQ(enemy->myName, "ESET_EnemySettings");
    EXPECT_EQ(enemy->GetData()->myWalkSpeed, 180.0f);

    // The name is given all in lower case and still finds the file.
    const auto player = myRegistry->GetAsset<PlayerSettingsAsset>("pset_playersettings");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetSettings()->myJumpForce, 1000.0f);

    // The extension may be given too, and its case does not matter either.
    const auto camera = myRegistry->GetAsset<CameraSettingsAsset>("CSET_CameraSettings.JSON");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetSettings()->myPlayerDistance, 520.0f);

    const auto sounds = myRegistry->GetAsset<ButtonSFXAsset>("BNSFX_MainMenu.json");
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(sounds->GetMap()->contains("Play"));

    const auto sequence = myRegistry->GetAsset<CameraSequenceAsset>("CSQ_Intro");
    ASSERT_NE(sequence, nullptr);
    // The JSON has no name field, so the sequence's name "CSQ_Intro" can only come from the file
    // name.
    EXPECT_EQ(sequence->GetSequence()->myName, "CSQ_Intro");
    EXPECT_EQ(sequence->GetSequence()->myKeyFrames.size(), 2u);

    const auto graph = myRegistry->GetAsset<ScriptGraphAsset>("Level1_Doors");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetText(), "{\"nodes\": []}\r\n");

    // Cached while held: the same object comes back.
    EXPECT_EQ(myRegistry->GetAsset<EnemySettingsAsset>("ESET_EnemySettings"), enemy);
}

TEST_F(GameplayAssetLookupTest, AFileOfAnotherKindFailsTheNamingRule)
{
    // A file exists under each of these names, but its prefix belongs to another kind. The lookup
    // therefore gives null and writes "failed validation" to the log, and each file stays loadable
    // as its own type.
    EXPECT_EQ(myRegistry->GetAsset<EnemySettingsAsset>("PSET_PlayerSettings"), nullptr);
    EXPECT_EQ(myRegistry->GetAsset<CameraSettingsAsset>("CSQ_Intro"), nullptr);
    EXPECT_EQ(myRegistry->GetAsset<CameraSequenceAsset>("CSET_CameraSettings"), nullptr);
    EXPECT_TRUE(myLog.Contains("failed validation")) << myLog.Text();
    // The right type still loads the file afterwards.
    EXPECT_NE(myRegistry->GetAsset<PlayerSettingsAsset>("PSET_PlayerSettings"), nullptr);
}
