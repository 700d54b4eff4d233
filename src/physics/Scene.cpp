#include "physics/Scene.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/ControllerHitReport.h"
#include "physics/ControllerManager.h"
#include "physics/ErrorCallbackManager.h"
#include "physics/EventIds.h"
#include "physics/ObjectTable.h"
#include "physics/PairTracker.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Shape.h"
#include "physics/SimulationCallbackManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physics
{
namespace
{
static_assert(sizeof(btTransform) == 16 * sizeof(float), "poses are compared as 16 floats");

// A slot holds a body or a trigger object. Cache-line slots: the few fields Bullet's per-step passes
// read of every object then span the fewest lines.
constexpr std::size_t CollisionObjectSlotSize = std::max(sizeof(btRigidBody), sizeof(btCollisionObject));
constexpr std::size_t CollisionObjectAlignment = 64;
constexpr std::size_t CollisionObjectsPerSlab = 128;
static_assert(alignof(btRigidBody) <= CollisionObjectAlignment &&
              alignof(btCollisionObject) <= CollisionObjectAlignment);

// How far ahead of the passes over the moving actors an actor, and an actor's body, are asked for.
constexpr std::size_t ActorsAhead = 8;
constexpr std::size_t BodiesAhead = 4;
// The moved check does little per body: its bodies are asked for further ahead.
constexpr std::size_t PosesAhead = 16;

// PhysX's bounce threshold, 0.2 × its speed scale of 981 cm/s: slower impacts do not bounce.
constexpr float BounceThresholdVelocity = 1.962f; // m/s

// Drops, before any shape is looked at, the pairs that can neither respond nor report: static with
// static, a solid kinematic body with a static one, trigger with trigger, an actor with itself,
// actors out of the simulation, and pairs whose shapes' words cannot interact.
class BroadphaseFilter : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* aProxy0, btBroadphaseProxy* aProxy1) const override
    {
        const bool wordsMatch = (aProxy0->m_collisionFilterGroup & aProxy1->m_collisionFilterMask) != 0 &&
                                (aProxy1->m_collisionFilterGroup & aProxy0->m_collisionFilterMask) != 0;
        if (!wordsMatch)
            return false;
        const ObjectActor side0 = ActorOfObject(static_cast<const btCollisionObject*>(aProxy0->m_clientObject));
        const ObjectActor side1 = ActorOfObject(static_cast<const btCollisionObject*>(aProxy1->m_clientObject));
        if (!side0.actor || !side1.actor)
            return true;
        if (side0.actor == side1.actor || (side0.trigger && side1.trigger))
            return false;
        if ((side0.actor->GetActorFlags() | side1.actor->GetActorFlags()) & ActorFlags::DisableSimulation)
            return false;
        const BodyKind kind0 = side0.actor->GetBodyKind();
        const BodyKind kind1 = side1.actor->GetBodyKind();
        if (kind0 == BodyKind::Static && kind1 == BodyKind::Static)
            return false;
        if (!side0.trigger && !side1.trigger && (kind0 == BodyKind::Static || kind1 == BodyKind::Static) &&
            (kind0 == BodyKind::Kinematic || kind1 == BodyKind::Kinematic))
            return false;
        return true;
    }
};

// A trigger pair needs to know only whether its shapes overlap: one point at distance <= 0 in a
// manifold says so. Its manifold is emptied before every test, and Bullet's up to four fresh points
// a step, written where nothing was read, cost the step more than the rest of the trigger work.
class TriggerOverlapResult : public btManifoldResult
{
public:
    using btManifoldResult::btManifoldResult;
    void addContactPoint(const btVector3& aNormalOnB, const btVector3& aPoint, btScalar aDepth) override
    {
        if (aDepth > 0.0f || !m_manifoldPtr || m_manifoldPtr->getNumContacts() > 0)
            return;
        btManifoldResult::addContactPoint(aNormalOnB, aPoint, aDepth);
    }
};

