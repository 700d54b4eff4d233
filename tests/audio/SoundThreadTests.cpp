#include "AudioTestSupport.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace AudioTest;

namespace Studio
{
// Holds the studio lock from another thread, as a bank load's publish or any other locked call
// does, until the test lets go.
struct SystemTestAccess
{
    SystemTestAccess(System& aSystem, bool aAsPublish) : mySystem(aSystem)
    {
        myHolder = std::thread([this, aAsPublish] {
            std::unique_lock lock(mySystem.myMutex);
            mySystem.myIsPublishing = aAsPublish;
            myIsHeld = true;
            // A guard against a hang, not a timing: the test lets go long before.
            for (int i = 0; i < 10000 && !myLetGo; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            myIsHeld = false;
            mySystem.myIsPublishing = false;
        });
        while (!myIsHeld)
            std::this_thread::yield();
    }
    ~SystemTestAccess() { LetGo(); }
    void LetGo()
    {
        myLetGo = true;
        if (myHolder.joinable())
            myHolder.join();
    }
    bool IsHeld() const { return myIsHeld; }

    System& mySystem;
    std::thread myHolder;
    std::atomic<bool> myIsHeld{false};
    std::atomic<bool> myLetGo{false};
};
} // namespace Studio

namespace
{
class SoundThreadTest : public AudioFixture
{
protected:
    // A one-shot played to its end without an update: its instance is left for the next update
    // to free.
    void StartWithAnEndedOneShot()
    {
        WriteSound("Short.wav", SineWav(440.0, 0.05));
        WriteBank("Master.bank", Bank("", "", R"({ "path": "event:/Short", "sounds": [ { "file": "Short.wav" } ] })"));
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
        ASSERT_TRUE(SoundEngine::PlayOneShot("event:/Short"));
        constexpr double MixedSeconds = 0.2;
        std::vector<float> samples(static_cast<std::size_t>(MixedSeconds * MixRate) * 2);
        System().RenderLoopback(samples.data(), static_cast<int>(samples.size() / 2));
        myClock.myNow += MixedSeconds;
        ASSERT_EQ(System().GetInstanceCount(), 1u) << "the ended one-shot waits for an update to be freed";
    }
};
} // namespace

TEST_F(SoundThreadTest, WorkersCreateInstancesWhileTheMainThreadPlaysAndUpdates)
{
    WriteSound("Short.wav", SineWav(440.0, 0.05));
    WriteBank("Master.bank", Bank("", "",
                                  R"({ "path": "event:/Built", "is3D": true, "sounds": [ { "file": "Short.wav" } ] },
                                     { "path": "event:/Played", "sounds": [ { "file": "Short.wav" } ] })"));
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SoundEngine::LoadBank("Master.bank", 0));
    constexpr int Workers = 4;
    constexpr int PerWorker = 1000;
    std::atomic<int> invalid{0};
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < Workers; ++w)
    {
        workers.emplace_back([&, w] {
            for (int i = 0; i < PerWorker; ++i)
            {
                const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Built");
                if (!handle.IsValid())
                    ++invalid;
                else if (i % 100 == 0)
                    SoundEngine::SetInstance3DAttributes(handle, {float(w), 0.0f, float(i)}, {}, {0, 0, 1}, {0, 1, 0});
            }
            ++done;
        });
    }
    int frames = 0;
    while (done.load() < Workers || frames < 5)
    {
        SoundEngine::PlayOneShot("event:/Played");
        Render(0.01);
        ++frames;
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(invalid.load(), 0);
    // Every id handed out once: 0 to 3999.
    EXPECT_EQ(SoundEngine::Get()->GetKeptInstanceCount("event:/Built"), std::size_t(Workers * PerWorker));
    const SoundEventHandle next = SoundEngine::CreateInstance("event:/Built");
    EXPECT_EQ(next.myId, Workers * PerWorker);
    // Creating allocated no sources; only the main thread's one-shots held any.
    Render(0.1);
    EXPECT_EQ(System().GetSourcesInUse(), 0);
}

TEST_F(SoundThreadTest, TheMainThreadKeepsUpdatingWhileAWorkerLoadsABank)
{
    // Enough sound to keep the decoder busy for many 2 ms frames, even unsanitised.
    constexpr int Sounds = 24;
    std::string events;
    for (int i = 0; i < Sounds; ++i)
    {
        const std::string name = "Tone" + std::to_string(i) + ".wav";
        WriteSound(name, SineWav(220.0 + 10.0 * i, 2.0, 2));
        events += (i ? ", " : "") + std::string(R"({ "path": "event:/Tone)") + std::to_string(i) +
                  R"(", "sounds": [ { "file": ")" + name + R"(" } ] })";
    }
    WriteBank("Tones.bank", Bank("", "", events));
    ASSERT_TRUE(StartEngine());
    EXPECT_EQ(System().GetLongestLoadLockHold().count(), 0) << "nothing has loaded yet";

    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    bool loaded = false;
    std::thread worker([&] {
        started = true;
        loaded = SoundEngine::LoadBank("Tones.bank", 0);
        done = true;
    });
    int updatesDuringLoad = 0;
    while (!done.load())
    {
        const bool wasLoading = started.load();
        SoundEngine::Update();
        if (wasLoading && !done.load())
            ++updatesDuringLoad;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    ASSERT_TRUE(loaded);
    // Decoding the whole bank under the studio lock would hold every one of these updates back
    // until the load had finished.
    EXPECT_GE(updatesDuringLoad, 3);
    // The publish was timed (what the benchmark reports as the longest hold).
    EXPECT_GT(System().GetLongestLoadLockHold().count(), 0);
    EXPECT_EQ(System().GetInstanceCount(), 0u);
    for (int i = 0; i < Sounds; ++i)
        EXPECT_TRUE(SoundEngine::CreateInstance("event:/Tone" + std::to_string(i)).IsValid()) << i;
}

