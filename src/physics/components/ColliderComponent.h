#pragma once
// Gives a game object one collision shape, part of the actor of the nearest physics actor component
// on the object or an ancestor, and placed in that actor's frame before every fixed step.

#include "foundation/Quaternion.h"
#include "scene/Component.h"

#include <cstdint>

class PhysicsActorComponent;

namespace physics
{
class Shape;
struct ShapeDesc;
} // namespace physics

class ColliderComponent : public Component
{
public:
    // Placing the shape before each step is its only per-frame work.
    ColliderComponent() { SetPasses(PassFixedUpdate); }
    ~ColliderComponent() override;

    void OnStart() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    physics::Shape* GetShape() const { return myShape; }
    // Takes a counted reference and names this component the shape's user.
    void SetShape(physics::Shape* aShape);
    // The nearest on the owner or its ancestors; a find is kept, a miss is searched again.
    PhysicsActorComponent* GetPhysicsActorComponent();
    // The actor component goes before this collider.
    void ForgetPhysicsActorComponent(const PhysicsActorComponent* aComponent);
    std::uint32_t GetLayer() const;
    void SetLayer(int aLayer);
    void SetMask(int aMask);
    void SetTrigger(bool aIsTrigger);
    const Quaternion& GetRotation() const { return myRotation; }

protected:
    // Creates the shape of the description with the engine's default material and keeps it.
    void CreateShape(physics::ShapeDesc& aDesc);
    // A warning naming the owner and the refused size.
    void WarnInvalidSize(const char* aWhat, float aValue) const;

    Quaternion myRotation;
    physics::Shape* myShape = nullptr;
    PhysicsActorComponent* myPhysicsActorComponent = nullptr;

private:
    bool myIsInert = false;
};
