/*
 * Constructor and destructor are defaulted, defined out of line.
 */
#include "graphics/particles/ParticleEmitterSettings.h"

ParticleEmitterSettings::ParticleEmitterSettings() = default;

ParticleEmitterSettings::~ParticleEmitterSettings() = default;
