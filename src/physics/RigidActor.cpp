/*
 * Keeps a rigid actor's Bullet state in step with its shapes and flags. Solid and query shapes
 * become children of the compound, or the body's own shape when there is one at the origin. Each
 * trigger shape becomes its own contact-free collision object. Attaching, detaching or changing a
 * shape removes and re-adds its Bullet part, then RefreshBody takes the body out of the world,
 * ConfigureBody re-derives its words, shape, flags and material, and FinishBody sets gravity and
 * activation before it goes back in. myIsInWorld tracks the actor being in the world;
 * myIsBodyInWorld tracks the body itself, which an actor made of triggers alone may keep out.
 */
#include "physics/RigidActor.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/Material.h"
#include "physics/Scene.h"
#include "physics/Shape.h"

#include <algorithm>

namespace physics
{
namespace
{
// Bullet transform of a shape relative to its actor, built from the description's local position
// and rotation.
btTransform LocalPose(const Shape& aShape)
{
    return ToBullet(aShape.GetDesc().localPosition, aShape.GetDesc().localRotation);
}
} // namespace

// Leaves the scene first, then tears down each shape's Bullet part and unbinds it, so a shape that
// outlives the actor can be attached elsewhere.
RigidActor::~RigidActor()
{
    if (Scene* scene = GetScene())
        scene->RemoveActor(this);
    for (Shape* shape : myShapes)
    {
        RemoveShapeFromBullet(shape);
        shape->myActor = nullptr;
    }
    myShapes.clear();
    // The body's shape is cleared before the compound is deleted, because the body may still point
    // at the compound.
    if (btRigidBody* body = GetBody())
        body->setCollisionShape(nullptr);
    delete myCompound;
    myCompound = nullptr;
}

void RigidActor::CreateBody(Scene& aScene, BodyKind aKind, const CommonUtilities::Vector3f& aPosition,
                            const Quaternion& aRotation)
{
    myBodyKind = aKind;
    // Compound with a dynamic AABB tree and no reserved child capacity.
    myCompound = new btCompoundShape(true, 0);
    // Mass zero, no motion state and zero inertia: mass and inertia arrive later through
    // ConfigureBody's OnBodyRefreshed hook, and the pose lives in the body's world transform.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, myCompound, btVector3(0.0f, 0.0f, 0.0f));
    info.m_startWorldTransform = ToBullet(aPosition, aRotation.GetNormalized());
    auto* body = aScene.GetCollisionObjectPool().Create<btRigidBody>(info);
    SetActor(&aScene, body, true);
}

void RigidActor::SetPosition(const CommonUtilities::Vector3f& aPosition)
{
    btRigidBody* body = GetBody();
    if (!body)
        return;
    if (!IsFinite(aPosition))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ RigidActor.cpp->RigidActor::SetPosition ] Refused a position of RigidActor '{}' that is not finite.",
            GetName());
        return;
    }
    // Only the origin changes and the rotation is kept. The interpolation pose is set too, so
    // interpolation does not blend from the old pose.
    btTransform pose = body->getWorldTransform();
    pose.setOrigin(ToBullet(aPosition));
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    if (myBodyKind == BodyKind::Dynamic)
        body->activate(true);
    // A body kept out of the world has no broadphase entry to update.
    if (myIsBodyInWorld)
        GetScene()->GetWorld()->updateSingleAabb(body);
    PlaceTriggers();
}

void RigidActor::SetRotation(const Quaternion& aRotation)
{
    btRigidBody* body = GetBody();
    if (!body)
        return;
    if (!IsFinite(aRotation))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ RigidActor.cpp->RigidActor::SetRotation ] Refused a rotation of RigidActor '{}' that is not finite.",
            GetName());
        return;
    }
    btTransform pose = body->getWorldTransform();
    // Normalized so a slightly off input does not skew the basis; the origin is kept.
    pose.setRotation(ToBullet(aRotation.GetNormalized()));
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    if (myBodyKind == BodyKind::Dynamic)
        body->activate(true);
    if (myIsBodyInWorld)
        GetScene()->GetWorld()->updateSingleAabb(body);
    PlaceTriggers();
}

void RigidActor::GetGlobalPose(CommonUtilities::Vector3f& aOutPosition, Quaternion& aOutRotation) const
{
    aOutPosition = GetPosition();
    aOutRotation = GetRotation();
}

CommonUtilities::Vector3f RigidActor::GetPosition() const
{
    const btRigidBody* body = GetBody();
    // Without a body the answer is the origin; otherwise Bullet's position is converted to
    // centimetres.
    return body ? ToCentimetres(body->getWorldTransform().getOrigin()) : CommonUtilities::Vector3f();
}

