#pragma once
// A set of particle emitters placed at one world transform. Particles take the transform when they
// spawn and stay in world space afterwards. Held by shared pointer (the owning component and the
// frame's particle list).

#include "foundation/Matrix4x4.h"

#include <memory>
#include <string_view>
#include <vector>

class ParticleEmitter;
class ParticleEmitterSettings;

class ParticleSystem
{
public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void SetTransform(const CommonUtilities::Matrix4x4<float>& aTransform) { myTransform = aTransform; }
    const CommonUtilities::Matrix4x4<float>& GetTransform() const { return myTransform; }

    // Appends an emitter of the settings' Type and runs its Init (draws and a material load: on
    // whichever thread builds the object). False, adding nothing, for empty settings or an unknown
    // Type.
    bool AddEmitter(const std::shared_ptr<ParticleEmitterSettings>& aSettings);
    // Every emitter whose settings' Name equals aName exactly.
    void StopEmitter(std::string_view aName);
    void RestartEmitter(std::string_view aName);
    // Drops every emitter and its live particles.
    void ClearEmitters();
    // Updates every emitter in order (main thread), then deletes the finished ones, keeping the
    // order of the rest. aDeltaTime in seconds.
    void Update(float aDeltaTime);

    const std::vector<std::unique_ptr<ParticleEmitter>>& GetEmitters() const { return myEmitters; }

private:
    CommonUtilities::Matrix4x4<float> myTransform;
    std::vector<std::unique_ptr<ParticleEmitter>> myEmitters;
};
