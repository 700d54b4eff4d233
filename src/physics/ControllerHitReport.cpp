/*
 * Tracks, per controller actor, the actor-and-shape pairs its moves touched in this step and in
 * the last. Hit callbacks queue a contact point at once and record the touch. Flush, once a step,
 * diffs the two sets into exit and enter events for both sides, then rolls current into previous.
 * The removal hooks drop touches that name a leaving actor or shape, so Flush never posts them.
 */
#include "physics/ControllerHitReport.h"

#include "physics/Actor.h"
#include "physics/CapsuleController.h"
#include "physics/EventIds.h"
#include "physics/Shape.h"

#include <algorithm>

namespace physics
{
void ControllerHitReport::OnShapeHit(CapsuleController& aController, Shape* aShape, Actor* aActor,
                                     const CommonUtilities::Vector3f& aPosition,
                                     const CommonUtilities::Vector3f& aNormal)
{
    // Triggers and hits with no shape get no contact point, but their touch is still recorded
    // below, so they take part in enter and exit.
    if (aShape && !aShape->IsTrigger())
    {
        Actor::EventContactPoint contact;
        contact.otherShape = aShape;
        contact.otherActor = aActor;
        contact.position = aPosition;
        contact.normal = aNormal;
        aController.GetEventManager().QueueEvent(EventIds::ContactPoint, contact);
    }
    // The map's key is the controller as an Actor. A second hit on the same actor and shape in one
    // step adds nothing, because the set keeps one copy.
    myControllers[&aController].current.insert(Touch{aActor, aShape});
}

void ControllerHitReport::OnControllerHit(CapsuleController& aController, CapsuleController& aOther,
                                          const CommonUtilities::Vector3f& aPosition,
                                          const CommonUtilities::Vector3f& aNormal)
{
    Actor::EventContactPoint contact;
    contact.otherActor = &aOther;
    contact.position = aPosition;
    contact.normal = aNormal;
    aController.GetEventManager().QueueEvent(EventIds::ContactPoint, contact);
    // A controller touch has a null shape, so it differs from a touch on that actor through one of
    // its shapes.
    myControllers[&aController].current.insert(Touch{&aOther, nullptr});
}

void ControllerHitReport::Flush()
{
    for (auto it = myControllers.begin(); it != myControllers.end();)
    {
        Actor* controller = it->first;
        Touches& touches = it->second;
        // If a controller touched nothing in this step or the last, its entry is dropped. It comes
        // back with its next hit.
        if (touches.previous.empty() && touches.current.empty())
        {
            it = myControllers.erase(it);
            continue;
        }
        // Posts the event to the controller, naming what it touched. If there is an actor, it also
        // posts a mirrored copy to that actor, naming the controller.
        const auto post = [controller](const Touch& aTouch, CommonUtilities::StringId aId, auto aPayload) {
            aPayload.shape = nullptr;
            aPayload.otherShape = aTouch.shape;
            aPayload.otherActor = aTouch.actor;
            controller->GetEventManager().QueueEvent(aId, aPayload);
            if (aTouch.actor)
            {
                aPayload.shape = aTouch.shape;
                aPayload.otherShape = nullptr;
                aPayload.otherActor = controller;
                aTouch.actor->GetEventManager().QueueEvent(aId, aPayload);
            }
        };
        // Exits go first. Example: last step {A}, this step {A,B} posts only enter B; a following
        // step with no hits posts exit A and exit B.
        for (const Touch& touch : touches.previous)
            if (!touches.current.count(touch))
                post(touch, EventIds::CollisionExit, Actor::EventCollisionExit{});
        for (const Touch& touch : touches.current)
            if (!touches.previous.count(touch))
                post(touch, EventIds::CollisionEnter, Actor::EventCollisionEnter{});
        // After the swap, previous holds this step's touches and current starts empty. A
        // controller that is not moved before the next Flush therefore leaves all its touches.
        touches.previous.swap(touches.current);
        touches.current.clear();
        ++it;
    }
}

void ControllerHitReport::OnActorRemoved(const Actor* aActor)
{
    // If the leaving actor is itself a controller, its own entry goes too. The const_cast only
    // matches the map's key type.
    myControllers.erase(const_cast<Actor*>(aActor));
    for (auto& [controller, touches] : myControllers)
    {
        // Both sets are pruned, so neither an exit nor an enter is ever posted for the leaving
        // actor.
        for (std::set<Touch>* set : {&touches.previous, &touches.current})
            std::erase_if(*set, [aActor](const Touch& aTouch) { return aTouch.actor == aActor; });
    }
}
} // namespace physics

namespace physics
{
void ControllerHitReport::OnShapeRemoved(const Shape* aShape)
{
    for (auto& [controller, touches] : myControllers)
    {
        for (std::set<Touch>* set : {&touches.previous, &touches.current})
            std::erase_if(*set, [aShape](const Touch& aTouch) { return aTouch.shape == aShape; });
    }
}
} // namespace physics
