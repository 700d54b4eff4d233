/*
 * Sizes the pool at Init from the spawn rate and the cached longest lifetime, and uses negative
 * ages as the wait before each particle's birth.
 */
#include "graphics/particles/ContinuousParticleEmitter.h"

#include "graphics/particles/ParticleEmitterSettings.h"

void ContinuousParticleEmitter::Init()
{
    ParticleEmitterSettings& settings = *mySettings;
    settings.LifeTime.Cache();
    ResizeParticles(ContinuousParticleCount(settings.SpawnRate, settings.LifeTime.GetMax()));
    for (std::size_t i = 0; i < myParticles.size(); ++i)
    {
        RespawnParticle(myParticles[i]);
        // The first births spread evenly: particle i is born (i + 1) / SpawnRate after Init.
        myParticles[i].myAge = -static_cast<float>(i + 1) / settings.SpawnRate;
    }
    LoadMaterial();
}

void ContinuousParticleEmitter::Restart()
{
    myIsStopped = false;
    for (std::size_t i = 0; i < myParticles.size(); ++i)
    {
        Particle& particle = myParticles[i];
        if (particle.myAge >= particle.myLifeTime)
        {
            SpawnParticle(particle);
            particle.myAge = -static_cast<float>(i + 1) / mySettings->SpawnRate;
        }
    }
}
