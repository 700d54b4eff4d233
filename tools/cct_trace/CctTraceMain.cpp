// vimo_cct_trace: walks the player's capsule controller over a course built in code and prints per
// 1/30 s step the position, the grounded state, the collision flags and the events, for people
// tuning the controller or replaying what its tests check.
//
// Usage: vimo_cct_trace [--course NAME] [--speed CM_PER_S] [--steps N] [--riser CM] [--tread CM]
//                       [--angle DEGREES] [--thickness CM]
//   mixed     (default) floor, an 8 cm step, a 30° ramp, a trigger, a moving platform, a wall;
//             walks right, jumps every 3 s, stops for the last second of every 6
//   stairs    8 stairs of --riser (9) and --tread (30) cm from x = 100, walked at --speed (1100)
//   ramp      a ramp of --angle (50) degrees from x = 100; the player is dropped onto it 150 cm up
//             and, with --speed (0), walks right meanwhile
//   platform  a 4 m platform at --speed (1200) under a wall of --thickness (10) cm at x = 150
//   crusher   a kinematic wall at --speed (120) pressing the player into a 2 cm wall at x = 100
//   trigger   a trigger box walked through at --speed (300), stopping 3 cm past its far face
// A bare number is taken as --steps, as before.

#include "foundation/Event.h"
#include "physics/CapsuleController.h"
#include "physics/EventIds.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/SceneDesc.h"
#include "physics/Shape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using CommonUtilities::Vector3f;

// One loop pass in main is one scene step of this length, and the walk and fall speeds are
// multiplied by it to get each step's move.
constexpr float Dt = 1.0f / 30.0f;  // s
// A positive magnitude, negated for the scene. main also applies it to its own fall speed, so a
// standing player is pushed down 1964 / 900 ≈ 2.18 cm each step and stays pressed to the ground.
constexpr float Gravity = 1964.0f;  // cm/s²
// With Gravity at 1964 this upward speed is used up after 700 / 1964 ≈ 0.36 s, about 11 steps.
constexpr float JumpSpeed = 700.0f; // cm/s

// Unset speed and steps let Build pick the course's own value. riser and tread are read only by
// stairs, angle only by ramp, and thickness only by platform.
struct Options
{
    std::string course = "mixed";
    std::optional<float> speed;
    std::optional<int> steps;
    float riser = 9.0f;
    float tread = 30.0f;
    float angle = 50.0f;
    float thickness = 10.0f;
};

// Owns the engine, the scene, the player and every actor and shape it creates. Each creation
// method records its pointer so the destructor can release it.
class World
{
public:
    // If CreateScene fails, myScene stays null and IsValid reports false. main checks this before
    // any other call, because every other method dereferences myScene.
    World()
    {
        myEngine.Initialize();
        physics::SceneDesc desc;
        desc.name = "Physics Scene";
        desc.StepRate = Dt;
        desc.gravity = {0.0f, -Gravity, 0.0f};
        myEngine.CreateScene(myScene, desc);
    }

    ~World()
    {
        // The player and the actors are released before the shapes attached to them, and the scene
        // is released last.
        physics::Object::Release(&myPlayer);
        for (physics::RigidActor*& actor : myActors)
            physics::Object::Release(&actor);
        for (physics::Shape*& shape : myShapes)
            physics::Object::Release(&shape);
        physics::Object::Release(&myScene);
    }

    bool IsValid() const { return myScene != nullptr; }

    // The player's capsule (radius 25, height 80, step offset 10) with its foot at aFoot.
    physics::CapsuleController* AddPlayer(const Vector3f& aFoot)
    {
        // The capsule's size and offsets come from the desc's defaults; only the material is set
        // here.
        physics::CapsuleControllerDesc desc;
        desc.material = myEngine.GetDefaultMaterial();
        physics::Shape* capsule = nullptr;
        // On failure main prints an error and exits with 1.
        if (!myScene->CreateCapsuleController(myPlayer, capsule, desc))
            return nullptr;
        myShapes.push_back(capsule);
        // The controller is positioned by its centre: the foot raised by half the height, the
        // radius and the contact offset. With height 80 and radius 25, that is 65 cm plus the
        // contact offset.
        myPlayer->SetPosition(aFoot + Vector3f(0.0f, 0.5f * desc.height + desc.radius + desc.contactOffset, 0.0f));
        return myPlayer;
    }

