// One frame of sound components: every kept 3-D sound of every object moved to its owner's
// position plus the offset. The loopback device mixes only on request, so only the component's
// and the audio layer's own work is timed.

#include "audio/AudioManager.h"
#include "audio/StudioSystem.h"
#include "audio/components/SoundComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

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
constexpr int ObjectCount = 20;
constexpr int SoundsPerObject = 15;

// Master banks of SoundsPerObject looping 3-D events over one tone.
class BenchBanks
{
public:
    BenchBanks()
        : myPath(std::filesystem::temp_directory_path() / ("vimo_sound_component_bench_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(myPath);
        WriteTone(myPath / "Tone.wav");
        std::ofstream(myPath / "Master.strings.bank") << R"({ "bankFormat": 1 })";
        std::string events;
        for (int i = 0; i < SoundsPerObject; ++i)
        {
            events += (i ? ", " : "") + std::string(R"({ "path": "event:/Bench/Sound)") + std::to_string(i) +
                      R"(", "bus": "bus:/SFX", "is3D": true, "loop": true, "sounds": [ { "file": "Tone.wav" } ] })";
        }
        std::ofstream(myPath / "Master.bank") << R"({ "bankFormat": 1, "soundFolder": ".", "buses": [ { "path": "bus:/SFX" } ],
                                                      "events": [ )" << events << " ] }";
    }
    ~BenchBanks() { std::filesystem::remove_all(myPath); }
    const std::filesystem::path& Path() const { return myPath; }

private:
    static void WriteTone(const std::filesystem::path& aPath)
    {
        const std::uint32_t frames = 4800;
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

void BM_UpdateTwentyObjectsWithFifteenSoundsEach(benchmark::State& aState)
{
    BenchBanks banks;
    Studio::SystemSettings settings;
    settings.myUseLoopbackDevice = true;
    if (!AudioManager::GetInstance()->Init(settings, banks.Path().string()))
    {
        aState.SkipWithError("no loopback device");
        return;
    }
    {
        GameObjectManager manager;
        std::vector<SoundComponent*> components;
        for (int object = 0; object < ObjectCount; ++object)
        {
            GameObject* owner = manager.CreateGameObject("Cogwheel");
            owner->GetTransform().SetPosition(100.0f * object, 0.0f, 500.0f);
            auto* sounds = owner->AddComponent<SoundComponent>();
            sounds->SetEventPathPrefix("event:/Bench/");
            sounds->SetOffset({0.0f, 50.0f, 0.0f});
            for (int i = 0; i < SoundsPerObject; ++i)
            {
                const std::string name = "Sound" + std::to_string(i);
                if (!sounds->AddSound(name) || !sounds->PlaySound(name))
                {
                    aState.SkipWithError("a bench sound did not start");
                    break;
                }
            }
            components.push_back(sounds);
        }
        for (auto _ : aState)
        {
            for (SoundComponent* sounds : components)
                sounds->Update(1.0f / 60.0f);
        }
        aState.counters["sounds"] = ObjectCount * SoundsPerObject;
    }
    AudioManager::Shutdown();
}
BENCHMARK(BM_UpdateTwentyObjectsWithFifteenSoundsEach)->Unit(benchmark::kMicrosecond);
} // namespace
