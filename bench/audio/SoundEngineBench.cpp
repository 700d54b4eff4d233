// The sound engine's per-frame update, one-shots of decoded sounds, loading the sample banks and how
// long an update waits while a worker loads them.
// The loopback device mixes only on request, so only the engine's own work is timed.

#include "AudioBenchSupport.h"
#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
// The tone and a bank of a looping 3-D event and a one-shot, both playing it.
class BenchFolder : public AudioBench::TempFolder
{
public:
    BenchFolder() : TempFolder("vimo_audio_bench_", 48000)
    {
        WriteText("Bench.bank",
                  R"({ "bankFormat": 1, "soundFolder": ".", "buses": [ { "path": "bus:/SFX" } ],
                   "events": [ { "path": "event:/Loop3D", "bus": "bus:/SFX", "is3D": true, "loop": true,
                                 "sounds": [ { "file": "Tone.wav" } ] },
                               { "path": "event:/Shot", "bus": "bus:/SFX", "sounds": [ { "file": "Tone.wav" } ] } ] })");
    }
};

void BM_UpdateWith64Playing3DAnd500Idle(benchmark::State& aState)
{
    BenchFolder folder;
    if (!SoundEngine::Init(folder.Path().string(), AudioBench::Loopback()) || !SoundEngine::LoadBank("Bench.bank", 0))
    {
        aState.SkipWithError("no loopback device");
        return;
    }
    for (int i = 0; i < 500; ++i)
        SoundEngine::CreateInstance("event:/Loop3D");
    for (int i = 0; i < 64; ++i)
    {
        const SoundEventHandle handle = SoundEngine::CreateInstance("event:/Loop3D");
        SoundEngine::StartInstanceAt(handle, {float(i * 50), 0.0f, 300.0f});
    }
    for (auto _ : aState)
        SoundEngine::Update();
    aState.counters["playing"] = SoundEngine::Get()->GetStudioSystem()->GetPlayingInstanceCount();
    SoundEngine::Shutdown();
}
BENCHMARK(BM_UpdateWith64Playing3DAnd500Idle)->Unit(benchmark::kMicrosecond);

void BM_PlayOneShotOfADecodedSound(benchmark::State& aState)
{
    BenchFolder folder;
    if (!SoundEngine::Init(folder.Path().string(), AudioBench::Loopback()) || !SoundEngine::LoadBank("Bench.bank", 0))
    {
        aState.SkipWithError("no loopback device");
        return;
    }
    SoundEngine::PlayOneShot("event:/Shot"); // fetched on first use, outside the timing
    for (auto _ : aState)
        benchmark::DoNotOptimize(SoundEngine::PlayOneShot("event:/Shot"));
    SoundEngine::Shutdown();
}
BENCHMARK(BM_PlayOneShotOfADecodedSound)->Unit(benchmark::kMicrosecond);

void BM_LoadSampleBanks(benchmark::State& aState)
{
    const std::filesystem::path folder = std::filesystem::path(VIMO_ASSETS_DIR) / "Audio" / "Desktop";
    if (!std::filesystem::exists(folder / "Master.bank"))
    {
        aState.SkipWithError("the content tool has not written Assets/Audio/Desktop/Master.bank");
        return;
    }
    for (auto _ : aState)
    {
        SoundEngine::Init(folder.string(), AudioBench::Loopback());
        SoundEngine::LoadBank("Master.strings.bank", 0);
        SoundEngine::LoadBank("Master.bank", 0);
        aState.counters["events"] = static_cast<double>(SoundEngine::Get()->GetEventEntryCount());
        SoundEngine::Shutdown();
    }
}
BENCHMARK(BM_LoadSampleBanks)->Unit(benchmark::kMillisecond);

// A worker loads the sample banks while the main thread updates every 2 ms, as a frame would; the
// counters: the longest single update (the time a frame could stall on a load), the longest time
// the loads held the studio lock that Update takes, and the longest update over as many updates
// right after the loads, with nothing loading (what the scheduler alone costs on this machine).
void BM_LongestUpdateWhileAWorkerLoadsTheSampleBanks(benchmark::State& aState)
{
    const std::filesystem::path folder = std::filesystem::path(VIMO_ASSETS_DIR) / "Audio" / "Desktop";
    if (!std::filesystem::exists(folder / "Master.bank"))
    {
        aState.SkipWithError("the content tool has not written Assets/Audio/Desktop/Master.bank");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double longestMs = 0.0;
    double longestIdleMs = 0.0;
    double longestHoldMs = 0.0;
    double updates = 0.0;
    const auto timedUpdate = [](double& aLongestMs) {
        const Clock::time_point start = Clock::now();
        SoundEngine::Update();
        aLongestMs = std::max(aLongestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    for (auto _ : aState)
    {
        SoundEngine::Init(folder.string(), AudioBench::Loopback());
        SoundEngine::Update(); // the first update's set-up is not the load's doing
        std::atomic<bool> done{false};
        std::thread worker([&] {
            SoundEngine::LoadBank("Master.strings.bank", 0);
            SoundEngine::LoadBank("Master.bank", 0);
            done = true;
        });
        int loadUpdates = 0;
        while (!done.load())
        {
            timedUpdate(longestMs);
            ++loadUpdates;
        }
        worker.join();
        for (int i = 0; i < loadUpdates; ++i)
            timedUpdate(longestIdleMs);
        updates += loadUpdates;
        const std::chrono::nanoseconds hold = SoundEngine::Get()->GetStudioSystem()->GetLongestLoadLockHold();
        longestHoldMs = std::max(longestHoldMs, std::chrono::duration<double, std::milli>(hold).count());
        SoundEngine::Shutdown();
    }
    aState.counters["longest_update_ms"] = longestMs;
    aState.counters["longest_lock_hold_ms"] = longestHoldMs;
    aState.counters["longest_idle_update_ms"] = longestIdleMs;
    aState.counters["updates_per_load"] = updates / static_cast<double>(aState.iterations());
}
BENCHMARK(BM_LongestUpdateWhileAWorkerLoadsTheSampleBanks)->Unit(benchmark::kMillisecond);
} // namespace
