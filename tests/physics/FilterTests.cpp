// The layer rule and which body kinds report: two overlapping boxes, one step, who heard what.

#include "PhysicsTestSupport.h"

#include "physics/FilterShader.h"

using namespace PhysicsTest;

// Calls the filter function directly, with no scene. It takes a boolean and a FilterData for each
// side, returns the pair's verdict and writes the pair flags through the last argument.
TEST(PhysicsFilterShader, PairFlagsFollowTheTwoSidedLayerRule)
{
    // As these checks use it, the first word is the layer and the second the mask. all has layer 1
    // and every mask bit, so it accepts itself.
    const physics::FilterData all{1, 0xFFFFFFFFu, 0, 0};
    // Preloaded with a value that neither result equals, so a call that leaves the flags unwritten
    // can be seen.
    std::uint16_t flags = 0xBEEF;
    EXPECT_EQ(physics::FilterShader(false, all, false, all, flags), physics::FilterFlags::Default);
    EXPECT_EQ(flags, 0x615);
    // Setting either side's boolean gives the same flags as setting the other, and they differ
    // from the two-false case. The verdict stays Default.
    EXPECT_EQ(physics::FilterShader(true, all, false, all, flags), physics::FilterFlags::Default);
    EXPECT_EQ(flags, 0x414);
    EXPECT_EQ(physics::FilterShader(false, all, true, all, flags), physics::FilterFlags::Default);
    EXPECT_EQ(flags, 0x414);

    flags = 0xBEEF;
    // Mask 0 lists no layer, so the pair is suppressed although the other side accepts every
    // layer: each side must list the other.
    const physics::FilterData deaf{1, 0, 0, 0};
    EXPECT_EQ(physics::FilterShader(false, deaf, false, all, flags), physics::FilterFlags::Suppress);
    EXPECT_EQ(flags, 0xBEEF) << "a suppressed pair's flags are not written";
    // Layer 0 is in no mask, so even a side whose mask has every bit cannot let it through.
    const physics::FilterData noLayer{0, 0xFFFFFFFFu, 0, 0};
    EXPECT_EQ(physics::FilterShader(false, all, false, noLayer, flags), physics::FilterFlags::Suppress);
    // One-sided: 4 lists 1, but 1 does not list 4.
    EXPECT_EQ(physics::FilterShader(false, {1, 2, 0, 0}, false, {4, 1, 0, 0}, flags), physics::FilterFlags::Suppress);
    // Layer 1 with mask 2 against layer 2 with mask 1: each side lists the other, so the pair
    // passes.
    EXPECT_EQ(physics::FilterShader(false, {1, 2, 0, 0}, false, {2, 1, 0, 0}, flags), physics::FilterFlags::Default);
}

namespace
{
// Picks the builder in Make: AddStatic for Static, and AddDynamic for the other two, with the
// Kinematic flag for Kinematic.
enum class Kind
{
    Static,
    Dynamic,
    Kinematic,
};

// One actor of a case. The layer and mask default to layer 1 and every bit, the same words as all
// in the test above.
struct Side
{
    Kind kind;
    bool trigger;
    std::uint32_t layer = 1;
    std::uint32_t mask = 0xFFFFFFFFu;
};

// One table row: the text that becomes the test name, the two actors built 60 cm apart, and
// whether each actor should hear one enter.
struct FilterCase
{
    const char* what;
    Side first;
    Side second;
    bool reports; // a collision enter for solids, a trigger enter when either is a trigger
};

// Shared sides with the default words, so the rows that use them differ only in body kind and
// trigger.
const Side dynamicBox{Kind::Dynamic, false};
const Side kinematicBox{Kind::Kinematic, false};
const Side staticBox{Kind::Static, false};
const Side staticTrigger{Kind::Static, true};
const Side kinematicTrigger{Kind::Kinematic, true};
const Side dynamicTrigger{Kind::Dynamic, true};

// The first five rows vary only the words between two dynamic boxes; the rest vary body kinds. A
// kinematic box against a static one does not report, yet a kinematic trigger against a static
// body does. The trigger-with-trigger row does not report.
const FilterCase filterCases[] = {
    {"layer 1, mask all", dynamicBox, dynamicBox, true},
    {"mask 0 collides with nothing", {Kind::Dynamic, false, 1, 0}, dynamicBox, false},
    {"layer 0 collides with nothing", {Kind::Dynamic, false, 0, 0xFFFFFFFFu}, dynamicBox, false},
    {"one-sided masks do not", {Kind::Dynamic, false, 1, 2}, {Kind::Dynamic, false, 4, 1}, false},
    {"each in the other's mask", {Kind::Dynamic, false, 1, 2}, {Kind::Dynamic, false, 2, 1}, true},
    {"simulated with static", dynamicBox, staticBox, true},
    {"simulated with kinematic", dynamicBox, kinematicBox, true},
    {"kinematic with kinematic", kinematicBox, kinematicBox, true},
    {"kinematic with static", kinematicBox, staticBox, false},
    {"static with static", staticBox, staticBox, false},
    {"static trigger, simulated body", staticTrigger, dynamicBox, true},
    {"static trigger, kinematic body", staticTrigger, kinematicBox, true},
    {"kinematic trigger, static body", kinematicTrigger, staticBox, true},
    {"kinematic trigger, kinematic body", kinematicTrigger, kinematicBox, true},
    {"simulated trigger, static body", dynamicTrigger, staticBox, true},
    {"static trigger, static body", staticTrigger, staticBox, false},
    {"trigger with trigger", kinematicTrigger, staticTrigger, false},
    {"trigger whose mask leaves the body out", {Kind::Static, true, 1, 2}, dynamicBox, false},
};

class PhysicsFilterTable : public PhysicsScenario, public ::testing::WithParamInterface<FilterCase>
{
protected:
    // Dynamic bodies get gravity disabled so the pair stays overlapping through the steps. The
    // words and trigger setting go on the shape before it is attached. EXPECT is used rather than
    // ASSERT because gtest's ASSERT macros only compile in functions returning void.
    physics::RigidActor* Make(const Side& aSide, const Vector3f& aPosition)
    {
        physics::RigidActor* actor = nullptr;
        if (aSide.kind == Kind::Static)
            actor = AddStatic(aPosition);
        else
            actor = AddDynamic(aPosition, aSide.kind == Kind::Kinematic ? physics::RigidBodyFlags::Kinematic : 0,
                               physics::ActorFlags::DisableGravity);
        physics::Shape* shape = MakeBox({50.0f, 50.0f, 50.0f});
        shape->SetLayer(aSide.layer);
        shape->SetMask(aSide.mask);
        shape->SetTrigger(aSide.trigger);
        EXPECT_TRUE(actor->AttachShape(shape));
        return actor;
    }
};
} // namespace

