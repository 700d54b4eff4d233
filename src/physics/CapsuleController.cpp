#include "physics/CapsuleController.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/CapsuleControllerBehaviorCallback.h"
#include "physics/ControllerHitReport.h"
#include "physics/ControllerManager.h"
#include "physics/EventIds.h"
#include "physics/FilterShader.h"
#include "physics/Scene.h"
#include "physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace physics
{
using CommonUtilities::Vector3f;

namespace
{
constexpr int SideIterations = 4;
constexpr int RecoveryIterations = 4;
constexpr int DownIterations = 4;
// A move that came up short is walked again in at most this many parts.
constexpr int MaxMoveParts = 16;
// An exact limit slope stays walkable despite rounding in its normal.
constexpr float WalkableTolerance = 1.0e-5f;
// A hit counts only when the move goes into the surface: sliding along or leaving it is free.
constexpr float ApproachEpsilon = 1.0e-3f;

Quaternion RotationFromTo(const Vector3f& aFrom, const Vector3f& aTo)
{
    const float dot = std::clamp(aFrom.Dot(aTo), -1.0f, 1.0f);
    Vector3f axis = aFrom.Cross(aTo);
    if (axis.Length() < 1.0e-6f)
    {
        if (dot > 0.0f)
            return Quaternion();
        axis = std::abs(aFrom.x) < 0.9f ? aFrom.Cross({1.0f, 0.0f, 0.0f}) : aFrom.Cross({0.0f, 1.0f, 0.0f});
    }
    return Quaternion::CreateFromAxisAngle(axis, std::acos(dot));
}

// Another controller's top is not walkable when the behaviour callback says to slide off it.
bool SlidesOff(const Actor* aActor)
{
    return aActor && aActor->IsController() &&
           (globalCapsuleControllerBehaviorCallback.GetBehaviorFlags(*static_cast<const CapsuleController*>(aActor)) &
            ControllerBehaviorFlags::Slide);
}

bool CanBlock(const Shape* aShape, const Actor* aSelf, std::uint32_t aLayer, std::uint32_t aMask)
{
    // The move filter: the same two-sided rule as the simulation. Triggers and the controller's
    // own capsule never block.
    return aShape && !aShape->IsTrigger() && aShape->IsSceneQueryShape() && aShape->GetActor() != aSelf &&
           ShapesInteract(aLayer, aMask, aShape->GetLayer(), aShape->GetMask());
}

class ControllerFilterCallback : public btCollisionWorld::ConvexResultCallback
{
public:
    ControllerFilterCallback(const Actor* aSelf, std::uint32_t aLayer, std::uint32_t aMask, const btVector3& aDirection)
        : mySelf(aSelf), myLayer(aLayer), myMask(aMask), myDirection(aDirection)
    {
    }

    bool needsCollision(btBroadphaseProxy* aProxy) const override
    {
        // Other controllers are met at their current capsules, not at their lagging actors.
        const auto* object = static_cast<const btCollisionObject*>(aProxy->m_clientObject);
        return object && object->getUserIndex() == ActorBodyTag && object->getUserPointer() != mySelf &&
               !static_cast<const Actor*>(object->getUserPointer())->IsController();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& aResult, bool aNormalInWorldSpace) override
    {
        Shape* shape = ShapeOfHit(aResult.m_hitCollisionObject, aResult.m_localShapeInfo);
        if (!CanBlock(shape, mySelf, myLayer, myMask) || aResult.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        const btVector3 normal = aNormalInWorldSpace ? aResult.m_hitNormalLocal
                                                     : aResult.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                           aResult.m_hitNormalLocal;
        if (normal.dot(myDirection) > -ApproachEpsilon)
            return m_closestHitFraction;
        m_closestHitFraction = aResult.m_hitFraction;
        myShape = shape;
        myNormal = normal.normalized();
        myPoint = aResult.m_hitPointLocal;
        return m_closestHitFraction;
    }

    Shape* myShape = nullptr;
    btVector3 myNormal;
    btVector3 myPoint;

private:
    const Actor* mySelf;
    std::uint32_t myLayer;
    std::uint32_t myMask;
    btVector3 myDirection;
};

// The deepest penetration of the capsule into what may block it, and the way out.
class RecoveryCallback : public btCollisionWorld::ContactResultCallback
{
public:
    RecoveryCallback(const btCollisionObject* aQuery, const Actor* aSelf, const Actor* aIgnored, std::uint32_t aLayer,
                     std::uint32_t aMask)
        : myQuery(aQuery), mySelf(aSelf), myIgnored(aIgnored), myLayer(aLayer), myMask(aMask)
    {
    }

    bool needsCollision(btBroadphaseProxy* aProxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(aProxy->m_clientObject);
        if (!object || object->getUserIndex() != ActorBodyTag || object->getUserPointer() == mySelf)
            return false;
        const auto* actor = static_cast<const Actor*>(object->getUserPointer());
        return actor != myIgnored && !actor->IsController();
    }

    btScalar addSingleResult(btManifoldPoint& aPoint, const btCollisionObjectWrapper* aWrap0, int, int,
                             const btCollisionObjectWrapper* aWrap1, int, int) override
    {
        const bool queryIsFirst = aWrap0->getCollisionObject() == myQuery;
        const btCollisionObjectWrapper* other = queryIsFirst ? aWrap1 : aWrap0;
        const auto* shape = static_cast<const Shape*>(other->getCollisionShape()->getUserPointer());
        if (!CanBlock(shape, mySelf, myLayer, myMask) || aPoint.getDistance() >= myDeepest)
            return 0.0f;
        myDeepest = aPoint.getDistance();
        // Bullet's normal points towards the pair's first object.
        myNormal = queryIsFirst ? aPoint.m_normalWorldOnB : -aPoint.m_normalWorldOnB;
        return 0.0f;
    }

    btScalar myDeepest = 0.0f; // m, negative when penetrating
    btVector3 myNormal{0.0f, 0.0f, 0.0f};

private:
    const btCollisionObject* myQuery;
    const Actor* mySelf;
    const Actor* myIgnored;
    std::uint32_t myLayer;
    std::uint32_t myMask;
};
} // namespace

struct CapsuleController::Hit
{
    float distance = 0.0f; // cm along the sweep
    Vector3f normal;
    Vector3f point; // cm
    Shape* shape = nullptr;
    Actor* actor = nullptr;
};

struct CapsuleController::Passes
{
    Vector3f position;
    std::uint8_t flags = 0;
    float stepGained = 0.0f;
    bool downHit = false;
    bool downWalkable = false;
    bool stepRefused = false; // the step ended on steep ground and was taken back
    Hit ground;
    std::vector<Hit> hits;
};

CapsuleController::CapsuleController()
{
    myIsController = true;
}

CapsuleController::~CapsuleController()
{
    if (Scene* scene = GetScene())
        scene->GetControllerManager().Unregister(this);
}

void CapsuleController::InitializeController(Scene& aScene, const CapsuleControllerDesc& aDesc, Shape& aCapsule)
{
    myDesc = aDesc;
    myUp = aDesc.upDirection.GetNormalized();
    const float cosine = std::cos(aDesc.slopeAngle);
    mySlopeLimit = cosine < 0.0001f ? 0.0f : cosine;
    myUpRotation = RotationFromTo({0.0f, 1.0f, 0.0f}, myUp);

    RigidDynamicDesc desc;
    desc.name = "CapsuleController";
    desc.rigidBodyFlags = RigidBodyFlags::Kinematic;
    desc.mass = 1.0f;
    desc.rotation = RotationFromTo({1.0f, 0.0f, 0.0f}, myUp);
    Initialize(aScene, desc);
    myCapsule = &aCapsule;
    AttachShape(myCapsule);
    RebuildShapes();
}

void CapsuleController::RebuildShapes()
{
    mySweepShape =
        std::make_unique<btCapsuleShape>(myDesc.radius * MetresPerCentimetre, myDesc.height * MetresPerCentimetre);
    // Never in the world; other controllers' sweeps meet it and name this capsule's shape.
    mySweepShape->setUserPointer(myCapsule);
    if (myCapsule)
    {
        const float scale = myDesc.scaleCoeff > 0.0f && myDesc.scaleCoeff <= 1.0f ? myDesc.scaleCoeff : 1.0f;
        myCapsule->SetGeometry(Geometry::Capsule(myDesc.radius * scale, 0.5f * myDesc.height * scale));
    }
}

bool CapsuleController::SweepCapsule(const Vector3f& aFrom, const Vector3f& aDirection, float aDistance,
                                     Hit& aOutHit) const
{
    Scene* scene = GetScene();
    if (!scene || !scene->GetWorld() || aDistance <= 0.0f)
        return false;
    const btQuaternion rotation = ToBullet(myUpRotation);
    const btTransform from(rotation, ToBullet(aFrom));
    const btTransform to(rotation, ToBullet(aFrom + aDirection * aDistance));
    ControllerFilterCallback callback(this, myDesc.layer, myDesc.mask, ToBtVector(aDirection));
    scene->GetWorld()->convexSweepTest(mySweepShape.get(), from, to, callback, 0.0f);
    for (CapsuleController* other : scene->GetControllerManager().GetControllers())
    {
        if (other == this || !other->mySweepShape)
            continue;
        btCollisionObject capsule;
        capsule.setCollisionShape(other->mySweepShape.get());
        capsule.setUserPointer(static_cast<Actor*>(other));
        capsule.setUserIndex(ActorBodyTag);
        capsule.setWorldTransform(btTransform(ToBullet(other->myUpRotation), ToBullet(other->myCenter)));
        btCollisionWorld::objectQuerySingle(mySweepShape.get(), from, to, &capsule, other->mySweepShape.get(),
                                            capsule.getWorldTransform(), callback, 0.0f);
    }
    if (!callback.myShape)
        return false;
    aOutHit.distance = callback.m_closestHitFraction * aDistance;
    aOutHit.normal = ToVector(callback.myNormal);
    aOutHit.point = ToCentimetres(callback.myPoint);
    aOutHit.shape = callback.myShape;
    aOutHit.actor = callback.myShape->GetActor();
    return true;
}

bool CapsuleController::IsWalkable(const Vector3f& aNormal) const
{
    return mySlopeLimit <= 0.0f || aNormal.Dot(myUp) >= mySlopeLimit - WalkableTolerance;
}

void CapsuleController::Move(const Vector3f& aDisplacement, float aMinimumDistance, float /*aElapsedTime*/)
{
    if (!IsFinite(aDisplacement) || !std::isfinite(aMinimumDistance))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ CapsuleController.cpp->CapsuleController::Move ] Refused a displacement that is not finite.");
        return;
    }
    // What carries the controller moves it through the same sweeps as its own move, so a wall
    // over a platform stops it instead of being passed through.
    const RigidActor* ridden = myGround;
    const Vector3f carried = TakeCarriedMotion();
    // Ground that rose lifts the capsule before anything of the move pulls it down.
    const float lift = std::max(carried.Dot(myUp), 0.0f);
    const Vector3f displacement = aDisplacement + carried - myUp * lift;
    RecoverFromOverlap(ridden);

    float upAmount = displacement.Dot(myUp);
    Vector3f side = displacement - myUp * upAmount;
    if (displacement.Length() < aMinimumDistance)
    {
        // Too short to move: only look down, so the ground is seen at rest.
        upAmount = 0.0f;
        side = Vector3f();
    }
    Passes passes = RunMove(myCenter, side, upAmount, lift, myIsGrounded);
    // One move may cross several stair edges, each within the step offset, while a single up pass
    // lifts the capsule by the step offset only once: a grounded move that came up short goes again
    // in parts no longer than one step's worth, each stepping anew.
    const float sideLength = side.Length();
    const float part = std::min(myDesc.radius, myDesc.stepOffset);
    if (myIsGrounded && part > 0.0f && sideLength > part)
    {
        Vector3f reached = passes.position - myCenter;
        reached -= myUp * reached.Dot(myUp);
        if (reached.Dot(side) < 0.999f * sideLength * sideLength)
        {
            const int count = std::min(static_cast<int>(std::ceil(sideLength / part)), MaxMoveParts);
            const Vector3f along = side / sideLength;
            const float contact = myDesc.contactOffset;
            Passes parts;
            parts.position = myCenter;
            bool grounded = true;
            float left = sideLength;
            for (int i = 0; i < count && left > 1.0e-3f; ++i)
            {
                // What a part lost on a stair nose it climbed is shared among the parts after it;
                // what a wall turned aside is not made up.
                const float length = left / static_cast<float>(count - i);
                Passes next = RunMove(parts.position, along * length, upAmount / static_cast<float>(count),
                                      i == 0 ? lift : 0.0f, grounded);
                grounded = (next.flags & ControllerCollisionFlags::Down) != 0;
                myGroundHeight =
                    next.ground.shape ? next.ground.point.Dot(myUp) : -std::numeric_limits<float>::infinity();
                const bool climbed = (next.position - parts.position).Dot(myUp) > contact;
                left -=
                    climbed || next.stepRefused ? std::max((next.position - parts.position).Dot(along), 0.0f) : length;
                parts.position = next.position;
                parts.flags = static_cast<std::uint8_t>((parts.flags & ~ControllerCollisionFlags::Down) | next.flags);
                parts.ground = next.ground;
                parts.hits.insert(parts.hits.end(), next.hits.begin(), next.hits.end());
            }
            Vector3f partsReached = parts.position - myCenter;
            partsReached -= myUp * partsReached.Dot(myUp);
            if (partsReached.Dot(side) > reached.Dot(side))
                passes = std::move(parts);
        }
    }

    myCenter = passes.position;
    myCollisionFlags = passes.flags;
    myGroundHeight = passes.ground.shape ? passes.ground.point.Dot(myUp) : -std::numeric_limits<float>::infinity();
    SetKinematicTarget(myCenter);
    for (const Hit& hit : passes.hits)
        Report(hit);

    if (passes.flags & ControllerCollisionFlags::Down)
    {
        if (!myIsGrounded)
            GetEventManager().QueueEvent(EventIds::ControllerGrounded);
        myIsGrounded = true;
        RememberGround(passes.ground.actor);
        return;
    }
    if (myIsGrounded)
    {
        Actor* ground = nullptr;
        if (ProbeGround(&ground))
        {
            RememberGround(ground);
            return;
        }
        myIsGrounded = false;
        GetEventManager().QueueEvent(EventIds::ControllerUngrounded);
    }
    RememberGround(nullptr);
}

