/*
 * Checks how global parameters set through AudioManager change what the loaded events play: a
 * volume automation that glides, a sound choice that cross-fades while playing, a sound choice
 * read when an instance starts, and the handling of unknown names and out-of-range values. SetUp
 * writes three sine tones and a bank, then starts the manager with the fixture clock's settings
 * and the bank folder. Each test drives playback through the manager, advances audio with Render,
 * and judges the result by the RMS of the rendered mix or by the level at a given frequency.
 * TearDown shuts the manager down after each test.
 */
#include "AudioTestSupport.h"

#include "foundation/LogCategories.h"

using namespace AudioTest;

namespace
{
class SoundParameterTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        WriteSound("Tone440.wav", SineWav(440.0, 2.0));
        WriteSound("Tone660.wav", SineWav(660.0, 2.0));
        WriteSound("Tone880.wav", SineWav(880.0, 2.0));
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        // MusicFade glides to a new value over 1 s, and the MainMenu automation maps it from gain
        // 1 at 0 to gain 0 at 1. Scene 0 picks Tone440, Scene 1 to 2 picks Tone660, and Scene 3
        // matches no sound; switchSeconds sets the 0.5 s crossing between clips. Intro picks a
        // clip for each Panel value from 0 to 2, and Panel 3 to 5 matches none.
        WriteBank("Master.bank", Bank(R"({ "path": "bus:/Music" })",
                                      R"({ "name": "MusicFade", "min": 0, "max": 1, "default": 0, "glideSeconds": 1.0 },
                                         { "name": "Scene", "min": 0, "max": 3 },
                                         { "name": "Panel", "min": 0, "max": 5 })",
                                      R"({ "path": "event:/Music/MainMenu", "bus": "bus:/Music", "loop": true,
                                           "switchSeconds": 0.5,
                                           "sounds": [ { "file": "Tone440.wav", "when": { "parameter": "Scene", "min": 0, "max": 0 } },
                                                       { "file": "Tone660.wav", "when": { "parameter": "Scene", "min": 1, "max": 2 } } ],
                                           "volumeAutomation": [ { "parameter": "MusicFade", "points": [[0, 1], [1, 0]] } ] },
                                         { "path": "event:/UI/Intro", "loop": true,
                                           "sounds": [ { "file": "Tone440.wav", "when": { "parameter": "Panel", "min": 0, "max": 0 } },
                                                       { "file": "Tone660.wav", "when": { "parameter": "Panel", "min": 1, "max": 1 } },
                                                       { "file": "Tone880.wav", "when": { "parameter": "Panel", "min": 2, "max": 2 } } ] })"));
        // A failed Init stops the test inside SetUp, so no test body runs against a half-started
        // manager.
        ASSERT_TRUE(AudioManager::GetInstance()->Init(myClock.Settings(), BankFolder().string()));
    }
    void TearDown() override { AudioManager::Shutdown(); }
};
} // namespace

TEST_F(SoundParameterTest, MusicFadeGlidesTheMusicToSilence)
{
    AudioManager& manager = *AudioManager::GetInstance();
    manager.PlayMusic(MusicTrack::MainMenu);
    // Lets the start settle so that the reference level is measured on steady output.
    Render(0.05);
    const double full = Render(0.1).Rms();
    ASSERT_GT(full, 0.1);
    manager.SetGlobalParameter("MusicFade", 1.0f);
    float value = 0.0f, now = 0.0f;
    // The first value out is the target and the second is where the glide currently is.
    System().GetParameterByName("MusicFade", &value, &now);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(now, 0.0f); // still at the start of its glide
    Render(0.45);
    // About 0.5 s into the 1 s glide (0.45 s plus half of the 0.1 s window), MusicFade is near
    // 0.5, which the automation points map to a gain of 0.5.
    EXPECT_NEAR(Render(0.1).Rms() / full, 0.5, 0.06);
    Render(0.5);
    // By now more than 1 s has passed, so the glide has reached 1, and the automation maps that to
    // a gain of 0.
    EXPECT_LT(Render(0.1).Rms(), 1e-4);
    EXPECT_TRUE(SoundEngine::IsPlaying(manager.GetMusicHandle(MusicTrack::MainMenu))); // silent, still playing
    // Back to full over the same glide.
    manager.SetGlobalParameter("MusicFade", 0.0f);
    // The return glide also lasts 1 s, so 1.05 s is past its end and the tolerance can be tight.
    Render(1.05);
    EXPECT_NEAR(Render(0.1).Rms() / full, 1.0, 0.02);
}

