#pragma once
// Turns the contact, trigger, sleep and wake reports of a scene step into events queued on the
// actors involved. One object serves every scene; scenes are stepped one after another on the main
// thread, so its scratch storage is used by one scene at a time.

#include "foundation/Vector.h"

#include <vector>

namespace physics
{
class Actor;
class Shape;

class SimulationCallbackManager
{
public:
    struct ContactRecord
    {
        CommonUtilities::Vector3f position; // world, cm
        CommonUtilities::Vector3f normal;   // towards actor 0
        CommonUtilities::Vector3f impulse;  // world
    };
    // One actor pair. Pointers are null for objects released or detached since the last step.
    struct ContactPair
    {
        Actor* actor0 = nullptr;
        Actor* actor1 = nullptr;
        Shape* shape0 = nullptr;
        Shape* shape1 = nullptr;
        bool firstTouch = false;
        bool lostTouch = false;
    };

    virtual ~SimulationCallbackManager() = default;

    // Per actor: enter, then the points (only with a first touch), then exit; actor 0 first.
    void onContact(const ContactPair& aPair, const std::vector<ContactRecord>& somePoints);
    // Both sides hear it; nothing happens without a trigger shape.
    void onTrigger(Actor* aTriggerActor, Shape* aTriggerShape, Actor* aOtherActor, Shape* aOtherShape, bool aIsFound);
    // Each tells an actor of a change once, however often it is repeated.
    void onSleep(Actor* aActor);
    void onWake(Actor* aActor);

    // Reused from pair to pair; only grows.
    std::vector<ContactRecord>& GetContactScratch() { return myContacts; }

private:
    std::vector<ContactRecord> myContacts;
};
} // namespace physics