CapsuleController::Passes CapsuleController::RunMove(const Vector3f& aStart, const Vector3f& aSide, float aUpAmount,
                                                     float aLift, bool aIsGrounded)
{
    const bool sideMoves = aSide.LengthSqr() > 1.0e-8f;
    const float step = sideMoves && aIsGrounded ? std::max(myDesc.stepOffset, 0.0f) : 0.0f;
    // Walking on the ground, the controller follows ground that falls away no steeper than it
    // may walk (down a ramp or a stair) instead of floating off it.
    float snap = 0.0f;
    if (sideMoves && aIsGrounded && aUpAmount <= 0.0f)
        snap = aSide.Length() *
               (mySlopeLimit > 0.0f ? std::sqrt(1.0f - mySlopeLimit * mySlopeLimit) / mySlopeLimit : 1.0f);
    Passes passes = RunPasses(aStart, aSide, aUpAmount, aLift, step, snap);
    // Prevent climbing: a step that ends on ground too steep to walk is not taken.
    if (step > 0.0f && passes.downHit && !passes.downWalkable)
    {
        passes = RunPasses(aStart, aSide, aUpAmount, aLift, 0.0f, snap);
        passes.stepRefused = true;
    }
    return passes;
}

CapsuleController::Passes CapsuleController::RunPasses(const Vector3f& aStart, const Vector3f& aSide, float aUpAmount,
                                                       float aLift, float aStep, float aSnap)
{
    Passes passes;
    passes.position = aStart;
    const float contact = myDesc.contactOffset;

    // Up: the upward part of the move and, when walking, the step offset.
    const float rise = std::max(aUpAmount, 0.0f) + aLift;
    const float upMove = rise + aStep;
    if (upMove > 0.0f)
    {
        Hit hit;
        float travel = upMove;
        if (SweepCapsule(passes.position, myUp, upMove + contact, hit))
        {
            travel = std::clamp(hit.distance - contact, 0.0f, upMove);
            passes.hits.push_back(hit);
            if (rise > 0.0f)
                passes.flags |= ControllerCollisionFlags::Up;
        }
        passes.position += myUp * travel;
        passes.stepGained = std::max(travel - rise, 0.0f);
    }

    // Side: slide along what blocks the way. In constrained mode nothing is climbed above the
    // step offset over where the move began.
    const float climbLimit =
        aStart.Dot(myUp) - (0.5f * myDesc.height + myDesc.radius) + std::max(myDesc.stepOffset, 0.0f);
    if (aSide.LengthSqr() > 1.0e-8f)
        SlideSide(passes, aSide, climbLimit);

    // Down: the downward part of the move and the step taken back; a little further is looked at,
    // so standing on the ground is seen even without moving. What is too steep to stand on is slid
    // down along, and only where that ends is the ground judged.
    // Where the capsule stood: its foot, or the stair nose it rests on when its rounded bottom
    // hangs between two.
    const float standing =
        std::max(aStart.Dot(myUp) - (0.5f * myDesc.height + myDesc.radius + contact), myGroundHeight);
    const float edgeLimit = standing + std::max(myDesc.stepOffset, 0.0f) + contact;
    float remaining = std::max(-aUpAmount, 0.0f) + passes.stepGained;
    float reach = remaining + aSnap;
    Vector3f direction = -myUp;
    for (int iteration = 0; iteration < DownIterations; ++iteration)
    {
        Hit hit;
        if (!SweepCapsule(passes.position, direction, reach + 2.0f * contact, hit))
        {
            passes.position += direction * remaining;
            break;
        }
        bool walkable = !SlidesOff(hit.actor) && IsWalkable(hit.normal);
        if (myDesc.climbingMode == ClimbingMode::Constrained && hit.point.Dot(myUp) > climbLimit + contact)
            walkable = false;
        if (hit.distance > remaining + 2.0f * contact && !walkable)
        {
            // Only walkable ground is snapped to.
            passes.position += direction * remaining;
            break;
        }
        const float travel = std::clamp(hit.distance - contact, 0.0f, reach);
        passes.position += direction * travel;
        passes.hits.push_back(hit);
        passes.downHit = true;
        passes.downWalkable = walkable;
        // Anything met below is a contact down, as a character standing on a steep slope or on
        // another's head still touches ground; only walkable ground is stood on.
        passes.flags |= ControllerCollisionFlags::Down;
        if (walkable)
        {
            passes.ground = hit;
            break;
        }
        // A stepped pass slides off an edge within the step offset (the next stair's nose) onto
        // what lies beyond; anything higher takes the step back.
        if (aStep > 0.0f && hit.point.Dot(myUp) > edgeLimit)
            break;
        remaining = std::max(remaining - travel, 0.0f);
        Vector3f slide = direction * remaining;
        slide -= hit.normal * slide.Dot(hit.normal);
        const float length = slide.Length();
        if (length < 1.0e-3f || slide.Dot(myUp) >= 0.0f)
            break;
        direction = slide / length;
        remaining = length;
        reach = length;
    }
    return passes;
}

