/*
 * Drives the AudioManager singleton against banks written for each test and mixed through
 * AudioFixture's loopback clock. SetUp clears the global path map and writes three tones and a
 * Master bank with four buses and nine event rows. Start then initialises the manager on that
 * folder and resets its per-level counters. The tests check handles, listener placement by stereo
 * balance, music and ambience switching, one-shot versus kept instances, the volume curve, voice
 * lines with their subtitle events, and failure paths. TearDown shuts the manager down and drops
 * the subtitle subscription.
 */
#include "AudioTestSupport.h"

#include "audio/AudioGlobals.h"
#include "audio/StudioBus.h"
#include "audio/StudioChannelGroup.h"
#include "foundation/Event.h"
#include "foundation/LogCategories.h"

#include <any>
#include <cmath>
#include <limits>

using namespace AudioTest;

namespace
{
// Builds the JSON of one event row with a single sound file; any extra fields are appended after
// the sounds array, inside the same object.
std::string Row(const std::string& aPath, const std::string& aFile, const std::string& someFields = "")
{
    return R"({ "path": ")" + aPath + R"(", "sounds": [ { "file": ")" + aFile + R"(" } ])" +
           (someFields.empty() ? "" : ", " + someFields) + " }";
}

class AudioManagerTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        globalSoundEventPaths.clear(); // filled by earlier start-ups in this process
        // The two-second tones outlast every render in these tests, while the 0.1 s clip ends
        // within a 0.2 s render, so its one-shots can be freed.
        WriteSound("Tone440.wav", SineWav(440.0, 2.0));
        WriteSound("Tone660.wav", SineWav(660.0, 2.0));
        WriteSound("Short.wav", SineWav(440.0, 0.1));
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        // Unpause gets no row, which the tests use as the missing case; ClockTick is the only 3D
        // row.
        WriteBank(
            "Master.bank",
            Bank(
                R"({ "path": "bus:/Music" }, { "path": "bus:/SFX" }, { "path": "bus:/UI" }, { "path": "bus:/Ambience" })",
                "",
                // Sequential: a restart would move on to the second clip.
                R"({ "path": "event:/Music/MainMenu", "bus": "bus:/Music", "loop": true, "select": "sequential",
                            "sounds": [ { "file": "Tone440.wav" }, { "file": "Tone660.wav" } ] },)" +
                    Row("event:/Music/LevelThree", "Tone660.wav", R"("bus": "bus:/Music", "loop": true)") + "," +
                    Row("event:/Ambience/Ambience", "Tone440.wav", R"("bus": "bus:/Ambience", "loop": true)") + "," +
                    Row("event:/UI/Pause", "Short.wav", R"("bus": "bus:/UI")") + "," +
                    Row("event:/UI/Checkpoint", "Short.wav", R"("bus": "bus:/UI")") + "," +
                    Row("event:/Gameplay/ClockTick", "Short.wav", R"("bus": "bus:/SFX", "is3D": true)") + "," +
                    Row("event:/Custom/FirstDeath", "Short.wav") + "," + Row("event:/Custom/FirstLever", "Short.wav") +
                    "," + Row("event:/Custom/SecondLever", "Short.wav")));
        // Subtitle requests reach this listener and are read back by Subtitles().
        myListener.Subscribe(CommonUtilities::TStringHash<char>("SPAWN_SUBTITLES"));
    }
    void TearDown() override
    {
        // The manager is a process-wide singleton, so each test shuts it down before the next
        // Init.
        AudioManager::Shutdown();
        // Drops the subscription before the listener member is destroyed.
        myListener.UnsubscribeAll();
    }
    AudioManager& Start()
    {
        AudioManager& manager = *AudioManager::GetInstance();
        // Loopback settings tied to the fixture's clock, so sound is mixed only when a test
        // renders.
        EXPECT_TRUE(manager.Init(myClock.Settings(), BankFolder().string()));
        // The singleton keeps these per-level flags across tests, so they are reset to the state
        // of a freshly activated level.
        manager.myFirstDeathPlayed = false;
        manager.myLeverCount = 0;
        return manager;
    }
    // The subtitle sequences posted since the last call.
    std::vector<std::string> Subtitles()
    {
        // Queued events reach the listener only once dispatched, so the queue is flushed before
        // polling; a call also drains older events, which tests use to start from none.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        std::vector<std::string> sequences;
        CommonUtilities::Event event;
        while (myListener.PollEvent(event))
        {
            // Every polled event must carry this one id hash; only string payloads are kept as
            // sequence names.
            EXPECT_EQ(event.myId.myHash, 0x59c49290u);
            if (const auto* text = std::any_cast<std::string>(&event.myPayload))
                sequences.push_back(*text);
        }
        return sequences;
    }
    // Looks up a bus by path; -1 means no such bus, which fails any expected level.
    float BusVolume(const char* aPath)
    {
        Studio::Bus* bus = nullptr;
        System().GetBus(aPath, &bus);
        float volume = -1.0f;
        if (bus)
            bus->GetVolume(&volume);
        return volume;
    }

    CommonUtilities::TEventListener myListener;
};
} // namespace

