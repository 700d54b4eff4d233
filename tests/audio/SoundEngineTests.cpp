/*
 * Exercises SoundEngine directly through AudioFixture. Each test writes JSON banks into the
 * temporary folder, starts the engine on the loopback clock and loads banks. It then checks what
 * the engine lists, creates or plays, and what it logs. Banks must be loaded before their events
 * can be fetched or instantiated, and TearDown shuts the engine down after each test. Coverage
 * spans single reading of a bank, fetching, kept instance ids and lifetime, listener limits, bank
 * folder normalisation, validation of bank, event, bus and parameter fields, and failure without a
 * device.
 */
#include "AudioTestSupport.h"

#include "audio/AudioGlobals.h"
#include "audio/StudioBus.h"
#include "foundation/LogCategories.h"

#include <cstdlib>

using namespace AudioTest;

namespace
{
// Headless runs go through the null back end whatever the machine has.
const int ourSoundEngineDriver = setenv("ALSOFT_DRIVERS", "null", 0);

// One event row with a single sound, A.wav unless another file is given; extra fields go after the
// sounds array.
std::string Event(const std::string& aPath, const std::string& someFields = "", const std::string& aFile = "A.wav")
{
    return R"({ "path": ")" + aPath + R"(", "sounds": [ { "file": ")" + aFile + R"(" } ])" +
           (someFields.empty() ? "" : ", " + someFields) + " }";
}

class SoundEngineTest : public AudioFixture
{
protected:
    // Every event row points at this half-second 440 Hz tone by default.
    void SetUp() override { WriteSound("A.wav", SineWav(440.0, 0.5)); }
};
} // namespace

TEST_F(SoundEngineTest, BankLoadedTwiceIsReadOnce)
{
    WriteBank("Master.bank", Bank("", "", Event("event:/A")));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    // The second load must not read the file again: broken now, it would fail.
    WriteBank("Master.bank", "not json");
    TestSupport::LogCapture log;
    // The engine answers from the copy already loaded, returning success and logging no bank
    // message.
    EXPECT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    EXPECT_FALSE(log.Contains("Audio bank"));
    EXPECT_EQ(SoundEngine::Get()->GetEventEntryCount(), 1u);
}

TEST_F(SoundEngineTest, BanksListTheirEventsUnfetched)
{
    // A bank holding only its format is valid and adds no events.
    WriteBank("Empty.bank", R"({ "bankFormat": 1 })");
    WriteBank("Three.bank", Bank("", "", Event("event:/A") + "," + Event("event:/B") + "," + Event("event:/C/D")));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Empty.bank", 0));
    EXPECT_EQ(SoundEngine::Get()->GetEventEntryCount(), 0u);
    ASSERT_TRUE(SoundEngine::LoadBank("Three.bank", 0));
    EXPECT_EQ(SoundEngine::Get()->GetEventEntryCount(), 3u);
    // Loading lists every path but fetches none; fetching happens on demand.
    for (const char* path : {"event:/A", "event:/B", "event:/C/D"})
    {
        EXPECT_TRUE(SoundEngine::Get()->HasEventEntry(path)) << path;
        EXPECT_FALSE(SoundEngine::Get()->IsEventFetched(path)) << path;
    }
    // Fetched once; a second fetch of the same event is refused.
    EXPECT_TRUE(SoundEngine::GetEvent("event:/B"));
    EXPECT_TRUE(SoundEngine::Get()->IsEventFetched("event:/B"));
    EXPECT_FALSE(SoundEngine::GetEvent("event:/B"));
}

TEST_F(SoundEngineTest, EveryEventOfALargeBankIsListed)
{
    std::string events;
    // Six hundred rows, E0 to E599, must all be listed, and the last one must still be
    // instantiable.
    for (int i = 0; i < 600; ++i)
        events += (i ? "," : "") + Event("event:/Many/E" + std::to_string(i));
    WriteBank("Master.bank", Bank("", "", events));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    EXPECT_EQ(SoundEngine::Get()->GetEventEntryCount(), 600u);
    EXPECT_TRUE(SoundEngine::CreateInstance("event:/Many/E599").IsValid());
}

