#pragma once
// A fixed pool of particles, each born, living, dying and born again after a wait of
// (index + 1) / SpawnRate seconds; the pool covers the longest possible lifetime. Uses the base
// update. Never finishes: stopping it lets the living run out.

#include "graphics/particles/ParticleEmitter.h"

class ContinuousParticleEmitter : public ParticleEmitter
{
public:
    using ParticleEmitter::ParticleEmitter;

    void Init() override;
    // Clears the stopped flag and sends every dead particle back to waiting with its index's
    // stagger; waiting and living particles are left as they are.
    void Restart() override;
};
