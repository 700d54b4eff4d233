// One frame of sound components: every kept 3-D sound of every object moved to its owner's
// position plus the offset. The loopback device mixes only on request, so only the component's
// and the audio layer's own work is timed.

#include "AudioBenchSupport.h"
#include "audio/AudioManager.h"
#include "audio/StudioSystem.h"
#include "audio/components/SoundComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int ObjectCount = 20;
// 20 objects times 15 sounds give the 300 reported in the "sounds" counter.
constexpr int SoundsPerObject = 15;

// Master banks of SoundsPerObject looping 3-D events over one tone.
class BenchBanks : public AudioBench::TempFolder
{
public:
    // 4800 frames is a tenth of a second of tone. The events loop it.
    BenchBanks() : TempFolder("vimo_sound_component_bench_", 4800)
    {
        WriteText("Master.strings.bank", R"({ "bankFormat": 1 })");
        std::string events;
        for (int i = 0; i < SoundsPerObject; ++i)
        {
            // A comma goes before every entry but the first, giving event:/Bench/Sound0 to
            // event:/Bench/Sound14.
            events += (i ? ", " : "") + std::string(R"({ "path": "event:/Bench/Sound)") + std::to_string(i) +
                      R"(", "bus": "bus:/SFX", "is3D": true, "loop": true, "sounds": [ { "file": "Tone.wav" } ] })";
        }
        WriteText("Master.bank", R"({ "bankFormat": 1, "soundFolder": ".", "buses": [ { "path": "bus:/SFX" } ],
                                                      "events": [ )" +
                                     events + " ] }");
    }
};

void BM_UpdateTwentyObjectsWithFifteenSoundsEach(benchmark::State& aState)
{
    BenchBanks banks;
    if (!AudioManager::GetInstance()->Init(AudioBench::Loopback(), banks.Path().string()))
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
            // Prefix and names together match the bank's paths, for example event:/Bench/ with
            // Sound3 for event:/Bench/Sound3.
            sounds->SetEventPathPrefix("event:/Bench/");
            sounds->SetOffset({0.0f, 50.0f, 0.0f});
            for (int i = 0; i < SoundsPerObject; ++i)
            {
                const std::string name = "Sound" + std::to_string(i);
                if (!sounds->AddSound(name) || !sounds->PlaySound(name))
                {
                    aState.SkipWithError("a bench sound did not start");
                    // This leaves only this object's sounds. After a skip, the timed loop does not
                    // run.
                    break;
                }
            }
            components.push_back(sounds);
        }
        for (auto _ : aState)
        {
            // One frame is each component updated once at 1/60 s.
            for (SoundComponent* sounds : components)
                sounds->Update(1.0f / 60.0f);
        }
        aState.counters["sounds"] = ObjectCount * SoundsPerObject;
    }
    AudioManager::Shutdown();
}
BENCHMARK(BM_UpdateTwentyObjectsWithFifteenSoundsEach)->Unit(benchmark::kMicrosecond);
} // namespace
