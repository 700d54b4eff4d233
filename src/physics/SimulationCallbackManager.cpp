/*
 * Converts the contact, trigger, sleep and wake reports of a step into events queued on each
 * actor's event manager; nothing is dispatched here. onContact and onTrigger report to both sides
 * of a pair, and each side sees itself as the own shape and the other side as the other. onSleep
 * and onWake flip the actor's myIsAwake flag and queue an event only when the flag actually
 * changes.
 */
#include "physics/SimulationCallbackManager.h"

#include "physics/Actor.h"
#include "physics/EventIds.h"

namespace physics
{
void SimulationCallbackManager::onContact(const ContactPair& aPair, const std::vector<ContactRecord>& somePoints)
{
    // One receiver's view of the pair. It is skipped when that side has no actor or no shape, so
    // one released side does not stop the other from hearing.
    const auto report = [&](Actor* aReceiver, Shape* aOwn, Shape* aOther, Actor* aOtherActor, float aNormalSign) {
        if (!aReceiver || !aOwn)
            return;
        CommonUtilities::TEventManager& events = aReceiver->GetEventManager();
        // A pair with both firstTouch and lostTouch set gets enter, its points, then exit, all
        // within the same call.
        if (aPair.firstTouch)
        {
            Actor::EventCollisionEnter enter;
            enter.shape = aOwn;
            enter.otherShape = aOther;
            enter.otherActor = aOtherActor;
            events.QueueEvent(EventIds::CollisionEnter, enter);
            for (const ContactRecord& point : somePoints)
            {
                Actor::EventContactPoint contact;
                contact.shape = aOwn;
                contact.otherShape = aOther;
                contact.otherActor = aOtherActor;
                contact.position = point.position;
                // The recorded normal points towards actor 0, so actor 0 gets it as is and actor 1
                // gets it negated; each receiver then sees a normal pointing towards itself.
                contact.normal = point.normal * aNormalSign;
                contact.impulse = point.impulse;
                events.QueueEvent(EventIds::ContactPoint, contact);
            }
        }
        if (aPair.lostTouch)
        {
            Actor::EventCollisionExit exit;
            exit.shape = aOwn;
            exit.otherShape = aOther;
            exit.otherActor = aOtherActor;
            events.QueueEvent(EventIds::CollisionExit, exit);
        }
    };
    report(aPair.actor0, aPair.shape0, aPair.shape1, aPair.actor1, 1.0f);
    // Actor 0 is reported first, so its events are queued before actor 1's.
    report(aPair.actor1, aPair.shape1, aPair.shape0, aPair.actor0, -1.0f);
}

void SimulationCallbackManager::onTrigger(Actor* aTriggerActor, Shape* aTriggerShape, Actor* aOtherActor,
                                          Shape* aOtherShape, bool aIsFound)
{
    if (!aTriggerShape)
        return;
    const auto report = [aIsFound](Actor* aReceiver, Shape* aOwn, Shape* aOther, Actor* aOtherActorOfPair) {
        // Only the receiver is checked here; the own and other shapes are passed on as given.
        if (!aReceiver)
            return;
        if (aIsFound)
        {
            Actor::EventTriggerEnter enter;
            enter.shape = aOwn;
            enter.otherShape = aOther;
            enter.otherActor = aOtherActorOfPair;
            aReceiver->GetEventManager().QueueEvent(EventIds::TriggerEnter, enter);
        }
        else
        {
            Actor::EventTriggerExit exit;
            exit.shape = aOwn;
            exit.otherShape = aOther;
            exit.otherActor = aOtherActorOfPair;
            aReceiver->GetEventManager().QueueEvent(EventIds::TriggerExit, exit);
        }
    };
    report(aTriggerActor, aTriggerShape, aOtherShape, aOtherActor);
    report(aOtherActor, aOtherShape, aTriggerShape, aTriggerActor);
}

void SimulationCallbackManager::onSleep(Actor* aActor)
{
    // Checking the flag first makes repeated sleep reports queue one Sleep event until a wake
    // clears it.
    if (!aActor || !aActor->myIsAwake)
        return;
    aActor->myIsAwake = false;
    aActor->GetEventManager().QueueEvent(EventIds::Sleep);
}

void SimulationCallbackManager::onWake(Actor* aActor)
{
    if (!aActor || aActor->myIsAwake)
        return;
    aActor->myIsAwake = true;
    aActor->GetEventManager().QueueEvent(EventIds::Wake);
}
} // namespace physics