    // An axis-aligned static box given by two corners. The floor (-1000,-100,-1000)…(4000,0,1000)
    // gets centre (1500,-50,0) and half extents (2500,50,1000).
    void Block(const Vector3f& aMin, const Vector3f& aMax)
    {
        physics::RigidStaticDesc desc;
        desc.position = (aMin + aMax) * 0.5f;
        physics::RigidStatic* block = nullptr;
        myScene->CreateRigidStatic(block, desc);
        block->AttachShape(Shape(physics::Geometry::Box((aMax - aMin) * 0.5f)));
        myActors.push_back(block);
    }
    // A ramp rising along +x from (aStartX, 0), 20 cm thick.
    void Ramp(float aStartX, float aDegrees, float aHalfLength)
    {
        const float angle = aDegrees * std::numbers::pi_v<float> / 180.0f;
        physics::RigidStaticDesc desc;
        // The centre lies half the length up the slope from (aStartX, 0), then 10 cm down the top
        // face's normal (-sin, cos), so the top face begins at that point. For 600, 30° and 200
        // this gives about (778.2, 91.3), and the top runs to about (946, 200).
        desc.position = {aStartX + aHalfLength * std::cos(angle) + 10.0f * std::sin(angle),
                         aHalfLength * std::sin(angle) - 10.0f * std::cos(angle), 0.0f};
        // Turning about z lifts the box's +x axis by the angle, so the slope rises toward +x.
        desc.rotation = Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, angle);
        physics::RigidStatic* ramp = nullptr;
        myScene->CreateRigidStatic(ramp, desc);
        // Half extents are the half length along the slope, 10 cm across (20 cm thick) and 300 cm
        // in z.
        ramp->AttachShape(Shape(physics::Geometry::Box({aHalfLength, 10.0f, 300.0f})));
        myActors.push_back(ramp);
    }
    // A dynamic actor flagged kinematic, so main moves it only through SetKinematicTarget. It is
    // returned so the Course can keep it as its mover.
    physics::RigidDynamic* KinematicBox(const Vector3f& aCentre, const Vector3f& aHalfExtents)
    {
        physics::RigidDynamicDesc desc;
        desc.rigidBodyFlags = physics::RigidBodyFlags::Kinematic;
        desc.position = aCentre;
        physics::RigidDynamic* box = nullptr;
        myScene->CreateRigidDynamic(box, desc);
        box->AttachShape(Shape(physics::Geometry::Box(aHalfExtents)));
        myActors.push_back(box);
        return box;
    }
    void Trigger(const Vector3f& aCentre, const Vector3f& aHalfExtents)
    {
        physics::RigidStaticDesc desc;
        desc.position = aCentre;
        physics::RigidStatic* trigger = nullptr;
        myScene->CreateRigidStatic(trigger, desc);
        // The shape is marked as a trigger before it is attached to the actor.
        physics::Shape* shape = Shape(physics::Geometry::Box(aHalfExtents));
        shape->SetTrigger(true);
        trigger->AttachShape(shape);
        myActors.push_back(trigger);
    }

    // main stops with exit code 1 when this returns false.
    bool Step() { return myScene->Step(); }

private:
    // Every shape uses the default material and is recorded in myShapes, so the destructor
    // releases it even after it has been attached to an actor.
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

    PhysicsEngine myEngine;
    physics::Scene* myScene = nullptr;
    // Only one controller is held; main calls AddPlayer once.
    physics::CapsuleController* myPlayer = nullptr;
    std::vector<physics::RigidActor*> myActors;
    std::vector<physics::Shape*> myShapes;
};

// One course: what it builds, how the player is driven each step, and what moves besides.
struct Course
{
    // The player's foot position, passed to AddPlayer.
    Vector3f start;
    // 240 steps of 1/30 s is 8 s.
    int steps = 240;
    float walkSpeed = 0.0f;     // cm/s to the right
    // The default is far beyond every course, so the walk never stops.
    float stopX = 1.0e30f;      // the walk ends with the centre here
    bool scriptedJumps = false; // the mixed course's jumps and pauses
    bool gravityAlways = false; // the fall speed is never reset on the ground
    physics::RigidDynamic* mover = nullptr;
    // Captured in Build after the box is created; main offsets each target from it.
    Vector3f moverStart;
    Vector3f moverVelocity;   // cm/s
    float moverBounce = 0.0f; // s: back and forth with this half period (0: straight on)
};

