// The sound engine's per-frame update, one-shots of decoded sounds and loading the sample banks.
// The loopback device mixes only on request, so only the engine's own work is timed.

#include "AudioBenchSupport.h"
#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>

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
} // namespace
