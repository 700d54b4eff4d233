// When trigger enters and exits are heard: in the step the shapes begin to overlap and in the first
// step after they stop, however far the body goes on or wherever it comes to rest.

#include "ControllerCourse.h"

#include <string>

using namespace PhysicsTest;
namespace Ids = physics::EventIds;

namespace
{
enum class Mover
{
    Box,        // kinematic box, half extent 10, moved 10 cm a step along the path
    Sphere,     // kinematic sphere, radius 10, the same
    Controller, // the player's capsule walking at 300 cm/s on the floor
    FallingBox, // simulated box, half extent 2, dropped through the trigger onto the floor
    RestingBox, // simulated box, half extent 10, resting on the floor inside the trigger
    Trigger,    // the trigger itself moves along the path, off a resting box
};

struct TriggerCase
{
    const char* name;
    Mover mover;
    Vector3f triggerCentre;
    Vector3f triggerHalf;
    Vector3f start;
    std::vector<Vector3f> path; // waypoints after the start
    int enterStep;              // step (from 1) of the enter, 0 when none is heard
    int exitStep;               // step of the exit, 0 when none; -1: every enter and exit from the boxes' poses
};

// Trigger box 100 × 100 × 100 around (0, 200, 0); a box or sphere of half size 10 starts 103 cm
// left of the centre and moves 10 cm a step: it overlaps from step 5 (x = -53) and has left once
// its centre is past x = 60 (step 17 on the straight path).
const Vector3f Centre{0.0f, 200.0f, 0.0f};
const Vector3f Half{50.0f, 50.0f, 50.0f};
const Vector3f Start{-103.0f, 200.0f, 0.0f};

const TriggerCase triggerCases[] = {
    {"BoxStops1CmPast", Mover::Box, Centre, Half, Start, {{61.0f, 200.0f, 0.0f}}, 5, 17},
    {"BoxStops5CmPast", Mover::Box, Centre, Half, Start, {{65.0f, 200.0f, 0.0f}}, 5, 17},
    {"BoxStops9CmPast", Mover::Box, Centre, Half, Start, {{69.0f, 200.0f, 0.0f}}, 5, 17},
    {"BoxStops15CmPast", Mover::Box, Centre, Half, Start, {{75.0f, 200.0f, 0.0f}}, 5, 17},
    {"SphereStops1CmPast", Mover::Sphere, Centre, Half, Start, {{61.0f, 200.0f, 0.0f}}, 5, 17},
    // In to 3 cm off the centre (step 11), then out through a side face or the top: 63 cm out at
    // step 17.
    {"BoxLeavesSideways", Mover::Box, Centre, Half, Start, {{0.0f, 200.0f, 3.0f}, {0.0f, 200.0f, 65.0f}}, 5, 17},
    {"BoxLeavesUpward", Mover::Box, Centre, Half, Start, {{0.0f, 203.0f, 0.0f}, {0.0f, 265.0f, 0.0f}}, 5, 17},
    {"SphereLeavesUpward", Mover::Sphere, Centre, Half, Start, {{0.0f, 203.0f, 0.0f}, {0.0f, 261.0f, 0.0f}}, 5, 17},
    // The capsule (radius 25, its actor 0.95 of that) from x = -100 to 3 cm past the far face
    // (x = 78): overlapping from step 3 (x = -70), gone once x > 73.75, at step 18.
    {"ControllerStops3CmPast",
     Mover::Controller,
     {0.0f, 100.0f, 0.0f},
     {50.0f, 100.0f, 50.0f},
     {-100.0f, 0.0f, 0.0f},
     {{78.0f, 0.0f, 0.0f}},
     3,
     18},
    // A 4 cm box dropped through a slab 5–15 cm over the floor comes to rest 1 cm under it.
    {"FallsThroughASlabAndSleepsBelow",
     Mover::FallingBox,
     {0.0f, 10.0f, 0.0f},
     {100.0f, 5.0f, 100.0f},
     {0.0f, 40.0f, 0.0f},
     {},
     0,
     -1},
    {"RestsInside", Mover::RestingBox, {0.0f, 50.0f, 0.0f}, Half, {0.0f, 10.0f, 0.0f}, {}, 1, 0},
    // The trigger slides +x off a box resting at x = -3: its near face passes the box's (x = 7)
    // at step 6.
    {"TriggerMovesOffARestingBox",
     Mover::Trigger,
     {0.0f, 50.0f, 0.0f},
     Half,
     {-3.0f, 10.0f, 0.0f},
     {{75.0f, 50.0f, 0.0f}},
     1,
     6},
};

void PrintTo(const TriggerCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.name;
}

// The next point of a path walked at aStepLength per step.
Vector3f Advance(const Vector3f& aAt, std::vector<Vector3f>& aPath, float aStepLength)
{
    Vector3f at = aAt;
    float left = aStepLength;
    while (!aPath.empty() && left > 0.0f)
    {
        const Vector3f toGo = aPath.front() - at;
        const float length = toGo.Length();
        if (length <= left)
        {
            at = aPath.front();
            left -= length;
            aPath.erase(aPath.begin());
            // Each waypoint is stood on for a step, so a turn does not cut its corner.
            break;
        }
        at += toGo * (left / length);
        left = 0.0f;
    }
    return at;
}

bool BoxesOverlap(const Vector3f& aCentre0, const Vector3f& aHalf0, const Vector3f& aCentre1, const Vector3f& aHalf1)
{
    return std::abs(aCentre0.x - aCentre1.x) < aHalf0.x + aHalf1.x &&
           std::abs(aCentre0.y - aCentre1.y) < aHalf0.y + aHalf1.y &&
           std::abs(aCentre0.z - aCentre1.z) < aHalf0.z + aHalf1.z;
}
} // namespace