// Always lays a floor with its top at y = 0, then builds the named course. An unknown name sets
// aError and returns false. A --steps value overrides the course's own count at the end.
bool Build(const Options& aOptions, World& aWorld, Course& aCourse, std::string& aError)
{
    aWorld.Block({-1000.0f, -100.0f, -1000.0f}, {4000.0f, 0.0f, 1000.0f}); // floor, top y = 0
    const std::string& name = aOptions.course;
    if (name == "mixed")
    {
        // An 8 cm step from x 200 to 400, low enough for the 10 cm step offset.
        aWorld.Block({200.0f, 0.0f, -300.0f}, {400.0f, 8.0f, 300.0f});
        aWorld.Ramp(600.0f, 30.0f, 200.0f);
        aWorld.Block({2400.0f, 0.0f, -500.0f}, {2500.0f, 300.0f, 500.0f});
        aWorld.Trigger({1100.0f, 100.0f, 0.0f}, {50.0f, 100.0f, 200.0f});
        // A 300 × 20 × 300 platform with its top at y = 20. With a half period of 2 s it travels
        // 200 cm right and back.
        aCourse.mover = aWorld.KinematicBox({1400.0f, 10.0f, 0.0f}, {150.0f, 10.0f, 150.0f});
        aCourse.moverVelocity = {100.0f, 0.0f, 0.0f};
        aCourse.moverBounce = 2.0f;
        aCourse.start = {0.0f, 0.0f, 0.0f};
        aCourse.walkSpeed = aOptions.speed.value_or(300.0f);
        aCourse.scriptedJumps = true;
    }
    else if (name == "stairs")
    {
        // Stair i starts at 100 + (i−1)·tread and rises from the floor to i·riser, so the blocks
        // are solid. The eighth stair runs on 1000 cm as a landing. With the defaults, stair 1
        // spans x 100–130 at 9 cm and stair 8 starts at 310 at 72 cm.
        for (int i = 1; i <= 8; ++i)
        {
            const float from = 100.0f + static_cast<float>(i - 1) * aOptions.tread;
            aWorld.Block({from, 0.0f, -300.0f}, {i == 8 ? from + 1000.0f : from + aOptions.tread,
                                                 static_cast<float>(i) * aOptions.riser, 300.0f});
        }
        aCourse.walkSpeed = aOptions.speed.value_or(1100.0f);
        aCourse.steps = 90;
    }
    else if (name == "ramp")
    {
        aWorld.Ramp(100.0f, aOptions.angle, 400.0f);
        const float angle = aOptions.angle * std::numbers::pi_v<float> / 180.0f;
        // The x where the ramp's top reaches 150 cm, since the height there is (x − 100)·tan. At
        // 50° this is about 225.9.
        const float x = 100.0f + 150.0f / std::tan(angle);
        // A foot sphere of radius 25 resting on the slope has its centre 25 / cos above the
        // surface directly beneath it. The foot is therefore 150 + 25/cos − 25, plus 2 cm of
        // clearance, which is about 165.9 at 50°.
        aCourse.start = {x, 150.0f + 25.0f / std::cos(angle) - 25.0f + 2.0f, 0.0f};
        aCourse.walkSpeed = aOptions.speed.value_or(0.0f);
        aCourse.gravityAlways = true;
        aCourse.steps = 90;
    }
    else if (name == "platform")
    {
        // A 400 × 20 × 400 platform with its top at y = 20, starting under the player, who stands
        // 0.5 cm above it.
        aCourse.mover = aWorld.KinematicBox({0.0f, 10.0f, 0.0f}, {200.0f, 10.0f, 200.0f});
        aCourse.moverVelocity = {aOptions.speed.value_or(1200.0f), 0.0f, 0.0f};
        // The wall's lower edge is at y 50, 30 cm above the platform top. The platform passes
        // under it, while the standing player reaches up into it.
        aWorld.Block({150.0f, 50.0f, -300.0f}, {150.0f + aOptions.thickness, 400.0f, 300.0f});
        aCourse.start = {0.0f, 20.5f, 0.0f};
        aCourse.steps = 60;
    }
    else if (name == "crusher")
    {
        aWorld.Block({100.0f, 0.0f, -300.0f}, {102.0f, 300.0f, 300.0f});
        // A 20 cm wall from y 1 to 301 whose right face starts at x −40. The player spans x 15–65
        // from a start of 40, so with the default 120 cm/s the wall reaches the player after about
        // 0.46 s.
        aCourse.mover = aWorld.KinematicBox({-50.0f, 151.0f, 0.0f}, {10.0f, 150.0f, 300.0f});
        aCourse.moverVelocity = {aOptions.speed.value_or(120.0f), 0.0f, 0.0f};
        aCourse.start = {40.0f, 0.0f, 0.0f};
        aCourse.steps = 120;
    }
    else if (name == "trigger")
    {
        aWorld.Trigger({0.0f, 100.0f, 0.0f}, {50.0f, 100.0f, 50.0f});
        aCourse.start = {-100.0f, 0.0f, 0.0f};
        aCourse.walkSpeed = aOptions.speed.value_or(300.0f);
        // The far face at 50 plus the radius 25 plus 3 cm, so the capsule's back ends 3 cm past
        // the face.
        aCourse.stopX = 50.0f + 25.0f + 3.0f;
        aCourse.steps = 40;
    }
    else
    {
        aError = "unknown course '" + name + "' (mixed, stairs, ramp, platform, crusher, trigger)";
        return false;
    }
    // Targets are offsets from where the mover was created, so the first target matches its start.
    if (aCourse.mover)
        aCourse.moverStart = aCourse.mover->GetPosition();
    if (aOptions.steps)
        aCourse.steps = *aOptions.steps;
    return true;
}

