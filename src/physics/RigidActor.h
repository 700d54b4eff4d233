#pragma once
// An actor with a pose and shapes. Its solid and query shapes are children of one Bullet compound
// at their local poses; each trigger shape is a contact-free collision object placed at
// actor pose × local pose before every step.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "physics/Actor.h"

#include <cstdint>
#include <vector>

class btCompoundShape;

namespace physics
{
class RigidActor : public Actor
{
public:
    ~RigidActor() override;

    // Teleports (waking the body); a pending kinematic target is dropped.
    virtual void SetPosition(const CommonUtilities::Vector3f& aPosition);
    virtual void SetRotation(const Quaternion& aRotation);
    void GetGlobalPose(CommonUtilities::Vector3f& aOutPosition, Quaternion& aOutRotation) const;
    CommonUtilities::Vector3f GetPosition() const;
    Quaternion GetRotation() const;

    bool HasShape(const Shape* aShape) const;
    virtual bool AttachShape(Shape* aShape) = 0;
    virtual bool DetachShape(Shape* aShape) = 0;
    const std::vector<Shape*>& GetShapes() const { return myShapes; }

    // Broadphase words of the body: the union of its simulation shapes' layers and masks, so no
    // pair that some shape pair accepts is rejected before the exact per-shape test.
    std::uint32_t GetBodyLayer() const { return myBodyLayer; }
    std::uint32_t GetBodyMask() const { return myBodyMask; }
    bool IsInWorld() const { return myIsInWorld; }

    // Moves the trigger objects to actor pose × local pose.
    void PlaceTriggers();

protected:
    RigidActor() = default;

    // Makes the compound and the body at the pose (position cm) and binds them to this actor.
    void CreateBody(Scene& aScene, BodyKind aKind, const CommonUtilities::Vector3f& aPosition,
                    const Quaternion& aRotation);
    // False when the shape is already attached (here or elsewhere) or null.
    bool AttachShapeToBody(Shape* aShape);
    // False when the shape is not attached here.
    bool DetachShapeFromBody(Shape* aShape);
    void ApplyActorFlags() override;
    // Re-derives the broadphase words and collision flags and re-inserts the body, so the scene
    // filters its pairs again.
    void RefreshBody();
    // Mass, inertia and the like, after shapes or the body kind changed.
    virtual void OnBodyRefreshed() {}

    btCompoundShape* myCompound = nullptr;

private:
    friend class Scene;
    friend class Shape;

    void AddShapeToBullet(Shape* aShape);
    void RemoveShapeFromBullet(Shape* aShape);
    // A shape's flags, geometry, pose or filter words changed.
    void OnShapeChanged(Shape* aShape);
    // The shape dies while attached: it leaves the actor without a mass update.
    void OnShapeDestroyed(Shape* aShape);
    bool WantsBodyInWorld() const;
    void ConfigureBody();
    void FinishBody();
    void InsertTrigger(Shape* aShape);
    void AddToWorld();
    void RemoveFromWorld();

    std::vector<Shape*> myShapes;
    std::uint32_t myBodyLayer = 0;
    std::uint32_t myBodyMask = 0;
    bool myIsInWorld = false;
    bool myIsBodyInWorld = false;
    // Position in the scene's list of moving actors, or -1.
    int myMovingIndex = -1;
};
} // namespace physics