void CapsuleController::SlideSide(Passes& aPasses, const Vector3f& aSide, float aClimbLimit)
{
    const float contact = myDesc.contactOffset;
    Vector3f remaining = aSide;
    Vector3f firstNormal;
    int normalCount = 0;
    for (int iteration = 0; iteration < SideIterations; ++iteration)
    {
        const float length = remaining.Length();
        if (length < 1.0e-3f)
            break;
        const Vector3f direction = remaining / length;
        Hit hit;
        if (!SweepCapsule(aPasses.position, direction, length + contact, hit))
        {
            aPasses.position += remaining;
            break;
        }
        const float travel = std::clamp(hit.distance - contact, 0.0f, length);
        aPasses.position += direction * travel;
        aPasses.hits.push_back(hit);
        aPasses.flags |= ControllerCollisionFlags::Sides;
        const Vector3f leftover = direction * (length - travel);

        // A walkable surface is slid along as it is (climbing a ramp or riding over a low edge);
        // anything else is a wall: its normal loses its up part, so sliding never climbs it.
        Vector3f normal = hit.normal;
        bool climbable = !SlidesOff(hit.actor) && IsWalkable(normal);
        if (climbable && myDesc.climbingMode == ClimbingMode::Constrained && hit.point.Dot(myUp) > aClimbLimit)
            climbable = false;
        if (!climbable)
        {
            normal -= myUp * normal.Dot(myUp);
            if (normal.Normalize() < 1.0e-4f)
                break;
        }
        if (normalCount == 0)
        {
            firstNormal = normal;
            normalCount = 1;
            remaining = leftover - normal * leftover.Dot(normal);
        }
        else
        {
            // Between two surfaces only their crease is free.
            Vector3f crease = firstNormal.Cross(normal);
            if (crease.Normalize() < 1.0e-3f)
                remaining = leftover - normal * leftover.Dot(normal);
            else
                remaining = crease * leftover.Dot(crease);
            firstNormal = normal;
        }
        if (remaining.Dot(aSide) <= 0.0f)
            break;
    }
}