Quaternion RigidActor::GetRotation() const
{
    const btRigidBody* body = GetBody();
    return body ? ToQuaternion(body->getWorldTransform().getRotation()) : Quaternion();
}

bool RigidActor::HasShape(const Shape* aShape) const
{
    // Linear search over the attached shapes; null is never attached.
    return aShape && std::find(myShapes.begin(), myShapes.end(), aShape) != myShapes.end();
}

bool RigidActor::AttachShapeToBody(Shape* aShape)
{
    // A shape belongs to at most one actor: a set myActor means it is already attached somewhere.
    if (!aShape || aShape->myActor || !GetBody())
        return false;
    aShape->myActor = this;
    myShapes.push_back(aShape);
    // The shape is recorded before its Bullet part is made, so RefreshBody derives the body's
    // words with it included.
    AddShapeToBullet(aShape);
    RefreshBody();
    return true;
}

bool RigidActor::DetachShapeFromBody(Shape* aShape)
{
    auto it = std::find(myShapes.begin(), myShapes.end(), aShape);
    if (it == myShapes.end())
        return false;
    // The scene hears of the removal before the shape's Bullet object goes away.
    if (Scene* scene = GetScene())
        scene->OnShapeRemoved(aShape);
    RemoveShapeFromBullet(aShape);
    aShape->myActor = nullptr;
    myShapes.erase(it);
    RefreshBody();
    return true;
}

void RigidActor::OnShapeDestroyed(Shape* aShape)
{
    DetachShapeFromBody(aShape);
}

void RigidActor::OnShapeChanged(Shape* aShape)
{
    // Remove then add picks up a new geometry, pose, trigger flag or filter words in one path.
    RemoveShapeFromBullet(aShape);
    AddShapeToBullet(aShape);
    RefreshBody();
}

void RigidActor::AddShapeToBullet(Shape* aShape)
{
    // Any scene-side record of the actor's objects is stale once its shapes change.
    if (Scene* scene = GetScene())
        scene->InvalidateObjects();
    btRigidBody* body = GetBody();
    if (!aShape->IsTrigger())
    {
        // Solid and query shapes join the compound at their local pose; whether the body uses the
        // compound or the shape directly is decided in ConfigureBody.
        myCompound->addChildShape(LocalPose(*aShape), aShape->GetCollisionShape());
        return;
    }
    // A trigger gets its own pooled collision object whose user pointer leads back to the shape
    // and whose user index marks it as a trigger.
    auto* trigger = GetScene()->GetCollisionObjectPool().Create<btCollisionObject>();
    trigger->setCollisionShape(aShape->GetCollisionShape());
    trigger->setUserPointer(aShape);
    trigger->setUserIndex(TriggerObjectTag);
    // Bullet treats it as moved by hand, never as a simulated object of an island.
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |=
        myBodyKind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    trigger->setCollisionFlags(flags);
    trigger->setWorldTransform(body->getWorldTransform() * LocalPose(*aShape));
    aShape->myTriggerObject = trigger;
    // Kept in step with the trigger objects made here and destroyed in RemoveShapeFromBullet.
    ++myTriggerObjectCount;
    // An actor not yet in the world has its triggers inserted later by AddToWorld.
    if (myIsInWorld)
        InsertTrigger(aShape);
}

void RigidActor::RemoveShapeFromBullet(Shape* aShape)
{
    if (Scene* scene = GetScene())
        scene->InvalidateObjects();
    if (btCollisionObject* trigger = aShape->myTriggerObject)
    {
        if (myIsInWorld)
            GetScene()->GetWorld()->removeCollisionObject(trigger);
        // The scene forgets the object before the pool frees it.
        GetScene()->OnStaticObjectRemoved(trigger);
        GetScene()->GetCollisionObjectPool().Destroy(trigger);
        aShape->myTriggerObject = nullptr;
        --myTriggerObjectCount;
        return;
    }
    // The child count before removal tells whether removeChildShape found the shape in the
    // compound.
    const int before = myCompound->getNumChildShapes();
    myCompound->removeChildShape(aShape->GetCollisionShape());
    btRigidBody* body = GetBody();
    bool wasBodyShape = false;
    // A lone shape at the origin was the body's own shape, so the body falls back to the compound.
    if (body->getCollisionShape() == aShape->GetCollisionShape())
    {
        body->setCollisionShape(myCompound);
        wasBodyShape = true;
    }
    // The pairs' algorithms may point at the removed shape: drop them now.
    if ((wasBodyShape || before != myCompound->getNumChildShapes()) && myIsBodyInWorld && body->getBroadphaseHandle())
    {
        btDiscreteDynamicsWorld* world = GetScene()->GetWorld();
        world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(),
                                                                               world->getDispatcher());
    }
}

