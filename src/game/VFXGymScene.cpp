/*
 * Runs the visual-effects gym level. At construction, every emitter on objects tagged
 * "FactoryParticleSystem" is kept alive. Each update times how long each burst emitter has had no
 * live particle and re-inits it after RefirePause. Pressing R re-inits every emitter and clears
 * all timers. mySpentFor is keyed by emitter address.
 */
#include "game/VFXGymScene.h"

#include "engine/InputSystem.h"
#include "foundation/Assert.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/BurstParticleEmitter.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <memory>
#include <vector>

namespace
{
// The emitters of the gym's "ParticleSystem" factory objects.
template <typename Function>
void ForEachGymEmitter(Scene& aScene, Function aFunction)
{
    // A copy: the list is the manager's own and may be refilled by another lookup.
    const std::vector<GameObject*> objects =
        aScene.GetGameObjectManager()->FindGameObjectsWithTag("FactoryParticleSystem");
    // Every particle-system component on every tagged object is visited, and every emitter of each
    // system.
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

// A particle is live while its age is below its lifetime; an emitter with no particles counts as
// spent.
bool HasLiveParticle(const ParticleEmitter& anEmitter)
{
    for (const Particle& particle : anEmitter.GetParticles())
    {
        if (particle.myAge < particle.myLifeTime)
            return true;
    }
    return false;
}
} // namespace

// Row() is static because it runs to build the base, before any member exists.
VFXGymScene::VFXGymScene() : RowLevelScene(Row())
{
    // Every emitter outlives its burst, so it can be fired again.
    ForEachGymEmitter(*this, [](ParticleEmitter& anEmitter) { anEmitter.SetKeepAlive(true); });
}

VFXGymScene::~VFXGymScene() = default;

const LevelSceneRow& VFXGymScene::Row()
{
    const LevelSceneRow* row = FindLevelSceneRow("VFXGym");
    VIMO_ASSERT(row != nullptr, "The visual-effects gym has its row in the level scene table.");
    return *row;
}

bool VFXGymScene::OnUpdate(float aDeltaTime)
{
    LevelScene::OnUpdate(aDeltaTime);
    InputSystem* input = InputSystem::Get();
    if (input != nullptr && input->IsKeyPressed("R"))
    {
        ForEachGymEmitter(*this, [](ParticleEmitter& anEmitter) { anEmitter.Init(); });
        // Every emitter starts a new burst, so the rest timers are dropped.
        mySpentFor.clear();
    }
    RefireSpentBursts(aDeltaTime);
    // False: the scenes below do not update while this one is on top.
    return false;
}

void VFXGymScene::RefireSpentBursts(float aDeltaTime)
{
    ForEachGymEmitter(*this, [this, aDeltaTime](ParticleEmitter& anEmitter) {
        // Only burst emitters that are kept alive are re-fired; any other emitter is left alone.
        if (dynamic_cast<BurstParticleEmitter*>(&anEmitter) == nullptr || !anEmitter.GetKeepAlive())
            return;
        // A live particle resets the rest, so the pause counts from when the last particle died.
        if (HasLiveParticle(anEmitter))
        {
            mySpentFor.erase(&anEmitter);
            return;
        }
        // operator[] makes a zero entry on the first spent frame.
        float& spentFor = mySpentFor[&anEmitter];
        spentFor += aDeltaTime;
        // Example: at 60 frames a second (delta about 0.0167) the sum reaches 0.5 around the 30th
        // spent frame, and the burst fires again.
        if (spentFor < RefirePause)
            return;
        anEmitter.Init();
        // Erased so the next rest starts from zero.
        mySpentFor.erase(&anEmitter);
    });
}
