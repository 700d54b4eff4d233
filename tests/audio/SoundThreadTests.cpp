#include "AudioTestSupport.h"

#include <atomic>
#include <thread>

using namespace AudioTest;

namespace
{
class SoundThreadTest : public AudioFixture
{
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
