// Changes made between two steps (shape words, flags, shapes swapped, an actor replaced, the body
// kind) show in the events of the very next step. The changed object is always the world's last
// one: it comes back at the same place in Bullet's object array, often at the same address, so a
// description of it kept from before the change would still seem to fit.

#include "PhysicsTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace PhysicsTest;
namespace Ids = physics::EventIds;

class ObjectChange;

namespace
{
// The scenario's actors and shapes, as the expected events name them.
enum class Role
{
    None, // a null pointer in the payload
    Trigger,
    Body,
    Kinematic,
    Ledge,
    Replacement,
};
enum class ShapeRole
{
    None,
    Trigger,
    Body,
    Kinematic,
    Ledge,
    Replacement, // a shape attached by the change, or the replacement actor's shape
};

struct Heard
{
    Role receiver;
    CommonUtilities::StringId id;
    Role other;
    ShapeRole shape; // the receiver's own
    ShapeRole otherShape;
};

struct ChangeCase
{
    const char* what;
    const char* name;   // the test's own
    bool narrowBody;    // the body's shape listens to layers 1 and 2 only
    bool triggerIsLast; // the trigger is added last (it is what changes), else the body is
    std::function<void(ObjectChange&)> change;
    std::vector<Heard> expected;
    bool keepsObject = true;   // the changed object stays the same one (a trigger flag makes a new one)
    bool compoundBody = false; // the body's shape sits off its origin, so the body is a compound
};

const Vector3f Centre{0.0f, 100.0f, 0.0f};
const Vector3f Small{20.0f, 20.0f, 20.0f};
} // namespace

// A static trigger around everything; inside it a kinematic body, a kinematic box overlapping it
// on +x and a static ledge overlapping it on −z (kinematic with static: no report).
class ObjectChange : public PhysicsScenario, public ::testing::WithParamInterface<ChangeCase>
{
public:
    using PhysicsScenario::DropBox;
    using PhysicsScenario::MakeBox;
    using PhysicsScenario::ReleaseActor;

    void Build(const ChangeCase& aCase)
    {
        if (!aCase.triggerIsLast)
            AddTheTrigger();
        kinematic = DropBox(Centre + Vector3f{30.0f, 0.0f, 0.0f}, Small, physics::RigidBodyFlags::Kinematic);
        ledge = AddStatic(Centre + Vector3f{0.0f, 0.0f, -30.0f});
        ASSERT_TRUE(ledge->AttachShape(MakeBox(Small)));
        body = AddDynamic(Centre, physics::RigidBodyFlags::Kinematic);
        physics::ShapeDesc shape = ShapeDescFor(physics::Geometry::Box(Small));
        if (aCase.narrowBody)
            shape.mask = 1 | 2;
        if (aCase.compoundBody)
            shape.localPosition = {0.0f, 5.0f, 0.0f};
        bodyShape = MakeShape(shape);
        ASSERT_TRUE(body->AttachShape(bodyShape));
        if (aCase.triggerIsLast)
            AddTheTrigger();
        kinematicShape = kinematic->GetShapes()[0];
        ledgeShape = ledge->GetShapes()[0];
    }

    void AddTheTrigger()
    {
        trigger = AddStatic(Centre);
        triggerShape = MakeBox({100.0f, 100.0f, 100.0f});
        triggerShape->SetTrigger(true);
        ASSERT_TRUE(trigger->AttachShape(triggerShape));
    }

    const btCollisionObject* LastObject() const
    {
        const btCollisionObjectArray& objects = myScene->GetWorld()->getCollisionObjectArray();
        return objects.size() > 0 ? objects[objects.size() - 1] : nullptr;
    }

    const void* ActorOf(Role aRole) const
    {
        switch (aRole)
        {
        case Role::Trigger:
            return trigger;
        case Role::Body:
            return body;
        case Role::Kinematic:
            return kinematic;
        case Role::Ledge:
            return ledge;
        case Role::Replacement:
            return replacement;
        default:
            return nullptr;
        }
    }
    const void* ShapeOf(ShapeRole aRole) const
    {
        switch (aRole)
        {
        case ShapeRole::Trigger:
            return triggerShape;
        case ShapeRole::Body:
            return bodyShape;
        case ShapeRole::Kinematic:
            return kinematicShape;
        case ShapeRole::Ledge:
            return ledgeShape;
        case ShapeRole::Replacement:
            return replacementShape;
        default:
            return nullptr;
        }
    }

