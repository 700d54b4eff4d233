/*
 * Binds a wrapper actor to its Bullet body and counted scene reference, and undoes both on
 * destruction, returning an owned body to the scene's pool.
 */
#include "physics/Actor.h"

#include "foundation/Assert.h"
#include "physics/BulletConversions.h"
#include "physics/Scene.h"

namespace physics
{
Actor::~Actor()
{
    if (myBody)
    {
        // Cleared first, so ResolveObject finds no actor for a body that outlives its wrapper.
        myBody->setUserPointer(nullptr);
        if (myOwnsBody)
            myScene->GetCollisionObjectPool().Destroy(myBody);
        myBody = nullptr;
    }
    // The scene may die here, after its actor.
    Object::Release(&myScene);
    myScene = nullptr;
}

void Actor::SetActor(Scene* aScene, btRigidBody* aBody, bool aOwnsBody)
{
    VIMO_ASSERT(!myBody, "An actor is bound to its body once.");
    VIMO_ASSERT(!aOwnsBody || !aBody || (aScene && aScene->GetCollisionObjectPool().Owns(aBody)),
                "An owned body lives in its scene's collision object pool.");
    // The new scene is referenced before the old one is released, so rebinding to the same scene
    // never drops its last reference.
    if (aScene)
        aScene->AddReference();
    Object::Release(&myScene);
    myScene = aScene;
    myBody = aBody;
    myOwnsBody = aOwnsBody;
    if (myBody)
    {
        myBody->setUserPointer(this);
        myBody->setUserIndex(ActorBodyTag);
    }
}

void Actor::SetActorFlags(std::uint16_t aFlags)
{
    // Unknown bits are dropped: 0x13 keeps 3.
    myActorFlags = aFlags & ActorFlags::All;
    ApplyActorFlags();
}
} // namespace physics
