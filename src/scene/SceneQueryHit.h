#pragma once
// What a scene query answers: the physics hit in engine terms, the component that owns the hit
// physics actor and the collider that owns the hit shape, reached through their user pointers.
// The game object is the owner of either component.

#include "foundation/Vector.h"

class ColliderComponent;
class PhysicsActorComponent;

struct SceneQueryHit
{
    // Null when the hit named no actor, or an actor that no component owns.
    PhysicsActorComponent* actorComponent = nullptr;
    // Null when the hit named no shape, or a shape that no collider owns.
    ColliderComponent* collider = nullptr;
    CommonUtilities::Vector3f position; // world, cm
    CommonUtilities::Vector3f normal;   // world
    bool hasPosition = false;
    bool hasNormal = false;
};

struct SceneOverlapHit
{
    PhysicsActorComponent* actorComponent = nullptr;
    ColliderComponent* collider = nullptr;
};