class TriggerExits : public ControllerCourse, public ::testing::WithParamInterface<TriggerCase>
{
};

TEST_P(TriggerExits, EnterInTheFirstOverlappingStepExitInTheFirstStepAfter)
{
    const TriggerCase& row = GetParam();
    constexpr int Steps = 200;
    constexpr float StepLength = 10.0f;

    physics::RigidActor* trigger = AddTrigger(row.triggerCentre, row.triggerHalf, row.mover == Mover::Trigger);
    physics::RigidActor* other = nullptr;
    physics::CapsuleController* player = nullptr;
    Vector3f otherHalf{10.0f, 10.0f, 10.0f};
    switch (row.mover)
    {
    case Mover::Box:
        other = DropBox(row.start, otherHalf, physics::RigidBodyFlags::Kinematic);
        break;
    case Mover::Sphere:
        other = AddDynamic(row.start, physics::RigidBodyFlags::Kinematic);
        ASSERT_TRUE(other->AttachShape(MakeShape(ShapeDescFor(physics::Geometry::Sphere(10.0f)))));
        break;
    case Mover::Controller:
        player = AddPlayer(row.start);
        other = player;
        break;
    case Mover::FallingBox:
        otherHalf = {2.0f, 2.0f, 2.0f};
        other = DropBox(row.start, otherHalf);
        break;
    case Mover::RestingBox:
    case Mover::Trigger:
        other = DropBox(row.start, otherHalf);
        break;
    }
    ASSERT_NE(other, nullptr);
    EventRecorder heard(*trigger);
    EventRecorder otherHeard(*other);

    // What was heard and what the row (or, for a simulated body, the geometry) expects: (step, id).
    // A simulated body's pair is judged, like its contacts, at the pose the step began with.
    using Transition = std::pair<int, CommonUtilities::StringId>;
    std::vector<Transition> heardTransitions;
    std::vector<Transition> expected;
    if (row.enterStep > 0)
        expected.emplace_back(row.enterStep, Ids::TriggerEnter);
    if (row.exitStep > 0)
        expected.emplace_back(row.exitStep, Ids::TriggerExit);
    const bool fromGeometry = row.exitStep < 0;
    bool wasOverlapping = false;

    std::vector<Vector3f> path = row.path;
    Vector3f at = row.start;
    for (int step = 1; step <= Steps; ++step)
    {
        if (fromGeometry)
        {
            const bool overlapping = BoxesOverlap(other->GetPosition(), otherHalf, row.triggerCentre, row.triggerHalf);
            if (overlapping != wasOverlapping)
                expected.emplace_back(step, overlapping ? Ids::TriggerEnter : Ids::TriggerExit);
            wasOverlapping = overlapping;
        }
        switch (row.mover)
        {
        case Mover::Box:
        case Mover::Sphere:
            at = Advance(at, path, StepLength);
            static_cast<physics::RigidDynamic*>(other)->SetKinematicTarget(at);
            ASSERT_TRUE(myScene->Step());
            break;
        case Mover::Controller: {
            const Vector3f next = Advance(at, path, StepLength);
            Walk(player, (next - at) / Dt);
            at = next;
            break;
        }
        case Mover::Trigger:
            at = Advance(trigger->GetPosition(), path, StepLength);
            static_cast<physics::RigidDynamic*>(trigger)->SetKinematicTarget(at);
            ASSERT_TRUE(myScene->Step());
            break;
        default:
            ASSERT_TRUE(myScene->Step());
            break;
        }
        const auto events = OnlyOf(With(heard.Take(), other), {Ids::TriggerEnter, Ids::TriggerExit});
        const auto otherEvents = OnlyOf(With(otherHeard.Take(), trigger), {Ids::TriggerEnter, Ids::TriggerExit});
        ASSERT_EQ(events.size(), otherEvents.size()) << "step " << step << ": both sides hear the pair";
        for (std::size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ(events[i].myId, otherEvents[i].myId) << "step " << step;
            heardTransitions.emplace_back(step, events[i].myId);
        }
    }

    if (row.mover == Mover::Controller)
    {
        EXPECT_NEAR(player->GetCenterPosition().x, 78.0f, 0.01f) << "the walk ended where the row says";
    }
    if (fromGeometry)
    {
        EXPECT_LT(other->GetPosition().y, row.triggerCentre.y - row.triggerHalf.y - otherHalf.y)
            << "it rests under the slab";
        ASSERT_GE(expected.size(), 2u);
        EXPECT_EQ(expected.back().second, Ids::TriggerExit) << "its last event is the exit";
    }
    EXPECT_EQ(heardTransitions, expected) << "(step, event) pairs";
}

INSTANTIATE_TEST_SUITE_P(Paths, TriggerExits, ::testing::ValuesIn(triggerCases),
                         [](const ::testing::TestParamInfo<TriggerCase>& aInfo) {
                             return std::string(aInfo.param.name);
                         });
