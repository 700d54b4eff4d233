#pragma once
// The touches of a scene's controllers: every hit of a move posts a contact point to the moving
// controller and is remembered; the scene step's flush compares them with the last step's and
// posts collision exits, then enters, to the controller and to the touched actor. So each touch
// reaches the player once, and a controller not moved during a step leaves all its touches.

#include "foundation/Vector.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace physics
{
class Actor;
class CapsuleController;
class Shape;

class ControllerHitReport
{
public:
    void OnShapeHit(CapsuleController& aController, Shape* aShape, Actor* aActor,
                    const CommonUtilities::Vector3f& aPosition, const CommonUtilities::Vector3f& aNormal);
    void OnControllerHit(CapsuleController& aController, CapsuleController& aOther,
                         const CommonUtilities::Vector3f& aPosition, const CommonUtilities::Vector3f& aNormal);
    void Flush();
    // The actor leaves the scene: its touches are forgotten, without events.
    void OnActorRemoved(const Actor* aActor);
    // The shape leaves its actor: its touches are forgotten, without events.
    void OnShapeRemoved(const Shape* aShape);

private:
    struct Touch
    {
        Actor* actor = nullptr;
        Shape* shape = nullptr;
        bool operator<(const Touch& aOther) const
        {
            return std::tie(actor, shape) < std::tie(aOther.actor, aOther.shape);
        }
    };
    struct Touches
    {
        std::set<Touch> previous;
        std::set<Touch> current;
    };
    std::map<Actor*, Touches> myControllers;
};
} // namespace physics
