// The CPU cost of particles: one continuous emitter of 10,000 particles stepped at 60 Hz, with
// every curve off and with all five curves on (four keys each, at the same times), reported per
// particle. Beside them the five curves keyed at different times, which share no key lookup.

#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using CommonUtilities::Vector2;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

// 10,000 particles: rate 5,000 per second, lifetimes 1 to 2 s.
enum class Curves
{
    Off,
    KeyedAlike,
    KeyedApart,
};

std::shared_ptr<ParticleEmitterSettings> MakeSettings(Curves aCurves)
{
    auto settings = std::make_shared<ParticleEmitterSettings>();
    settings->Type = ParticleEmitterSettings::Continuous;
    settings->Name = "Bench";
    settings->SpawnRate = 5000.0f;
    settings->LifeTime = ParticleValue(1.0f, 2.0f);
    settings->SpawnOffset = {ParticleValue(-50.0f, 50.0f), ParticleValue(0.0f), ParticleValue(-50.0f, 50.0f)};
    settings->Color = {ParticleValue(0.5f, 1.0f), ParticleValue(0.5f, 1.0f), ParticleValue(1.0f), ParticleValue(1.0f)};
    settings->VelocityDir = {ParticleValue(-1.0f, 1.0f), ParticleValue(1.0f), ParticleValue(-1.0f, 1.0f)};
    settings->VelocitySpeed = ParticleValue(50.0f, 150.0f);
    settings->Size = {ParticleValue(5.0f, 10.0f), ParticleValue(5.0f, 10.0f)};
    settings->AngleRad = ParticleValue(0.0f, 6.28f);
    settings->ConstantGravity.Y = -20.0f;
    if (aCurves != Curves::Off)
    {
        settings->UseColorCurve = settings->UseVelocityDirCurve = settings->UseVelocitySpeedCurve = true;
        settings->UseSizeCurve = settings->UseAngleRadCurve = true;
        for (int key = 0; key < 4; ++key)
        {
            const float t = static_cast<float>(key) / 3.0f;
            // Apart: the inner keys of each curve at its own times.
            const auto at = [&](int aCurve) {
                return aCurves == Curves::KeyedApart && key > 0 && key < 3 ? t + 0.02f * static_cast<float>(aCurve) : t;
            };
            AddCurveKey(settings->ColorCurve, at(0), Vector4<float>(1.0f, 1.0f - t, 0.5f, 1.0f - t));
            AddCurveKey(settings->VelocityDirCurve, at(1), Vector3<float>(t, 1.0f, -t));
            AddCurveKey(settings->VelocitySpeedCurve, at(2), 150.0f - 100.0f * t);
            AddCurveKey(settings->SizeCurve, at(3), Vector2<float>(5.0f + 10.0f * t, 5.0f + 10.0f * t));
            AddCurveKey(settings->AngleRadCurve, at(4), 3.0f * t);
        }
    }
    return settings;
}

void StepContinuousEmitter(benchmark::State& aState, Curves aCurves)
{
    ParticleValue::SeedThisThread(5489);
    ParticleSystem system;
    system.AddEmitter(MakeSettings(aCurves));
    const std::size_t count = system.GetEmitters().front()->GetParticles().size();
    // Past the first births, so most particles live.
    for (int i = 0; i < 150; ++i)
        system.Update(1.0f / 60.0f);
    for (auto _ : aState)
    {
        system.Update(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    aState.counters["particles"] = static_cast<double>(count);
    aState.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(aState.iterations()) * static_cast<double>(count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ContinuousEmitter_NoCurves(benchmark::State& aState)
{
    StepContinuousEmitter(aState, Curves::Off);
}
void BM_ContinuousEmitter_FiveCurves(benchmark::State& aState)
{
    StepContinuousEmitter(aState, Curves::KeyedAlike);
}
void BM_ContinuousEmitter_FiveCurvesKeyedApart(benchmark::State& aState)
{
    StepContinuousEmitter(aState, Curves::KeyedApart);
}
} // namespace

BENCHMARK(BM_ContinuousEmitter_NoCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContinuousEmitter_FiveCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContinuousEmitter_FiveCurvesKeyedApart)->Unit(benchmark::kMicrosecond);