// Bullet's own near callback, with the trigger pairs' results kept to one point.
void NearCallback(btBroadphasePair& aPair, btCollisionDispatcher& aDispatcher, const btDispatcherInfo& aInfo)
{
    auto* object0 = static_cast<btCollisionObject*>(aPair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(aPair.m_pProxy1->m_clientObject);
    if ((object0->getUserIndex() != TriggerObjectTag && object1->getUserIndex() != TriggerObjectTag) ||
        aInfo.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE)
    {
        btCollisionDispatcher::defaultNearCallback(aPair, aDispatcher, aInfo);
        return;
    }
    if (!aDispatcher.needsCollision(object0, object1))
        return;
    const btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0, object0->getWorldTransform(),
                                         -1, -1);
    const btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1, object1->getWorldTransform(),
                                         -1, -1);
    if (!aPair.m_algorithm)
        aPair.m_algorithm = aDispatcher.findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!aPair.m_algorithm)
        return;
    TriggerOverlapResult result(&wrap0, &wrap1);
    aPair.m_algorithm->processCollision(&wrap0, &wrap1, aInfo, &result);
}

// Whether a body that Bullet does not test now (asleep, not static) lies within some bounds.
struct SleeperSearch : btBroadphaseAabbCallback
{
    explicit SleeperSearch(const btCollisionObject* aSelf) : self(aSelf) {}
    bool process(const btBroadphaseProxy* aProxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(aProxy->m_clientObject);
        if (object != self && !object->isStaticObject() && object->getActivationState() == ISLAND_SLEEPING)
            found = true;
        return !found;
    }
    const btCollisionObject* self;
    bool found = false;
};
} // namespace

Scene::Scene(PhysicsEngine* aEngine, const SceneDesc& aDesc)
    : myEngine(aEngine), myDesc(aDesc),
      myCollisionObjects(CollisionObjectSlotSize, CollisionObjectAlignment, CollisionObjectsPerSlab)
{
    // Bullet keeps this one for every world: the same value in all of ours.
    gContactBreakingThreshold = ContactDistance;
    myConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    myDispatcher = std::make_unique<btCollisionDispatcher>(myConfiguration.get());
    // One contact distance for every pair, not one scaled by each shape's size.
    myDispatcher->setDispatcherFlags(myDispatcher->getDispatcherFlags() &
                                     ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    myDispatcher->setNearCallback(NearCallback);
    myObjects = std::make_unique<ObjectTable>();
    myFilter = std::make_unique<BroadphaseFilter>();
    myBroadphase = std::make_unique<btDbvtBroadphase>();
    myBroadphase->getOverlappingPairCache()->setOverlapFilterCallback(myFilter.get());
    mySolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    myWorld = std::make_unique<btDiscreteDynamicsWorld>(myDispatcher.get(), myBroadphase.get(), mySolver.get(),
                                                        myConfiguration.get());
    myWorld->setGravity(ToBullet(myDesc.gravity));
    // Level geometry does not move: only active objects and explicit teleports update bounds.
    myWorld->setForceUpdateAllAabbs(false);
    myWorld->getSolverInfo().m_restitutionVelocityThreshold = BounceThresholdVelocity;
    myPairs = std::make_unique<PairTracker>();
    myControllers = std::make_unique<ControllerManager>();
}

Scene::~Scene() = default;

bool Scene::Step()
{
    if (!myWorld)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Warning,
                             "[ Scene.cpp->Scene::Step ] Failed to Step Scene! Scene is in an invalid state.");
        return false;
    }
    // NaN is refused too: it would poison every body it reached.
    if (!std::isfinite(myDesc.StepRate) || myDesc.StepRate <= 0.0f)
    {
        if (LogPhysicsEngine.Passes(Logger::LogLevel::Warning))
        {
            LogPhysicsEngine.Log(
                Logger::LogLevel::Warning,
                "[ Scene.cpp->Scene::Step ] Failed to Step Scene! StepRate '{:.3f}' was less or equal to zero.",
                myDesc.StepRate);
        }
        return false;
    }

    // One visit of each moving actor before the step; the passes after it read what this one
    // noted, not the actors again (nothing can change them in between).
    const std::size_t movingCount = myMovingActors.size();
    myPosesBefore.resize(movingCount * 16);
    myMovingBodies.resize(movingCount);
    mySleepWatchers.clear();
    for (std::size_t i = 0; i < movingCount; ++i)
    {
        // The actors and their bodies lie apart in memory: asked for ahead of the visit.
        if (i + ActorsAhead < movingCount)
            __builtin_prefetch(myMovingActors[i + ActorsAhead]);
        if (i + BodiesAhead < movingCount)
            PrefetchPose(myMovingActors[i + BodiesAhead]->GetBody());
        RigidActor* actor = myMovingActors[i];
        btRigidBody* body = actor->GetBody();
        myMovingBodies[i] = body;
        std::memcpy(&myPosesBefore[i * 16], &body->getWorldTransform(), sizeof(btTransform));
        const BodyKind kind = actor->GetBodyKind();
        if (kind == BodyKind::Kinematic)
            static_cast<RigidDynamic*>(actor)->ApplyKinematicTarget();
        else if (kind == BodyKind::Dynamic && (actor->GetActorFlags() & ActorFlags::SendSleepNotifies))
            mySleepWatchers.push_back(actor);
        actor->PlaceTriggers();
    }

    const btCollisionObjectArray& objects = myWorld->getCollisionObjectArray();
    myObjects->Refresh(objects.size() > 0 ? &objects[0] : nullptr, objects.size());
    myPairs->ForgetTriggerPoints(*myDispatcher);
    myWorld->stepSimulation(myDesc.StepRate, 0);
    for (btCollisionObject* object : myNewStaticObjects)
        object->forceActivationState(ISLAND_SLEEPING);
    myNewStaticObjects.clear();

    SimulationCallbackManager& callbacks = myEngine->GetSimulationCallbackManager();
    QueueSleepAndWake();
    myPairs->Scan(*myDispatcher, *myObjects, callbacks, myEngine->GetErrorCallbackManager());
    myControllers->GetHitReport().Flush();
    QueueMoved();
    return true;
}

