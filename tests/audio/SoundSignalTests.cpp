/*
 * Checks the signal the sound engine actually renders: immediate and fading stops, the lifetimes
 * of one-shot and kept instances, bus and master volume, 3D panning and distance attenuation,
 * stereo files in 3D events, streaming, the cap on playing instances, and virtual voices past the
 * source limit. SetUp only writes the WAV files. Each test then calls Load with its own event and
 * bus JSON, which writes the bank, starts the engine and loads the bank, and one test calls it a
 * second time with different events. SteadyLevel starts an instance, lets it settle, measures it
 * and then stops it immediately, so that it can be called again on the same handle.
 */
#include "AudioTestSupport.h"

#include "audio/StudioBus.h"
#include "audio/StudioChannelGroup.h"
#include "foundation/LogCategories.h"

using namespace AudioTest;

namespace
{
class SoundSignalTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        WriteSound("Tone.wav", SineWav(440.0, 2.0));
        // Only 0.1 s long, so one-shots of it end within a short render.
        WriteSound("Short.wav", SineWav(440.0, 0.1));
        // The third argument makes a two-channel file.
        WriteSound("Stereo.wav", SineWav(440.0, 2.0, 2));
    }
    // Bank receives the buses, an empty parameter list and the events.
    void Load(const std::string& someEvents, const std::string& someBuses = "")
    {
        WriteBank("Master.bank", Bank(someBuses, "", someEvents));
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    }
    // The level of a looping instance after it settles, heard from where the listener is.
    double SteadyLevel(const SoundEventHandle& aHandle, int aChannel = -1)
    {
        // EXPECT is used rather than ASSERT because this helper returns a value.
        EXPECT_TRUE(SoundEngine::StartInstance(aHandle));
        Render(0.05);
        const Mix mix = Render(0.2);
        // An immediate stop followed by a short render leaves the output silent for whatever is
        // measured next.
        SoundEngine::StopInstance(aHandle, true);
        Render(0.02);
        return aChannel < 0 ? mix.Rms() : mix.Rms(aChannel);
    }
};
} // namespace

TEST_F(SoundSignalTest, TwoDimensionalSoundIsHeardAndImmediateStopSilencesIt)
{
    Load(R"({ "path": "event:/Tone", "loop": true, "fadeOutSeconds": 1.0, "sounds": [ { "file": "Tone.wav" } ] })");
    // Before any instance has started, the output is silent.
    EXPECT_LT(Render(0.05).Rms(), 1e-6);
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Tone");
    ASSERT_TRUE(SoundEngine::StartInstance(handle));
    const Mix playing = Render(0.2);
    // A 0.5 sine has an RMS of 0.354; a centred 2D source reaches both sides alike.
    EXPECT_GT(playing.Rms(0), 0.1);
    EXPECT_NEAR(playing.Rms(0), playing.Rms(1), 0.01);
    // The tone holds no 660 Hz content, so this ratio shows the energy sits at 440 Hz.
    EXPECT_GT(playing.Tone(440.0), 5.0 * playing.Tone(660.0));

    ASSERT_TRUE(SoundEngine::StopInstance(handle, true));
    EXPECT_FALSE(SoundEngine::IsPlaying(handle));
    EXPECT_LT(Render(0.05).Rms(0, 480), 1e-4);
    // An immediate stop gives the source back at once, even though the event has a fade time.
    EXPECT_EQ(System().GetSourcesInUse(), 0);
}