TEST_F(SoundEngineTest, InstancesGetIdsFromZeroAndStopThenStartReplays)
{
    WriteBank("Master.bank", Bank("", "", Event("event:/A", R"("loop": true)")));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    // The first two kept instances of the path get ids 0 and 1, and both count as kept.
    const SoundEventHandle first = SoundEngine::CreateInstance("event:/A");
    const SoundEventHandle second = SoundEngine::CreateInstance("event:/A");
    EXPECT_EQ(first.myEventPath, "event:/A");
    EXPECT_EQ(first.myId, 0);
    EXPECT_EQ(second.myId, 1);
    EXPECT_EQ(SoundEngine::Get()->GetKeptInstanceCount("event:/A"), 2u);

    EXPECT_FALSE(SoundEngine::IsPlaying(first));
    ASSERT_TRUE(SoundEngine::StartInstance(first));
    EXPECT_TRUE(SoundEngine::IsPlaying(first));
    EXPECT_FALSE(SoundEngine::IsPlaying(second));
    // Stopping keeps the handle valid, and starting it again makes the looping event audible.
    ASSERT_TRUE(SoundEngine::StopInstance(first, true));
    EXPECT_FALSE(SoundEngine::IsPlaying(first));
    EXPECT_TRUE(first.IsValid());
    EXPECT_TRUE(SoundEngine::StartInstance(first));
    EXPECT_TRUE(SoundEngine::IsPlaying(first));
    EXPECT_GT(Render(0.1).Rms(), 0.05);
}

TEST_F(SoundEngineTest, InvalidOrUnknownHandlesFailEveryKeptInstanceOperation)
{
    WriteBank("Master.bank", Bank("", "", Event("event:/A")));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    SoundEngine::CreateInstance("event:/A");
    // An empty path, id -1, an id never handed out, and a path with no kept instance.
    const SoundEventHandle handles[] = {{"", 0}, {"event:/A", -1}, {"event:/A", 5}, {"event:/B", 0}};
    for (const SoundEventHandle& handle : handles)
    {
        SCOPED_TRACE(handle.myEventPath + " " + std::to_string(handle.myId));
        EXPECT_FALSE(SoundEngine::StartInstance(handle));
        EXPECT_FALSE(SoundEngine::StopInstance(handle, true));
        EXPECT_FALSE(SoundEngine::IsPlaying(handle));
        EXPECT_FALSE(SoundEngine::StartInstanceAt(handle, {1.0f, 2.0f, 3.0f}));
        EXPECT_FALSE(SoundEngine::SetInstance3DAttributes(handle, {}, {}, {0, 0, 1}, {0, 1, 0}));
        EXPECT_FALSE(SoundEngine::ReleaseInstance(handle));
    }
    // None of the calls started anything.
    EXPECT_EQ(System().GetPlayingInstanceCount(), 0);
}

TEST_F(SoundEngineTest, PathsNoLoadedBankListsCannotBePlayed)
{
    WriteBank("Master.bank", Bank("", "", Event("event:/A")));
    // Other.bank is written but never loaded, so its event is unknown; an empty path is unknown
    // too.
    WriteBank("Other.bank", Bank("", "", Event("event:/Unlisted")));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    for (const char* path : {"event:/Unlisted", "event:/Nowhere", ""})
    {
        EXPECT_FALSE(SoundEngine::GetEvent(path)) << path;
        EXPECT_FALSE(SoundEngine::CreateInstance(path).IsValid()) << path;
        EXPECT_FALSE(SoundEngine::PlayOneShot(path)) << path;
        EXPECT_FALSE(SoundEngine::PlayOneShotAt(path, {})) << path;
    }
    // The failed calls created no instance.
    EXPECT_EQ(System().GetInstanceCount(), 0u);
}

