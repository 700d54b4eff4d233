/*
 * Wraps one shared particle system. Each update moves the system to the owner's world matrix,
 * advances it and shares it with the frame's particle list. Attaching and adding an emitter also
 * place the system on the owner, so an emitter added after attaching starts there.
 */
#include "graphics/components/ParticleSystemComponent.h"

#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/RenderSubmission.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"

ParticleSystemComponent::ParticleSystemComponent() : myParticleSystem(std::make_shared<ParticleSystem>())
{
}

ParticleSystemComponent::~ParticleSystemComponent() = default;

void ParticleSystemComponent::OnAttach(GameObject* aOwner)
{
    myParticleSystem->SetTransform(aOwner->GetTransform().GetGlobalMatrix());
}

void ParticleSystemComponent::AddEmitter(std::shared_ptr<ParticleEmitterAsset> aAsset)
{
    if (GetOwner() != nullptr)
        myParticleSystem->SetTransform(GetOwner()->GetTransform().GetGlobalMatrix());
    // The asset is handed over as its settings base with shared ownership, so the system keeps the
    // asset alive.
    myParticleSystem->AddEmitter(std::shared_ptr<ParticleEmitterSettings>(std::move(aAsset)));
}

void ParticleSystemComponent::StopEmitter(std::string_view aName)
{
    myParticleSystem->StopEmitter(aName);
}

void ParticleSystemComponent::RestartEmitter(std::string_view aName)
{
    myParticleSystem->RestartEmitter(aName);
}

void ParticleSystemComponent::Update(float aDeltaTime)
{
    // Placed before the update so that particles spawned this frame start at the current position.
    myParticleSystem->SetTransform(GetOwner()->GetTransform().GetGlobalMatrix());
    myParticleSystem->Update(aDeltaTime);
    if (RenderData* renderData = GetFrameRenderData())
        renderData->GetParticleSystems().Submit(myParticleSystem);
}
