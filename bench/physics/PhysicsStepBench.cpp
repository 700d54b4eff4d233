// 1,000 boxes dropped onto a floor until they settle, among 200 kinematic trigger volumes: the
// cost of one step through the wrapper (events on) against the same objects in raw Bullet.

#include "physics/CapsuleController.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/SceneDesc.h"
#include "physics/Shape.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr int BoxesPerSide = 10;    // 10 × 10 × BoxLayers boxes
constexpr float BoxHalf = 20.0f;    // cm
constexpr float BoxSpacing = 50.0f; // cm
constexpr int TriggerColumns = 20;  // 20 × 10 trigger volumes
constexpr int TriggerRows = 10;
constexpr float TriggerHalf = 50.0f;     // cm
constexpr float TriggerSpacing = 100.0f; // cm
constexpr int StepsPerDrop = 150;        // 5 s: the pile has settled
constexpr float StepRate = 1.0f / 30.0f; // s

// The grid is centred on the origin in x and z: the offset is 225, so index 0 maps to −225 and
// index 9 to 225. Layers start at y = 100 and rise 50 each, leaving a 10 gap between 40-wide
// boxes; layer 9 is at y = 550.
CommonUtilities::Vector3f BoxPosition(int aX, int aY, int aZ)
{
    const float offset = (BoxesPerSide - 1) * BoxSpacing * 0.5f;
    return {aX * BoxSpacing - offset, 100.0f + aY * BoxSpacing, aZ * BoxSpacing - offset};
}

// Column 0 maps to x = −950 and column 19 to 950; row 0 maps to z = −450 and row 9 to 450. Spacing
// equals the full width, so the cubes tile 2,000 × 1,000 edge to edge, and centre y 50 puts their
// bottoms on the floor's top.
CommonUtilities::Vector3f TriggerPosition(int aColumn, int aRow)
{
    return {(aColumn - TriggerColumns / 2) * TriggerSpacing + TriggerHalf, TriggerHalf,
            (aRow - TriggerRows / 2) * TriggerSpacing + TriggerHalf};
}

// Where the character walks at a step: back and forth along x beside the pile, cm.
CommonUtilities::Vector3f CharacterPath(int aStep)
{
    // The cycle is 8 s: the first 4 s walk x from −1,000 to 200 at 300 per second, the next 4 walk
    // back. At step 60, phase 2 gives x = −400. Boxes reach only |z| ≤ 245, so z = 400 passes
    // beside the pile but through the trigger field (|z| ≤ 500).
    const float phase = std::fmod(aStep * StepRate, 8.0f);
    const float x = phase < 4.0f ? -1000.0f + phase * 300.0f : 200.0f - (phase - 4.0f) * 300.0f;
    return {x, 65.2f, 400.0f};
}

// Builds the scene on an engine the caller owns and keeps every actor and shape it creates; the
// destructor releases the character, then the actors, then the shapes, and the scene last.
class WrapperWorld
{
public:
    WrapperWorld(PhysicsEngine& aEngine, int aBoxLayers, bool aWithCharacter) : myEngine(aEngine)
    {
        physics::SceneDesc desc;
        desc.name = "Physics Scene";
        myEngine.CreateScene(myScene, desc);

        physics::RigidStaticDesc floorDesc;
        floorDesc.position = {0.0f, -50.0f, 0.0f};
        physics::RigidStatic* floor = nullptr;
        myScene->CreateRigidStatic(floor, floorDesc);
        // Half-extents of 5,000 × 50 with centre y −50 put the floor's top at y = 0.
        floor->AttachShape(Shape(physics::Geometry::Box({5000.0f, 50.0f, 5000.0f}), false));
        myActors.push_back(floor);

        for (int column = 0; column < TriggerColumns; ++column)
            for (int row = 0; row < TriggerRows; ++row)
            {
                physics::RigidDynamicDesc triggerDesc;
                triggerDesc.rigidBodyFlags = physics::RigidBodyFlags::Kinematic;
                triggerDesc.position = TriggerPosition(column, row);
                physics::RigidDynamic* trigger = nullptr;
                myScene->CreateRigidDynamic(trigger, triggerDesc);
                // Triggers are kinematic so they stay in place, and their shapes carry the trigger
                // flag.
                trigger->AttachShape(Shape(physics::Geometry::Box({TriggerHalf, TriggerHalf, TriggerHalf}), true));
                myActors.push_back(trigger);
            }

        for (int x = 0; x < BoxesPerSide; ++x)
            for (int y = 0; y < aBoxLayers; ++y)
                for (int z = 0; z < BoxesPerSide; ++z)
                {
                    physics::RigidDynamicDesc boxDesc;
                    boxDesc.position = BoxPosition(x, y, z);
                    // Only the falling boxes set the sleep-notify flag; the floor and triggers do
                    // not.
                    boxDesc.actorFlags = physics::ActorFlags::SendSleepNotifies;
                    physics::RigidDynamic* box = nullptr;
                    myScene->CreateRigidDynamic(box, boxDesc);
                    box->AttachShape(Shape(physics::Geometry::Box({BoxHalf, BoxHalf, BoxHalf}), false));
                    myActors.push_back(box);
                }

        if (aWithCharacter)
        {
            physics::CapsuleControllerDesc characterDesc;
            characterDesc.material = myEngine.GetDefaultMaterial();
            physics::Shape* capsule = nullptr;
            myScene->CreateCapsuleController(myCharacter, capsule, characterDesc);
            myShapes.push_back(capsule);
            myCharacter->SetPosition(CharacterPath(0));
        }
    }