TEST_P(PhysicsFilterTable, OverlappingPairReportsOrNot)
{
    const FilterCase& testCase = GetParam();
    physics::RigidActor* first = Make(testCase.first, {0.0f, 0.0f, 0.0f});
    // The second actor sits 60 cm above the first, and with these 50 cm boxes the two overlap from
    // the start, as every row relies on.
    physics::RigidActor* second = Make(testCase.second, {0.0f, 60.0f, 0.0f});
    EventRecorder firstEvents(*first);
    EventRecorder secondEvents(*second);
    StepN(2);
    const auto heardFirst = firstEvents.Take();
    const auto heardSecond = secondEvents.Take();
    // If either side is a trigger, the expected enter is a trigger enter and no collision enter
    // may appear. Two solids expect the reverse.
    const bool trigger = testCase.first.trigger || testCase.second.trigger;
    const auto enter = trigger ? physics::EventIds::TriggerEnter : physics::EventIds::CollisionEnter;
    const auto wrongEnter = trigger ? physics::EventIds::CollisionEnter : physics::EventIds::TriggerEnter;
    EXPECT_EQ(CountOf(heardFirst, enter), testCase.reports ? 1u : 0u);
    EXPECT_EQ(CountOf(heardSecond, enter), testCase.reports ? 1u : 0u);
    EXPECT_EQ(CountOf(heardFirst, wrongEnter) + CountOf(heardSecond, wrongEnter), 0u);
    // Trigger pairs must give no contact points at all, while a reporting solid pair must give the
    // first actor at least one.
    if (trigger)
    {
        EXPECT_EQ(CountOf(heardFirst, physics::EventIds::ContactPoint) +
                      CountOf(heardSecond, physics::EventIds::ContactPoint),
                  0u)
            << "trigger pairs never give contact points";
    }
    else if (testCase.reports)
    {
        EXPECT_GT(CountOf(heardFirst, physics::EventIds::ContactPoint), 0u);
    }
}

