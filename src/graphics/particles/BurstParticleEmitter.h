#pragma once
// Fires SpawnAmount particles at once and finishes when the last one has died (unless kept
// alive); the system then deletes it. Stopping it changes nothing.

#include "graphics/particles/ParticleEmitter.h"

class BurstParticleEmitter : public ParticleEmitter
{
public:
    using ParticleEmitter::ParticleEmitter;

    void Init() override;
    // Ages every particle, dead ones too, and moves the living.
    void Update(float aDeltaTime) override;
    // Clears the stopped flag only.
    void Restart() override;
};