// Labels for the ids main subscribes to; any other id prints as "?".
const char* EventName(CommonUtilities::StringId aId)
{
    namespace Ids = physics::EventIds;
    if (aId == Ids::CollisionEnter)
        return "collision-enter";
    if (aId == Ids::CollisionExit)
        return "collision-exit";
    if (aId == Ids::TriggerEnter)
        return "trigger-enter";
    if (aId == Ids::TriggerExit)
        return "trigger-exit";
    if (aId == Ids::ControllerGrounded)
        return "grounded";
    if (aId == Ids::ControllerUngrounded)
        return "left-ground";
    if (aId == Ids::ControllerCrushed)
        return "crushed";
    return "?";
}

// Three characters in the order Sides, Up, Down; for example, touching only the ground gives
// "--D".
std::string Flags(std::uint8_t aFlags)
{
    std::string text;
    text += (aFlags & physics::ControllerCollisionFlags::Sides) ? 'S' : '-';
    text += (aFlags & physics::ControllerCollisionFlags::Up) ? 'U' : '-';
    text += (aFlags & physics::ControllerCollisionFlags::Down) ? 'D' : '-';
    return text;
}

// Succeeds only when the whole text is consumed, so "12abc" and "" fail, and so does an
// out-of-range value. For float, "inf" and "nan" parse, which is why ParseOptions also checks
// isfinite.
template <typename T>
bool ParseNumber(std::string_view aText, T& aOut)
{
    const char* end = aText.data() + aText.size();
    const auto [pointer, error] = std::from_chars(aText.data(), end, aOut);
    return error == std::errc() && pointer == end;
}

