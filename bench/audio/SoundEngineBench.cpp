// The sound engine's per-frame update, one-shots of decoded sounds and loading the sample banks.
// The loopback device mixes only on request, so only the engine's own work is timed.

#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class BenchFolder
{
public:
    BenchFolder() : myPath(std::filesystem::temp_directory_path() / ("vimo_audio_bench_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(myPath);
        WriteTone(myPath / "Tone.wav");
        std::ofstream(myPath / "Bench.bank")
            << R"({ "bankFormat": 1, "soundFolder": ".", "buses": [ { "path": "bus:/SFX" } ],
                   "events": [ { "path": "event:/Loop3D", "bus": "bus:/SFX", "is3D": true, "loop": true,
                                 "sounds": [ { "file": "Tone.wav" } ] },
                               { "path": "event:/Shot", "bus": "bus:/SFX", "sounds": [ { "file": "Tone.wav" } ] } ] })";
    }
    ~BenchFolder() { std::filesystem::remove_all(myPath); }
    const std::filesystem::path& Path() const { return myPath; }

private:
    static void WriteTone(const std::filesystem::path& aPath)
    {
        const std::uint32_t frames = 48000;
        std::vector<std::int16_t> samples(frames);
        for (std::uint32_t i = 0; i < frames; ++i)
            samples[i] = static_cast<std::int16_t>(16000.0 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0));
        std::ofstream out(aPath, std::ios::binary);
        auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out << "RIFF";
        put32(36 + frames * 2);
        out << "WAVEfmt ";
        put32(16);
        put16(1);
        put16(1);
        put32(48000);
        put32(96000);
        put16(2);
        put16(16);
        out << "data";
        put32(frames * 2);
        out.write(reinterpret_cast<const char*>(samples.data()), frames * 2);
    }

    std::filesystem::path myPath;
};

Studio::SystemSettings Loopback()
{
    Studio::SystemSettings settings;
    settings.myUseLoopbackDevice = true;
    return settings;
}

void BM_UpdateWith64Playing3DAnd500Idle(benchmark::State& aState)
{
    BenchFolder folder;
    if (!SoundEngine::Init(folder.Path().string(), Loopback()) || !SoundEngine::LoadBank("Bench.bank", 0))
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
    if (!SoundEngine::Init(folder.Path().string(), Loopback()) || !SoundEngine::LoadBank("Bench.bank", 0))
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
        SoundEngine::Init(folder.string(), Loopback());
        SoundEngine::LoadBank("Master.strings.bank", 0);
        SoundEngine::LoadBank("Master.bank", 0);
        aState.counters["events"] = static_cast<double>(SoundEngine::Get()->GetEventEntryCount());
        SoundEngine::Shutdown();
    }
}
BENCHMARK(BM_LoadSampleBanks)->Unit(benchmark::kMillisecond);
} // namespace
