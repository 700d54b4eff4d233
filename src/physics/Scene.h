#pragma once
// One simulated world: a Bullet discrete dynamics world (Dbvt broadphase, default dispatcher,
// sequential-impulse solver) stepped on the calling thread, one internal step of StepRate per Step.
// Bullet runs in metres; everything here is in centimetres.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "physics/CollisionObjectPool.h"
#include "physics/Object.h"
#include "physics/QueryHit.h"
#include "physics/SceneDesc.h"

#include <cstdint>

#include <memory>
#include <vector>

class PhysicsEngine;
class btBroadphaseInterface;
class btCollisionObject;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btRigidBody;

namespace physics
{
class CapsuleController;
class ControllerHitReport;
class ControllerManager;
class ObjectTable;
class PairTracker;
class RigidActor;
class RigidDynamic;
class RigidStatic;
class Shape;
struct CapsuleControllerDesc;
struct Geometry;
struct RigidDynamicDesc;
struct RigidStaticDesc;

class Scene : public Object
{
public:
    // PhysicsEngine::CreateScene is the one caller.
    Scene(PhysicsEngine* aEngine, const SceneDesc& aDesc);
    ~Scene() override;

    bool IsValid() const { return myWorld != nullptr; }

    // One fixed step of StepRate: the simulation, then the collision, trigger, sleep and wake events
    // of this step, then one moved event per actor whose pose the step changed.
    bool Step();
    const SceneDesc& GetDesc() const { return myDesc; }
    float GetStepRate() const { return myDesc.StepRate; }
    void SetStepRate(float aSeconds) { myDesc.StepRate = aSeconds; }
    PhysicsEngine* GetPhysicsEngine() const { return myEngine; }

    // The out pointer receives an actor holding one counted reference for the caller. On failure it
    // is set to null and nothing is kept.
    bool CreateRigidDynamic(RigidDynamic*& aOutActor, const RigidDynamicDesc& aDesc);
    bool CreateRigidStatic(RigidStatic*& aOutActor, const RigidStaticDesc& aDesc);
    // A character controller at the origin and its kinematic capsule's shape, one counted
    // reference each for the caller; on failure neither out pointer is written.
    bool CreateCapsuleController(CapsuleController*& aOutController, Shape*& aOutShape,
                                 const CapsuleControllerDesc& aDesc);
    ControllerHitReport& GetControllerHitReport();
    // The scene's controllers, their hit report and their sweeps against each other.
    ControllerManager& GetControllerManager() { return *myControllers; }

    // Scene queries, in cm. Each out pointer may be null, which makes the query a yes-or-no test.
    // Only shapes with the scene-query flag are seen. A mask that is not 0 first requires one of a
    // shape's layer bits; the filter function (LayerFilter when null) then decides. Non-finite
    // input is refused with a warning and finds nothing.

    // The nearest accepted shape along the ray.
    bool Raycast(const CommonUtilities::Vector3f& aOrigin, const CommonUtilities::Vector3f& aDirection,
                 float aMaxDistance, QueryHit* aOutHit, std::uint32_t aMask, QueryFilterFunction aFilter);
    // The first accepted shape found overlapping the geometry, not necessarily the nearest.
    bool Overlap(const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition, const Quaternion& aRotation,
                 OverlapHit* aOutHit, std::uint32_t aMask, QueryFilterFunction aFilter);
    // Every accepted shape the geometry meets on its way, nearest first, up to aMaxHits: shapes that
    // already overlap the start pose first (without position), then the touches, ending at the
    // first shape whose filter answer blocks. The geometry must be convex (box, sphere, capsule).
    unsigned int Sweep(const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                       const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                       QueryHit* aOutHits, std::uint64_t aMaxHits, std::uint32_t aMask, bool aIsPrecise,
                       QueryFilterFunction aFilter);
    // The nearest accepted shape the geometry meets (every accepted shape blocks).
    bool SweepSingle(const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition, const Quaternion& aRotation,
                     const CommonUtilities::Vector3f& aDirection, float aDistance, QueryHit* aOutHit,
                     std::uint32_t aMask, bool aIsPrecise, QueryFilterFunction aFilter);

    btDiscreteDynamicsWorld* GetWorld() const { return myWorld.get(); }
    // Where the actors' bodies and trigger objects live; it outlives them, as each actor holds a
    // reference to its scene.
    CollisionObjectPool& GetCollisionObjectPool() { return myCollisionObjects; }

private:
    friend class ControllerManager;
    friend class RigidActor;

    bool AddActor(RigidActor* aActor);
    // The actor's body and triggers leave the world; its pairs are reported broken at the next step.
    void RemoveActor(RigidActor* aActor);
    void OnShapeRemoved(Shape* aShape);
    // A static actor's body or trigger object entered the world (new, or put in anew for changed
    // words or shapes). Bullet tests no pair whose sides both sleep, so it is tested in the coming
    // step with everything it touches, asleep or not, then sleeps as static objects do: else a
    // body asleep beside or inside it would seem to have left it (or never to have met it) until
    // it woke. A static object is in no island, so the test wakes nothing. Nothing is done when no
    // sleeper lies within its bounds.
    void OnStaticObjectInserted(btCollisionObject* aObject);
    // The object leaves the world (or is about to be destroyed).
    void OnStaticObjectRemoved(btCollisionObject* aObject);
    // Something a record of the object table holds changed: the table is rebuilt before the next step.
    void InvalidateObjects();
    void QueueSleepAndWake();
    void QueueMoved();
    // Sweep hits, unsorted, initial overlaps included; false for refused input.
    bool CollectSweepHits(const char* aCaller, const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                          const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                          std::uint32_t aMask, QueryFilterFunction aFilter, bool aIsSingle);

    struct SweepCandidate
    {
        QueryHit hit;
        float distance = 0.0f; // cm along the sweep; 0 for a start overlap
        std::uint16_t kind = 0;
    };
    std::vector<SweepCandidate> mySweepHits;

    PhysicsEngine* myEngine = nullptr;
    SceneDesc myDesc;
    // Before the world, so that it is freed after it.
    CollisionObjectPool myCollisionObjects;
    // What the pair scan reads of each object.
    std::unique_ptr<ObjectTable> myObjects;
    std::unique_ptr<btCollisionConfiguration> myConfiguration;
    std::unique_ptr<btCollisionDispatcher> myDispatcher;
    std::unique_ptr<btBroadphaseInterface> myBroadphase;
    std::unique_ptr<btOverlapFilterCallback> myFilter;
    std::unique_ptr<btConstraintSolver> mySolver;
    std::unique_ptr<btDiscreteDynamicsWorld> myWorld;
    std::unique_ptr<PairTracker> myPairs;
    std::unique_ptr<ControllerManager> myControllers;

    // Every non-static actor in the world (simulated and kinematic): targets, triggers, moved and
    // sleep events are looked up here, never over the level's static geometry.
    std::vector<RigidActor*> myMovingActors;
    // Scratch: the moving actors' poses before the step (Bullet transforms, 16 floats each).
    std::vector<float> myPosesBefore;
    // Noted by the visit before the step: each moving actor's body, and the dynamic actors that
    // want sleep and wake events.
    std::vector<btRigidBody*> myMovingBodies;
    std::vector<RigidActor*> mySleepWatchers;
    // Static bodies and trigger objects awake for their first step.
    std::vector<btCollisionObject*> myNewStaticObjects;
};
} // namespace physics
