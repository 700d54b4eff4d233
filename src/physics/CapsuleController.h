#pragma once
// The player's character controller: a capsule standing along the up direction that moves by
// collide-and-slide over Bullet's convex sweeps (an up pass with the step offset, a side pass that
// slides along what it meets, a down pass), kept the contact offset away from surfaces. Its actor
// is a kinematic capsule moved to each move's result, so it pushes dynamics and triggers see it.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "physics/QueryHit.h"
#include "physics/RigidDynamic.h"

#include <cstdint>
#include <limits>
#include <memory>

class btCapsuleShape;

namespace physics
{
class Material;

namespace ControllerCollisionFlags
{
inline constexpr std::uint8_t Sides = 1;
inline constexpr std::uint8_t Up = 2;
inline constexpr std::uint8_t Down = 4;
} // namespace ControllerCollisionFlags

namespace ClimbingMode
{
inline constexpr std::uint16_t Easy = 0;
// Never climbs an edge higher than the step offset.
inline constexpr std::uint16_t Constrained = 1;
} // namespace ClimbingMode

struct CapsuleControllerDesc
{
    float radius = 25.0f;          // cm
    float height = 80.0f;          // cm, the cylinder part
    float scaleCoeff = 0.95f;      // size of the kinematic actor's capsule relative to the swept one
    float stepOffset = 10.0f;      // cm
    float contactOffset = 0.1f;    // cm kept between the capsule and what it touches
    float slopeAngle = 0.7853982f; // radians: the steepest walkable slope
    CommonUtilities::Vector3f upDirection{0.0f, 1.0f, 0.0f};
    std::uint16_t climbingMode = ClimbingMode::Easy; // 1 constrained, anything else easy
    Material* material = nullptr;                    // not counted
    std::uint32_t layer = 1;                         // filter words of the controller's moves, probes and capsule
    std::uint32_t mask = 0xFFFFFFFFu;
};

class CapsuleController : public RigidDynamic
{
public:
    CapsuleController();
    ~CapsuleController() override;

    // Scene::CreateCapsuleController calls it with the kinematic capsule's shape.
    void InitializeController(Scene& aScene, const CapsuleControllerDesc& aDesc, Shape& aCapsule);

    // Moves by the displacement (cm), sliding along what blocks it. A move shorter than the
    // minimum distance only looks down. Non-finite displacements are refused with a warning.
    void Move(const CommonUtilities::Vector3f& aDisplacement, float aMinimumDistance, float aElapsedTime);
    bool IsGrounded() const { return myIsGrounded; }
    // Caught at the last move between solids it could not be pushed out of.
    bool IsCrushed() const { return myIsCrushed; }
    // The collision flags of the last move.
    std::uint8_t GetCollisionFlags() const { return myCollisionFlags; }
    // A sphere of the capsule's radius swept down from the lower half over aDistance + radius.
    unsigned int SweepGround(QueryHit* aOutHits, std::uint64_t aMaxHits, float aDistance, std::uint32_t aMask);
    // New sizes (cm); aAnchor 1 keeps the centre in place, 0 keeps the bottom. Refuses a height
    // below 0 or a radius not above 0 with a warning.
    void Resize(float aHeight, float aRadius, float aAnchor);
    void SetLayer(std::uint32_t aLayer);
    void SetHeight(float aHeight);
    void SetRadius(float aRadius);
    void SetStepOffset(float aStepOffset);
    float GetHeight() const { return myDesc.height; }
    float GetRadius() const { return myDesc.radius; }
    std::uint32_t GetLayer() const { return myDesc.layer; }
    std::uint32_t GetMask() const { return myDesc.mask; }
    CommonUtilities::Vector3f GetUpDirection() const { return myUp; }
    // The cosine of the slope angle, 0 (no limit) when that is below 0.0001.
    float GetSlopeLimit() const { return mySlopeLimit; }
    // The capsule's centre (the kinematic actor follows it during the next step).
    CommonUtilities::Vector3f GetCenterPosition() const { return myCenter; }
    // The point under the capsule, the contact offset below its bottom.
    CommonUtilities::Vector3f GetFootPosition() const;
    const CapsuleControllerDesc& GetControllerDesc() const { return myDesc; }
    Shape* GetCapsuleShape() const { return myCapsule; }

    // Places the controller (its centre) at once.
    void SetPosition(const CommonUtilities::Vector3f& aPosition) override;
    // A controller stays upright.
    void SetRotation(const Quaternion& aRotation) override;

    // The actor leaves the scene: the controller no longer rides it.
    void OnActorRemoved(const Actor* aActor);

private:
    struct Hit;
    struct Passes;

    bool SweepCapsule(const CommonUtilities::Vector3f& aFrom, const CommonUtilities::Vector3f& aDirection,
                      float aDistance, Hit& aOutHit) const;
    // The passes, and again without the step when stepping ended on ground too steep to walk.
    // aLift: how far rising ground lifts the capsule first.
    Passes RunMove(const CommonUtilities::Vector3f& aStart, const CommonUtilities::Vector3f& aSide, float aUpAmount,
                   float aLift, bool aIsGrounded);
    Passes RunPasses(const CommonUtilities::Vector3f& aStart, const CommonUtilities::Vector3f& aSide, float aUpAmount,
                     float aLift, float aStep, float aSnap);
    void SlideSide(Passes& aPasses, const CommonUtilities::Vector3f& aSide, float aFootLimit);
    void Report(const Hit& aHit);
    bool IsWalkable(const CommonUtilities::Vector3f& aNormal) const;
    bool ProbeGround(Actor** aOutActor);
    // Pushes out of what the capsule overlaps (but aRidden); a capsule that cannot get out without
    // entering another solid is crushed.
    void RecoverFromOverlap(const Actor* aRidden);
    // The motion of what carried the controller since its last move; forgets that ground.
    CommonUtilities::Vector3f TakeCarriedMotion();
    void RememberGround(Actor* aActor);
    void RebuildShapes();

    CapsuleControllerDesc myDesc;
    CommonUtilities::Vector3f myUp{0.0f, 1.0f, 0.0f};
    CommonUtilities::Vector3f myCenter;
    float mySlopeLimit = 0.0f;
    bool myIsGrounded = false;
    bool myIsCrushed = false;
    // The height along up of the ground point the last move ended on; -inf when none.
    float myGroundHeight = -std::numeric_limits<float>::infinity();
    std::uint8_t myCollisionFlags = 0;
    Shape* myCapsule = nullptr; // the kinematic actor's shape; held by the creator
    std::unique_ptr<btCapsuleShape> mySweepShape;
    Quaternion myUpRotation; // turns Bullet's y-axis capsule to the up direction

    // What the controller stood on at its last move, and where that was.
    RigidActor* myGround = nullptr;
    CommonUtilities::Vector3f myGroundPosition;
    Quaternion myGroundRotation;
};
} // namespace physics
