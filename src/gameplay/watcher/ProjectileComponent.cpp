/*
 * Moves a projectile object each frame along its forward axis, bending that axis towards a target
 * while homing time is left, and sweeps a sphere over the step it just flew to find hits. OnAttach
 * gives the owner a sound component and starts the flight sound; Burst relies on that component to
 * stop it. A hit on an object tagged "Player" that has a player controller makes the player die,
 * and each hit with a position calls Burst. Burst spawns a timed particle object facing back along
 * the flight, plays the impact sound and destroys the owner. The speed starts at zero, so SetSpeed
 * is needed before the projectile moves.
 */
#include "gameplay/watcher/ProjectileComponent.h"

#include "assets/AssetRegistry.h"
#include "audio/AudioManager.h"
#include "audio/components/SoundComponent.h"
#include "foundation/Assert.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/props/SelfDestroyTimerComponent.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "physics/Geometry.h"
#include "physics/QueryHit.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneQueryHit.h"

#include <array>

using CommonUtilities::Vector3f;

namespace
{
const Vector3f ProjectileUp(0.0f, 1.0f, 0.0f); // named apart from the watcher's, which shares its unity batch
const Vector3f AimAbove(0.0f, 90.0f, 0.0f);    // cm above the target's feet
// Each frame adds 2% of the unit target direction to the unit forward and renormalises, so the
// turn is per frame, not per second: forward (1,0,0) and target direction (0,0,1) give (1,0,0.02),
// about a 1.15 degree turn.
constexpr float SteerWeight = 0.02f;
constexpr float Radius = 10.0f; // cm
// The sweep writes at most this many hits; any beyond are not reported.
constexpr std::size_t MaxHits = 3;
constexpr int HitMask = 3;
constexpr float BurstLifetime = 5.0f; // s
} // namespace

ProjectileComponent::ProjectileComponent()
{
    SetPasses(PassUpdate);
}

void ProjectileComponent::OnAttach(GameObject* aOwner)
{
    SoundComponent* sound = aOwner->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Gameplay/");
    sound->AddSound("Projectile");
    // The flight sound starts when the component is attached, before any Update.
    sound->PlaySound("Projectile");
}

void ProjectileComponent::SetDirection(const Vector3f& aDirection)
{
    const float length = aDirection.Length();
    if (length > 0.0f)
        GetOwner()->GetTransform().LookInDirection(aDirection / length, ProjectileUp);
}

void ProjectileComponent::Update(float aDeltaTime)
{
    Transform& transform = GetOwner()->GetTransform();
    const Vector3f start = transform.GetPosition();
    // Homing ends for good once the timer reaches zero or below; with a null target the timer does
    // not count down, so a target set later still gets the full homing time.
    if (myHomingTime > 0.0f && myTarget)
    {
        myHomingTime -= aDeltaTime;
        // Aims 90 cm above the target's position rather than at its feet.
        const Vector3f toTarget = (myTarget->GetTransform().GetPosition() + AimAbove - start).GetNormalized();
        // The axis of the scaled ball is as short as its scale: the unit axis keeps the steering
        // and the speed what they are meant to be.
        const Vector3f direction = (transform.GetForward().GetNormalized() + toTarget * SteerWeight).GetNormalized();
        transform.LookInDirection(direction, ProjectileUp);
    }
    // Read after the steering, so the step and the sweep both follow this frame's heading.
    const Vector3f forward = transform.GetForward().GetNormalized();
    const float distance = mySpeed * aDeltaTime;
    // The object moves first; the sweep below starts from the old position and covers exactly the
    // segment just flown.
    transform.SetPosition(start + forward * distance);

    const Scene* scene = GetOwner()->GetScene();
    // Without a scene the projectile still flies but never hits anything.
    if (!scene)
        return;
    std::array<SceneQueryHit, MaxHits> hits;
    // Identity rotation, as a sphere needs none; trigger volumes are filtered out of the hits.
    const std::size_t count = scene->Sweep(physics::Geometry::Sphere(Radius), start, Quaternion(), forward, distance,
                                           hits.data(), hits.size(), HitMask, false, &physics::LayerFilterNoTriggers);
    for (std::size_t i = 0; i < count; ++i)
    {
        // A hit without a position is skipped and causes no burst.
        if (!hits[i].hasPosition)
            continue;
        GameObject* hitObject = hits[i].actorComponent ? hits[i].actorComponent->GetOwner() : nullptr;
        // A hit on anything not tagged "Player", or with no actor, still bursts but harms nothing.
        if (hitObject && hitObject->HasTag("Player"))
        {
            if (PlayerControllerComponent* player = hitObject->GetComponent<PlayerControllerComponent>())
                player->Die(true);
        }
        Burst();
    }
}

void ProjectileComponent::Burst()
{
    GameObject* owner = GetOwner();
    Transform& transform = owner->GetTransform();
    GameObject* burst = owner->GetManager()->CreateGameObject("ProjectileBurst");
    burst->GetTransform().SetGlobalMatrix(transform.GetGlobalMatrix());
    // Takes the projectile's full world matrix, then turns the burst to face back along the flight
    // path.
    burst->GetTransform().LookInDirection(-transform.GetForward().GetNormalized(), ProjectileUp);
    ParticleSystemComponent* particles = burst->AddComponent<ParticleSystemComponent>();
    if (AssetRegistry* registry = AssetRegistry::Get())
        particles->AddEmitter(registry->GetAsset<ParticleEmitterAsset>("PES_LightningImpact.json"));
    // The burst object removes itself after five seconds, outliving the projectile.
    burst->AddComponent<SelfDestroyTimerComponent>()->SetTime(BurstLifetime);

    SoundComponent* sound = owner->GetComponent<SoundComponent>();
    VIMO_ASSERT(sound != nullptr, "A projectile's sound comes with it (OnAttach adds it).");
    sound->StopSound("Projectile");
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySoundAtPosition(SoundEffect::ProjectileImpact, true, transform.GetPosition());
    // Destroy comes last, as every step above still reads the owner and its transform.
    owner->Destroy();
}
