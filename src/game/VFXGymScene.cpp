#include "game/VFXGymScene.h"

#include "engine/InputSystem.h"
#include "game/LevelEnvironment.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <vector>

template <typename Function>
void VFXGymScene::ForEachEmitter(Function aFunction)
{
    // A copy: the list is the manager's own and may be refilled by another lookup.
    const std::vector<GameObject*> objects = GetGameObjectManager()->FindGameObjectsWithTag("FactoryParticleSystem");
    for (GameObject* object : objects)
    {
        for (Component* component : object->GetComponents())
        {
            auto* particles = dynamic_cast<ParticleSystemComponent*>(component);
            if (particles == nullptr || particles->GetParticleSystem() == nullptr)
                continue;
            for (const std::unique_ptr<ParticleEmitter>& emitter : particles->GetParticleSystem()->GetEmitters())
                aFunction(*emitter);
        }
    }
}

VFXGymScene::VFXGymScene()
{
    LoadLevel("UE_VFXGym_Level");
    ForEachEmitter([](ParticleEmitter& anEmitter) { anEmitter.SetKeepAlive(true); });
}

VFXGymScene::~VFXGymScene() = default;

void VFXGymScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyEnvironmentCubemap("T_CubemapGym_C");
}

bool VFXGymScene::OnUpdate(float aDeltaTime)
{
    LevelScene::OnUpdate(aDeltaTime);
    InputSystem* input = InputSystem::Get();
    if (input != nullptr && input->IsKeyPressed("R"))
        ForEachEmitter([](ParticleEmitter& anEmitter) { anEmitter.Init(); });
    return false;
}
