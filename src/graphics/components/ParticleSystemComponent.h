#pragma once
// Attaches a particle system to a game object: follows the object, advances the system and
// submits it every frame. The frame's list shares the system, so it outlives the component for
// the frame. Main thread.

#include "scene/Component.h"

#include <memory>
#include <string_view>

class ParticleEmitterAsset;
class ParticleSystem;

class ParticleSystemComponent : public Component
{
public:
    ParticleSystemComponent();
    ~ParticleSystemComponent() override;

    void OnAttach(GameObject* aOwner) override;
    void Update(float aDeltaTime) override;

    ParticleSystem* GetParticleSystem() const { return myParticleSystem.get(); }
    // Places the system on the owner first, so the emitter starts there. A null asset is reported
    // by the system.
    void AddEmitter(std::shared_ptr<ParticleEmitterAsset> aAsset);
    // Every emitter of that name; an unknown name changes nothing.
    void StopEmitter(std::string_view aName);
    void RestartEmitter(std::string_view aName);

private:
    std::shared_ptr<ParticleSystem> myParticleSystem;
};