    ~WrapperWorld()
    {
        physics::Object::Release(&myCharacter);
        for (physics::RigidActor*& actor : myActors)
            physics::Object::Release(&actor);
        for (physics::Shape*& shape : myShapes)
            physics::Object::Release(&shape);
        physics::Object::Release(&myScene);
    }

    // The character's move comes before the step, as the scene's fixed update does it; the
    // move's own cost is measured by the controller benchmark.
    void Prepare()
    {
        if (myCharacter)
        {
            // The pre-increment makes step 1 the first target, since the constructor already
            // placed the character at step 0.
            const CommonUtilities::Vector3f target = CharacterPath(++myStep);
            // The displacement is the target minus the current centre, plus 2 downward, so the
            // capsule follows the path while being pressed toward the floor.
            myCharacter->Move(target - myCharacter->GetCenterPosition() + CommonUtilities::Vector3f(0.0f, -2.0f, 0.0f),
                              0.001f, StepRate);
        }
    }

    void Step() { myScene->Step(); }

    // The events every actor heard, dropped as a component with no listeners would.
    void DropEvents()
    {
        // Every actor dispatches, including the floor and the triggers.
        for (physics::RigidActor* actor : myActors)
            actor->DispatchEvents();
        if (myCharacter)
            myCharacter->DispatchEvents();
    }

private:
    // Each shape is new, takes the default material, has its trigger flag set explicitly, and is
    // recorded for release.
    physics::Shape* Shape(const physics::Geometry& aGeometry, bool aIsTrigger)
    {
        physics::ShapeDesc desc;
        desc.material = myEngine.GetDefaultMaterial();
        desc.geometry = aGeometry;
        physics::Shape* shape = nullptr;
        myEngine.CreateShape(shape, desc);
        shape->SetTrigger(aIsTrigger);
        myShapes.push_back(shape);
        return shape;
    }

    // Held by reference, so one engine serves every round's world and must outlive it.
    PhysicsEngine& myEngine;
    physics::Scene* myScene = nullptr;
    physics::CapsuleController* myCharacter = nullptr;
    int myStep = 0;
    std::vector<physics::RigidActor*> myActors;
    std::vector<physics::Shape*> myShapes;
};

