#pragma once
// The base of the particle emitters: one particle array simulated on the CPU in world space from
// settings shared by every emitter of one asset. The base update is the continuous one; a burst
// emitter brings its own.

#include "graphics/particles/Particle.h"
#include "graphics/rhi/GPUBuffer.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

class MaterialAsset;
class ParticleEmitterSettings;
class ParticleSystem;

class ParticleEmitter
{
public:
    // anOwner's world matrix places every spawn; the emitter does not own it.
    ParticleEmitter(std::shared_ptr<ParticleEmitterSettings> aSettings, ParticleSystem* anOwner);
    virtual ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Sizes and fills the particle array, then loads the material. May run again on a live
    // emitter (to fire a burst once more); the array then keeps its existing records.
    virtual void Init() {}
    // aDeltaTime in seconds.
    virtual void Update(float aDeltaTime);
    virtual void Restart() {}
    // New start values and age 0.
    virtual void RespawnParticle(Particle& aParticle);
    // Moves one living particle by aDeltaTime seconds and lets its curves follow its age.
    virtual void UpdateParticle(Particle& aParticle, std::size_t anIndex, float aDeltaTime);

    // New start values drawn from the settings at the owner's transform; the age is left alone.
    void SpawnParticle(Particle& aParticle);

    const std::shared_ptr<MaterialAsset>& GetMaterial() const { return myMaterial; }
    const std::shared_ptr<ParticleEmitterSettings>& GetSettings() const { return mySettings; }
    std::vector<Particle>& GetParticles() { return myParticles; }
    const std::vector<Particle>& GetParticles() const { return myParticles; }
    bool IsFinished() const { return myIsFinished; }
    bool IsStopped() const { return myIsStopped; }
    void Stop() { myIsStopped = true; }
    // While set, a burst emitter never reports finished, so it can be fired again by Init.
    void SetKeepAlive(bool aKeepAlive) { myKeepAlive = aKeepAlive; }
    bool GetKeepAlive() const { return myKeepAlive; }
    ParticleSystem* GetOwner() const { return myOwner; }
    // Made by the renderer at the first draw, sized by the particle count then.
    GPUBuffer& GetVertexBuffer() { return myVertexBuffer; }

    // The most particles one emitter may hold; settings asking for more (or a negative or
    // non-finite count) get none and an Error. The content build refuses such settings by it.
    static constexpr double MaxParticleCount = 1000000.0;
    // What a continuous emitter holds: enough particles for its rate over the longest life time.
    static double ContinuousParticleCount(float aSpawnRate, float aLongestLifeTime)
    {
        return std::ceil(static_cast<double>(aSpawnRate * aLongestLifeTime));
    }

protected:
    // The update loops move living particles in batches: each curve is evaluated across the batch
    // in turn, so the work of several particles overlaps (one particle's steps wait on each other,
    // different particles' do not). Every particle gets exactly UpdateParticle's arithmetic.
    // Queue each particle at most once per batch; flush before the loop ends.
    void QueueParticleUpdate(Particle& aParticle, float aDeltaTime)
    {
        myBatch[myBatchCount] = {&aParticle, aDeltaTime};
        if (++myBatchCount == UpdateBatchSize)
            FlushParticleUpdates();
    }
    void FlushParticleUpdates();

    // Resizes the array to aCount particles, or to none with an Error when aCount is negative, not
    // finite or above MaxParticleCount (bad numbers in a data file).
    void ResizeParticles(double aCount);
    // Requests the settings' material; a missing one leaves the emitter simulating but undrawn.
    void LoadMaterial();

    std::shared_ptr<MaterialAsset> myMaterial;
    std::shared_ptr<ParticleEmitterSettings> mySettings;
    std::vector<Particle> myParticles;
    bool myIsFinished = false;
    bool myIsStopped = false;
    bool myKeepAlive = false;
    ParticleSystem* myOwner = nullptr;
    GPUBuffer myVertexBuffer;

private:
    struct QueuedUpdate
    {
        Particle* particle;
        float deltaTime; // seconds
    };
    static constexpr std::size_t UpdateBatchSize = 64;
    void UpdateParticles(const QueuedUpdate* someUpdates, std::size_t aCount);

    std::array<QueuedUpdate, UpdateBatchSize> myBatch{};
    std::size_t myBatchCount = 0;
};
