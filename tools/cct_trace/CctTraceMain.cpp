// vimo_cct_trace: walks the player's capsule controller over a course built in code (floor, an
// 8 cm step, a 30° ramp, a wall, a moving platform, a trigger volume) along a scripted input, and
// prints per 1/30 s step the position, the grounded state, the collision flags and the events, for
// people tuning the controller. Usage: vimo_cct_trace [steps]   (default 240)

#include "foundation/Event.h"
#include "physics/CapsuleController.h"
#include "physics/EventIds.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/SceneDesc.h"
#include "physics/Shape.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using CommonUtilities::Vector3f;

constexpr float Dt = 1.0f / 30.0f;     // s
constexpr float Gravity = 1964.0f;     // cm/s²
constexpr float WalkSpeed = 300.0f;    // cm/s
constexpr float JumpSpeed = 700.0f;    // cm/s

class Course
{
public:
    Course()
    {
        myEngine.Initialize();
        physics::SceneDesc desc;
        desc.name = "Physics Scene";
        myEngine.CreateScene(myScene, desc);
        Block({-500.0f, -100.0f, -500.0f}, {3000.0f, 0.0f, 500.0f});       // floor, top y = 0
        Block({200.0f, 0.0f, -300.0f}, {400.0f, 8.0f, 300.0f});            // an 8 cm step
        Ramp(600.0f, 30.0f);                                               // up to the right
        Block({2400.0f, 0.0f, -500.0f}, {2500.0f, 300.0f, 500.0f});        // the end wall
        myPlatform = Platform({1400.0f, 20.0f, 0.0f});
        Trigger({1100.0f, 100.0f, 0.0f}, {50.0f, 100.0f, 200.0f});
    }

    ~Course()
    {
        physics::Object::Release(&myPlayer);
        for (physics::RigidActor*& actor : myActors)
            physics::Object::Release(&actor);
        for (physics::Shape*& shape : myShapes)
            physics::Object::Release(&shape);
        physics::Object::Release(&myScene);
    }

    physics::CapsuleController* AddPlayer()
    {
        physics::CapsuleControllerDesc desc;
        desc.material = myEngine.GetDefaultMaterial();
        physics::Shape* capsule = nullptr;
        if (!myScene->CreateCapsuleController(myPlayer, capsule, desc))
            return nullptr;
        myShapes.push_back(capsule);
        myPlayer->SetPosition({0.0f, 65.2f, 0.0f});
        return myPlayer;
    }

    // The platform slides back and forth along x at 100 cm/s.
    void MovePlatform(int aStep)
    {
        const float phase = std::fmod(aStep * Dt, 4.0f);
        const float offset = phase < 2.0f ? phase * 100.0f : (4.0f - phase) * 100.0f;
        myPlatform->SetKinematicTarget({1400.0f + offset, 10.0f, 0.0f});
    }

    bool Step() { return myScene->Step(); }

private:
    physics::Shape* Shape(const physics::Geometry& aGeometry)
    {
        physics::ShapeDesc desc;
        desc.material = myEngine.GetDefaultMaterial();
        desc.geometry = aGeometry;
        physics::Shape* shape = nullptr;
        myEngine.CreateShape(shape, desc);
        myShapes.push_back(shape);
        return shape;
    }
    void Block(const Vector3f& aMin, const Vector3f& aMax)
    {
        physics::RigidStaticDesc desc;
        desc.position = (aMin + aMax) * 0.5f;
        physics::RigidStatic* block = nullptr;
        myScene->CreateRigidStatic(block, desc);
        block->AttachShape(Shape(physics::Geometry::Box((aMax - aMin) * 0.5f)));
        myActors.push_back(block);
    }
    void Ramp(float aStartX, float aDegrees)
    {
        const float angle = aDegrees * std::numbers::pi_v<float> / 180.0f;
        physics::RigidStaticDesc desc;
        desc.position = {aStartX + 200.0f * std::cos(angle) + 10.0f * std::sin(angle), 200.0f * std::sin(angle) - 10.0f * std::cos(angle), 0.0f};
        desc.rotation = Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, angle);
        physics::RigidStatic* ramp = nullptr;
        myScene->CreateRigidStatic(ramp, desc);
        ramp->AttachShape(Shape(physics::Geometry::Box({200.0f, 10.0f, 300.0f})));
        myActors.push_back(ramp);
    }
    physics::RigidDynamic* Platform(const Vector3f& aTop)
    {
        physics::RigidDynamicDesc desc;
        desc.rigidBodyFlags = physics::RigidBodyFlags::Kinematic;
        desc.position = aTop - Vector3f(0.0f, 10.0f, 0.0f);
        physics::RigidDynamic* platform = nullptr;
        myScene->CreateRigidDynamic(platform, desc);
        platform->AttachShape(Shape(physics::Geometry::Box({150.0f, 10.0f, 150.0f})));
        myActors.push_back(platform);
        return platform;
    }
    void Trigger(const Vector3f& aCentre, const Vector3f& aHalfExtents)
    {
        physics::RigidStaticDesc desc;
        desc.position = aCentre;
        physics::RigidStatic* trigger = nullptr;
        myScene->CreateRigidStatic(trigger, desc);
        physics::Shape* shape = Shape(physics::Geometry::Box(aHalfExtents));
        shape->SetTrigger(true);
        trigger->AttachShape(shape);
        myActors.push_back(trigger);
    }

    PhysicsEngine myEngine;
    physics::Scene* myScene = nullptr;
    physics::CapsuleController* myPlayer = nullptr;
    physics::RigidDynamic* myPlatform = nullptr;
    std::vector<physics::RigidActor*> myActors;
    std::vector<physics::Shape*> myShapes;
};

