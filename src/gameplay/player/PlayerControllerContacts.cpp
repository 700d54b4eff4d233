// What the player does on contact: a hazard kills, a bubble draws the player in, a pickup starts its
// sequence, the final pickup ends the level. Read once a frame, after the state's work.

#include "gameplay/player/PlayerControllerComponent.h"

#include "foundation/StringHash.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/player/PlayerContactLayers.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "physics/EventIds.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/ColliderComponent.h"
#include "scene/GameObject.h"

#include <any>

using State = EntityStateType;

// ---- Binding, built in OnStart ----

void PlayerControllerComponent::BindListeners()
{
    // Without an animated mesh the animation listener gets no event manager and no subscriptions,
    // so ProcessAnimationEvents has no step sources to read.
    if (AnimatedMeshComponent* mesh = GetOwner()->GetComponent<AnimatedMeshComponent>())
    {
        // The animation player's event manager is set before subscribing so that both step
        // subscriptions below attach to it.
        myAnimationListener.SetEventManager(&mesh->GetAnimationPlayer().GetEventManager());
        myAnimationListener.Subscribe(CommonUtilities::StringId("A_STEP_SOURCE"));
        myAnimationListener.Subscribe(CommonUtilities::StringId("P_STEP_SOURCE"));
    }
}

// Needs myCapsule, which OnStart looks up before calling this; with no capsule the physics
// listener stays unbound and ProcessPhysicsEvents polls nothing.
void PlayerControllerComponent::BindPhysicsListener()
{
    if (!myCapsule)
        return;
    myPhysicsListener.SetEventManager(&myCapsule->GetEventManager());
    // Exit events are subscribed as well, but ProcessPhysicsEvents acts only on the two enter
    // kinds; exits are drained and skipped.
    myPhysicsListener.Subscribe(physics::EventIds::TriggerEnter);
    myPhysicsListener.Subscribe(physics::EventIds::TriggerExit);
    myPhysicsListener.Subscribe(physics::EventIds::CollisionEnter);
    myPhysicsListener.Subscribe(physics::EventIds::CollisionExit);
}

// ---- Contacts ----

void PlayerControllerComponent::ProcessPhysicsEvents()
{
    // Drains every event queued since the last frame; the loop ends once PollEvent returns false.
    CommonUtilities::Event event;
    while (myPhysicsListener.PollEvent(event))
    {
        // Both enter kinds are read through one pointer; any_cast on a pointer gives null when the
        // payload holds another type, and exit events never set it, so those fall to the check
        // below.
        const PhysicsActorComponent::EventCollisionEnter* contact = nullptr;
        if (event.myId == physics::EventIds::CollisionEnter)
            contact = std::any_cast<PhysicsActorComponent::EventCollisionEnter>(&event.myPayload);
        else if (event.myId == physics::EventIds::TriggerEnter)
            contact = std::any_cast<PhysicsActorComponent::EventTriggerEnter>(&event.myPayload);
        if (!contact || !contact->otherCollider)
            continue;
        // The layer is a bit mask and the branches are tried in order, so a collider on both
        // Hazard and Bubble counts only as a hazard.
        const std::uint32_t layer = contact->otherCollider->GetLayer();
        // The owner of the other actor is preferred, with the collider's own owner as the
        // fallback.
        GameObject* other = contact->otherActor ? contact->otherActor->GetOwner() : contact->otherCollider->GetOwner();
        if (layer & PlayerContactLayer::Hazard)
        {
            // A shock goes to Die(true), which shows the shock object; any other hazard first asks
            // the animator for variant 1 of the Dead clip. Die does nothing when already Dead, in
            // AbilityPickUp or in FinalSequence.
            if (layer & PlayerContactLayer::Electric)
                Die(true);
            else
            {
                if (myAnimator)
                    myAnimator->PlayState(State::Dead, 1);
                Die(false);
            }
        }
        else if (layer & PlayerContactLayer::Bubble)
        {
            // Skipping these states keeps a second bubble contact from restarting BubbleEnter, and
            // keeps a dead player from being drawn in.
            if (myCurrentState == State::BubbleStasis || myCurrentState == State::BubbleEnter ||
                myCurrentState == State::Dead)
                continue;
            DashBubbleComponent* bubble = other ? other->GetComponent<DashBubbleComponent>() : nullptr;
            // Only an active DashBubbleComponent captures the player; its object is kept in
            // myDashBubble for the bubble states.
            if (bubble && bubble->IsActive())
            {
                myDashBubble = other;
                SetState(State::BubbleEnter, "touched a bubble");
            }
        }
        // A pickup or the final pickup touched in the frame of a death would leave Dead for a state
        // that never respawns; only the hazard rule (which keeps the death) still applies then.
        else if (myCurrentState == State::Dead)
            continue;
        else if (layer & PlayerContactLayer::Pickup)
        {
            if (!other)
                continue;
            // In the level's order: the first ability tag that unlocks something wins.
            for (const std::string& tag : other->GetTagsInOrder())
            {
                if (tag.size() <= 6 || !tag.starts_with("Pickup_"))
                    continue;
                // The name is everything after the first underscore, so "Pickup_Slide" gives
                // "Slide".
                const std::string name = tag.substr(tag.find('_') + 1);
                State sequence = State::EMPTY;
                if (name == "AirKick" && !myAirKickUnlocked)
                    sequence = State::AbilitySequenceAirKick;
                else if (name == "Slide" && !mySlideUnlocked)
                    sequence = State::AbilitySequenceSlide;
                else if (name == "Plunge" && !myPlungeUnlocked)
                    sequence = State::AbilitySequencePlunge;
                // An unknown name or an ability that is already unlocked leaves EMPTY, and the
                // next tag is tried.
                if (sequence == State::EMPTY)
                    continue;
                // The player is snapped onto the pickup and turned along its left axis before the
                // sequence starts; the break keeps later tags from starting a second sequence.
                Transform& transform = GetOwner()->GetTransform();
                transform.SetPosition(other->GetTransform().GetPosition());
                LookAlong(other->GetTransform().GetLeft());
                SetState(sequence, "touched a pickup");
                break;
            }
        }
        else if ((layer & PlayerContactLayer::FinalPickup) && other && myCapsule)
            ReachFinalPickup(*other);
    }
}
