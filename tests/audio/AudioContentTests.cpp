/*
 * Runs the built audio banks through AudioManager and SoundEngine. Each test starts the manager
 * from the desktop bank folder and drives it with game calls. It then checks the result by
 * rendering audio with the test Clock and measuring its RMS. The bank's JSON description and
 * Lines.json act as the expected lists of events and spoken lines. TearDown shuts the manager
 * singleton down so each test starts from a fresh Init.
 */
#include "AudioTestSupport.h"

#include "foundation/LogCategories.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace AudioTest;

namespace
{
const std::filesystem::path AssetsDir = VIMO_ASSETS_DIR;

nlohmann::json ReadJson(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath);
    // Parses with exceptions off and comments ignored. A bad or missing file gives a discarded
    // value instead of a throw, so the ASSERTs on contains or is_object fail instead.
    return nlohmann::json::parse(in, nullptr, false, true);
}

// The banks and sounds the content tool wrote for the game.
class AudioContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops each test early with a clear message when the built banks are absent.
        ASSERT_TRUE(std::filesystem::exists(AssetsDir / "Audio" / "Desktop" / "Master.bank"))
            << "the content tool has not run";
    }
    void TearDown() override { AudioManager::Shutdown(); }
    AudioManager& Start()
    {
        AudioManager& manager = *AudioManager::GetInstance();
        EXPECT_TRUE(manager.Init(myClock.Settings(), (AssetsDir / "Audio" / "Desktop").string()));
        return manager;
    }
    Mix Render(double aSeconds) { return AudioTest::Render(myClock, aSeconds); }
    Studio::System& System() { return *SoundEngine::Get()->GetStudioSystem(); }

    Clock myClock;
};
} // namespace

TEST_F(AudioContentTest, SampleBanksLoadWholeAndFillEveryTableRow)
{
    TestSupport::LogCapture log;
    AudioManager& manager = Start();
    // Init must log no error or warning lines.
    EXPECT_FALSE(log.Contains("[  ERROR  ]")) << log.Text();
    EXPECT_FALSE(log.Contains("[ WARNING ]")) << log.Text();
    const nlohmann::json source = ReadJson(AssetsDir / "Audio" / "Master.bank.json");
    ASSERT_TRUE(source.contains("events"));
    // One table entry per event listed in the bank description.
    EXPECT_EQ(SoundEngine::Get()->GetEventEntryCount(), source["events"].size());

    EXPECT_TRUE(manager.GetMusicHandle(MusicTrack::MainMenu).IsValid());
    EXPECT_TRUE(manager.GetMusicHandle(MusicTrack::LevelThree).IsValid());
    EXPECT_TRUE(manager.GetAmbienceHandle(AmbienceTrack::Ambience).IsValid());
    // SoundEffect values 1 through 12 must each have a valid handle; value 0 is not checked.
    for (int value = 1; value <= 12; ++value)
        EXPECT_TRUE(manager.GetSoundHandle(static_cast<SoundEffect>(value)).IsValid()) << value;
    for (const char* bus : {"music", "sfx", "ui"})
        EXPECT_NE(SoundEngine::Get()->FindBus(bus), nullptr) << bus;
    for (const char* parameter : {"MusicFade", "Scene", "Ambience", "Panel"})
        EXPECT_EQ(System().GetParameterByName(parameter, nullptr, nullptr), Studio::Result::Ok) << parameter;

    // Every event plays.
    for (const auto& event : source["events"])
    {
        const std::string path = event["path"].get<std::string>();
        // Each event plays as a one-shot at a point 200 units out on the third axis, with an
        // Update after each.
        EXPECT_TRUE(SoundEngine::PlayOneShotAt(path, {0.0f, 0.0f, 200.0f})) << path;
        SoundEngine::Update();
    }
}

TEST_F(AudioContentTest, GameParametersChooseAndFadeTheMusicAndAmbience)
{
    AudioManager& manager = Start();
    manager.PlayMusic(MusicTrack::MainMenu);
    // The first 0.3 s is rendered and discarded, so the start of playback does not count in the
    // level check.
    Render(0.3);
    EXPECT_GT(Render(1.0).Rms(), 0.01);        // menu theme
    manager.SetGlobalParameter("Scene", 3.0f); // no clip for it: silence
    // A 2.5 s render lets the music change settle before the level below is measured.
    Render(2.5);
    EXPECT_LT(Render(0.5).Rms(), 1e-4);
    manager.SetGlobalParameter("Scene", 1.0f); // level theme
    Render(2.5);
    EXPECT_GT(Render(1.0).Rms(), 0.01);
    manager.SetGlobalParameter("MusicFade", 1.0f);
    // MusicFade at 1 must fade the music to silence within 1.2 s.
    Render(1.2);
    EXPECT_LT(Render(0.5).Rms(), 1e-4);
    manager.StopMusic(true);

    manager.SetGlobalParameter("Ambience", 0.0f);
    manager.PlayAmbience(AmbienceTrack::Ambience);
    Render(0.2);
    EXPECT_LT(Render(0.5).Rms(), 1e-4); // 0: no bed
    // Ambience levels 1, 2 and 3 must each give audible output once settled.
    for (float level : {1.0f, 2.0f, 3.0f})
    {
        manager.SetGlobalParameter("Ambience", level);
        Render(2.5);
        EXPECT_GT(Render(0.5).Rms(), 0.01) << level;
    }
}

TEST_F(AudioContentTest, SpokenLinesExistForEverySubtitleAndNarrationPanel)
{
    const nlohmann::json lines = ReadJson(AssetsDir / "Audio" / "Lines.json");
    ASSERT_TRUE(lines.is_object());
    AudioManager& manager = Start();
    for (const char* line :
         {"FirstDeath", "FirstLever", "SecondLever", "Level1Intro", "Level2Intro", "Level3Intro", "FirstAirJump",
          "FirstCrystal", "FirstSlide", "Guards", "ThrobbingClock", "Level1Lever", "SecondCrystal"})
    {
        EXPECT_TRUE(lines.contains(line) && lines[line].is_string()) << line;
        EXPECT_TRUE(SoundEngine::Get()->HasEventEntry(std::string("event:/Custom/") + line)) << line;
    }
    // Each intro panel narrates: panel i plays line i at start.
    for (float panel : {0.0f, 1.0f, 2.0f})
    {
        manager.SetGlobalParameter("Panel", panel);
        ASSERT_TRUE(manager.PlaySound(SoundEffect::Intro, false));
        EXPECT_GT(Render(1.5).Rms(), 0.01) << panel;
        manager.StopSound(SoundEffect::Intro, true);
    }
}