TEST_F(SoundEngineTest, ReleasedKeptInstanceIsFreedOnceStopped)
{
    WriteBank("Master.bank", Bank("", "", Event("event:/A", R"("loop": true)")));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/A");
    ASSERT_TRUE(SoundEngine::StartInstance(handle));
    // Releasing a playing kept instance drops it from the handle table but lets it play on.
    ASSERT_TRUE(SoundEngine::ReleaseInstance(handle));
    EXPECT_FALSE(SoundEngine::IsPlaying(handle)); // the handle is forgotten
    EXPECT_EQ(System().GetInstanceCount(), 1u);   // still playing
    // The event's description can still be fetched after the release.
    Studio::EventDescription* description = SoundEngine::FetchDescription("event:/A");
    ASSERT_NE(description, nullptr);
    // Unloading everything frees the released instance and returns all its sources.
    System().UnloadAll();
    EXPECT_EQ(System().GetInstanceCount(), 0u);
    EXPECT_EQ(System().GetSourcesInUse(), 0);
}

TEST_F(SoundEngineTest, SevenListenersJoinTheDefaultThenNoMore)
{
    ASSERT_TRUE(StartEngine());
    // The engine starts with one default listener.
    EXPECT_EQ(SoundEngine::GetNumListeners(), 1);
    for (int id = 1; id <= 7; ++id)
    {
        EXPECT_EQ(SoundEngine::CreateListener(), id);
        EXPECT_EQ(SoundEngine::GetNumListeners(), id + 1);
        ASSERT_TRUE(globalAudioListeners.count(static_cast<std::uint32_t>(id)));
        EXPECT_EQ(globalAudioListeners[static_cast<std::uint32_t>(id)].myListenerIndex, id);
        float weight = 0.0f;
        ASSERT_EQ(System().GetListenerWeight(0, &weight), Studio::Result::Ok);
        // The default listener's weight is one over the listener count; for example, it is 0.25
        // once id 3 makes four listeners.
        EXPECT_FLOAT_EQ(weight, 1.0f / float(id + 1));
    }
    // Eight listeners is the limit, so a further creation returns -1 and adds nothing. The global
    // map holds only the seven created listeners, not the default.
    EXPECT_EQ(SoundEngine::CreateListener(), -1);
    EXPECT_EQ(SoundEngine::GetNumListeners(), 8);
    EXPECT_EQ(globalAudioListeners.size(), 7u);
}

TEST_F(SoundEngineTest, BankFolderEndsInOneSeparator)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Sounds", "Sounds/"}, {"Sounds/", "Sounds/"}, {"Sounds\\", "Sounds/"}, {"", ""}, {"a\\b", "a/b/"}};
    for (const auto& [folder, expected] : cases)
    {
        // Init runs again for each case, replacing the folder.
        SoundEngine::Init(folder, myClock.Settings());
        EXPECT_EQ(SoundEngine::Get()->GetBankFolder(), expected) << folder;
    }
    // With an empty folder bank names are used as they are.
    SoundEngine::Init("", myClock.Settings());
    WriteBank("Master.bank", Bank("", "", Event("event:/A")));
    // With an empty folder the full path works, because nothing is prefixed.
    EXPECT_TRUE(SoundEngine::LoadBank((BankFolder() / "Master.bank").string(), 0));
    EXPECT_TRUE(SoundEngine::Get()->HasEventEntry("event:/A"));
}