// The same objects straight in Bullet, in metres: plain box bodies, trigger volumes as kinematic
// objects without contact response, the same solver settings and contact distance.
class RawWorld
{
public:
    RawWorld(int aBoxLayers, bool aWithCharacter)
    {
        // Clearing this flag makes contact breaking use the world's fixed threshold rather than
        // one scaled by shape size.
        myDispatcher.setDispatcherFlags(myDispatcher.getDispatcherFlags() &
                                        ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
        // This world works in metres, so every position below is scaled by 0.01.
        myWorld.setGravity(btVector3(0.0f, -19.64f, 0.0f));
        // With forced updates off, Bullet recomputes bounding boxes only for active objects, not
        // static ones, each step.
        myWorld.setForceUpdateAllAabbs(false);
        myWorld.getSolverInfo().m_restitutionVelocityThreshold = 1.962f;
        // The wrapper's box margin.
        for (btBoxShape* shape : {&myFloorShape, &myBoxShape, &myTriggerShape})
            shape->setMargin(0.005f);

        // Mass 0 makes the floor static: 100 × 1 m with its centre at −0.5 m, the wrapper floor's
        // −50 cm.
        AddBody(0.0f, myFloorShape, btVector3(0.0f, -0.5f, 0.0f), 0);
        for (int column = 0; column < TriggerColumns; ++column)
            for (int row = 0; row < TriggerRows; ++row)
            {
                const CommonUtilities::Vector3f at = TriggerPosition(column, row);
                auto trigger = std::make_unique<btCollisionObject>();
                trigger->setCollisionShape(&myTriggerShape);
                // Kinematic objects without contact response still produce overlaps but push
                // nothing.
                trigger->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
                trigger->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z) * 0.01f));
                trigger->forceActivationState(DISABLE_DEACTIVATION);
                // The SensorTrigger group with a mask excluding that group lets triggers overlap
                // the boxes and the character but never each other.
                myWorld.addCollisionObject(trigger.get(), btBroadphaseProxy::SensorTrigger,
                                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger);
                myTriggers.push_back(std::move(trigger));
            }
        // 8 × 20³ = 64,000, the volume of a 40 cm cube in cm³.
        const float mass = 8.0f * BoxHalf * BoxHalf * BoxHalf;
        for (int x = 0; x < BoxesPerSide; ++x)
            for (int y = 0; y < aBoxLayers; ++y)
                for (int z = 0; z < BoxesPerSide; ++z)
                {
                    const CommonUtilities::Vector3f at = BoxPosition(x, y, z);
                    AddBody(mass, myBoxShape, btVector3(at.x, at.y, at.z) * 0.01f, 0);
                }

        if (aWithCharacter)
        {
            // The character as a kinematic capsule moved along the same path.
            const CommonUtilities::Vector3f at = CharacterPath(0);
            // Mass 0 plus the kinematic flag means the capsule moves only when Prepare sets its
            // transform.
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &myCharacterShape);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z) * 0.01f);
            myCharacter = std::make_unique<btRigidBody>(info);
            myCharacter->setCollisionFlags(myCharacter->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            myCharacter->setActivationState(DISABLE_DEACTIVATION);
            myWorld.addRigidBody(myCharacter.get());
        }
    }

    // Objects are removed while the world still exists; the members are then destroyed in reverse
    // order, so bodies and triggers go before the shapes they point to and before the world.
    ~RawWorld()
    {
        if (myCharacter)
            myWorld.removeRigidBody(myCharacter.get());
        for (auto& trigger : myTriggers)
            myWorld.removeCollisionObject(trigger.get());
        for (auto& body : myBodies)
            myWorld.removeRigidBody(body.get());
    }

    // The capsule is placed directly on the path each step, without a collision response of its
    // own.
    void Prepare()
    {
        if (myCharacter)
        {
            const CommonUtilities::Vector3f at = CharacterPath(++myStep);
            myCharacter->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z) * 0.01f));
        }
    }

    // With zero maximum substeps, Bullet advances one step of exactly StepRate, with no fixed
    // substepping or interpolation.
    void Step() { myWorld.stepSimulation(StepRate, 0); }

private:
    // Inertia is computed only for positive mass; the static floor keeps zero inertia.
    void AddBody(float aMass, btCollisionShape& aShape, const btVector3& aPosition, int)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (aMass > 0.0f)
            aShape.calculateLocalInertia(aMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(aMass, nullptr, &aShape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), aPosition);
        // Friction and restitution are the same for every body, floor included.
        info.m_friction = 0.5f;
        info.m_restitution = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        myWorld.addRigidBody(body.get());
        myBodies.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration myConfiguration;
    // Declaration order is construction order: the dispatcher needs the configuration, and the
    // world needs all four objects before it.
    btCollisionDispatcher myDispatcher{&myConfiguration};
    btDbvtBroadphase myBroadphase;
    btSequentialImpulseConstraintSolver mySolver;
    btDiscreteDynamicsWorld myWorld{&myDispatcher, &myBroadphase, &mySolver, &myConfiguration};
    btBoxShape myFloorShape{btVector3(50.0f, 0.5f, 50.0f)};
    btBoxShape myBoxShape{btVector3(BoxHalf, BoxHalf, BoxHalf) * 0.01f};
    btBoxShape myTriggerShape{btVector3(TriggerHalf, TriggerHalf, TriggerHalf) * 0.01f};
    btCapsuleShape myCharacterShape{0.25f * 0.95f, 0.8f * 0.95f};
    std::unique_ptr<btRigidBody> myCharacter;
    int myStep = 0;
    std::vector<std::unique_ptr<btRigidBody>> myBodies;
    std::vector<std::unique_ptr<btCollisionObject>> myTriggers;
};

