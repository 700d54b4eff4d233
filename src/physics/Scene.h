#pragma once
// One simulated world: a Bullet discrete dynamics world (Dbvt broadphase, default dispatcher,
// sequential-impulse solver) stepped on the calling thread, one internal step of StepRate per Step.
// Bullet runs in metres; everything here is in centimetres.

#include "physics/Object.h"
#include "physics/SceneDesc.h"

#include <memory>
#include <vector>

class PhysicsEngine;
class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;

namespace physics
{
class PairTracker;
class RigidActor;
class RigidDynamic;
class RigidStatic;
class Shape;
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

    btDiscreteDynamicsWorld* GetWorld() const { return myWorld.get(); }

private:
    friend class RigidActor;

    bool AddActor(RigidActor* aActor);
    // The actor's body and triggers leave the world; its pairs are reported broken at the next step.
    void RemoveActor(RigidActor* aActor);
    void OnShapeRemoved(Shape* aShape);
    void QueueSleepAndWake();
    void QueueMoved();

    PhysicsEngine* myEngine = nullptr;
    SceneDesc myDesc;
    std::unique_ptr<btCollisionConfiguration> myConfiguration;
    std::unique_ptr<btCollisionDispatcher> myDispatcher;
    std::unique_ptr<btBroadphaseInterface> myBroadphase;
    std::unique_ptr<btOverlapFilterCallback> myFilter;
    std::unique_ptr<btConstraintSolver> mySolver;
    std::unique_ptr<btDiscreteDynamicsWorld> myWorld;
    std::unique_ptr<PairTracker> myPairs;

    // Every non-static actor in the world (simulated and kinematic): targets, triggers, moved and
    // sleep events are looked up here, never over the level's static geometry.
    std::vector<RigidActor*> myMovingActors;
    // Scratch: the moving actors' poses before the step (Bullet transforms, 16 floats each).
    std::vector<float> myPosesBefore;
};
} // namespace physics