TEST_F(AudioManagerTest, InitRegistersTheRowsTheBanksHoldAndTheListener)
{
    AudioManager& manager = Start();
    // Handles are valid only for enum values whose event path has a row in the loaded bank.
    EXPECT_TRUE(manager.GetMusicHandle(MusicTrack::MainMenu).IsValid());
    EXPECT_TRUE(manager.GetMusicHandle(MusicTrack::LevelThree).IsValid());
    EXPECT_TRUE(manager.GetAmbienceHandle(AmbienceTrack::Ambience).IsValid());
    EXPECT_TRUE(manager.GetSoundHandle(SoundEffect::Checkpoint).IsValid());
    EXPECT_FALSE(manager.GetSoundHandle(SoundEffect::Unpause).IsValid()); // not in the bank
    EXPECT_FALSE(manager.GetSoundHandle(SoundEffect::None).IsValid());
    for (const char* path : {"event:/Music/MainMenu", "event:/UI/Checkpoint", "event:/Custom/FirstDeath"})
    {
        // Init records each registered path under its string hash, so a lookup by hash gives the
        // path back.
        auto it = globalSoundEventPaths.find(CommonUtilities::TStringHash<char>(path).myHash);
        ASSERT_NE(it, globalSoundEventPaths.end()) << path;
        EXPECT_EQ(it->second, path);
    }
    EXPECT_FALSE(globalSoundEventPaths.count(CommonUtilities::TStringHash<char>("event:/UI/Unpause").myHash));
    // The manager's listener is the second one, id 1 at index 1, and alone has weight.
    EXPECT_EQ(manager.GetListenerId(), 1);
    EXPECT_EQ(SoundEngine::GetNumListeners(), 2);
    float weight0 = -1.0f, weight1 = -1.0f;
    System().GetListenerWeight(0, &weight0);
    System().GetListenerWeight(1, &weight1);
    EXPECT_EQ(weight0, 0.0f);
    EXPECT_EQ(weight1, 1.0f);
    // Every volume type starts at full, reported as 100 percent.
    for (VolumeType type : {VolumeType::Master, VolumeType::Effects, VolumeType::Music, VolumeType::Ambience})
        EXPECT_EQ(manager.GetVolume(type), 100);
}