    physics::RigidStatic* trigger = nullptr;
    physics::RigidDynamic* body = nullptr;
    physics::RigidDynamic* kinematic = nullptr;
    physics::RigidStatic* ledge = nullptr;
    physics::RigidDynamic* replacement = nullptr;
    physics::Shape* triggerShape = nullptr;
    physics::Shape* bodyShape = nullptr;
    physics::Shape* kinematicShape = nullptr;
    physics::Shape* ledgeShape = nullptr;
    physics::Shape* replacementShape = nullptr;
};

namespace
{
struct Payload
{
    const void* shape = nullptr;
    const void* otherShape = nullptr;
    const void* otherActor = nullptr;
};

Payload PayloadOf(const CommonUtilities::Event& aEvent)
{
    const Actor::EventCollisionEnter* base = nullptr;
    if (auto* enter = std::any_cast<Actor::EventCollisionEnter>(&aEvent.myPayload))
        base = enter;
    else if (auto* exit = std::any_cast<Actor::EventCollisionExit>(&aEvent.myPayload))
        base = exit;
    else if (auto* triggerEnter = std::any_cast<Actor::EventTriggerEnter>(&aEvent.myPayload))
        base = triggerEnter;
    else if (auto* triggerExit = std::any_cast<Actor::EventTriggerExit>(&aEvent.myPayload))
        base = triggerExit;
    return base ? Payload{base->shape, base->otherShape, base->otherActor} : Payload{};
}

const char* IdName(CommonUtilities::StringId aId)
{
    if (aId == Ids::CollisionEnter)
        return "collision enter";
    if (aId == Ids::CollisionExit)
        return "collision exit";
    if (aId == Ids::TriggerEnter)
        return "trigger enter";
    if (aId == Ids::TriggerExit)
        return "trigger exit";
    return "other";
}

const ChangeCase changeCases[] = {
    {"the trigger's mask drops the layer of the body and the kinematic box",
     "TriggerMask",
     true,
     true,
     [](ObjectChange& aWorld) { aWorld.triggerShape->SetMask(2); },
     {{Role::Trigger, Ids::TriggerExit, Role::Body, ShapeRole::Trigger, ShapeRole::Body},
      {Role::Trigger, Ids::TriggerExit, Role::Kinematic, ShapeRole::Trigger, ShapeRole::Kinematic},
      {Role::Body, Ids::TriggerExit, Role::Trigger, ShapeRole::Body, ShapeRole::Trigger},
      {Role::Kinematic, Ids::TriggerExit, Role::Trigger, ShapeRole::Kinematic, ShapeRole::Trigger}}},
    {"the trigger's layer leaves the body's mask",
     "TriggerLayer",
     true,
     true,
     [](ObjectChange& aWorld) { aWorld.triggerShape->SetLayer(4); },
     {{Role::Trigger, Ids::TriggerExit, Role::Body, ShapeRole::Trigger, ShapeRole::Body},
      {Role::Body, Ids::TriggerExit, Role::Trigger, ShapeRole::Body, ShapeRole::Trigger}}},
    {"the trigger's mask drops the layer of the compound body and the kinematic box",
     "TriggerMaskCompound",
     true,
     true,
     [](ObjectChange& aWorld) { aWorld.triggerShape->SetMask(2); },
     {{Role::Trigger, Ids::TriggerExit, Role::Body, ShapeRole::Trigger, ShapeRole::Body},
      {Role::Trigger, Ids::TriggerExit, Role::Kinematic, ShapeRole::Trigger, ShapeRole::Kinematic},
      {Role::Body, Ids::TriggerExit, Role::Trigger, ShapeRole::Body, ShapeRole::Trigger},
      {Role::Kinematic, Ids::TriggerExit, Role::Trigger, ShapeRole::Kinematic, ShapeRole::Trigger}},
     true,
     true},
    {"the trigger's layer leaves the compound body's mask",
     "TriggerLayerCompound",
     true,
     true,
     [](ObjectChange& aWorld) { aWorld.triggerShape->SetLayer(4); },
     {{Role::Trigger, Ids::TriggerExit, Role::Body, ShapeRole::Trigger, ShapeRole::Body},
      {Role::Body, Ids::TriggerExit, Role::Trigger, ShapeRole::Body, ShapeRole::Trigger}},
     true,
     true},
    // Words that change but still let the pair interact: what rests inside hears nothing.
    {"the trigger's mask narrowed, still holding the body's layer",
     "TriggerMaskKept",
     true,
     true,
     [](ObjectChange& aWorld) { aWorld.triggerShape->SetMask(1 | 2); },
     {}},
    {"the trigger's mask narrowed, still holding the compound body's layer",
     "TriggerMaskKeptCompound",
     true,
     true,
     [](ObjectChange& aWorld) { aWorld.triggerShape->SetMask(1 | 2); },
     {},
     true,
     true},
    {"the trigger's layer moved within the compound body's mask",
     "TriggerLayerKeptCompound",
     true,
     true,
     [](ObjectChange& aWorld) { aWorld.triggerShape->SetLayer(1 | 2); },
     {},
     true,
     true},
    {"the body's shape detached and another attached",
     "ShapeSwapped",
     false,
     false,
     [](ObjectChange& aWorld) {
         ASSERT_TRUE(aWorld.body->DetachShape(aWorld.bodyShape));
         aWorld.replacementShape = aWorld.MakeBox(Small);
         ASSERT_TRUE(aWorld.body->AttachShape(aWorld.replacementShape));
     },
     // The solid pair with the kinematic box goes on touching: no event.
     {{Role::Trigger, Ids::TriggerExit, Role::Body, ShapeRole::Trigger, ShapeRole::None},
      {Role::Trigger, Ids::TriggerEnter, Role::Body, ShapeRole::Trigger, ShapeRole::Replacement},
      {Role::Body, Ids::TriggerExit, Role::Trigger, ShapeRole::None, ShapeRole::Trigger},
      {Role::Body, Ids::TriggerEnter, Role::Trigger, ShapeRole::Replacement, ShapeRole::Trigger}}},
    {"the body released and a new one made in its place",
     "BodyReplaced",
     false,
     false,
     [](ObjectChange& aWorld) {
         aWorld.ReleaseActor(aWorld.body);
         aWorld.body = nullptr;
         aWorld.replacement = aWorld.DropBox(Centre, Small, physics::RigidBodyFlags::Kinematic);
         aWorld.replacementShape = aWorld.replacement->GetShapes()[0];
     },
     {{Role::Trigger, Ids::TriggerExit, Role::None, ShapeRole::Trigger, ShapeRole::None},
      {Role::Trigger, Ids::TriggerEnter, Role::Replacement, ShapeRole::Trigger, ShapeRole::Replacement},
      {Role::Kinematic, Ids::CollisionExit, Role::None, ShapeRole::Kinematic, ShapeRole::None},
      {Role::Kinematic, Ids::CollisionEnter, Role::Replacement, ShapeRole::Kinematic, ShapeRole::Replacement},
      {Role::Replacement, Ids::CollisionEnter, Role::Kinematic, ShapeRole::Replacement, ShapeRole::Kinematic},
      {Role::Replacement, Ids::TriggerEnter, Role::Trigger, ShapeRole::Replacement, ShapeRole::Trigger}}},
    {"the body's shape made a trigger",
     "ShapeMadeTrigger",
     false,
     false,
     [](ObjectChange& aWorld) { aWorld.bodyShape->SetTrigger(true); },
     // Trigger with trigger never reports; the new trigger meets the kinematic box and the ledge.
     {{Role::Trigger, Ids::TriggerExit, Role::Body, ShapeRole::Trigger, ShapeRole::Body},
      {Role::Body, Ids::CollisionExit, Role::Kinematic, ShapeRole::Body, ShapeRole::Kinematic},
      {Role::Body, Ids::TriggerExit, Role::Trigger, ShapeRole::Body, ShapeRole::Trigger},
      {Role::Body, Ids::TriggerEnter, Role::Kinematic, ShapeRole::Body, ShapeRole::Kinematic},
      {Role::Body, Ids::TriggerEnter, Role::Ledge, ShapeRole::Body, ShapeRole::Ledge},
      {Role::Kinematic, Ids::CollisionExit, Role::Body, ShapeRole::Kinematic, ShapeRole::Body},
      {Role::Kinematic, Ids::TriggerEnter, Role::Body, ShapeRole::Kinematic, ShapeRole::Body},
      {Role::Ledge, Ids::TriggerEnter, Role::Body, ShapeRole::Ledge, ShapeRole::Body}},
     false},
    {"the body taken out of the simulation",
     "OutOfSimulation",
     false,
     false,
     [](ObjectChange& aWorld) { aWorld.body->SetActorFlags(physics::ActorFlags::DisableSimulation); },
     {{Role::Trigger, Ids::TriggerExit, Role::Body, ShapeRole::Trigger, ShapeRole::Body},
      {Role::Body, Ids::CollisionExit, Role::Kinematic, ShapeRole::Body, ShapeRole::Kinematic},
      {Role::Body, Ids::TriggerExit, Role::Trigger, ShapeRole::Body, ShapeRole::Trigger},
      {Role::Kinematic, Ids::CollisionExit, Role::Body, ShapeRole::Kinematic, ShapeRole::Body}}},
    {"the kinematic body made simulated meets the static ledge",
     "MadeSimulated",
     false,
     false,
     [](ObjectChange& aWorld) { aWorld.body->SetRigidBodyFlags(0); },
     {{Role::Body, Ids::CollisionEnter, Role::Ledge, ShapeRole::Body, ShapeRole::Ledge},
      {Role::Ledge, Ids::CollisionEnter, Role::Body, ShapeRole::Ledge, ShapeRole::Body}}},
};
} // namespace