TEST_F(SoundEngineTest, MalformedEventsAreNamedAndLeftOutWhileGoodOnesLoad)
{
    WriteSound("Bad.wav", "this is no sound file");
    struct Case
    {
        const char* myName;
        std::string myEvent;
        std::string myExpected;
    };
    // Each case writes a bank holding one good event and one malformed event, together with the
    // reason text the log must contain.
    const Case cases[] = {
        {"missing sounds", R"({ "path": "event:/Bad" })", "missing field 'sounds'"},
        {"missing path", R"({ "sounds": [] })", "missing field 'path'"},
        {"mistyped volume", Event("event:/Bad", R"("volume": "loud")"), "field 'volume' must be a finite number"},
        {"mistyped loop", Event("event:/Bad", R"("loop": 1)"), "field 'loop' must be true or false"},
        {"unknown bus", Event("event:/Bad", R"("bus": "bus:/Nowhere")"), "unknown bus 'bus:/Nowhere'"},
        {"unknown select", Event("event:/Bad", R"("select": "loudest")"), "field 'select'"},
        {"unknown parameter",
         R"({ "path": "event:/Bad", "sounds": [ { "file": "A.wav", "when": { "parameter": "Nope", "min": 0, "max": 1 } } ] })",
         "unknown parameter 'Nope'"},
        {"unreadable file", Event("event:/Bad", "", "Bad.wav"), "libsndfile cannot open"},
        {"missing file", Event("event:/Bad", "", "Missing.wav"), "libsndfile cannot open"},
        {"bad automation", Event("event:/Bad", R"("volumeAutomation": [ { "parameter": "P", "points": [[0]] } ])"),
         "'points'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myName);
        WriteBank("Master.bank",
                  Bank("", R"({ "name": "P", "min": 0, "max": 1 })", Event("event:/Good") + "," + c.myEvent));
        ASSERT_TRUE(StartEngine());
        TestSupport::LogCapture log;
        // A malformed row does not fail the bank: LoadBank still returns true.
        EXPECT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
        const std::string& text = log.Text();
        EXPECT_NE(text.find("Master.bank"), std::string::npos) << text;
        EXPECT_NE(text.find(c.myExpected), std::string::npos) << text;
        // The row without a path cannot be named by it.
        if (std::string(c.myName) != "missing path")
        {
            EXPECT_NE(text.find("event:/Bad"), std::string::npos) << text;
        }
        EXPECT_TRUE(SoundEngine::Get()->HasEventEntry("event:/Good"));
        EXPECT_FALSE(SoundEngine::Get()->HasEventEntry("event:/Bad"));
        // The good row must still be playable beside the rejected one.
        EXPECT_TRUE(SoundEngine::PlayOneShot("event:/Good"));
    }
}

TEST_F(SoundEngineTest, BanksThatAreNotJsonBanksFailNamingTheFile)
{
    // A binary header, an unsupported format number, a missing format, a non-object root and a
    // mistyped soundFolder each fail the whole bank.
    const std::pair<std::string, std::string> cases[] = {
        {"RIFF\x10\0\0\0FEV FMT ", "not a json bank"},
        {R"({ "bankFormat": 2, "events": [] })", "bankFormat 2 is not supported"},
        {R"({ "events": [] })", "'bankFormat'"},
        {R"([1, 2])", "must be an object"},
        {R"({ "bankFormat": 1, "soundFolder": 3 })", "'soundFolder'"},
    };
    for (const auto& [bytes, expected] : cases)
    {
        SCOPED_TRACE(expected);
        WriteBank("Master.bank", bytes);
        ASSERT_TRUE(StartEngine());
        TestSupport::LogCapture log;
        EXPECT_FALSE(SoundEngine::LoadBank("Master.bank", 0));
        EXPECT_TRUE(log.Contains("Master.bank")) << log.Text();
        EXPECT_TRUE(log.Contains(expected)) << log.Text();
        // A rejected bank adds no events.
        EXPECT_EQ(SoundEngine::Get()->GetEventEntryCount(), 0u);
    }
    ASSERT_TRUE(StartEngine());
    TestSupport::LogCapture log;
    // A bank file that does not exist fails too, and the log names the file.
    EXPECT_FALSE(SoundEngine::LoadBank("Missing.bank", 0));
    EXPECT_TRUE(log.Contains("Missing.bank"));
}

TEST_F(SoundEngineTest, BadBusesAndParametersAreLeftOut)
{
    // Bus C has an unknown parent and bus D a negative volume; parameter Q has max below min and R
    // lacks min.
    WriteBank("Master.bank",
              Bank(R"({ "path": "bus:/A" }, { "path": "bus:/A/B", "parent": "bus:/A", "volume": 0.5 },
                      { "path": "bus:/C", "parent": "bus:/Nowhere" }, { "path": "bus:/D", "volume": -1 })",
                   R"({ "name": "P", "min": 0, "max": 1 }, { "name": "Q", "min": 2, "max": 1 }, { "name": "R" })", ""));
    ASSERT_TRUE(StartEngine());
    TestSupport::LogCapture log;
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    EXPECT_TRUE(log.Contains("bus 'bus:/C': unknown parent bus 'bus:/Nowhere'")) << log.Text();
    EXPECT_TRUE(log.Contains("bus 'bus:/D': field 'volume' must not be negative")) << log.Text();
    EXPECT_TRUE(log.Contains("parameter 'Q': field 'max' is below 'min'")) << log.Text();
    EXPECT_TRUE(log.Contains("parameter 'R': missing field 'min'")) << log.Text();
    // The master bus bus:/ is accepted without being declared, and so are the valid declared
    // buses; the rejected ones are not.
    for (const char* bus : {"bus:/", "bus:/A", "bus:/A/B"})
        EXPECT_TRUE(SoundEngine::AddBus(bus, bus)) << bus;
    EXPECT_FALSE(SoundEngine::AddBus("bus:/C", "c"));
    EXPECT_FALSE(SoundEngine::AddBus("bus:/D", "d"));
    // Only the valid parameter P can be set.
    EXPECT_EQ(System().SetParameterByName("P", 1.0f), Studio::Result::Ok);
    EXPECT_NE(System().SetParameterByName("Q", 1.0f), Studio::Result::Ok);
}