TEST_F(AudioManagerTest, ListenerFollowsTheCamera)
{
    AudioManager& manager = Start();
    // The tick sits 300 units along +x while the listener has not yet been moved, so it should
    // sound mainly in channel 1, the right.
    ASSERT_TRUE(manager.PlaySoundAtPosition(SoundEffect::ClockTick, false, {300.0f, 0.0f, 0.0f}));
    // The first 20 ms are rendered and dropped, so only the steady part of the tick is measured.
    Render(0.02);
    const Mix right = Render(0.05);
    EXPECT_GT(right.Rms(1), 2.0 * right.Rms(0));
    // The camera moves beyond the sound and turns round: the tick is now on the other side.
    manager.SetListenerAttributes({600.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    Studio::Attributes3D heard;
    // Index 1 is the manager's listener, the one SetListenerAttributes moved.
    System().GetListenerAttributes(1, &heard);
    EXPECT_EQ(heard.myPosition.x, 600.0f);
    ASSERT_TRUE(manager.PlaySoundAtPosition(SoundEffect::ClockTick, false, {300.0f, 0.0f, 0.0f}));
    Render(0.02);
    const Mix left = Render(0.05);
    // After the move the same tick must switch to channel 0, the left.
    EXPECT_GT(left.Rms(0), 2.0 * left.Rms(1));
}

TEST_F(AudioManagerTest, PlayMusicKeepsAPlayingTrackAndIgnoresValuesOutOfRange)
{
    AudioManager& manager = Start();
    manager.PlayMusic(MusicTrack::MainMenu);
    // GetCurrentMusic reports the track's enum value: 0 for MainMenu, 3 for LevelThree, and -1
    // when none plays.
    EXPECT_EQ(manager.GetCurrentMusic(), 0);
    Render(0.1);
    manager.PlayMusic(MusicTrack::MainMenu); // playing: not restarted, so still the first clip
    const Mix mix = Render(0.2);
    // Goertzel amplitudes of at least 0.2 at 440 Hz and under 0.01 at 660 Hz show the first clip
    // is still the one heard.
    EXPECT_GT(mix.Tone(440.0), 0.2);
    EXPECT_LT(mix.Tone(660.0), 0.01);

    // Music value 6 and ambience value 1 are out of range and change nothing, so MainMenu and the
    // ambience keep playing.
    manager.PlayMusic(static_cast<MusicTrack>(6));
    manager.PlayAmbience(AmbienceTrack::Ambience);
    manager.PlayAmbience(static_cast<AmbienceTrack>(1));
    EXPECT_EQ(manager.GetCurrentMusic(), 0);
    EXPECT_TRUE(SoundEngine::IsPlaying(manager.GetMusicHandle(MusicTrack::MainMenu)));
    EXPECT_TRUE(SoundEngine::IsPlaying(manager.GetAmbienceHandle(AmbienceTrack::Ambience)));
    EXPECT_EQ(manager.GetCurrentAmbience(), 0);

    // Value 1 has no row: the old music stops and none plays.
    manager.PlayMusic(static_cast<MusicTrack>(1));
    EXPECT_EQ(manager.GetCurrentMusic(), -1);
    EXPECT_FALSE(SoundEngine::IsPlaying(manager.GetMusicHandle(MusicTrack::MainMenu)));
    manager.PlayMusic(MusicTrack::LevelThree);
    EXPECT_EQ(manager.GetCurrentMusic(), 3);
    EXPECT_TRUE(SoundEngine::IsPlaying(manager.GetMusicHandle(MusicTrack::LevelThree)));
    manager.StopMusic(true);
    manager.StopAmbience(true);
    EXPECT_EQ(manager.GetCurrentMusic(), -1);
    EXPECT_EQ(manager.GetCurrentAmbience(), -1);
    // Measured from frame 480, 10 ms at 48 kHz, so only the very start of this render may hold any
    // remainder of the stopped tracks.
    EXPECT_LT(Render(0.05).Rms(0, 480), 1e-4);
}

TEST_F(AudioManagerTest, PlaySoundRangeAndOneShotVersusKeptInstances)
{
    AudioManager& manager = Start();
    // None, Count and casts outside the enum all return false.
    EXPECT_FALSE(manager.PlaySound(SoundEffect::None, true));
    EXPECT_FALSE(manager.PlaySound(SoundEffect::Count, true));
    EXPECT_FALSE(manager.PlaySound(static_cast<SoundEffect>(14), false));
    EXPECT_FALSE(manager.PlaySound(static_cast<SoundEffect>(-1), false));
    EXPECT_FALSE(manager.PlaySound(SoundEffect::Unpause, true)); // no row
    EXPECT_FALSE(manager.StopSound(SoundEffect::Unpause, true));

    // Instances already alive, including those kept for rows; the later counts are relative to
    // this.
    const std::size_t kept = System().GetInstanceCount();
    // With true each call creates its own instance, so two calls add two instances and both play.
    EXPECT_TRUE(manager.PlaySound(SoundEffect::Checkpoint, true));
    EXPECT_TRUE(manager.PlaySound(SoundEffect::Checkpoint, true));
    EXPECT_EQ(System().GetInstanceCount(), kept + 2);
    EXPECT_EQ(System().GetPlayingInstanceCount(), 2);
    Render(0.2);
    // The 0.1 s clip ends within the 0.2 s render and both one-shots free themselves.
    EXPECT_EQ(System().GetInstanceCount(), kept);

    // With false the row's kept instance is used, so no instance is added and a second call still
    // leaves one playing.
    EXPECT_TRUE(manager.PlaySound(SoundEffect::Checkpoint, false));
    EXPECT_TRUE(manager.PlaySound(SoundEffect::Checkpoint, false));
    EXPECT_EQ(System().GetInstanceCount(), kept);
    EXPECT_EQ(System().GetPlayingInstanceCount(), 1);
    // StopSound acts on the kept instance, leaving nothing playing.
    EXPECT_TRUE(manager.StopSound(SoundEffect::Checkpoint, true));
    EXPECT_EQ(System().GetPlayingInstanceCount(), 0);
}

TEST_F(AudioManagerTest, VolumesFollowTheCurveAndReachTheirBuses)
{
    AudioManager& manager = Start();
    // Each case gives the value set, the percent GetVolume should report and the level expected on
    // the named bus.
    struct Case
    {
        VolumeType myType;
        float myValue;
        int myPercent;
        float myApplied;
        const char* myBus;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.5 gives 57 percent and 0.574 on the bus, and 0.25 gives 33 and 0.330. Values above 1 clamp
    // to 100 and 1.0, while negatives and NaN give 0. Effects drives both the SFX and UI buses.
    const Case cases[] = {
        {VolumeType::Music, 0.5f, 57, 0.574f, "bus:/Music"},     {VolumeType::Music, 0.25f, 33, 0.330f, "bus:/Music"},
        {VolumeType::Music, 1.5f, 100, 1.0f, "bus:/Music"},      {VolumeType::Music, 1.0f, 100, 1.0f, "bus:/Music"},
        {VolumeType::Effects, 0.5f, 57, 0.574f, "bus:/SFX"},     {VolumeType::Effects, 0.25f, 33, 0.330f, "bus:/UI"},
        {VolumeType::Music, -0.5f, 0, 0.0f, "bus:/Music"},       {VolumeType::Music, nan, 0, 0.0f, "bus:/Music"},
        {VolumeType::Ambience, 0.2f, 28, 1.0f, "bus:/Ambience"}, // never registered: no bus changes
    };
    for (const Case& c : cases)
    {
        // Names the failing case by its type number and value.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.myType)) + " " + std::to_string(c.myValue));
        manager.SetVolume(c.myType, c.myValue);
        EXPECT_EQ(manager.GetVolume(c.myType), c.myPercent);
        EXPECT_NEAR(BusVolume(c.myBus), c.myApplied, 0.001f);
    }
    manager.SetVolume(VolumeType::Master, 0.5f);
    EXPECT_EQ(manager.GetVolume(VolumeType::Master), 57);
    float master = 0.0f;
    // Master volume is applied to the engine's master channel group, not to a bus.
    SoundEngine::Get()->GetMasterChannelGroup()->GetVolume(&master);
    EXPECT_NEAR(master, 0.574f, 0.001f);
    // An unknown type is ignored: it reads back 0 and Master keeps its 57.
    manager.SetVolume(static_cast<VolumeType>(7), 0.1f);
    EXPECT_EQ(manager.GetVolume(static_cast<VolumeType>(7)), 0);
    EXPECT_EQ(manager.GetVolume(VolumeType::Master), 57);
}

TEST_F(AudioManagerTest, FirstDeathPlaysOncePerLevelActivation)
{
    AudioManager& manager = Start();
    // Drains events left over from Init, so only the calls below are counted.
    Subtitles();
    manager.PlayFirstDeath();
    // One playing instance right after the first call.
    EXPECT_EQ(System().GetPlayingInstanceCount(), 1); // a one-shot, not the kept row
    // A second call on the same level posts no further subtitle.
    manager.PlayFirstDeath();
    EXPECT_EQ(Subtitles(), std::vector<std::string>{"FirstDeath"});
    manager.myFirstDeathPlayed = false; // the first level becomes active again
    manager.PlayFirstDeath();
    EXPECT_EQ(Subtitles(), std::vector<std::string>{"FirstDeath"});
}

TEST_F(AudioManagerTest, LeverLinesPlayTwiceThenNothing)
{
    AudioManager& manager = Start();
    // Drains earlier events first.
    Subtitles();
    const std::size_t kept = System().GetInstanceCount();
    manager.PlayLeverVoiceLine();
    manager.PlayLeverVoiceLine();
    manager.PlayLeverVoiceLine();
    // The third call still raises the count to 3 but posts and plays nothing.
    EXPECT_EQ(Subtitles(), (std::vector<std::string>{"FirstLever", "SecondLever"}));
    EXPECT_EQ(manager.myLeverCount, 3);
    EXPECT_EQ(System().GetPlayingInstanceCount(), 2);
    // Started and released: both free themselves once done.
    Render(0.2);
    EXPECT_EQ(System().GetInstanceCount(), kept);
    manager.myLeverCount = 0; // the second level becomes active
    manager.PlayLeverVoiceLine();
    EXPECT_EQ(Subtitles(), std::vector<std::string>{"FirstLever"});
}

TEST_F(AudioManagerTest, StaticHandleOperationsKeepAndReleaseInstances)
{
    Start();
    // A kept instance separate from the one Init keeps for the ClockTick row.
    const SoundEventHandle handle = AudioManager::CreateEventInstance("event:/Gameplay/ClockTick");
    ASSERT_TRUE(handle.IsValid());
    // The mix below shows that the -300 passed to PlayEventAtPosition governs, since the left
    // channel dominates.
    EXPECT_TRUE(AudioManager::SetEventPosition(handle, {0.0f, 0.0f, 100.0f}));
    EXPECT_TRUE(AudioManager::PlayEventAtPosition(handle, {-300.0f, 0.0f, 0.0f}));
    ASSERT_EQ(SoundEngine::Get()->GetKeptInstanceCount("event:/Gameplay/ClockTick"), 2u); // the row and this one
    Render(0.02);
    const Mix mix = Render(0.05);
    EXPECT_GT(mix.Rms(0), 2.0 * mix.Rms(1));
    // Stop, then release: once released the handle is forgotten, further operations on it fail,
    // and only the row's instance stays kept.
    EXPECT_TRUE(AudioManager::StopEvent(handle, true));
    EXPECT_TRUE(AudioManager::ReleaseEvent(handle));
    EXPECT_FALSE(AudioManager::StopEvent(handle, true));
    EXPECT_EQ(SoundEngine::Get()->GetKeptInstanceCount("event:/Gameplay/ClockTick"), 1u);
    // Path-based calls need only a listed path; an unlisted one fails and yields no handle.
    EXPECT_TRUE(AudioManager::PlayOneShot("event:/UI/Pause"));
    EXPECT_TRUE(AudioManager::StartEvent("event:/UI/Pause"));
    EXPECT_FALSE(AudioManager::StartEvent("event:/UI/Missing"));
    EXPECT_FALSE(AudioManager::CreateEventInstance("event:/UI/Missing").IsValid());
}

TEST_F(AudioManagerTest, MissingMasterBankIsNamedWhileInitSucceeds)
{
    // Without Master.bank no rows register, yet the strings bank loads, Init returns true and the
    // listener is still created.
    std::filesystem::remove(BankFolder() / "Master.bank");
    TestSupport::LogCapture log;
    AudioManager& manager = Start();
    EXPECT_TRUE(log.Contains("[  ERROR  ] [AudioManager] Failed to load audio bank! Bank 'Master.bank'."))
        << log.Text();
    EXPECT_FALSE(log.Contains("Bank 'Master.strings.bank'"));
    EXPECT_FALSE(manager.GetMusicHandle(MusicTrack::MainMenu).IsValid());
    EXPECT_FALSE(manager.PlaySound(SoundEffect::Checkpoint, true));
    EXPECT_EQ(manager.GetListenerId(), 1);
}

TEST_F(AudioManagerTest, InitLogsItsStartAtVerboseLevel)
{
    // Verbosity 5 for the audio manager category lets its start-up message through.
    TestSupport::ScopedVerbosity verbose(LogAudioManager, 5);
    TestSupport::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("This is an audio manager test message. BAM BAM BAM, TIME FOR A JAM!"));
}

TEST_F(AudioManagerTest, WithoutADeviceTheGameIsSilentAndEveryCallFails)
{
    AudioManager& manager = *AudioManager::GetInstance();
    Studio::SystemSettings settings;
    // A device name that cannot exist makes the engine fail to open any device.
    settings.myDeviceName = "Vimo test: no such device";
    TestSupport::LogCapture log;
    EXPECT_FALSE(manager.Init(settings, BankFolder().string()));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [AudioManager] Failed to Init SoundEngine!"));
    // Every call after a failed Init must return false or do nothing, without crashing.
    manager.PlayMusic(MusicTrack::MainMenu);
    manager.PlayAmbience(AmbienceTrack::Ambience);
    EXPECT_FALSE(manager.PlaySound(SoundEffect::Checkpoint, true));
    EXPECT_FALSE(manager.PlaySound(SoundEffect::Checkpoint, false));
    EXPECT_FALSE(manager.PlaySoundAtPosition(SoundEffect::Checkpoint, true, {}));
    EXPECT_FALSE(manager.StopSound(SoundEffect::Checkpoint, true));
    EXPECT_FALSE(AudioManager::StartEvent("event:/UI/Pause"));
    EXPECT_FALSE(AudioManager::PlayOneShot("event:/UI/Pause"));
    EXPECT_FALSE(AudioManager::CreateEventInstance("event:/UI/Pause").IsValid());
    manager.SetVolume(VolumeType::Music, 0.5f);
    manager.SetGlobalParameter("Scene", 1.0f);
    manager.SetListenerAttributes({}, {0, 0, 1}, {0, 1, 0});
    AudioManager::Update();
    // SetGlobalParameter logs nothing about the global parameter when there is no engine.
    EXPECT_FALSE(log.Contains("global parameter"));
    // No listener was created, so the id stays -1.
    EXPECT_EQ(manager.GetListenerId(), -1);
}
