#pragma once
// One collision shape of an actor, made by PhysicsEngine::CreateShape. Solid and query shapes are
// children of their actor's compound; a trigger shape is a collision object of its own that follows
// the actor. The filter words serve simulation and queries alike.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "physics/Geometry.h"
#include "physics/Object.h"

#include <cstdint>
#include <string>

class btCollisionObject;
class btCollisionShape;

namespace physics
{
class Material;
class RigidActor;

namespace ShapeFlags
{
inline constexpr std::uint16_t SimulationShape = 1;
inline constexpr std::uint16_t SceneQueryShape = 2;
inline constexpr std::uint16_t TriggerShape = 4;
inline constexpr std::uint16_t Visualization = 8;
inline constexpr std::uint16_t All = 15;
} // namespace ShapeFlags

struct ShapeDesc
{
    std::string name;
    std::uint16_t flags = ShapeFlags::SimulationShape | ShapeFlags::SceneQueryShape | ShapeFlags::Visualization;
    Material* material = nullptr;            // not counted; must outlive the shape
    CommonUtilities::Vector3f localPosition; // cm, relative to the actor
    Quaternion localRotation;                // relative to the actor
    std::uint32_t layer = 1;                 // filter word 0: this shape's layer bits
    std::uint32_t mask = 0xFFFFFFFFu;        // filter word 1: the layers it interacts with
    bool isExclusive = true;
    Geometry geometry;
};

class Shape : public Object
{
public:
    // Takes ownership of the Bullet shape; PhysicsEngine::CreateShape is the one caller.
    Shape(const ShapeDesc& aDesc, btCollisionShape* aShape);
    ~Shape() override;

    void SetLayer(std::uint32_t aLayer);
    void SetMask(std::uint32_t aMask);
    // False (with a warning) for a geometry that cannot be built; the shape keeps its old one.
    bool SetGeometry(const Geometry& aGeometry);
    void SetLocalPose(const CommonUtilities::Vector3f& aPosition, const Quaternion& aRotation);
    void SetTrigger(bool aIsTrigger);
    bool IsTrigger() const { return (myDesc.flags & ShapeFlags::TriggerShape) != 0; }
    bool IsSimulationShape() const { return (myDesc.flags & ShapeFlags::SimulationShape) != 0; }
    bool IsSceneQueryShape() const { return (myDesc.flags & ShapeFlags::SceneQueryShape) != 0; }
    std::uint32_t GetLayer() const { return myDesc.layer; }
    std::uint32_t GetMask() const { return myDesc.mask; }
    std::uint16_t GetFlags() const { return myDesc.flags; }
    const ShapeDesc& GetDesc() const { return myDesc; }

    void SetUserData(void* aUserData) { myUserData = aUserData; }
    void* GetUserData() const { return myUserData; }

    btCollisionShape* GetCollisionShape() const { return myShape; }
    // A new Bullet shape for the geometry, its user pointer unset; null with the reason in
    // aOutError for a geometry that cannot be built.
    static btCollisionShape* BuildCollisionShape(const Geometry& aGeometry, std::string& aOutError);
    // The actor this shape is attached to, or null.
    RigidActor* GetActor() const { return myActor; }
    // The trigger's own collision object while a trigger shape is attached, else null.
    btCollisionObject* GetTriggerObject() const { return myTriggerObject; }

private:
    friend class RigidActor;

    void SetFlags(std::uint16_t aFlags);

    ShapeDesc myDesc;
    btCollisionShape* myShape = nullptr;
    void* myUserData = nullptr;
    RigidActor* myActor = nullptr;
    btCollisionObject* myTriggerObject = nullptr;
};
} // namespace physics