TEST_F(SoundEngineTest, WithoutADeviceEveryOperationFails)
{
    WriteBank("Master.bank", Bank("", "", Event("event:/A")));
    Studio::SystemSettings settings;
    settings.myDeviceName = "Vimo test: no such device";
    EXPECT_FALSE(SoundEngine::Init(BankFolder().string(), settings));
    ASSERT_NE(SoundEngine::Get(), nullptr); // the engine stays, empty
    EXPECT_FALSE(SoundEngine::LoadBank("Master.bank", 0));
    EXPECT_FALSE(SoundEngine::GetEvent("event:/A"));
    EXPECT_FALSE(SoundEngine::AddBus("bus:/", "master"));
    EXPECT_FALSE(SoundEngine::CreateInstance("event:/A").IsValid());
    EXPECT_FALSE(SoundEngine::PlayOneShot("event:/A"));
    EXPECT_FALSE(SoundEngine::PlayOneShotAt("event:/A", {}));
    // After a failed Init no listener exists, not even the default.
    EXPECT_EQ(SoundEngine::CreateListener(), -1);
    EXPECT_EQ(SoundEngine::GetNumListeners(), 0);
    // Update on the failed engine must simply return.
    SoundEngine::Update();
}

TEST_F(SoundEngineTest, HeadlessRunsOpenTheNullBackEnd)
{
    WriteBank("Master.bank", Bank("", "", Event("event:/A", R"("loop": true)")));
    // Init without settings opens the device the environment selects, here the null back end.
    ASSERT_TRUE(SoundEngine::Init(BankFolder().string()));
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    const SoundEventHandle handle = SoundEngine::CreateInstance("event:/A");
    EXPECT_TRUE(SoundEngine::StartInstance(handle));
    // After one update the instance still counts as playing.
    SoundEngine::Update();
    EXPECT_TRUE(SoundEngine::IsPlaying(handle));
    EXPECT_TRUE(SoundEngine::StopInstance(handle, true));
}