TEST_P(ObjectChange, EventsAndFilteringFollowTheChangeInTheVeryNextStep)
{
    const ChangeCase& row = GetParam();
    SCOPED_TRACE(row.what);
    ASSERT_NO_FATAL_FAILURE(Build(row));

    std::vector<std::pair<Role, std::unique_ptr<EventRecorder>>> recorders;
    for (Role role : {Role::Trigger, Role::Body, Role::Kinematic, Role::Ledge})
    {
        auto* actor = static_cast<physics::Actor*>(const_cast<void*>(ActorOf(role)));
        recorders.emplace_back(role, std::make_unique<EventRecorder>(*actor));
    }
    StepN(3);
    // Premise: the body sits in the trigger.
    const auto before = OnlyOf(recorders[0].second->Take(), {Ids::TriggerEnter});
    ASSERT_EQ(With(before, body).size(), 1u);
    for (auto& entry : recorders)
        entry.second->Take();
    // Premise: what changes is the world's last object.
    const btCollisionObject* changedBefore = LastObject();
    ASSERT_EQ(changedBefore, row.triggerIsLast ? triggerShape->GetTriggerObject() : body->GetBody());

    const void* bodyObject = body->GetBody();
    if (row.name == std::string("BodyReplaced"))
        recorders.erase(std::remove_if(recorders.begin(), recorders.end(),
                                       [](const auto& aEntry) { return aEntry.first == Role::Body; }),
                        recorders.end());
    row.change(*this);
    if (replacement)
    {
        recorders.emplace_back(Role::Replacement, std::make_unique<EventRecorder>(*replacement));
        ASSERT_EQ(static_cast<const void*>(replacement->GetBody()), bodyObject)
            << "premise: the replacement reuses the object";
    }
    if (row.keepsObject)
    {
        ASSERT_EQ(LastObject(), changedBefore) << "premise: the changed object is back at the same address and place";
    }
    ASSERT_TRUE(myScene->Step());

    for (const auto& [role, recorder] : recorders)
    {
        std::vector<Heard> expected;
        for (const Heard& heard : row.expected)
            if (heard.receiver == role)
                expected.push_back(heard);
        const auto events =
            OnlyOf(recorder->Take(), {Ids::CollisionEnter, Ids::CollisionExit, Ids::TriggerEnter, Ids::TriggerExit});
        SCOPED_TRACE(testing::Message() << "receiver " << static_cast<int>(role));
        EXPECT_EQ(events.size(), expected.size());
        // Each expected event heard once; pairs of one step come in the order of their keys (addresses).
        std::vector<bool> used(events.size(), false);
        for (const Heard& heard : expected)
        {
            bool found = false;
            for (std::size_t i = 0; i < events.size() && !found; ++i)
            {
                const Payload payload = PayloadOf(events[i]);
                if (!used[i] && events[i].myId == heard.id && payload.otherActor == ActorOf(heard.other) &&
                    payload.shape == ShapeOf(heard.shape) && payload.otherShape == ShapeOf(heard.otherShape))
                    used[i] = found = true;
            }
            EXPECT_TRUE(found) << "not heard: " << IdName(heard.id) << " from role " << static_cast<int>(heard.other)
                               << ", own shape role " << static_cast<int>(heard.shape) << ", other shape role "
                               << static_cast<int>(heard.otherShape);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ObjectChange, ::testing::ValuesIn(changeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& aInfo) {
                             return std::string(aInfo.param.name);
                         });

namespace
{
struct RestingCase
{
    const char* name;
    bool compoundBody; // the body's box sits off its origin
    std::uint32_t layer;
    std::uint32_t mask;
    bool keepsPair = true;    // else the words part them: one exit, then nothing
    bool bodyChanges = false; // the words are the body's shape's, not the trigger's
};

const RestingCase restingCases[] = {
    {"MaskNarrowed", false, 1, 1 | 2},
    {"MaskNarrowedCompound", true, 1, 1 | 2},
    {"LayerMovedCompound", true, 1 | 2, 0xFFFFFFFFu},
    {"BothChangedCompound", true, 1 | 4, 1 | 8},
    {"MaskDropsCompound", true, 1, 2, false},
    {"MaskDrops", false, 1, 4, false},
    {"BodyMaskNarrowed", false, 1, 1 | 2, true, true},
    {"BodyMaskNarrowedCompound", true, 1, 1 | 2, true, true},
};

class RestingInTrigger : public PhysicsScenario, public ::testing::WithParamInterface<RestingCase>
{
};
} // namespace

// A body asleep on the floor inside a static trigger: the trigger's (or the body's) words change but the pair
// still interacts, so neither side hears anything; once the body is taken out, both hear the exit
// in the first step after.
TEST_P(RestingInTrigger, WordsThatKeepThePairChangeNothingAndTheExitStillComes)
{
    const RestingCase& row = GetParam();
    AddFloor();
    physics::RigidActor* trigger = AddTrigger({0.0f, 50.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
    physics::Shape* triggerShape = trigger->GetShapes()[0];
    physics::ShapeDesc desc = ShapeDescFor(physics::Geometry::Box(Small));
    if (row.compoundBody)
        desc.localPosition = {0.0f, 5.0f, 0.0f};
    physics::RigidDynamic* body = AddDynamic({0.0f, row.compoundBody ? 15.0f : 20.0f, 0.0f});
    ASSERT_TRUE(body->AttachShape(MakeShape(desc)));
    EventRecorder triggerHeard(*trigger);
    EventRecorder bodyHeard(*body);

    StepN(300);
    ASSERT_EQ(OnlyOf(bodyHeard.Take(), {Ids::TriggerEnter}).size(), 1u) << "premise: the body is inside";
    triggerHeard.Take();
    ASSERT_EQ(body->GetBody()->getActivationState(), ISLAND_SLEEPING) << "premise: the body sleeps";

    physics::Shape* changed = row.bodyChanges ? body->GetShapes()[0] : triggerShape;
    changed->SetLayer(row.layer);
    changed->SetMask(row.mask);
    for (int step = 0; step < 30; ++step)
    {
        ASSERT_TRUE(myScene->Step());
        const auto triggerEvents = OnlyOf(triggerHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit});
        const auto bodyAll = bodyHeard.Take();
        const auto bodyEvents = OnlyOf(bodyAll, {Ids::TriggerEnter, Ids::TriggerExit});
        // Nor does the body lose its floor.
        EXPECT_TRUE(OnlyOf(bodyAll, {Ids::CollisionEnter, Ids::CollisionExit}).empty()) << "step " << step;
        const std::size_t expected = !row.keepsPair && step == 0 ? 1u : 0u;
        EXPECT_EQ(triggerEvents.size(), expected) << "step " << step;
        EXPECT_EQ(bodyEvents.size(), expected) << "step " << step;
        if (expected == 1u && triggerEvents.size() == 1u && bodyEvents.size() == 1u)
        {
            EXPECT_EQ(triggerEvents[0].myId, Ids::TriggerExit);
            EXPECT_EQ(With(triggerEvents, body).size(), 1u);
            EXPECT_EQ(bodyEvents[0].myId, Ids::TriggerExit);
            EXPECT_EQ(With(bodyEvents, trigger).size(), 1u);
        }
    }
    // The trigger's first step finds the sleeper without waking it; a body whose own words
    // changed wakes and, resting, falls asleep again.
    if (!row.bodyChanges)
        EXPECT_EQ(body->GetBody()->getActivationState(), ISLAND_SLEEPING);
    else
    {
        StepN(300);
        EXPECT_EQ(body->GetBody()->getActivationState(), ISLAND_SLEEPING);
        EXPECT_TRUE(OnlyOf(triggerHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit}).empty());
        EXPECT_TRUE(OnlyOf(bodyHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit}).empty());
    }
    if (!row.keepsPair)
        return;

    body->SetPosition({600.0f, 20.0f, 0.0f});
    ASSERT_TRUE(myScene->Step());
    EXPECT_EQ(With(OnlyOf(triggerHeard.Take(), {Ids::TriggerExit}), body).size(), 1u);
    EXPECT_EQ(With(OnlyOf(bodyHeard.Take(), {Ids::TriggerExit}), trigger).size(), 1u);
}

// A trigger placed around a body already asleep (a checkpoint added over a resting crate, of one
// shape or two): both sides hear the enter in the first step, once per shape.
class TriggerOverSleeper : public PhysicsScenario, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TriggerOverSleeper, EnterInTheFirstStep)
{
    const bool compound = GetParam();
    AddFloor();
    physics::RigidDynamic* body = AddDynamic({0.0f, 20.0f, 0.0f});
    ASSERT_TRUE(body->AttachShape(MakeBox(Small)));
    if (compound)
    {
        physics::ShapeDesc second = ShapeDescFor(physics::Geometry::Box({5.0f, 5.0f, 5.0f}));
        second.localPosition = {0.0f, 25.0f, 0.0f};
        ASSERT_TRUE(body->AttachShape(MakeShape(second)));
    }
    StepN(300);
    ASSERT_EQ(body->GetBody()->getActivationState(), ISLAND_SLEEPING) << "premise: the body sleeps";
    EventRecorder bodyHeard(*body);
    bodyHeard.Take();