// gtest allows only letters, digits and underscores in parameter names, so every other character
// of the row's text becomes an underscore. The unsigned char cast keeps isalnum defined for
// negative char values.
INSTANTIATE_TEST_SUITE_P(BodyKindsAndWords, PhysicsFilterTable, ::testing::ValuesIn(filterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& aInfo) {
                             std::string name = aInfo.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

class PhysicsFiltering : public PhysicsScenario
{
};

TEST_F(PhysicsFiltering, EachShapePairIsFilteredOnItsOwnWords)
{
    // One body with two shapes of different layers; the other body listens to layer 2 only. The
    // body's union words let the pair through, but only the layer-2 shape may touch.
    physics::RigidDynamic* twoShapes = AddDynamic({0.0f, 0.0f, 0.0f}, physics::RigidBodyFlags::Kinematic);
    // Left keeps the default layer and right moves to layer 2. Both keep their default mask, so
    // the probe's mask 2 is what tells them apart.
    physics::Shape* left = MakeBox({50.0f, 50.0f, 50.0f});
    left->SetLocalPose({-200.0f, 0.0f, 0.0f}, Quaternion());
    physics::Shape* right = MakeBox({50.0f, 50.0f, 50.0f});
    right->SetLocalPose({200.0f, 0.0f, 0.0f}, Quaternion());
    right->SetLayer(2);
    ASSERT_TRUE(twoShapes->AttachShape(left));
    ASSERT_TRUE(twoShapes->AttachShape(right));

    // The listener starts 60 cm over the left shape, and the probe's mask lists only layer 2.
    physics::RigidDynamic* listener = AddDynamic({-200.0f, 60.0f, 0.0f}, physics::RigidBodyFlags::Kinematic);
    physics::Shape* probe = MakeBox({50.0f, 50.0f, 50.0f});
    probe->SetMask(2);
    ASSERT_TRUE(listener->AttachShape(probe));
    EventRecorder heard(*listener);
    StepN(2);
    EXPECT_EQ(CountOf(heard.Take(), physics::EventIds::CollisionEnter), 0u) << "over the layer-1 shape";

    // Once moved over the right shape, the layer-2 pair passes the filter and is reported once.
    listener->SetKinematicTarget({200.0f, 60.0f, 0.0f});
    StepN(2);
    const auto events = heard.Take();
    ASSERT_EQ(CountOf(events, physics::EventIds::CollisionEnter), 1u) << "over the layer-2 shape";
    // front() is that enter, and its payload names the probe, the right shape and the two-shape
    // actor.
    const auto& enter = std::any_cast<const Actor::EventCollisionEnter&>(events.front().myPayload);
    EXPECT_EQ(enter.shape, probe);
    EXPECT_EQ(enter.otherShape, right);
    EXPECT_EQ(enter.otherActor, twoShapes);
}

TEST_F(PhysicsFiltering, NewWordsOnAnAttachedShapeTakeEffect)
{
    AddFloor();
    physics::RigidDynamic* box = DropBox({0.0f, 60.0f, 0.0f});
    physics::Shape* shape = box->GetShapes().front();
    // Changing the words of an attached shape updates the body's layer and mask at once. With
    // layer 4 and mask 4 the box no longer meets the floor.
    shape->SetLayer(4);
    shape->SetMask(4);
    EXPECT_EQ(shape->GetLayer(), 4u);
    EXPECT_EQ(shape->GetMask(), 4u);
    EXPECT_EQ(box->GetBodyLayer(), 4u);
    EXPECT_EQ(box->GetBodyMask(), 4u);
    StepN(30);
    EXPECT_LT(box->GetPosition().y, -100.0f) << "falls through a floor it no longer collides with";

    // Back to layer 1 and every mask bit, and lifted above the floor again, the box lands and
    // stays up.
    shape->SetMask(0xFFFFFFFFu);
    shape->SetLayer(1);
    box->SetPosition({0.0f, 60.0f, 0.0f});
    StepN(60);
    EXPECT_GT(box->GetPosition().y, 45.0f) << "the floor stops it again";
}

TEST_F(PhysicsFiltering, QueryOnlyShapesNeitherCollideNorWeigh)
{
    AddFloor();
    physics::RigidDynamic* box = AddDynamic({0.0f, 60.0f, 0.0f});
    physics::Shape* queryOnly = MakeBox({50.0f, 50.0f, 50.0f}, physics::ShapeFlags::SceneQueryShape);
    ASSERT_TRUE(box->AttachShape(queryOnly));
    // A shape flagged for queries only adds no mass, so the body keeps its shapeless mass and
    // nothing stops it at the floor.
    EXPECT_FLOAT_EQ(box->GetMass(), 1.0f) << "no simulation shape: the mass of a body without shapes";
    StepN(30);
    EXPECT_LT(box->GetPosition().y, -100.0f);
}

TEST_F(PhysicsFiltering, DisabledSimulationLeavesTheBodyOutOfEverything)
{
    AddFloor();
    physics::RigidDynamic* box =
        DropBox({0.0f, 300.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, 0, physics::ActorFlags::DisableSimulation);
    EventRecorder heard(*box);
    StepN(10);
    // FLOAT_EQ holds because ten steps leave the position exactly as it was set.
    EXPECT_FLOAT_EQ(box->GetPosition().y, 300.0f) << "no gravity out of the simulation";
    // Moved into the floor, the box still hears no enter while simulation is disabled.
    box->SetPosition({0.0f, 20.0f, 0.0f});
    StepN(3);
    EXPECT_EQ(CountOf(heard.Take(), physics::EventIds::CollisionEnter), 0u) << "no contacts either";

    // Clearing the actor flags returns the box to the simulation, still overlapping the floor, and
    // it hears exactly one enter.
    box->SetActorFlags(0);
    StepN(3);
    EXPECT_EQ(CountOf(heard.Take(), physics::EventIds::CollisionEnter), 1u);
}
