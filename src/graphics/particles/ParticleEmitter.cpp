/*
 * Simulates an emitter's particles on the CPU. Update ages every record, respawns the dead ones
 * with a staggered negative age, and queues the living ones into fixed batches. UpdateParticles
 * then processes each batch curve by curve. SpawnParticle draws start values from the shared
 * settings and carries the offset and direction into world space through the owner's matrix, as a
 * row vector times that matrix. The batch is shared between QueueParticleUpdate and
 * FlushParticleUpdates and holds pointers into the particle array, so Update flushes it before
 * returning.
 */
#include "graphics/particles/ParticleEmitter.h"

#include "assets/AssetRegistry.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/particles/ParticleCurve.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"

#include <cmath>
#include <utility>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace
{
// (aRow) × aMatrix for a row vector.
Vector4<float> MultiplyRow(const Vector4<float>& aRow, const Matrix4x4<float>& aMatrix)
{
    // Each output component is aRow dotted with one matrix column, so w = 1 picks up row 3 (the
    // translation) and w = 0 leaves it out.
    return {aRow.x * aMatrix(0, 0) + aRow.y * aMatrix(1, 0) + aRow.z * aMatrix(2, 0) + aRow.w * aMatrix(3, 0),
            aRow.x * aMatrix(0, 1) + aRow.y * aMatrix(1, 1) + aRow.z * aMatrix(2, 1) + aRow.w * aMatrix(3, 1),
            aRow.x * aMatrix(0, 2) + aRow.y * aMatrix(1, 2) + aRow.z * aMatrix(2, 2) + aRow.w * aMatrix(3, 2),
            aRow.x * aMatrix(0, 3) + aRow.y * aMatrix(1, 3) + aRow.z * aMatrix(2, 3) + aRow.w * aMatrix(3, 3)};
}
} // namespace