    physics::RigidActor* trigger = AddTrigger({0.0f, 50.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
    EventRecorder triggerHeard(*trigger);
    ASSERT_TRUE(myScene->Step());
    const std::size_t shapes = compound ? 2u : 1u;
    EXPECT_EQ(With(OnlyOf(triggerHeard.Take(), {Ids::TriggerEnter}), body).size(), shapes);
    EXPECT_EQ(With(OnlyOf(bodyHeard.Take(), {Ids::TriggerEnter}), trigger).size(), shapes);
    StepN(30);
    EXPECT_TRUE(OnlyOf(triggerHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit}).empty());
    EXPECT_TRUE(OnlyOf(bodyHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit}).empty());
    EXPECT_EQ(body->GetBody()->getActivationState(), ISLAND_SLEEPING);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerOverSleeper, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& aInfo) {
                             return std::string(aInfo.param ? "Compound" : "Single");
                         });

INSTANTIATE_TEST_SUITE_P(Rows, RestingInTrigger, ::testing::ValuesIn(restingCases),
                         [](const ::testing::TestParamInfo<RestingCase>& aInfo) {
                             return std::string(aInfo.param.name);
                         });

namespace
{
enum class StaticChange
{
    FloorMaskNarrowed, // the floor's mask still holds the box's layer
    FloorLayerMoved,   // the floor's layer moves, still in the box's mask
    FloorShapeAdded,   // a second shape far off: the floor's body becomes a compound
    FloorMaskDropsTheBox,
    LedgeAgainstTheBox, // a new static box pressed 1 cm into the box's side
};

struct StaticCase
{
    const char* name;
    StaticChange change;
    int floorEnters; // collision enters with the floor (or the ledge) the first step after the change
    int floorExits;
};

const StaticCase staticCases[] = {
    {"FloorMaskNarrowed", StaticChange::FloorMaskNarrowed, 0, 0},
    {"FloorLayerMoved", StaticChange::FloorLayerMoved, 0, 0},
    {"FloorShapeAdded", StaticChange::FloorShapeAdded, 0, 0},
    {"FloorMaskDropsTheBox", StaticChange::FloorMaskDropsTheBox, 0, 1},
    {"LedgeAgainstTheBox", StaticChange::LedgeAgainstTheBox, 1, 0},
};

void PrintTo(const StaticCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.name;
}
} // namespace