void Scene::QueueSleepAndWake()
{
    SimulationCallbackManager& callbacks = myEngine->GetSimulationCallbackManager();
    for (std::size_t i = 0; i < mySleepWatchers.size(); ++i)
    {
        if (i + ActorsAhead < mySleepWatchers.size())
            __builtin_prefetch(mySleepWatchers[i + ActorsAhead]);
        if (i + BodiesAhead < mySleepWatchers.size())
            PrefetchObjectState(mySleepWatchers[i + BodiesAhead]->GetBody());
        RigidActor* actor = mySleepWatchers[i];
        const int state = actor->GetBody()->getActivationState();
        if (state == DISABLE_SIMULATION)
            continue;
        if (state == ISLAND_SLEEPING)
            callbacks.onSleep(actor);
        else
            callbacks.onWake(actor);
    }
}

void Scene::QueueMoved()
{
    for (std::size_t i = 0; i < myMovingBodies.size(); ++i)
    {
        if (i + PosesAhead < myMovingBodies.size())
            PrefetchPose(myMovingBodies[i + PosesAhead]);
        if (std::memcmp(&myPosesBefore[i * 16], &myMovingBodies[i]->getWorldTransform(), sizeof(btTransform)) != 0)
            myMovingActors[i]->GetEventManager().QueueEvent(EventIds::Moved);
    }
}

bool Scene::CreateRigidDynamic(RigidDynamic*& aOutActor, const RigidDynamicDesc& aDesc)
{
    if (!myWorld)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ Scene.cpp->Scene::CreateRigidDynamic ] Failed to create RigidDynamic! Call "
                             "to physx::PxPhysics::createRigidDynamic failed!");
        return false;
    }
    if (!IsFinite(aDesc.position) || !IsFinite(aDesc.rotation))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ Scene.cpp->Scene::CreateRigidDynamic ] Failed to create RigidDynamic '{}'! Its position or "
            "rotation is not finite.",
            aDesc.name);
        return false;
    }
    auto* actor = new RigidDynamic();
    actor->Initialize(*this, aDesc);
    actor->AddReference();
    if (!AddActor(actor))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ Scene.cpp->Scene::CreateRigidDynamic ] Failed to create RigidDynamic! Call "
                             "to physx::PxScene::addActor failed!");
        Object::Release(&actor);
        aOutActor = nullptr;
        return false;
    }
    aOutActor = actor;
    return true;
}