// Options come in name/value pairs. A bare integer not starting with "--" is the step count,
// raised to at least 1, so "0" or "-5" gives 1.
bool ParseOptions(int aCount, char** aArguments, Options& aOptions, std::string& aError)
{
    for (int i = 1; i < aCount; ++i)
    {
        const std::string_view argument = aArguments[i];
        int steps = 0;
        if (argument.substr(0, 2) != "--" && ParseNumber(argument, steps))
        {
            aOptions.steps = std::max(1, steps);
            continue;
        }
        if (i + 1 >= aCount)
        {
            aError = "'" + std::string(argument) + "' needs a value";
            return false;
        }
        // The value is consumed here even when it later fails to validate.
        const std::string_view value = aArguments[++i];
        float number = 0.0f;
        // Parsed before the option name is known, because every option except --course and --steps
        // needs it.
        const bool isNumber = ParseNumber(value, number) && std::isfinite(number);
        if (argument == "--course")
        {
            // The name is not checked here; Build rejects unknown courses.
            aOptions.course = value;
            continue;
        }
        if (argument == "--steps")
        {
            // Unlike a bare number, an explicit --steps below 1 is an error rather than being
            // raised to 1.
            if (!ParseNumber(value, steps) || steps < 1)
            {
                aError = "--steps needs a whole number above 0, not '" + std::string(value) + "'";
                return false;
            }
            aOptions.steps = steps;
            continue;
        }
        // Stays null only for --speed, which goes into the optional field instead.
        float* target = nullptr;
        if (argument == "--riser")
            target = &aOptions.riser;
        else if (argument == "--tread")
            target = &aOptions.tread;
        else if (argument == "--angle")
            target = &aOptions.angle;
        else if (argument == "--thickness")
            target = &aOptions.thickness;
        else if (argument != "--speed")
        {
            aError = "unknown option '" + std::string(argument) + "'";
            return false;
        }
        // --speed may be 0; every other number must be above 0. --angle must also be below 90, so
        // --angle 90 is rejected.
        if (!isNumber || (argument == "--speed" ? number < 0.0f : number <= 0.0f) ||
            (argument == "--angle" && number >= 90.0f))
        {
            aError = std::string(argument) + " needs a number " +
                     (argument == "--speed"   ? "not below 0"
                      : argument == "--angle" ? "between 0 and 90"
                                              : "above 0") +
                     ", not '" + std::string(value) + "'";
            return false;
        }
        if (target)
            *target = number;
        else
            aOptions.speed = number;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means bad arguments or course, and 1 means a physics call failed.
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "vimo_cct_trace: %s\n", error.c_str());
        return 2;
    }
    World world;
    Course course;
    if (!world.IsValid())
    {
        std::fprintf(stderr, "vimo_cct_trace: the physics scene could not be created\n");
        return 1;
    }
    if (!Build(options, world, course, error))
    {
        std::fprintf(stderr, "vimo_cct_trace: %s\n", error.c_str());
        return 2;
    }
    physics::CapsuleController* player = world.AddPlayer(course.start);
    if (!player)
    {
        std::fprintf(stderr, "vimo_cct_trace: the controller could not be created\n");
        return 1;
    }
    // Listens on the player's own event manager; events become pollable after DispatchEvents.
    CommonUtilities::TEventListener listener;
    listener.SetEventManager(CommonUtilities::Reference<CommonUtilities::TEventManager>(&player->GetEventManager()));
    namespace Ids = physics::EventIds;
    for (const auto id : {Ids::CollisionEnter, Ids::CollisionExit, Ids::TriggerEnter, Ids::TriggerExit,
                          Ids::ControllerGrounded, Ids::ControllerUngrounded, Ids::ControllerCrushed})
        listener.Subscribe(id);

    std::printf("course %s\n", options.course.c_str());
    std::printf("step      x       y       z  foot-y  grounded flags events\n");
    // Carried between steps, in cm/s, negative downward.
    float fallSpeed = 0.0f;
    for (int step = 0; step < course.steps; ++step)
    {
        float walk = course.walkSpeed;
        // The mixed course stands still for the last second of every 6, from 5 s to 6 s.
        if (course.scriptedJumps && std::fmod(step * Dt, 6.0f) >= 5.0f)
            walk = 0.0f;
        // The per-step distance is clamped so the centre never passes stopX. On the trigger course
        // at 300 cm/s, each step moves 10 cm and the last one is shortened.
        walk = std::clamp(walk * Dt, 0.0f, std::max(course.stopX - player->GetCenterPosition().x, 0.0f));
        // Ground stops the fall; on the ramp course gravity pulls on, as the game's movement does on
        // steep ground, so the slide down it shows.
        const bool standing = player->IsGrounded() && !course.gravityAlways;
        if (standing)
            fallSpeed = course.scriptedJumps && step % 90 == 45 ? JumpSpeed : 0.0f;
        fallSpeed -= Gravity * Dt;
        player->Move(Vector3f(walk, fallSpeed * Dt, 0.0f), 0.001f, Dt);
        if (player->GetCollisionFlags() & physics::ControllerCollisionFlags::Up)
            fallSpeed = std::min(fallSpeed, 0.0f);
        if (course.mover)
        {
            // The time at the end of this step, so the target is where the mover should be once
            // the scene has stepped.
            const float time = static_cast<float>(step + 1) * Dt;
            float travel = time;
            if (course.moverBounce > 0.0f)
            {
                const float phase = std::fmod(time, 2.0f * course.moverBounce);
                // A triangle wave: with a half period of 2 s at t = 3 s, the phase is 3 and travel
                // is 4 − 3 = 1, which is 100 cm for the mixed platform.
                travel = phase < course.moverBounce ? phase : 2.0f * course.moverBounce - phase;
            }
            course.mover->SetKinematicTarget(course.moverStart + course.moverVelocity * travel);
        }
        if (!world.Step())
            return 1;

        // Dispatching before polling puts this step's events on this step's line.
        player->DispatchEvents();
        std::string events;
        CommonUtilities::Event event;
        while (listener.PollEvent(event))
            events += std::string(events.empty() ? "" : " ") + EventName(event.myId);
        const Vector3f centre = player->GetCenterPosition();
        std::printf("%4d %7.2f %7.2f %7.2f %7.2f  %-8s %s   %s\n", step, centre.x, centre.y, centre.z,
                    player->GetFootPosition().y, player->IsGrounded() ? "yes" : "no",
                    Flags(player->GetCollisionFlags()).c_str(), events.c_str());
    }
    return 0;
}