TEST_F(SoundSignalTest, AllowFadeOutFadesOverTheEventsFadeTime)
{
    Load(R"({ "path": "event:/Tone", "loop": true, "fadeOutSeconds": 1.0, "sounds": [ { "file": "Tone.wav" } ] })");
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Tone");
    ASSERT_TRUE(SoundEngine::StartInstance(handle));
    Render(0.05);
    const double full = Render(0.1).Rms();
    // Passing false allows the fade-out, so the instance keeps playing while its volume falls.
    ASSERT_TRUE(SoundEngine::StopInstance(handle, false));
    EXPECT_TRUE(SoundEngine::IsPlaying(handle)); // stopping, still heard
    Render(0.45);
    const double half = Render(0.1).Rms(); // around 0.5 s into the fade
    // Halfway through the 1 s fade the level is about half, which matches a straight-line fade.
    EXPECT_NEAR(half / full, 0.5, 0.06);
    // The fade started about 1.05 s ago (0.45 s plus 0.1 s plus 0.5 s), so it has passed its 1 s
    // length and ended.
    Render(0.5);
    EXPECT_FALSE(SoundEngine::IsPlaying(handle));
    EXPECT_LT(Render(0.05).Rms(0, 480), 1e-4);

    // Without a fade time, a fading stop is immediate.
    Load(R"({ "path": "event:/Tone", "loop": true, "sounds": [ { "file": "Tone.wav" } ] })");
    const SoundEventHandle quick = SoundEngine::CreateInstance("event:/Tone");
    ASSERT_TRUE(SoundEngine::StartInstance(quick));
    ASSERT_TRUE(SoundEngine::StopInstance(quick, false));
    EXPECT_FALSE(SoundEngine::IsPlaying(quick));
}

TEST_F(SoundSignalTest, OneShotFreesItsSourceAndInstanceWhenDone)
{
    Load(R"({ "path": "event:/Short", "sounds": [ { "file": "Short.wav" } ] })");
    ASSERT_TRUE(SoundEngine::PlayOneShot("event:/Short"));
    ASSERT_TRUE(SoundEngine::PlayOneShot("event:/Short"));
    // Each one-shot holds its own source and its own instance.
    EXPECT_EQ(System().GetSourcesInUse(), 2);
    EXPECT_EQ(System().GetInstanceCount(), 2u);
    EXPECT_GT(Render(0.05).Rms(), 0.1);
    // Now 0.2 s have passed, which is beyond the 0.1 s sound, so both one-shots have ended and
    // freed their sources and instances.
    Render(0.15);
    EXPECT_EQ(System().GetSourcesInUse(), 0);
    EXPECT_EQ(System().GetInstanceCount(), 0u);

    // A kept instance that ends keeps its handle and can play again.
    const SoundEventHandle kept = SoundEngine::CreateInstance("event:/Short");
    ASSERT_TRUE(SoundEngine::StartInstance(kept));
    Render(0.2);
    EXPECT_FALSE(SoundEngine::IsPlaying(kept));
    EXPECT_EQ(System().GetSourcesInUse(), 0);
    EXPECT_TRUE(SoundEngine::StartInstance(kept));
    EXPECT_TRUE(SoundEngine::IsPlaying(kept));
    // Released while playing: freed once it has ended.
    ASSERT_TRUE(SoundEngine::ReleaseInstance(kept));
    Render(0.2);
    EXPECT_EQ(System().GetInstanceCount(), 0u);
}

TEST_F(SoundSignalTest, BusVolumeScalesTheLevelThroughTheBusChain)
{
    // The event plays on Sub, and Sub's parent is Music, so a volume set on Music has to reach the
    // event through the chain.
    Load(R"({ "path": "event:/Tone", "bus": "bus:/Music/Sub", "loop": true, "sounds": [ { "file": "Tone.wav" } ] })",
         R"({ "path": "bus:/Music" }, { "path": "bus:/Music/Sub", "parent": "bus:/Music" })");
    // Registers the Music bus under the name that FindBus looks up.
    ASSERT_TRUE(SoundEngine::AddBus("bus:/Music", "music"));
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Tone");
    const double full = SteadyLevel(handle);
    ASSERT_GT(full, 0.1);
    ASSERT_EQ(SoundEngine::Get()->FindBus("music")->SetVolume(0.574f), Studio::Result::Ok);
    // The level is expected to scale by the bus gain, within 2% of 0.574.
    EXPECT_NEAR(SteadyLevel(handle) / full, 0.574, 0.574 * 0.02);
    // The master channel group scales everything.
    SoundEngine::Get()->FindBus("music")->SetVolume(1.0f);
    SoundEngine::Get()->GetMasterChannelGroup()->SetVolume(0.25f);
    EXPECT_NEAR(SteadyLevel(handle) / full, 0.25, 0.25 * 0.02);
}