bool Scene::CreateRigidStatic(RigidStatic*& aOutActor, const RigidStaticDesc& aDesc)
{
    if (!myWorld)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ Scene.cpp->Scene::CreateRigidStatic ] Failed to create RigidStatic! Call to "
                             "physx::PxPhysics::createRigidStatic failed!");
        return false;
    }
    if (!IsFinite(aDesc.position) || !IsFinite(aDesc.rotation))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ Scene.cpp->Scene::CreateRigidStatic ] Failed to create RigidStatic '{}'! Its position or "
            "rotation is not finite.",
            aDesc.name);
        return false;
    }
    auto* actor = new RigidStatic();
    actor->Initialize(*this, aDesc);
    actor->AddReference();
    if (!AddActor(actor))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ Scene.cpp->Scene::CreateRigidStatic ] Failed to create RigidStatic! Call to "
                             "physx::PxScene::addActor failed!");
        Object::Release(&actor);
        aOutActor = nullptr;
        return false;
    }
    aOutActor = actor;
    return true;
}

bool Scene::AddActor(RigidActor* aActor)
{
    if (!myWorld || aActor->IsInWorld() || aActor->GetScene() != this)
        return false;
    aActor->AddToWorld();
    if (aActor->GetBodyKind() != BodyKind::Static)
    {
        aActor->myMovingIndex = static_cast<int>(myMovingActors.size());
        myMovingActors.push_back(aActor);
    }
    return true;
}

void Scene::RemoveActor(RigidActor* aActor)
{
    myPairs->OnActorRemoved(aActor);
    myControllers->OnActorRemoved(aActor);
    if (aActor->myMovingIndex >= 0)
    {
        const auto index = static_cast<std::size_t>(aActor->myMovingIndex);
        RigidActor* last = myMovingActors.back();
        myMovingActors[index] = last;
        last->myMovingIndex = static_cast<int>(index);
        myMovingActors.pop_back();
        aActor->myMovingIndex = -1;
    }
    aActor->RemoveFromWorld();
}

void Scene::OnStaticObjectInserted(btCollisionObject* aObject)
{
    // Only where a sleeper lies within its bounds: an awake static object leaves the broadphase's
    // tree of fixed objects for a few steps, which a level's load need not pay for.
    const btBroadphaseProxy* proxy = aObject->getBroadphaseHandle();
    SleeperSearch search(aObject);
    if (proxy)
        myBroadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, search);
    if (!search.found)
    {
        aObject->forceActivationState(ISLAND_SLEEPING);
        return;
    }
    // Listed twice at worst (put to sleep twice): a search here would cost a level's load its square.
    aObject->forceActivationState(ACTIVE_TAG);
    myNewStaticObjects.push_back(aObject);
}

void Scene::OnStaticObjectRemoved(btCollisionObject* aObject)
{
    std::erase(myNewStaticObjects, aObject);
}

void Scene::InvalidateObjects()
{
    myObjects->Invalidate();
}

void Scene::OnShapeRemoved(Shape* aShape)
{
    myPairs->OnShapeRemoved(aShape);
    myControllers->OnShapeRemoved(aShape);
}

bool Scene::CreateCapsuleController(CapsuleController*& aOutController, Shape*& aOutShape,
                                    const CapsuleControllerDesc& aDesc)
{
    return myControllers->CreateController(*this, aOutController, aOutShape, aDesc);
}

ControllerHitReport& Scene::GetControllerHitReport()
{
    return myControllers->GetHitReport();
}
} // namespace physics