// Returns the calling thread's CPU time in seconds.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The two sides' steps, never inlined nor merged: bench/physics/instructions.sh counts each one's
// instructions under callgrind by these names.
[[gnu::noipa]] void StepRawBullet(RawWorld& aWorld)
{
    aWorld.Step();
}
[[gnu::noipa]] void StepWrapper(WrapperWorld& aWorld)
{
    aWorld.Step();
}

// Steps one drop of a world, returning the thread CPU seconds spent in its steps.
template <typename World>
double RunDrop(World& aWorld)
{
    // Only the step is timed; Prepare and event dropping stay outside the sum.
    double seconds = 0.0;
    for (int step = 0; step < StepsPerDrop; ++step)
    {
        aWorld.Prepare();
        // Thread CPU time: the machine may be busy, and Bullet steps on this thread alone.
        const double start = ThreadSeconds();
        // The requires-expression recognises WrapperWorld by its DropEvents member and picks the
        // matching never-inlined step at compile time.
        if constexpr (requires { aWorld.DropEvents(); })
            StepWrapper(aWorld);
        else
            StepRawBullet(aWorld);
        seconds += ThreadSeconds() - start;
        // Events are dropped after every step so they never pile up across steps.
        if constexpr (requires { aWorld.DropEvents(); })
            aWorld.DropEvents();
    }
    return seconds;
}

using PhysicsBench::Median;
using PhysicsBench::Rounds;

// Each iteration is one round: the pile dropped once in raw Bullet and once through the wrapper,
// the order turning each round, so a change in the machine's load falls on both alike. The
// figures are the medians of the rounds (run 10). Argument 0: the box layers (10: 1,000 boxes;
// 5: 500 boxes); argument 1: with the character.
void BM_WrapperAgainstRawBullet(benchmark::State& aState)
{
    // A single initialised engine is created once here and reused by every round's wrapper world.
    PhysicsEngine engine;
    engine.Initialize();
    const int layers = static_cast<int>(aState.range(0));
    const bool character = aState.range(1) != 0;
    std::vector<double> raw;
    std::vector<double> wrapper;
    for (auto _ : aState)
    {
        double rawSeconds = 0.0;
        double wrapperSeconds = 0.0;
        // Each lambda builds a fresh world, so every round starts from the same unsettled pile;
        // building and tearing down the world fall outside RunDrop's timing.
        const auto runRaw = [&] {
            RawWorld world(layers, character);
            rawSeconds = RunDrop(world);
        };
        const auto runWrapper = [&] {
            WrapperWorld world(engine, layers, character);
            wrapperSeconds = RunDrop(world);
        };
        // raw.size() counts the completed rounds: round 0 runs raw first, round 1 runs the wrapper
        // first, and so on alternately.
        if (raw.size() % 2 == 0)
            runRaw(), runWrapper();
        else
            runWrapper(), runRaw();
        raw.push_back(rawSeconds);
        wrapper.push_back(wrapperSeconds);
        // The manual iteration time is the CPU time of both sides' steps combined.
        aState.SetIterationTime(rawSeconds + wrapperSeconds);
    }
    const double rawMedian = Median(raw);
    const double wrapperMedian = Median(wrapper);
    // A median of 0.6 s over 150 steps gives 4 ms per step.
    aState.counters["raw_ms_per_step"] = rawMedian * 1000.0 / StepsPerDrop;
    aState.counters["wrapper_ms_per_step"] = wrapperMedian * 1000.0 / StepsPerDrop;
    // For example, a wrapper median of 4.4 ms against a raw median of 4 ms gives 10 percent; a
    // zero raw median reports 0 instead of dividing.
    aState.counters["overhead_percent"] = rawMedian > 0.0 ? (wrapperMedian / rawMedian - 1.0) * 100.0 : 0.0;
}
} // namespace

// Runs two cases, 1,000 boxes without the character and 500 boxes with it, each for Rounds()
// rounds of paired drops.
BENCHMARK(BM_WrapperAgainstRawBullet)
    ->Args({10, 0})
    ->Args({5, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Rounds());
