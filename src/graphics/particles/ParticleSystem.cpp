/*
 * Owns a particle system's emitters. AddEmitter builds a continuous or burst emitter from the
 * settings' Type and initialises it at once. StopEmitter and RestartEmitter reach every emitter
 * whose settings Name matches. Update steps every emitter, then removes the finished ones. Each
 * emitter gets this system as its owner, so its spawns follow the system's transform.
 */
#include "graphics/particles/ParticleSystem.h"

#include "foundation/AssetLogCategories.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/particles/BurstParticleEmitter.h"
#include "graphics/particles/ContinuousParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::AddEmitter(const std::shared_ptr<ParticleEmitterSettings>& aSettings)
{
    if (!aSettings)
    {
        LogGraphicsEngine.Log(Logger::LogLevel::Error,
                              "Tried to add emitter to a Particle System but Emitter Settings was nullptr!");
        return false;
    }

    std::unique_ptr<ParticleEmitter> emitter;
    // Type is a raw byte, so any value outside the two kinds reaches the default case and no
    // emitter is added.
    switch (aSettings->Type)
    {
    case ParticleEmitterSettings::Continuous:
        emitter = std::make_unique<ContinuousParticleEmitter>(aSettings, this);
        break;
    case ParticleEmitterSettings::Burst:
        emitter = std::make_unique<BurstParticleEmitter>(aSettings, this);
        break;
    default:
        LogAssetManager.Log(Logger::LogLevel::Error, "Invalid Type when adding emitter '{}' to Particle System!",
                            aSettings->Name);
        return false;
    }

    myEmitters.push_back(std::move(emitter));
    myEmitters.back()->Init();
    return true;
}

void ParticleSystem::StopEmitter(std::string_view aName)
{
    for (const std::unique_ptr<ParticleEmitter>& emitter : myEmitters)
    {
        // Names need not be unique: every matching emitter is stopped.
        if (emitter->GetSettings()->Name == aName)
            emitter->Stop();
    }
}

void ParticleSystem::RestartEmitter(std::string_view aName)
{
    for (const std::unique_ptr<ParticleEmitter>& emitter : myEmitters)
    {
        if (emitter->GetSettings()->Name == aName)
            emitter->Restart();
    }
}

void ParticleSystem::Update(float aDeltaTime)
{
    // Every emitter updates before any is removed, so one that finishes this frame still gets its
    // step.
    for (const std::unique_ptr<ParticleEmitter>& emitter : myEmitters)
        emitter->Update(aDeltaTime);

    // From the back, so erasing does not skip an emitter.
    for (std::size_t i = myEmitters.size(); i-- > 0;)
    {
        if (myEmitters[i]->IsFinished())
            myEmitters.erase(myEmitters.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ParticleSystem::ClearEmitters()
{
    // Destroys the emitters along with their particle arrays and vertex buffers.
    myEmitters.clear();
}