void RigidActor::PlaceTriggers()
{
    // Nothing to place when the actor has no trigger objects.
    if (!HasTriggerObjects())
        return;
    btRigidBody* body = GetBody();
    for (Shape* shape : myShapes)
    {
        btCollisionObject* trigger = shape->myTriggerObject;
        if (!trigger)
            continue;
        // Each trigger follows body pose × local pose; only a static actor's triggers in the world
        // get their bounds refreshed here.
        trigger->setWorldTransform(body->getWorldTransform() * LocalPose(*shape));
        if (myIsInWorld && myBodyKind == BodyKind::Static)
            GetScene()->GetWorld()->updateSingleAabb(trigger);
    }
}

void RigidActor::ApplyActorFlags()
{
    // Actor flags such as disabled gravity or simulation are read in ConfigureBody and FinishBody,
    // so a full refresh applies them.
    RefreshBody();
}

void RigidActor::RefreshBody()
{
    btRigidBody* body = GetBody();
    if (!body)
        return;
    // Null when the actor is outside the world: the body is then only configured, not inserted.
    btDiscreteDynamicsWorld* world = myIsInWorld ? GetScene()->GetWorld() : nullptr;
    // Re-inserted, a sleeping body's pairs are made anew, and Bullet tests no pair whose sides
    // both sleep: it would seem to have left its floor and the static triggers around it.
    const bool wasAsleep =
        myIsBodyInWorld && myBodyKind == BodyKind::Dynamic && body->getActivationState() == ISLAND_SLEEPING;
    if (myIsBodyInWorld)
    {
        world->removeRigidBody(body);
        GetScene()->OnStaticObjectRemoved(body);
        myIsBodyInWorld = false;
    }
    // Runs while the body is out, so Bullet sees the new shape and words when it is added back.
    ConfigureBody();
    if (world && WantsBodyInWorld())
    {
        // The body's layer and mask become its broadphase group and mask.
        world->addRigidBody(body, static_cast<int>(myBodyLayer), static_cast<int>(myBodyMask));
        myIsBodyInWorld = true;
    }
    FinishBody();
    // Woken only when it would otherwise re-enter asleep.
    if (wasAsleep && myIsBodyInWorld && body->getActivationState() == ISLAND_SLEEPING)
        body->activate(true);
}

bool RigidActor::WantsBodyInWorld() const
{
    // A static or kinematic actor made of triggers alone has nothing for Bullet to do with its
    // body: it stays out of the world, and only its trigger objects are there.
    if (myBodyKind == BodyKind::Dynamic)
        return true;
    // Example: a static actor with one trigger sphere stays out; add a box and the body goes in.
    return std::any_of(myShapes.begin(), myShapes.end(), [](const Shape* aShape) { return !aShape->IsTrigger(); });
}