TEST_F(SoundSignalTest, EventVolumeAndAFadeOnTheBusWhilePlaying)
{
    Load(R"({ "path": "event:/Loud", "loop": true, "sounds": [ { "file": "Tone.wav" } ] },
            { "path": "event:/Quiet", "loop": true, "volume": 0.5, "bus": "bus:/UI", "sounds": [ { "file": "Tone.wav" } ] })",
         R"({ "path": "bus:/UI" })");
    // SteadyLevel takes the temporary handle directly, because this loud instance is only measured
    // once.
    const double loud = SteadyLevel(SoundEngine::CreateInstance("event:/Loud"));
    const SoundEventHandle quiet = SoundEngine::CreateInstance("event:/Quiet");
    // An event volume of 0.5 halves the level compared with the same tone at full volume.
    EXPECT_NEAR(SteadyLevel(quiet) / loud, 0.5, 0.01);
    // A bus change reaches an instance that is already playing.
    ASSERT_TRUE(SoundEngine::StartInstance(quiet));
    Render(0.05);
    // The bus is registered and muted only after the instance is already playing.
    ASSERT_TRUE(SoundEngine::AddBus("bus:/UI", "ui"));
    SoundEngine::Get()->FindBus("ui")->SetVolume(0.0f);
    Render(0.05);
    EXPECT_LT(Render(0.1).Rms(), 1e-4);
}

TEST_F(SoundSignalTest, SoundRightOfAListenerFacingForwardIsLouderOnTheRight)
{
    Load(R"({ "path": "event:/Tone3D", "is3D": true, "loop": true, "sounds": [ { "file": "Tone.wav" } ] })");
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Tone3D");
    // The source sits at x = 300, to the right of the default listener.
    ASSERT_TRUE(SoundEngine::SetInstance3DAttributes(handle, {300.0f, 0.0f, 0.0f}, {}, {0, 0, 1}, {0, 1, 0}));
    ASSERT_TRUE(SoundEngine::StartInstance(handle));
    Render(0.05);
    const Mix right = Render(0.2);
    // Channel 1 is the right side, which must be at least twice as loud as the left.
    EXPECT_GT(right.Rms(1), 2.0 * right.Rms(0));
    // Turned around (facing -z), the same sound is on the left.
    Studio::Attributes3D listener;
    // Only the forward direction changes, and the other attributes keep their defaults.
    listener.myForward = {0.0f, 0.0f, -1.0f};
    ASSERT_EQ(System().SetListenerAttributes(0, listener), Studio::Result::Ok);
    Render(0.05);
    const Mix left = Render(0.2);
    EXPECT_GT(left.Rms(0), 2.0 * left.Rms(1));
    // Ahead (+z) of a listener facing +z: both sides alike.
    ASSERT_EQ(System().SetListenerAttributes(0, Studio::Attributes3D{}), Studio::Result::Ok);
    ASSERT_TRUE(SoundEngine::SetInstance3DAttributes(handle, {0.0f, 0.0f, 300.0f}, {}, {0, 0, 1}, {0, 1, 0}));
    Render(0.05);
    const Mix ahead = Render(0.2);
    // Straight ahead, the two channels must agree within 2%.
    EXPECT_NEAR(ahead.Rms(0), ahead.Rms(1), 0.02 * ahead.Rms(0));
}

TEST_F(SoundSignalTest, TwiceTheMinimumDistanceIsHalfAsLoud)
{
    // Attenuation begins at 100 and stops falling at 1000.
    Load(R"({ "path": "event:/Tone3D", "is3D": true, "loop": true, "minDistance": 100, "maxDistance": 1000,
              "sounds": [ { "file": "Tone.wav" } ] })");
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Tone3D");
    auto levelAt = [&](float aDistance) {
        SoundEngine::SetInstance3DAttributes(handle, {0.0f, 0.0f, aDistance}, {}, {0, 0, 1}, {0, 1, 0});
        return SteadyLevel(handle);
    };
    const double near = levelAt(100.0f);
    ASSERT_GT(near, 0.05);
    EXPECT_NEAR(levelAt(50.0f) / near, 1.0, 0.02); // clamped inside the minimum
    // The level falls as the inverse of distance: 100 / 200 gives 0.5, and 100 / 400 gives 0.25.
    EXPECT_NEAR(levelAt(200.0f) / near, 0.5, 0.01);
    EXPECT_NEAR(levelAt(400.0f) / near, 0.25, 0.01);
    // Beyond 1000 the distance is treated as 1000, so the level is 100 / 1000 = 0.1.
    EXPECT_NEAR(levelAt(5000.0f) / near, 0.1, 0.01); // held at the maximum distance
}

