/*
 * Runs the audio manager end to end from a temporary project. The test writes banks, a sound, a
 * text asset and a Settings.json, then scans assets from inside the run folder. It starts the
 * manager without arguments and plays one sound. The manager, registry and working directory are
 * all torn down or restored before any expectation is checked.
 */
#include "AudioTestSupport.h"

#include "assets/AssetRegistry.h"
#include "assets/TextAsset.h"

#include <cstdlib>
#include <fstream>

using namespace AudioTest;

namespace
{
// Set during static initialisation, before any test opens a device; the final 0 keeps any driver
// choice already in the environment.
const int ourDriver = setenv("ALSOFT_DRIVERS", "null", 0);
}

// Init without arguments finds the banks below the asset root that Settings.json names.
TEST(AudioManagerRootTest, InitLoadsTheBanksBelowTheAssetRoot)
{
    TestSupport::TempFolder folder;
    folder.Write("Assets/Generated/Audio/Tick.wav", SineWav(880.0, 0.1));
    folder.Write("Assets/Audio/Desktop/Master.strings.bank", R"({ "bankFormat": 1 })");
    folder.Write("Assets/Audio/Desktop/Master.bank",
                 R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio",
                      "events": [ { "path": "event:/UI/Pause", "sounds": [ { "file": "Tick.wav" } ] } ] })");
    folder.Write("Assets/Notes.txt", "ok");
    folder.Write("run/Settings.json", R"({ "Assets": { "RootPath": "../Assets" } })");
    TestSupport::LogCapture startLoggerHere; // before the working directory changes
    startLoggerHere.Text();
    const std::filesystem::path previous = std::filesystem::current_path();
    // The relative RootPath ../Assets in run/Settings.json resolves against this folder.
    std::filesystem::current_path(folder.Path() / "run");
    AssetRegistry* registry = AssetRegistry::Create();
    ASSERT_NE(registry, nullptr);
    registry->RegisterAssetType<TextAsset>(".txt");
    // Banks and sounds are left to the audio code, so the scan skips them; this matters because
    // the log must stay free of errors.
    registry->AddIgnoredExtension(".bank");
    registry->AddIgnoredExtension(".wav");
    registry->ScanAssetFolder();

    // Captures from Init onward only, after the registry setup.
    TestSupport::LogCapture log;
    AudioManager& manager = *AudioManager::GetInstance();
    const bool started = manager.Init();
    // Read before Shutdown destroys the engine; empty if no engine exists.
    const std::string bankFolder = SoundEngine::Get() ? SoundEngine::Get()->GetBankFolder() : std::string();
    const bool pause = manager.PlaySound(SoundEffect::Pause, true);
    AudioManager::Update();
    AudioManager::Shutdown();
    AssetRegistry::Destroy();
    std::filesystem::current_path(previous);

    EXPECT_TRUE(started);
    EXPECT_EQ(std::filesystem::path(bankFolder),
              (folder.Path() / "Assets" / "Audio" / "Desktop" / "").lexically_normal());
    EXPECT_TRUE(pause);
    EXPECT_FALSE(log.Contains("[  ERROR  ]")) << log.Text();
}
