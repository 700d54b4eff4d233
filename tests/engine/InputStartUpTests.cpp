// The input part of start-up against the repository's own assets, from the run folder: the
// registry finds the gamepad database, the three input maps and the cursor the game names.

#include "EngineTestSupport.h"

#include "assets/AssetRegistry.h"
#include "assets/CursorAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/TextAsset.h"
#include "engine/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

using EngineTest::LogCapture;

namespace
{
// SetUp moves the working directory to the run folder before the registry scans, so assets are
// found the way the game finds them.
class InputStartUpTest : public EngineTest::SdlTest
{
protected:
    void SetUp() override
    {
        EngineTest::SdlTest::SetUp();
        EngineTest::StartLogFileHere();
        // Saved so that TearDown can restore it; otherwise later tests in the same process would
        // run from the run folder.
        myOldDirectory = std::filesystem::current_path();
        std::filesystem::current_path(VIMO_RUN_DIR);
        AssetRegistry* registry = AssetRegistry::Create();
        registry->RegisterAssetType<CursorAsset>(".bmp");
        registry->RegisterAssetType<TextAsset>(".txt");
        // Input maps are registered under both .json and .jsonc, so either extension is scanned.
        registry->RegisterAssetType<InputMapAsset>(".json");
        registry->RegisterAssetType<InputMapAsset>(".jsonc");
        registry->ScanAssetFolder();
    }

    void TearDown() override
    {
        // The input system is destroyed before the registry that supplied its maps.
        InputSystem::Destroy();
        AssetRegistry::Destroy();
        std::filesystem::current_path(myOldDirectory);
        EngineTest::SdlTest::TearDown();
    }

    std::filesystem::path myOldDirectory;
};
} // namespace

TEST_F(InputStartUpTest, DatabaseAndTheThreeMapsLoadFromTheRunFolder)
{
    LogCapture log;
    InputSystem* input = InputSystem::Create();
    AssetRegistry& registry = *AssetRegistry::Get();
    // Each map is looked up by name in the registry and added under its own map name.
    EXPECT_TRUE(input->AddInputMap("EngineMap", registry.GetAsset<InputMapAsset>("INPUT_Engine", true, false)));
    EXPECT_TRUE(input->AddInputMap("UIMap", registry.GetAsset<InputMapAsset>("INPUT_UI", true, false)));
    EXPECT_TRUE(input->AddInputMap("Game", registry.GetAsset<InputMapAsset>("INPUT_Game", true, false)));

    // A mapping for this GUID is returned only if a gamepad database was handed to SDL when the
    // input system was created.
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("030000005e040000120b000000000000"));
    ASSERT_NE(mapping, nullptr) << "the content tool's gamepad database was not handed to SDL";
    EXPECT_NE(std::string(mapping).find("Xbox Series Controller"), std::string::npos) << mapping;
    // SDL allocates the returned mapping string, so it is freed with SDL_free.
    SDL_free(mapping);

    // Every action the game asks for answers without a "Could not find" warning.
    input->Update();
    EXPECT_FALSE(input->IsButtonPressed("Jump"));
    EXPECT_EQ(input->GetPlanar("Player Movement"), (CommonUtilities::Vector2<float>(0.0f, 0.0f)));
    EXPECT_EQ(input->GetSpatial("Freecam_Move"), (CommonUtilities::Vector3<float>(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(input->IsButtonHeld("UI_Primary"));
    // Log lines that are errors or "Could not find" warnings both fail the test.
    EXPECT_FALSE(log.Contains("[  ERROR  ]")) << log.Text();
    EXPECT_FALSE(log.Contains("Could not find")) << log.Text();
}

TEST_F(InputStartUpTest, GamesCursorIsFoundAndReadAsABitmap)
{
    LogCapture log;
    const std::shared_ptr<CursorAsset> cursor =
        AssetRegistry::Get()->GetAsset<CursorAsset>("CUR_DrennickTolvane_3_2", true, false);
    // Offscreen runs have no pointer device, so the asset may be null; both outcomes are accepted.
    if (cursor)
    {
        EXPECT_NE(cursor->GetCursor(), nullptr);
    }
    else
    {
        // Without a pointer (offscreen) SDL makes no cursor, after reading the bitmap.
        EXPECT_TRUE(log.Contains("Failed to create Cursor 'CUR_DrennickTolvane_3_2.bmp' with hotspot '3-2'!"))
            << log.Text();
        // The load failure must come from creating the cursor, not from reading the bitmap file.
        EXPECT_FALSE(log.Contains("Failed to load .bmp file")) << log.Text();
    }
}