TEST_F(SoundSignalTest, StereoFileOfA3DEventIsMixedToMonoWithAWarning)
{
    TestSupport::LogCapture log;
    Load(R"({ "path": "event:/Stereo3D", "is3D": true, "loop": true, "sounds": [ { "file": "Stereo.wav" } ] },
            { "path": "event:/Stereo2D", "loop": true, "sounds": [ { "file": "Stereo.wav" } ] })");
    // Only the 3D event warns, and it does so once. The 2D event plays the same stereo file with
    // no warning.
    EXPECT_EQ(log.Count("is stereo; the 3D event plays it mixed to mono"), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("event:/Stereo3D"));
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Stereo3D");
    SoundEngine::SetInstance3DAttributes(handle, {300.0f, 0.0f, 0.0f}, {}, {0, 0, 1}, {0, 1, 0});
    // After being mixed to mono, the sound is still placed to the right.
    EXPECT_GT(SteadyLevel(handle, 1), 2.0 * SteadyLevel(handle, 0)); // spatialised
}

TEST_F(SoundSignalTest, StreamedEventPlaysOnThroughManyChunksAndLoops)
{
    // A 0.6 s file, so 2 s of a looping stream has to wrap around several times.
    WriteSound("Long.wav", SineWav(440.0, 0.6));
    Load(R"({ "path": "event:/Stream", "stream": true, "loop": true, "sounds": [ { "file": "Long.wav" } ] },
            { "path": "event:/StreamOnce", "stream": true, "sounds": [ { "file": "Long.wav" } ] })");
    const SoundEventHandle looped = SoundEngine::CreateInstance("event:/Stream");
    ASSERT_TRUE(SoundEngine::StartInstance(looped));
    // 2 s of a 0.6 s file in 0.1 s windows: never silent.
    for (int i = 0; i < 20; ++i)
        EXPECT_GT(Render(0.1).Rms(), 0.2) << "window " << i;
    SoundEngine::StopInstance(looped, true);

    const SoundEventHandle once = SoundEngine::CreateInstance("event:/StreamOnce");
    ASSERT_TRUE(SoundEngine::StartInstance(once));
    EXPECT_GT(Render(0.5).Rms(), 0.2);
    // Together with the previous 0.5 s this makes 0.8 s, past the 0.6 s sound, so the stream has
    // ended and freed its source.
    Render(0.3);
    EXPECT_FALSE(SoundEngine::IsPlaying(once));
    EXPECT_EQ(System().GetSourcesInUse(), 0);
}

TEST_F(SoundSignalTest, PastSixtyFourPlayingTheOldestOneShotStops)
{
    // The OneShot event loops, so none of its instances end by themselves while the count is
    // checked.
    Load(R"({ "path": "event:/Loop", "loop": true, "sounds": [ { "file": "Tone.wav" } ] },
            { "path": "event:/OneShot", "loop": true, "sounds": [ { "file": "Tone.wav" } ] })");
    const SoundEventHandle kept = SoundEngine::CreateInstance("event:/Loop");
    ASSERT_TRUE(SoundEngine::StartInstance(kept));
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(SoundEngine::PlayOneShot("event:/OneShot"));
    // One kept instance plus 63 one-shots reaches the cap of 64.
    EXPECT_EQ(System().GetPlayingInstanceCount(), 64);
    // The 65th play still succeeds, because it stops the oldest one-shot to stay within the cap.
    ASSERT_TRUE(SoundEngine::PlayOneShot("event:/OneShot"));
    EXPECT_EQ(System().GetPlayingInstanceCount(), 64);
    EXPECT_EQ(System().GetInstanceCount(), 64u); // the oldest one-shot was freed
    EXPECT_TRUE(SoundEngine::IsPlaying(kept));   // never a kept instance
}

namespace
{
// 16-bit mono PCM WAV: aFirst Hz for aSplit seconds, then aSecond Hz until aSeconds.
std::string TwoToneWav(double aFirst, double aSecond, double aSplit, double aSeconds)
{
    // SineWav output begins with a 44-byte header, so the second file's header is cut off and only
    // its samples are appended.
    const std::string first = SineWav(aFirst, aSplit);
    const std::string second = SineWav(aSecond, aSeconds - aSplit);
    std::string bytes = first + second.substr(44);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(bytes.size() - 44);
    // The RIFF size at offset 4 is 36 plus the data size, and the data chunk size at offset 40
    // covers both tones.
    const std::uint32_t riffBytes = 36 + dataBytes;
    std::memcpy(bytes.data() + 4, &riffBytes, 4);
    std::memcpy(bytes.data() + 40, &dataBytes, 4);
    return bytes;
}
} // namespace

