// The Settings.json that the build writes into the run folder.

#include "WorkingDirectory.h"
#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "app/WindowSettings.h"
#include "assets/JsonReader.h"
#include "assets/RunSettingsFile.h"

#include <rapidjson/document.h>

using namespace AssetTests;

using AppTest::WorkingDirectory;

TEST(RunFolderSettings, GiveEveryKeyTheGameReads)
{
    const std::filesystem::path path = std::filesystem::path(VIMO_RUN_DIR) / "Settings.json";
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "the content tool did not write " << path;

    // Every window value written out, as the game reads them.
    const WindowSettings window = WindowSettings::Read(path);
    EXPECT_FALSE(window.myStartInFullscreen);
    EXPECT_EQ(window.myTitle, "Drennick_Tolvane");
    EXPECT_EQ(window.myWidth, 1280u);
    EXPECT_EQ(window.myHeight, 720u);
    RunSettingsFile file;
    ASSERT_TRUE(file.Read(path));
    const rapidjson::Value* section = JsonWrapper::FindMember(file.GetDocument(), "Window");
    ASSERT_NE(section, nullptr);
    for (const char* key : {"StartInFullscreen", "Title", "DefaultSize"})
        EXPECT_NE(JsonWrapper::FindMember(*section, key), nullptr) << key;

    const rapidjson::Value* assets = JsonWrapper::FindMember(file.GetDocument(), "Assets");
    ASSERT_NE(assets, nullptr);
    const rapidjson::Value* root = JsonWrapper::FindString(*assets, "RootPath");
    ASSERT_NE(root, nullptr);
    // "../../Assets" for the game's build/bin; relative so that any build folder works.
    EXPECT_EQ(root->GetString(), std::filesystem::relative(VIMO_ASSETS_DIR, VIMO_RUN_DIR).generic_string());
    EXPECT_TRUE(std::filesystem::path(root->GetString()).is_relative());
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