void CapsuleController::Report(const Hit& aHit)
{
    Scene* scene = GetScene();
    if (!scene)
        return;
    if (aHit.actor && aHit.actor->IsController())
        scene->GetControllerHitReport().OnControllerHit(*this, *static_cast<CapsuleController*>(aHit.actor), aHit.point,
                                                        aHit.normal);
    else
        scene->GetControllerHitReport().OnShapeHit(*this, aHit.shape, aHit.actor, aHit.point, aHit.normal);
}

bool CapsuleController::ProbeGround(Actor** aOutActor)
{
    QueryHit hits[10];
    const unsigned int count = SweepGround(hits, 10, 0.3f * myDesc.height, myDesc.mask);
    for (unsigned int i = 0; i < count; ++i)
    {
        const QueryHit& hit = hits[i];
        if (!hit.hasPosition || !hit.hasNormal || !hit.shape || hit.shape->IsTrigger() || HasShape(hit.shape))
            continue;
        if (IsWalkable(hit.normal))
        {
            *aOutActor = hit.actor;
            return true;
        }
    }
    return false;
}

unsigned int CapsuleController::SweepGround(QueryHit* aOutHits, std::uint64_t aMaxHits, float aDistance,
                                            std::uint32_t aMask)
{
    Scene* scene = GetScene();
    if (!scene)
        return 0;
    const float radius = myDesc.radius;
    return scene->Sweep(Geometry::Sphere(radius), myCenter + myUp * (radius - 0.5f * myDesc.height), Quaternion(),
                        -myUp, aDistance + radius, aOutHits, aMaxHits, aMask, false, LayerFilterNoTriggers);
}