void RigidActor::ConfigureBody()
{
    // The body's shape, words, kind or flags may change: the scene's records of it are stale.
    if (Scene* scene = GetScene())
        scene->InvalidateObjects();
    btRigidBody* body = GetBody();
    // Recomputed from zero so a detached shape's bits do not linger.
    myBodyLayer = 0;
    myBodyMask = 0;
    const Material* material = nullptr;
    for (const Shape* shape : myShapes)
    {
        // Triggers and query-only shapes add no words and no material.
        if (shape->IsTrigger() || !shape->IsSimulationShape())
            continue;
        myBodyLayer |= shape->GetLayer();
        myBodyMask |= shape->GetMask();
        // The first simulation shape's material sets the body's friction and restitution.
        if (!material)
            material = shape->GetDesc().material;
    }

    // One shape at the actor's origin is the body's shape itself: Bullet's compound pairs cost
    // several times a plain pair, and most actors have a single collider.
    Shape* single = nullptr;
    int nonTriggerCount = 0;
    for (Shape* shape : myShapes)
    {
        if (shape->IsTrigger())
            continue;
        ++nonTriggerCount;
        single = shape;
    }
    // Example: a single box at local (0, 0, 0) with identity rotation becomes the body's shape;
    // the same box at (0, 10, 0), or a second non-trigger shape, keeps the compound.
    const bool atOrigin = single && single->GetDesc().localPosition == CommonUtilities::Vector3f() &&
                          single->GetDesc().localRotation == Quaternion();
    body->setCollisionShape(nonTriggerCount == 1 && atOrigin ? single->GetCollisionShape() : myCompound);

    // Runs after the shape is chosen, so a subclass's mass update sees the final shape.
    OnBodyRefreshed();
    // Mass updates may have set Bullet's static flag; the kind alone decides it.
    int flags =
        body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (myBodyKind == BodyKind::Static)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    else if (myBodyKind == BodyKind::Kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    // With no simulation shape, friction and restitution keep their previous values.
    if (material)
    {
        body->setFriction(material->GetFriction());
        body->setRestitution(material->GetDesc().restitution);
    }
    // Cleared as well as set, since the same body is reconfigured on every refresh.
    const bool noGravity = (GetActorFlags() & ActorFlags::DisableGravity) != 0;
    body->setFlags(noGravity ? (body->getFlags() | BT_DISABLE_WORLD_GRAVITY)
                             : (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
}

void RigidActor::FinishBody()
{
    btRigidBody* body = GetBody();
    if (myBodyKind == BodyKind::Dynamic)
    {
        const bool noGravity = (GetActorFlags() & ActorFlags::DisableGravity) != 0;
        // Dynamic bodies take the scene's gravity, converted to Bullet units, or zero when gravity
        // is disabled.
        body->setGravity(noGravity ? btVector3(0.0f, 0.0f, 0.0f) : ToBullet(GetScene()->GetDesc().gravity));
    }
    // The first matching case wins: disabled simulation beats the kind, kinematic bodies never
    // sleep, a static body in the world is handed to the scene, one outside is put to sleep, and a
    // dynamic body leaving a forced state is made active again.
    if (GetActorFlags() & ActorFlags::DisableSimulation)
        body->forceActivationState(DISABLE_SIMULATION);
    else if (myBodyKind == BodyKind::Kinematic)
        body->forceActivationState(DISABLE_DEACTIVATION);
    else if (myBodyKind == BodyKind::Static && myIsBodyInWorld)
        GetScene()->OnStaticObjectInserted(body);
    else if (myBodyKind == BodyKind::Static)
        body->forceActivationState(ISLAND_SLEEPING);
    else if (body->getActivationState() == DISABLE_SIMULATION || body->getActivationState() == DISABLE_DEACTIVATION)
    {
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
}

void RigidActor::InsertTrigger(Shape* aShape)
{
    btCollisionObject* trigger = aShape->myTriggerObject;
    // Each trigger uses its own shape's layer and mask rather than the body's union.
    GetScene()->GetWorld()->addCollisionObject(trigger, static_cast<int>(aShape->GetLayer()),
                                               static_cast<int>(aShape->GetMask()));
    // Triggers of moving actors are tested every step; a static actor's wait for what moves, after
    // a first step that finds what already rests inside.
    if (myBodyKind == BodyKind::Static)
        GetScene()->OnStaticObjectInserted(trigger);
    else
        trigger->forceActivationState(DISABLE_DEACTIVATION);
}

void RigidActor::AddToWorld()
{
    // Set first so the calls that follow treat the actor as in the world.
    myIsInWorld = true;
    ConfigureBody();
    if (WantsBodyInWorld())
    {
        GetScene()->GetWorld()->addRigidBody(GetBody(), static_cast<int>(myBodyLayer), static_cast<int>(myBodyMask));
        myIsBodyInWorld = true;
    }
    FinishBody();
    // Triggers go in after the body, each with its own filter words.
    for (Shape* shape : myShapes)
    {
        if (shape->myTriggerObject)
            InsertTrigger(shape);
    }
}

void RigidActor::RemoveFromWorld()
{
    // A second call, or one before AddToWorld, does nothing.
    if (!myIsInWorld)
        return;
    Scene* scene = GetScene();
    scene->InvalidateObjects();
    btDiscreteDynamicsWorld* world = scene->GetWorld();
    for (Shape* shape : myShapes)
    {
        if (shape->myTriggerObject)
        {
            world->removeCollisionObject(shape->myTriggerObject);
            scene->OnStaticObjectRemoved(shape->myTriggerObject);
        }
    }
    if (myIsBodyInWorld)
    {
        world->removeRigidBody(GetBody());
        scene->OnStaticObjectRemoved(GetBody());
    }
    // Both flags clear even when the body itself was never inserted.
    myIsBodyInWorld = false;
    myIsInWorld = false;
}
} // namespace physics