const char* EventName(CommonUtilities::StringId aId)
{
    namespace Ids = physics::EventIds;
    if (aId == Ids::CollisionEnter) return "collision-enter";
    if (aId == Ids::CollisionExit) return "collision-exit";
    if (aId == Ids::TriggerEnter) return "trigger-enter";
    if (aId == Ids::TriggerExit) return "trigger-exit";
    if (aId == Ids::ControllerGrounded) return "grounded";
    if (aId == Ids::ControllerUngrounded) return "left-ground";
    return "?";
}

std::string Flags(std::uint8_t aFlags)
{
    std::string text;
    text += (aFlags & physics::ControllerCollisionFlags::Sides) ? 'S' : '-';
    text += (aFlags & physics::ControllerCollisionFlags::Up) ? 'U' : '-';
    text += (aFlags & physics::ControllerCollisionFlags::Down) ? 'D' : '-';
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 240;
    Course course;
    physics::CapsuleController* player = course.AddPlayer();
    if (!player)
    {
        std::fprintf(stderr, "vimo_cct_trace: the controller could not be created\n");
        return 1;
    }
    CommonUtilities::TEventListener listener;
    listener.SetEventManager(CommonUtilities::Reference<CommonUtilities::TEventManager>(&player->GetEventManager()));
    namespace Ids = physics::EventIds;
    for (const auto id : {Ids::CollisionEnter, Ids::CollisionExit, Ids::TriggerEnter, Ids::TriggerExit, Ids::ControllerGrounded,
                          Ids::ControllerUngrounded})
        listener.Subscribe(id);

    std::printf("step      x       y       z  foot-y  grounded flags events\n");
    float fallSpeed = 0.0f;
    for (int step = 0; step < steps; ++step)
    {
        // The script: walk right, jump every 3 s, stop for the last second of every 6.
        const float time = step * Dt;
        const float walk = std::fmod(time, 6.0f) < 5.0f ? WalkSpeed : 0.0f;
        if (player->GetCollisionFlags() & physics::ControllerCollisionFlags::Down)
            fallSpeed = (step % 90 == 45) ? JumpSpeed : 0.0f;
        fallSpeed -= Gravity * Dt;
        player->Move(Vector3f(walk, fallSpeed, 0.0f) * Dt, 0.001f, Dt);
        if (player->GetCollisionFlags() & physics::ControllerCollisionFlags::Up)
            fallSpeed = std::min(fallSpeed, 0.0f);
        course.MovePlatform(step);
        if (!course.Step())
            return 1;

        player->DispatchEvents();
        std::string events;
        CommonUtilities::Event event;
        while (listener.PollEvent(event))
            events += std::string(events.empty() ? "" : " ") + EventName(event.myId);
        const Vector3f centre = player->GetCenterPosition();
        std::printf("%4d %7.2f %7.2f %7.2f %7.2f  %-8s %s   %s\n", step, centre.x, centre.y, centre.z, player->GetFootPosition().y,
                    player->IsGrounded() ? "yes" : "no", Flags(player->GetCollisionFlags()).c_str(), events.c_str());
    }
    return 0;
}