void CapsuleController::RecoverFromOverlap(const Actor* aRidden)
{
    Scene* scene = GetScene();
    if (!scene || !scene->GetWorld())
        return;
    btCollisionObject query;
    query.setCollisionShape(mySweepShape.get());
    bool crushed = false;
    for (int iteration = 0; iteration < RecoveryIterations; ++iteration)
    {
        query.setWorldTransform(btTransform(ToBullet(myUpRotation), ToBullet(myCenter)));
        // The ridden ground's own motion is in this move's sweep already.
        RecoveryCallback callback(&query, this, aRidden, myDesc.layer, myDesc.mask);
        scene->GetWorld()->contactTest(&query, callback);
        if (callback.myDeepest >= -1.0e-5f || callback.myNormal.isZero())
            break;
        // Out along the separating normal by the depth and the contact offset, but never into
        // something else: a capsule caught between two solids stays where it is, crushed.
        const Vector3f normal = ToVector(callback.myNormal.normalized());
        const float distance = -callback.myDeepest * CentimetresPerMetre + myDesc.contactOffset;
        Hit hit;
        if (SweepCapsule(myCenter, normal, distance + myDesc.contactOffset, hit))
        {
            myCenter += normal * std::clamp(hit.distance - myDesc.contactOffset, 0.0f, distance);
            crushed = hit.distance - myDesc.contactOffset < distance - myDesc.contactOffset;
            if (crushed)
                break;
            continue;
        }
        myCenter += normal * distance;
    }
    if (crushed && !myIsCrushed)
        GetEventManager().QueueEvent(EventIds::ControllerCrushed);
    myIsCrushed = crushed;
}

