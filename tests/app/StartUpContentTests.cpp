// What start-up and the game's first frames load by name is in the content the build writes.

#include "WorkingDirectory.h"
#include "app/AssetTypeRegistration.h"
#include "assets/AssetRegistry.h"

#include <filesystem>

using AppTest::WorkingDirectory;

TEST(StartUpContent, EveryAssetStartUpNamesIsInTheRunFoldersTree)
{
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(VIMO_RUN_DIR) / "Settings.json"));
    Logger::LogManager::Get().Flush();
    WorkingDirectory runFolder(VIMO_RUN_DIR);
    AssetRegistry* registry = AssetRegistry::Create();
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    registry->ScanAssetFolder();
    // The cursor, the three input maps, the debug caption's font and material, the splash, and
    // the main menu's level and layout.
    // Input maps load as ".jsonc", their type's default extension, or ".json".
    for (const char* name : {"CUR_DrennickTolvane_3_2.bmp", "INPUT_Engine.json*", "INPUT_UI.json*", "INPUT_Game.json*",
                             "F_CascadiaCode.json", "M_CascadiaCode.json", "VID_SplashScreen.mp4",
                             "UE_MainMenu_Level.bl", "UI_MainMenu.json"})
    {
        std::string file = name;
        if (file.back() == '*')
        {
            file.pop_back();
            if (registry->FindAssetPath(file).empty())
                file += "c";
        }
        const std::filesystem::path path = registry->FindAssetPath(file);
        EXPECT_FALSE(path.empty()) << file;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << file << ": " << path;
    }
    AssetRegistry::Destroy();
}