ParticleEmitter::ParticleEmitter(std::shared_ptr<ParticleEmitterSettings> aSettings, ParticleSystem* anOwner)
    : mySettings(std::move(aSettings)), myOwner(anOwner)
{
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::SpawnParticle(Particle& aParticle)
{
    ParticleEmitterSettings& settings = *mySettings;
    // A null owner falls back to a default-constructed matrix.
    const Matrix4x4<float> world = myOwner != nullptr ? myOwner->GetTransform() : Matrix4x4<float>();

    aParticle.myLifeTime = settings.LifeTime.Sample();
    // Braces: the draws happen in the order written.
    const Vector4<float> offset{settings.SpawnOffset.X.Sample(), settings.SpawnOffset.Y.Sample(),
                                settings.SpawnOffset.Z.Sample(), 1.0f};
    // With w = 1 the owner's translation moves the spawn point.
    aParticle.myPosition = MultiplyRow(offset, world);
    aParticle.myChannelMask = {settings.ChannelMask.R.Sample(), settings.ChannelMask.G.Sample(),
                               settings.ChannelMask.B.Sample(), settings.ChannelMask.A.Sample()};

    // Rotated and scaled into world space; deliberately not normalised again, so a scaled system
    // scales its particles' speed.
    Vector3<float> direction;
    // At t = 0 with aInitial set, a curve in use gives its first key's value, otherwise fresh
    // draws are taken; either way the direction comes back normalised.
    settings.EvaluateVelocityDir(0.0f, direction, true);
    // With w = 0 only rotation and scale apply: under a uniform scale of 2, a unit direction
    // becomes length 2 and the particle moves twice as fast.
    const Vector4<float> worldDirection = MultiplyRow({direction.x, direction.y, direction.z, 0.0f}, world);
    aParticle.myDirection = {worldDirection.x, worldDirection.y, worldDirection.z};

    // An attribute without a curve keeps these drawn values for its whole life, because the update
    // writes only attributes whose curve is in use.
    settings.EvaluateVelocitySpeed(0.0f, aParticle.mySpeed, true);
    settings.EvaluateColor(0.0f, aParticle.myColor, true);
    settings.EvaluateSize(0.0f, aParticle.mySize, true);
    settings.EvaluateAngle(0.0f, aParticle.myAngle, true);
}

void ParticleEmitter::RespawnParticle(Particle& aParticle)
{
    SpawnParticle(aParticle);
    // SpawnParticle leaves the age alone, so it is reset here to start a full life at once, unlike
    // Update's staggered negative age.
    aParticle.myAge = 0.0f;
}

void ParticleEmitter::UpdateParticle(Particle& aParticle, std::size_t /*anIndex*/, float aDeltaTime)
{
    // A one-element batch runs the same arithmetic as the batched path, so single and queued
    // updates agree.
    const QueuedUpdate update{&aParticle, aDeltaTime};
    UpdateParticles(&update, 1);
}

void ParticleEmitter::FlushParticleUpdates()
{
    // Runs whatever is queued, possibly a partial batch or nothing; the count is reset so the next
    // batch starts empty.
    UpdateParticles(myBatch.data(), myBatchCount);
    myBatchCount = 0;
}

void ParticleEmitter::UpdateParticles(const QueuedUpdate* someUpdates, std::size_t aCount)
{
    ParticleEmitterSettings& settings = *mySettings;
    // The normalised age is age / lifetime, so 1.5 s of 3 s gives 0.5. A lifetime of 0 gives
    // infinity, which lands after the last key, or 0/0, which is NaN and counts as 0. Only the
    // first aCount entries are filled and read.
    std::array<float, UpdateBatchSize> normalisedAges;
    for (std::size_t i = 0; i < aCount; ++i)
        normalisedAges[i] = someUpdates[i].particle->myAge / someUpdates[i].particle->myLifeTime;

    // Curves keyed at the same times (the usual case) share where each age falls among the keys:
    // it is found once per particle, for the first curve in use, and reused by the others.
    std::array<ParticleCurvePlace, UpdateBatchSize> places;
    // Key times of the curve whose places were found; stays null until the first curve in use.
    const std::vector<float>* placedKeys = nullptr;
    const auto follow = [&](const auto& aCurve, auto&& aWrite) {
        if (placedKeys == nullptr)
        {
            placedKeys = &aCurve.GetKeyTimes();
            for (std::size_t i = 0; i < aCount; ++i)
                places[i] = aCurve.Locate(normalisedAges[i]);
        }
        // Compared by value, not address. With colour keyed at 0, 0.5 and 1 and size keyed at 0
        // and 1, size evaluates each particle itself.
        if (aCurve.GetKeyTimes() == *placedKeys)
            for (std::size_t i = 0; i < aCount; ++i)
                aWrite(*someUpdates[i].particle, aCurve.ValueAt(places[i]));
        else
            for (std::size_t i = 0; i < aCount; ++i)
                aWrite(*someUpdates[i].particle, aCurve.Evaluate(normalisedAges[i]));
    };

    // Each particle gets what ParticleEmitterSettings' Evaluate functions give it, in their order:
    // colour, size, angle, direction, speed, then the move.
    using CommonUtilities::Vector2;
    using CommonUtilities::Vector3;
    using CommonUtilities::Vector4;
    if (settings.UseColorCurve)
        follow(settings.ColorCurve,
               [](Particle& aParticle, const Vector4<float>& aValue) { aParticle.myColor = aValue; });
    if (settings.UseSizeCurve)
        follow(settings.SizeCurve,
               [](Particle& aParticle, const Vector2<float>& aValue) { aParticle.mySize = aValue; });
    if (settings.UseAngleRadCurve)
        follow(settings.AngleRadCurve, [](Particle& aParticle, float aValue) { aParticle.myAngle = aValue; });
    // A direction curve lives in its own space: the system's rotation applies only at spawn.
    if (settings.UseVelocityDirCurve)
        follow(settings.VelocityDirCurve, [](Particle& aParticle, const Vector3<float>& aValue) {
            // Normalised every update; a zero curve value stays zero, so the particle then moves
            // by ConstantGravity alone.
            aParticle.myDirection = aValue.GetNormalized();
        });
    if (settings.UseVelocitySpeedCurve)
        follow(settings.VelocitySpeedCurve, [](Particle& aParticle, float aValue) { aParticle.mySpeed = aValue; });

    // ConstantGravity is a velocity, not an acceleration.
    for (std::size_t i = 0; i < aCount; ++i)
    {
        Particle& particle = *someUpdates[i].particle;
        const float deltaTime = someUpdates[i].deltaTime;
        // The move uses the direction and speed just written by the curves. With direction
        // (1,0,0), speed 100, gravity X of -10 and a step of 0.5, x grows by 45.
        particle.myPosition.x += (particle.myDirection.x * particle.mySpeed + settings.ConstantGravity.X) * deltaTime;
        particle.myPosition.y += (particle.myDirection.y * particle.mySpeed + settings.ConstantGravity.Y) * deltaTime;
        particle.myPosition.z += (particle.myDirection.z * particle.mySpeed + settings.ConstantGravity.Z) * deltaTime;
    }
}

void ParticleEmitter::Update(float aDeltaTime)
{
    const float spawnRate = mySettings->SpawnRate;
    for (std::size_t j = 0; j < myParticles.size(); ++j)
    {
        Particle& particle = myParticles[j];
        // Waiting particles do not advance while stopped.
        if (myIsStopped && particle.myAge <= 0.0f)
            continue;

        const float oldAge = particle.myAge;
        particle.myAge += aDeltaTime;
        // An age of -0.1 plus a step of 0.25 gives 0.15: the particle is born in this step and
        // moves 0.15 s, not 0.25.
        const bool born = oldAge < 0.0f && particle.myAge >= 0.0f;

        // Still waiting: nothing to move.
        if (particle.myAge < 0.0f)
            continue;

        if (particle.myAge >= particle.myLifeTime)
        {
            // Dead: wait (j + 1) / SpawnRate before the next birth; stopped, it stays dead.
            if (!myIsStopped)
            {
                SpawnParticle(particle);
                // At 10 particles per second, record 4 waits 0.5 s, so births stream out one by
                // one instead of all at once.
                particle.myAge = -static_cast<float>(j + 1) / spawnRate;
                QueueParticleUpdate(particle, particle.myAge);
            }
        }
        else if (born)
        {
            // Born mid-step: fresh start values, moved for exactly the time since the birth.
            if (!myIsStopped)
            {
                // Respawning at birth takes the owner's transform at that moment; the step queued
                // is the part of the frame after the crossing.
                SpawnParticle(particle);
                QueueParticleUpdate(particle, particle.myAge);
            }
        }
        else
        {
            QueueParticleUpdate(particle, aDeltaTime);
        }
    }
    // Catches the last partial batch, since QueueParticleUpdate flushes only when a batch fills.
    FlushParticleUpdates();
}

void ParticleEmitter::ResizeParticles(double aCount)
{
    // Written as a negated range test so NaN fails too; 2.5 passes and truncates to 2 records.
    if (!(aCount >= 0.0 && aCount <= MaxParticleCount))
    {
        LogGraphicsEngine.Log(Logger::LogLevel::Error,
                              "Particle Emitter '{}' asked for {} particles; it gets none. Check its SpawnAmount, "
                              "SpawnRate and LifeTime (at most {} particles, none negative).",
                              mySettings->Name, aCount, MaxParticleCount);
        myParticles.clear();
        return;
    }
    // Growing appends records with Particle's default values; shrinking drops the tail, and the
    // remaining records keep their state.
    myParticles.resize(static_cast<std::size_t>(aCount));
}

void ParticleEmitter::LoadMaterial()
{
    const std::string& name = mySettings->MaterialName;
    // Without a registry the previous material is released, so the check below warns in both
    // cases.
    if (AssetRegistry* registry = AssetRegistry::Get())
        myMaterial = registry->GetAsset<MaterialAsset>(name, true, false);
    else
        myMaterial.reset();

    if (!myMaterial)
    {
        LogGraphicsEngine.Log(Logger::LogLevel::Warning,
                              "Could not load Material Asset '{}' for Particle Emitter! This Particle Emitter will not "
                              "work and won't be visible.",
                              name);
    }
}
