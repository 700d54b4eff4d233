// libFuzzer target: any text given to the particle emitter reader ends in settings or a refusal;
// settings it accepts then run in a particle system for 60 steps of 1/60 s without a crash, an
// out-of-bounds access or undefined arithmetic.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    auto asset = std::make_shared<ParticleEmitterAsset>();
    if (!asset->Load(Fuzz::WriteInput(aData, aSize, "PES_Fuzz.json")))
        return 0;
    auto system = std::make_shared<ParticleSystem>();
    system->AddEmitter(std::shared_ptr<ParticleEmitterSettings>(asset, asset.get()));
    for (int step = 0; step < 60; ++step)
        system->Update(1.0f / 60.0f);
    for (const auto& emitter : system->GetEmitters())
        Fuzz::Consume(emitter->GetParticles().size());
    return 0;
}
