// The Settings.json that the build writes into the run folder.

#include "WorkingDirectory.h"
#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "assets/JsonReader.h"

#include <rapidjson/document.h>

using namespace AssetTests;

using AppTest::WorkingDirectory;

TEST(RunFolderSettings, IsStrictJsonWithEveryKeyTheGameReads)
{
    const std::string text = ReadBytes(std::filesystem::path(VIMO_RUN_DIR) / "Settings.json");
    ASSERT_FALSE(text.empty()) << "the content tool did not write " << VIMO_RUN_DIR << "/Settings.json";

    // The window settings are read without comment support.
    rapidjson::Document strict;
    strict.Parse(text.c_str());
    ASSERT_FALSE(strict.HasParseError());
    ASSERT_TRUE(strict.IsObject() && strict.HasMember("Window") && strict["Window"].IsObject());
    const rapidjson::Value& window = strict["Window"];
    ASSERT_TRUE(window.HasMember("StartInFullscreen") && window["StartInFullscreen"].IsBool());
    ASSERT_TRUE(window.HasMember("Title") && window["Title"].IsString());
    ASSERT_TRUE(window.HasMember("DefaultSize") && window["DefaultSize"].IsArray());
    ASSERT_EQ(window["DefaultSize"].Size(), 2u);
    EXPECT_TRUE(window["DefaultSize"][0].IsInt() && window["DefaultSize"][1].IsInt());

    JsonWrapper::Reader reader;
    ASSERT_TRUE(reader.OpenFile(std::filesystem::path(VIMO_RUN_DIR) / "Settings.json"));
    std::string root;
    ASSERT_TRUE(reader.TryGetValue("Assets/RootPath", root));
    // "../../Assets" for the game's build/bin; relative so that any build folder works.
    EXPECT_EQ(root, std::filesystem::relative(VIMO_ASSETS_DIR, VIMO_RUN_DIR).generic_string());
    EXPECT_TRUE(std::filesystem::path(root).is_relative());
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