TEST_F(SoundThreadTest, AnUpdateDuringABankPublishReturnsAtOnceAndTheNextOneCatchesUp)
{
    StartWithAnEndedOneShot();
    ASSERT_FALSE(HasFatalFailure());

    Studio::Result result = Studio::Result::ErrNotInitialized;
    bool heldWhenItReturned = false;
    {
        Studio::SystemTestAccess publish(System(), true);
        result = System().Update();
        heldWhenItReturned = publish.IsHeld();
    }
    EXPECT_EQ(result, Studio::Result::Ok);
    EXPECT_TRUE(heldWhenItReturned) << "the update waited for the publish";
    EXPECT_EQ(System().GetInstanceCount(), 1u) << "the skipped update did its work under the publish";

    EXPECT_EQ(System().Update(), Studio::Result::Ok);
    EXPECT_EQ(System().GetInstanceCount(), 0u) << "the next update frees what the skipped one left";
}

TEST_F(SoundThreadTest, AnUpdateWaitsForALockThatIsNotAPublish)
{
    StartWithAnEndedOneShot();
    ASSERT_FALSE(HasFatalFailure());

    Studio::SystemTestAccess other(System(), false);
    std::atomic<bool> returned{false};
    bool heldWhenItReturned = true;
    std::thread updater([&] {
        System().Update();
        heldWhenItReturned = other.IsHeld();
        returned = true;
    });
    // However long the lock is held, the update comes back only after it is let go.
    for (int i = 0; i < 20; ++i)
        std::this_thread::yield();
    const bool returnedWhileHeld = returned.load();
    other.LetGo();
    updater.join();
    EXPECT_FALSE(returnedWhileHeld);
    EXPECT_FALSE(heldWhenItReturned) << "an update skipped its work for a lock that was not a publish";
    EXPECT_EQ(System().GetInstanceCount(), 0u) << "the waiting update did its work";
}