void CapsuleController::RememberGround(Actor* aActor)
{
    myGround = nullptr;
    if (!aActor || aActor->GetBodyKind() == BodyKind::Static || aActor->IsController())
        return;
    auto* ground = static_cast<RigidActor*>(aActor);
    const Shape* shape = ground->GetShapes().empty() ? nullptr : ground->GetShapes().front();
    if (!shape || !(globalCapsuleControllerBehaviorCallback.GetBehaviorFlags(*shape, *ground) &
                    ControllerBehaviorFlags::CanRideOnObject))
        return;
    myGround = ground;
    myGroundPosition = ground->GetPosition();
    myGroundRotation = ground->GetRotation();
}

Vector3f CapsuleController::TakeCarriedMotion()
{
    if (!myGround)
        return {};
    // The ground's motion since the last move (its turn about itself, then its shift).
    const Quaternion turn = myGround->GetRotation() * myGroundRotation.GetConjugate();
    const Vector3f carried =
        myGround->GetPosition() + turn.GetNormalized().RotateVector(myCenter - myGroundPosition) - myCenter;
    myGround = nullptr;
    return IsFinite(carried) ? carried : Vector3f();
}

void CapsuleController::OnActorRemoved(const Actor* aActor)
{
    if (myGround == aActor)
        myGround = nullptr;
}

