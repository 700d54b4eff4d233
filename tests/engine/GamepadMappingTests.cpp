/*
 * Tests that InputSystem::Create passes the gamecontrollerdb text asset to SDL's gamepad mapping
 * database, and how start-up goes on when that file is unreadable or missing. The fixture builds
 * an asset tree in a temporary folder, with run/Settings.json pointing RootPath at ../Assets, and
 * moves the working directory into run so the registry finds that tree. Each test writes any files
 * first, then calls ScanAssets, then creates InputSystem under a LogCapture. TearDown destroys the
 * singletons and restores the working directory before the folder goes away.
 */
#include "EngineTestSupport.h"

#include "assets/AssetRegistry.h"
#include "assets/TextAsset.h"
#include "engine/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using EngineTest::LogCapture;

namespace
{
// An asset tree with Settings.json in its own working directory, a registry that knows text
// assets, and SDL's gamepad subsystem.
class GamepadMappingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Called before current_path changes below, as the helper requires.
        EngineTest::StartLogFileHere();

        // Only the game-controller and event subsystems are started. The ASSERT stops the test if
        // SDL cannot start.
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Settings.json sits in run/, the directory the test moves into. Its RootPath "../Assets"
        // resolves to the Assets folder created next to it.
        myDir.Write("run/Settings.json", R"({ "Assets": { "RootPath": "../Assets" } })");
        std::filesystem::create_directories(myDir.Path() / "Assets");
        // The directory is saved so TearDown can move back. Without that, later tests would run
        // inside a folder that is deleted when myDir is destroyed.
        myOldDirectory = std::filesystem::current_path();
        std::filesystem::current_path(myDir.Path() / "run");
    }

    void TearDown() override
    {
        // InputSystem is destroyed before the registry. The registry is destroyed only if
        // ScanAssets created it.
        InputSystem::Destroy();
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
        std::filesystem::current_path(myOldDirectory);
        SDL_Quit();
    }

    // Only ".txt" is registered as a text asset type, so gamecontrollerdb.txt is loaded as a
    // TextAsset.
    void ScanAssets()
    {
        AssetRegistry* registry = AssetRegistry::Create();
        registry->RegisterAssetType<TextAsset>(".txt");
        registry->ScanAssetFolder();
    }

    // SDL returns a string it allocated, or null. The text is copied and freed with SDL_free, and
    // an empty result means SDL has no mapping for that GUID.
    static std::string MappingOf(const char* aGuid)
    {
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(aGuid));
        const std::string text = mapping ? mapping : "";
        SDL_free(mapping);
        return text;
    }

    EngineTest::TempDir myDir;
    std::filesystem::path myOldDirectory;
};

// The same GUID appears in the database line and in every lookup, so the two must stay equal.
constexpr const char* TestPadGuid = "03000000d1ce0000f00d000001000000";
} // namespace

TEST_F(GamepadMappingTest, DatabaseTextAssetIsHandedToSdlAtCreation)
{
    // Appended in steps: g++ 12 warns falsely (-Warray-bounds) on the chained + of these literals.
    std::string database = "# Vimo test database\n";
    // A mapping line is GUID, name, bindings and platform. The line ends in "\r\n" to show that
    // CRLF endings are read.
    database += TestPadGuid;
    database += ",Vimo Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\r\n";
    myDir.Write("Assets/Input/gamecontrollerdb.txt", database);
    ScanAssets();
    // SDL knows no mapping for this GUID before Create, so finding one afterwards proves that
    // Create added it.
    ASSERT_TRUE(MappingOf(TestPadGuid).empty());

    LogCapture log;
    InputSystem::Create();
    EXPECT_NE(MappingOf(TestPadGuid).find("Vimo Test Pad"), std::string::npos) << MappingOf(TestPadGuid);
    EXPECT_FALSE(log.Contains("failed to read Gamepad Map"));
}

TEST_F(GamepadMappingTest, DatabaseSdlCannotReadIsReportedAndStartUpGoesOn)
{
    // The file is at the root of Assets rather than in Input/, yet the error names the asset
    // 'gamecontrollerdb', so it is found by name. SDL rejects the empty text.
    myDir.Write("Assets/gamecontrollerdb.txt", "");
    ScanAssets();
    LogCapture log;
    InputSystem* input = InputSystem::Create();
    ASSERT_NE(input, nullptr);
    // A database SDL cannot read is logged, but Create still returns a system with one device.
    EXPECT_EQ(input->GetDeviceCount(), 1u);
    EXPECT_TRUE(
        log.Contains("[  ERROR  ] [Input] InputSystem failed to read Gamepad Map 'gamecontrollerdb'! Reason: '"));
}

TEST_F(GamepadMappingTest, MissingDatabaseAddsNoMappings)
{
    // No database file is written, so the registry has nothing to hand over.
    ScanAssets();
    LogCapture log;
    InputSystem* input = InputSystem::Create();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetDeviceCount(), 1u);
    // The registry reports the missing file; the input system adds nothing of its own.
    EXPECT_TRUE(log.Contains("Could not load Asset 'gamecontrollerdb'!"));
    // No line with the [Input] category may appear at all.
    EXPECT_FALSE(log.Contains("[Input]"));
}