// A static body put in anew (its words or shapes changed) or added beside a box asleep on the
// floor: Bullet inserts static bodies asleep and tests no pair whose sides both sleep, so the
// pair would go untested until the box woke. The box keeps its floor, or hears the new ledge,
// in the first step, and sleeps on.
class StaticBesideSleeper : public PhysicsScenario, public ::testing::WithParamInterface<StaticCase>
{
};

TEST_P(StaticBesideSleeper, PairTestedInTheFirstStep)
{
    const StaticCase& row = GetParam();
    physics::RigidStatic* floor = AddFloor();
    physics::Shape* floorShape = floor->GetShapes()[0];
    physics::RigidDynamic* box = DropBox({0.0f, 20.0f, 0.0f}, Small);
    StepN(300);
    ASSERT_EQ(box->GetBody()->getActivationState(), ISLAND_SLEEPING) << "premise: the box sleeps";
    const float restingY = box->GetPosition().y;
    EventRecorder boxHeard(*box);
    boxHeard.Take(); // the landing

    physics::RigidActor* other = floor;
    switch (row.change)
    {
    case StaticChange::FloorMaskNarrowed:
        floorShape->SetMask(1 | 2);
        break;
    case StaticChange::FloorLayerMoved:
        floorShape->SetLayer(4);
        break;
    case StaticChange::FloorShapeAdded: {
        physics::ShapeDesc far = ShapeDescFor(physics::Geometry::Box(Small));
        far.localPosition = {1500.0f, 100.0f, 1500.0f};
        ASSERT_TRUE(floor->AttachShape(MakeShape(far)));
        break;
    }
    case StaticChange::FloorMaskDropsTheBox:
        floorShape->SetMask(2);
        break;
    case StaticChange::LedgeAgainstTheBox:
        other = AddStatic({box->GetPosition().x + Small.x + 19.0f, restingY, 0.0f});
        ASSERT_TRUE(other->AttachShape(MakeBox(Small)));
        break;
    }
    EventRecorder otherHeard(*other);
    otherHeard.Take();

    for (int step = 0; step < 30; ++step)
    {
        ASSERT_TRUE(myScene->Step());
        const auto boxEvents = With(OnlyOf(boxHeard.Take(), {Ids::CollisionEnter, Ids::CollisionExit}), other);
        const auto otherEvents = With(OnlyOf(otherHeard.Take(), {Ids::CollisionEnter, Ids::CollisionExit}), box);
        const std::size_t enters = step == 0 ? static_cast<std::size_t>(row.floorEnters) : 0u;
        const std::size_t exits = step == 0 ? static_cast<std::size_t>(row.floorExits) : 0u;
        EXPECT_EQ(CountOf(boxEvents, Ids::CollisionEnter), enters) << "step " << step;
        EXPECT_EQ(CountOf(boxEvents, Ids::CollisionExit), exits) << "step " << step;
        EXPECT_EQ(CountOf(otherEvents, Ids::CollisionEnter), enters) << "step " << step;
        EXPECT_EQ(CountOf(otherEvents, Ids::CollisionExit), exits) << "step " << step;
    }
    if (row.change != StaticChange::FloorMaskDropsTheBox)
    {
        EXPECT_EQ(box->GetBody()->getActivationState(), ISLAND_SLEEPING) << "the box sleeps on";
        EXPECT_FLOAT_EQ(box->GetPosition().y, restingY) << "and rests where it was";
    }
    // Still touching: pushed off, the box hears the exit (and the floor never lost it).
    if (row.floorExits == 0)
    {
        box->SetPosition({-600.0f, 300.0f, 0.0f});
        ASSERT_TRUE(myScene->Step());
        EXPECT_EQ(CountOf(With(boxHeard.Take(), other), Ids::CollisionExit), 1u);
        EXPECT_EQ(CountOf(With(otherHeard.Take(), box), Ids::CollisionExit), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StaticBesideSleeper, ::testing::ValuesIn(staticCases),
                         [](const ::testing::TestParamInfo<StaticCase>& aInfo) {
                             return std::string(aInfo.param.name);
                         });