Vector3f CapsuleController::GetFootPosition() const
{
    return myCenter - myUp * (0.5f * myDesc.height + myDesc.radius + myDesc.contactOffset);
}

void CapsuleController::SetPosition(const Vector3f& aPosition)
{
    if (!IsFinite(aPosition))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ CapsuleController.cpp->CapsuleController::SetPosition ] Refused a position that is not finite.");
        return;
    }
    myCenter = aPosition;
    myGround = nullptr;
    RigidDynamic::SetPosition(aPosition);
}

void CapsuleController::SetRotation(const Quaternion&)
{
}

void CapsuleController::Resize(float aHeight, float aRadius, float aAnchor)
{
    if (!std::isfinite(aHeight) || !std::isfinite(aRadius) || !std::isfinite(aAnchor) || aHeight < 0.0f ||
        aRadius <= 0.0f)
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ CapsuleController.cpp->CapsuleController::Resize ] Refused height {} and radius {}: the height "
            "must not be negative and the radius must be greater than zero.",
            aHeight, aRadius);
        return;
    }
    const float oldTotal = 2.0f * myDesc.radius + myDesc.height;
    const float newTotal = 2.0f * aRadius + aHeight;
    myDesc.radius = aRadius;
    myDesc.height = aHeight;
    RebuildShapes();
    myCenter += myUp * ((1.0f - aAnchor) * 0.5f * (newTotal - oldTotal));
    RigidDynamic::SetPosition(myCenter);
}

void CapsuleController::SetLayer(std::uint32_t aLayer)
{
    myDesc.layer = aLayer;
    if (myCapsule)
    {
        myCapsule->SetLayer(aLayer);
        myCapsule->SetMask(myDesc.mask);
    }
}

void CapsuleController::SetHeight(float aHeight)
{
    if (!std::isfinite(aHeight) || aHeight < 0.0f)
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ CapsuleController.cpp->CapsuleController::SetHeight ] Refused height {}: it must not be negative.",
            aHeight);
        return;
    }
    myDesc.height = aHeight;
    RebuildShapes();
}

void CapsuleController::SetRadius(float aRadius)
{
    if (!std::isfinite(aRadius) || aRadius <= 0.0f)
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ CapsuleController.cpp->CapsuleController::SetRadius ] Refused radius {}: it must be greater than "
            "zero.",
            aRadius);
        return;
    }
    myDesc.radius = aRadius;
    RebuildShapes();
}

void CapsuleController::SetStepOffset(float aStepOffset)
{
    myDesc.stepOffset = aStepOffset;
}
} // namespace physics