TEST_F(SoundParameterTest, SceneCrossesFromTheMenuClipToTheLevelClipWhilePlaying)
{
    AudioManager& manager = *AudioManager::GetInstance();
    manager.PlayMusic(MusicTrack::MainMenu);
    Render(0.05);
    const Mix menu = Render(0.2);
    EXPECT_GT(menu.Tone(440.0), 0.2);
    EXPECT_LT(menu.Tone(660.0), 0.01);

    manager.SetGlobalParameter("Scene", 1.0f);
    // The following 0.2 s window covers roughly 0.02 s to 0.22 s of the 0.5 s crossing.
    Render(0.02);
    const Mix crossing = Render(0.2); // inside the 0.5 s crossing: both heard
    EXPECT_GT(crossing.Tone(440.0), 0.03);
    EXPECT_GT(crossing.Tone(660.0), 0.03);
    // This brings the time past the end of the crossing (0.22 s plus 0.4 s is more than 0.5 s).
    Render(0.4);
    const Mix level = Render(0.2);
    EXPECT_GT(level.Tone(660.0), 0.2);
    EXPECT_LT(level.Tone(440.0), 0.01);
    // Once the crossing is over, the outgoing clip no longer holds a source.
    EXPECT_EQ(System().GetSourcesInUse(), 1);

    // A value no sound's condition holds: silence, still playing.
    manager.SetGlobalParameter("Scene", 3.0f);
    // A wait longer than switchSeconds lets the fade into silence finish.
    Render(0.6);
    EXPECT_LT(Render(0.1).Rms(), 1e-4);
    EXPECT_TRUE(SoundEngine::IsPlaying(manager.GetMusicHandle(MusicTrack::MainMenu)));
    manager.SetGlobalParameter("Scene", 0.0f);
    Render(0.6);
    EXPECT_GT(Render(0.2).Tone(440.0), 0.2);
}

TEST_F(SoundParameterTest, PanelPicksTheNarrationClipAtStart)
{
    AudioManager& manager = *AudioManager::GetInstance();
    // Each pair is a Panel value and the frequency of the clip it should pick. The list starts at
    // 2 so that the first case is not the parameter's minimum.
    const std::pair<float, double> cases[] = {{2.0f, 880.0}, {1.0f, 660.0}, {0.0f, 440.0}};
    for (const auto& [panel, frequency] : cases)
    {
        SCOPED_TRACE(panel);
        manager.SetGlobalParameter("Panel", panel);
        // The parameter is already set before the start, because the test expects the clip to be
        // chosen from its value at that moment.
        ASSERT_TRUE(manager.PlaySound(SoundEffect::Intro, false));
        Render(0.05);
        const Mix mix = Render(0.2);
        for (double other : {440.0, 660.0, 880.0})
        {
            if (other == frequency)
                EXPECT_GT(mix.Tone(other), 0.2);
            else
                EXPECT_LT(mix.Tone(other), 0.01) << other;
        }
        // Stopping before the next case keeps the previous clip out of the next measurement.
        manager.StopSound(SoundEffect::Intro, true);
    }
}

TEST_F(SoundParameterTest, UnknownParameterGivesAWarningAndChangesNothing)
{
    AudioManager& manager = *AudioManager::GetInstance();
    TestSupport::LogCapture log;
    // An unknown name returns false and logs a warning that includes the value. The float 1.0 is
    // printed as '1'.
    EXPECT_FALSE(manager.SetGlobalParameter("Nope", 0.5f));
    EXPECT_FALSE(manager.SetGlobalParameter("AlsoNope", 1.0f));
    EXPECT_TRUE(manager.SetGlobalParameter("Scene", 1.0f));
    EXPECT_TRUE(log.Contains("[ WARNING ]")) << log.Text();
    EXPECT_TRUE(log.Contains("Failed to set global parameter 'Nope' to value '0.5'")) << log.Text();
    EXPECT_TRUE(log.Contains("Failed to set global parameter 'AlsoNope' to value '1'")) << log.Text();
    // A successful set writes nothing about the parameter to the log.
    EXPECT_FALSE(log.Contains("'Scene'"));
    // Values are held within the parameter's range.
    manager.SetGlobalParameter("Panel", 9.0f);
    float value = 0.0f;
    System().GetParameterByName("Panel", &value, nullptr);
    EXPECT_EQ(value, 5.0f);
}
