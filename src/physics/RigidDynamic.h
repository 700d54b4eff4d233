#pragma once
// A simulated or kinematic body. Its mass follows the rule of density 1 per cubic centimetre of its
// simulation shapes (a 100 cm cube weighs 10⁶), recomputed when shapes change on a simulated body.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "physics/RigidActor.h"

#include <cstdint>
#include <string>

namespace physics
{
namespace RigidBodyFlags
{
inline constexpr std::uint16_t Kinematic = 1;
inline constexpr std::uint16_t UseKinematicTargetForSceneQueries = 2;
inline constexpr std::uint16_t EnableCCD = 4;
} // namespace RigidBodyFlags

struct RigidDynamicDesc
{
    std::string name;
    std::uint16_t rigidBodyFlags = 0;
    std::uint16_t actorFlags = 0;
    CommonUtilities::Vector3f position; // cm
    Quaternion rotation;
    float mass = 1.0f;
};

class RigidDynamic : public RigidActor
{
public:
    RigidDynamic() = default;
    ~RigidDynamic() override;

    // Builds the body in the scene (not yet added to its world); Scene::CreateRigidDynamic calls it.
    void Initialize(Scene& aScene, const RigidDynamicDesc& aDesc);

    bool AttachShape(Shape* aShape) override;
    bool DetachShape(Shape* aShape) override;
    void SetPosition(const CommonUtilities::Vector3f& aPosition) override;
    void SetRotation(const Quaternion& aRotation) override;

    std::uint16_t GetRigidBodyFlags() const { return myDesc.rigidBodyFlags; }
    void SetRigidBodyFlags(std::uint16_t aFlags);
    bool IsKinematic() const { return (myDesc.rigidBodyFlags & RigidBodyFlags::Kinematic) != 0; }
    // The body reaches the position (cm) during the next step, keeping its current rotation, and
    // pushes what is in its way. Non-finite positions are refused with a warning.
    void SetKinematicTarget(const CommonUtilities::Vector3f& aPosition);
    CommonUtilities::Vector3f GetLinearVelocity() const;  // cm/s
    CommonUtilities::Vector3f GetAngularVelocity() const; // rad/s
    bool RecalculateMassAndInertia();
    void SetMass(float aMass);
    float GetMass() const { return myMass; }
    const RigidDynamicDesc& GetDesc() const { return myDesc; }

    // Moves a kinematic body to its pending target; the scene calls it before each step.
    void ApplyKinematicTarget();

protected:
    void OnBodyRefreshed() override;

private:
    void ApplyMass();

    RigidDynamicDesc myDesc;
    float myMass = 0.0f;
    // Diagonal inertia about the actor origin, Bullet units (mass·m²).
    CommonUtilities::Vector3f myInertia{1.0f, 1.0f, 1.0f};
    CommonUtilities::Vector3f myKinematicTarget;
    Quaternion myKinematicTargetRotation;
    bool myHasKinematicTarget = false;
};
} // namespace physics
