// The Settings.json in the run folder: the build writes it where it is missing, and after that it is
// the player's (its window values and comments kept, tests/content/PlayersSettings.sh), so what
// holds for it whoever wrote it is that the game takes it and finds the repository's assets.

#include "WorkingDirectory.h"
#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "app/WindowSettings.h"
#include "assets/JsonReader.h"
#include "assets/RunSettingsFile.h"

#include <rapidjson/document.h>

using namespace AssetTests;

using AppTest::WorkingDirectory;

TEST(RunFolderSettings, TheGameTakesItAndItsRootNamesTheRepositoryAssets)
{
    const std::filesystem::path path = std::filesystem::path(VIMO_RUN_DIR) / "Settings.json";
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "the content tool did not write " << path;

    // As the game reads it before anything: no key it passes over, every window value one it opens.
    EXPECT_NO_THROW(WindowSettings::Read(path));
    RunSettingsFile file;
    ASSERT_TRUE(file.Read(path));
    const rapidjson::Value* assets = JsonWrapper::FindMember(file.GetDocument(), "Assets");
    ASSERT_NE(assets, nullptr);
    const rapidjson::Value* root = JsonWrapper::FindString(*assets, "RootPath");
    ASSERT_NE(root, nullptr);
    // "../../Assets" for the game's build/bin as the build writes it; whatever the player wrote, the
    // build changes it where it no longer names the repository's assets.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(VIMO_RUN_DIR) / root->GetString(), VIMO_ASSETS_DIR))
        << root->GetString();
}

TEST(RunFolderSettings, RegistryStartedInTheRunFolderFindsTheRepositoryAssets)
{
    Logger::LogManager::Get().Flush(); // the logger starts here, before the working directory changes
    WorkingDirectory runFolder(VIMO_RUN_DIR);
    AssetRegistry* registry = AssetRegistry::Create();
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    EXPECT_NO_THROW(registry->ScanAssetFolder());
    const std::filesystem::path root = registry->GetRootPath();
    AssetRegistry::Destroy();

    EXPECT_EQ(root, std::filesystem::weakly_canonical(VIMO_ASSETS_DIR));
    EXPECT_TRUE(std::filesystem::is_directory(root / "Generated"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "CameraSequences"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "Audio/Desktop"));
}
