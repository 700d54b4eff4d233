/*
 * Spawns the whole pool at Init, sized by SpawnAmount. Each update then ages every particle,
 * queues updates for the living ones and flushes them as one batch.
 */
#include "graphics/particles/BurstParticleEmitter.h"

#include "graphics/particles/ParticleEmitterSettings.h"

void BurstParticleEmitter::Init()
{
    ResizeParticles(static_cast<double>(mySettings->SpawnAmount));
    for (Particle& particle : myParticles)
        RespawnParticle(particle);
    LoadMaterial();
}

void BurstParticleEmitter::Update(float aDeltaTime)
{
    bool anyAlive = false;
    for (std::size_t i = 0; i < myParticles.size(); ++i)
    {
        Particle& particle = myParticles[i];
        // Dead particles age too: the shader reads the age.
        particle.myAge += aDeltaTime;
        if (particle.myAge < particle.myLifeTime)
        {
            anyAlive = true;
            QueueParticleUpdate(particle, aDeltaTime);
        }
    }
    FlushParticleUpdates();
    // Finishes on the first update in which no particle is alive; keep-alive holds the emitter in
    // the system.
    if (!anyAlive && !myKeepAlive)
        myIsFinished = true;
}

void BurstParticleEmitter::Restart()
{
    myIsStopped = false;
}