// Past the 128 sources, kept instances play on without a source: they report playing, and when
// sources free they are heard from where their timeline has got to.
TEST_F(SoundSignalTest, KeptInstancesPastTheSourceLimitWaitAsVirtualVoicesAndAreHeardWhereTheyHaveGotTo)
{
    // 880 Hz for the first 0.5 s, then 1320 Hz until 3 s.
    WriteSound("Late.wav", TwoToneWav(880.0, 1320.0, 0.5, 3.0));
    // At a volume of 0.004, the 128 loops add very little to the levels measured for the late
    // sounds.
    Load(R"({ "path": "event:/Loop", "loop": true, "volume": 0.004, "sounds": [ { "file": "Tone.wav" } ] },
            { "path": "event:/Late", "sounds": [ { "file": "Late.wav" } ] })");
    std::vector<SoundEventHandle> loops;
    // Fills every one of the 128 sources.
    for (int i = 0; i < 128; ++i)
    {
        loops.push_back(SoundEngine::CreateInstance("event:/Loop"));
        ASSERT_TRUE(SoundEngine::StartInstance(loops.back()));
    }
    ASSERT_EQ(System().GetSourcesInUse(), 128);
    std::vector<SoundEventHandle> late;
    // These six start with no free source, so they play on without being heard.
    for (int i = 0; i < 6; ++i)
    {
        late.push_back(SoundEngine::CreateInstance("event:/Late"));
        ASSERT_TRUE(SoundEngine::StartInstance(late.back()));
    }
    // 134 kept, 134 playing, 128 heard: the late six are silent while they wait.
    const Mix waiting = Render(0.4);
    EXPECT_EQ(System().GetSourcesInUse(), 128);
    EXPECT_EQ(System().GetPlayingInstanceCount(), 134);
    for (const SoundEventHandle& handle : late)
        EXPECT_TRUE(SoundEngine::IsPlaying(handle));
    EXPECT_LT(waiting.Tone(880.0), 0.001);
    EXPECT_LT(waiting.Tone(1320.0), 0.001);

    // Six sources free: the six waiting take them 0.4 s into their sound, past the first tone
    // by the time this listens.
    Render(0.2);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(SoundEngine::StopInstance(loops[static_cast<std::size_t>(i)], true));
    Render(0.04);
    // Back at 128 sources because the six waiting instances took the freed ones.
    EXPECT_EQ(System().GetSourcesInUse(), 128);
    const Mix heard = Render(0.3);
    // The late sounds are past their 0.5 s switch point, so only 1320 Hz is heard.
    EXPECT_GT(heard.Tone(1320.0), 0.5);
    EXPECT_LT(heard.Tone(880.0), 0.05);
    for (const SoundEventHandle& handle : late)
        EXPECT_TRUE(SoundEngine::IsPlaying(handle));

    // Their sound ends, and so do they, giving the sources back.
    Render(2.5);
    for (const SoundEventHandle& handle : late)
        EXPECT_FALSE(SoundEngine::IsPlaying(handle));
    // 128 minus the 6 stopped loops.
    EXPECT_EQ(System().GetSourcesInUse(), 122);

    // One whose sound ends while it still waits ends without ever being heard.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(SoundEngine::StartInstance(loops[static_cast<std::size_t>(i)]));
    ASSERT_EQ(System().GetSourcesInUse(), 128);
    // With no source free, this instance can only wait.
    ASSERT_TRUE(SoundEngine::StartInstance(late[0]));
    EXPECT_TRUE(SoundEngine::IsPlaying(late[0]));
    // 3.1 s is past the 3 s sound, so it ends while still waiting.
    const Mix never = Render(3.1);
    EXPECT_FALSE(SoundEngine::IsPlaying(late[0]));
    EXPECT_LT(never.Tone(1320.0), 0.001);
    EXPECT_EQ(System().GetSourcesInUse(), 128);
}
