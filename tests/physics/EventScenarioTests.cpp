// Collision, trigger, sleep, wake and moved events as the game hears them.

#include "PhysicsTestSupport.h"

#include <btBulletDynamicsCommon.h>

using namespace PhysicsTest;
namespace Ids = physics::EventIds;

// Adds nothing to the scenario base. The tests build bodies with its helpers and step with StepN.
// They read what each actor heard through an EventRecorder, whose Take returns the events since
// the previous Take.
class PhysicsEvents : public PhysicsScenario
{
};

// Thirty steps let the upper box land and both come to rest, so the whole touch, from its enter to
// its points, is in the first recording.
TEST_F(PhysicsEvents, TwoBoxesSettlingOnEachOtherHearOneEnterWithPointsThenOneExit)
{
    AddFloor();
    physics::RigidDynamic* lower = DropBox({0.0f, 51.0f, 0.0f});
    physics::RigidDynamic* upper = DropBox({0.0f, 155.0f, 0.0f}); // falls 4 cm: too slow to bounce
    EventRecorder lowerHeard(*lower);
    EventRecorder upperHeard(*upper);
    StepN(30);
    // Each list is narrowed by With to events about the partner box. The lower box also touches
    // the floor, and its enter there would otherwise break the count of one.
    const auto lowerEvents = With(lowerHeard.Take(), upper);
    const auto upperEvents = With(upperHeard.Take(), lower);

    // For both sides: the enter comes first, there is no exit, and only contact points follow.
    // Requiring at least two events means the enter brought at least one point, which the payload
    // reads below index into.
    for (const auto* events : {&lowerEvents, &upperEvents})
    {
        ASSERT_GE(events->size(), 2u);
        EXPECT_EQ(events->front().myId, Ids::CollisionEnter);
        EXPECT_EQ(CountOf(*events, Ids::CollisionEnter), 1u);
        EXPECT_EQ(CountOf(*events, Ids::CollisionExit), 0u);
        for (std::size_t i = 1; i < events->size(); ++i)
            EXPECT_EQ((*events)[i].myId, Ids::ContactPoint) << "the points follow their enter";
    }
    // Both sides are told of the same number of points.
    EXPECT_EQ(CountOf(lowerEvents, Ids::ContactPoint), CountOf(upperEvents, Ids::ContactPoint));

    // Each receiver's normals face it; the pair's normals are opposite.
    const auto& lowerPoint = std::any_cast<const Actor::EventContactPoint&>(lowerEvents[1].myPayload);
    const auto& upperPoint = std::any_cast<const Actor::EventContactPoint&>(upperEvents[1].myPayload);
    // Index 1 is the first point after the enter. The lower box's normal points straight down and
    // the upper's straight up, each within 1e-3 of a unit y.
    EXPECT_NEAR(lowerPoint.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(upperPoint.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(lowerPoint.normal.x, -upperPoint.normal.x, 1e-6f);
    // shape is the receiver's own and otherShape the partner's. Each box has a single shape, so
    // front() is that shape.
    EXPECT_EQ(lowerPoint.shape, lower->GetShapes().front());
    EXPECT_EQ(lowerPoint.otherShape, upper->GetShapes().front());
    EXPECT_NEAR(lowerPoint.position.y, 100.0f, 1.5f) << "on the lower box's top, in cm";

    // A touch that persists is not reported again: while the boxes rest there is no new enter and
    // no further contact point.
    StepN(30);
    EXPECT_TRUE(With(lowerHeard.Take(), upper).empty()) << "nothing while at rest";
    EXPECT_TRUE(With(upperHeard.Take(), lower).empty());

    // Setting the position lifts the upper box well clear. One step is enough for each side to
    // hear the exit and only the exit, with no points.
    upper->SetPosition({0.0f, 600.0f, 0.0f});
    StepN(1);
    const auto lowerExit = With(lowerHeard.Take(), upper);
    const auto upperExit = With(upperHeard.Take(), lower);
    ASSERT_EQ(lowerExit.size(), 1u);
    ASSERT_EQ(upperExit.size(), 1u);
    EXPECT_EQ(lowerExit.front().myId, Ids::CollisionExit);
    EXPECT_EQ(upperExit.front().myId, Ids::CollisionExit);
    // The exit payload keeps the same own/other order as the enter, here seen from the upper box.
    const auto& exit = std::any_cast<const Actor::EventCollisionExit&>(upperExit.front().myPayload);
    EXPECT_EQ(exit.shape, upper->GetShapes().front());
    EXPECT_EQ(exit.otherShape, lower->GetShapes().front());
}

// There is no floor, so the box falls into the trigger volume and on out of it within the 30
// steps.
TEST_F(PhysicsEvents, ABoxFallingThroughATriggerEntersThenExitsForBothActors)
{
    physics::RigidActor* trigger = AddTrigger({0.0f, 200.0f, 0.0f}, {100.0f, 50.0f, 100.0f});
    physics::RigidDynamic* box = DropBox({0.0f, 400.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    EventRecorder triggerHeard(*trigger);
    EventRecorder boxHeard(*box);
    physics::Shape* triggerShape = trigger->GetShapes().front();
    physics::Shape* boxShape = box->GetShapes().front();

    StepN(30);
    // CollisionEnter stays in the filter, so a collision enter from the trigger pair would push
    // the count past two. Moved and other ids are left out.
    const auto triggerEvents = OnlyOf(triggerHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit, Ids::CollisionEnter});
    const auto boxEvents = OnlyOf(boxHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit, Ids::CollisionEnter});
    // Checked first, so a fall too short to leave the volume shows as such rather than as a
    // missing exit.
    ASSERT_LT(box->GetPosition().y, 100.0f) << "the box has left the volume";
    ASSERT_EQ(triggerEvents.size(), 2u);
    ASSERT_EQ(boxEvents.size(), 2u);
    EXPECT_EQ(triggerEvents[0].myId, Ids::TriggerEnter);
    EXPECT_EQ(triggerEvents[1].myId, Ids::TriggerExit);
    EXPECT_EQ(boxEvents[0].myId, Ids::TriggerEnter);
    EXPECT_EQ(boxEvents[1].myId, Ids::TriggerExit);
    // The trigger's enter and the box's exit are checked. Each payload names the receiver's shape
    // first, and otherActor is the counterpart.
    const auto& triggerSide = std::any_cast<const Actor::EventTriggerEnter&>(triggerEvents[0].myPayload);
    EXPECT_EQ(triggerSide.shape, triggerShape);
    EXPECT_EQ(triggerSide.otherShape, boxShape);
    EXPECT_EQ(triggerSide.otherActor, box);
    const auto& boxSide = std::any_cast<const Actor::EventTriggerExit&>(boxEvents[1].myPayload);
    EXPECT_EQ(boxSide.shape, boxShape);
    EXPECT_EQ(boxSide.otherShape, triggerShape);
    EXPECT_EQ(boxSide.otherActor, trigger);
}

TEST_F(PhysicsEvents, AKinematicBodyMovedThroughAKinematicTriggerEntersThenExits)
{
    physics::RigidActor* trigger = AddTrigger({0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, true);
    // Both bodies are moved only by targets, and the mover starts 300 cm left of the trigger's
    // centre.
    physics::RigidDynamic* mover =
        DropBox({-300.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, physics::RigidBodyFlags::Kinematic);
    EventRecorder triggerHeard(*trigger);
    EventRecorder moverHeard(*mover);
    std::vector<CommonUtilities::StringId> triggerOrder;
    std::vector<CommonUtilities::StringId> moverOrder;
    // Thirty targets 20 cm apart, from -280 to 300, with one step each, carry the mover across the
    // whole trigger and out on the far side.
    for (float x = -280.0f; x <= 300.0f; x += 20.0f)
    {
        mover->SetKinematicTarget({x, 0.0f, 0.0f});
        StepN(1);
        // The orders are gathered step by step. A second enter while inside, or an exit with no
        // enter, would show in the final sequence.
        for (const auto& event : OnlyOf(triggerHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit}))
            triggerOrder.push_back(event.myId);
        for (const auto& event : OnlyOf(moverHeard.Take(), {Ids::TriggerEnter, Ids::TriggerExit}))
            moverOrder.push_back(event.myId);
    }
    // Over the whole crossing each actor hears exactly one enter and then one exit.
    const std::vector<CommonUtilities::StringId> expected{Ids::TriggerEnter, Ids::TriggerExit};
    EXPECT_EQ(triggerOrder, expected);
    EXPECT_EQ(moverOrder, expected);
}

TEST_F(PhysicsEvents, ReleasingATouchingActorGivesTheSurvivorAnExitWithNulls)
{
    AddFloor();
    physics::RigidDynamic* lower = DropBox({0.0f, 51.0f, 0.0f});
    // The upper box starts 1 cm above the lower one, so ten steps settle it and give the one
    // enter.
    physics::RigidDynamic* upper = DropBox({0.0f, 152.0f, 0.0f});
    EventRecorder lowerHeard(*lower);
    StepN(10);
    ASSERT_EQ(CountOf(With(lowerHeard.Take(), upper), Ids::CollisionEnter), 1u);

    // The upper pointer is not used after ReleaseActor. On the next step the survivor's exit names
    // neither the released shape nor its actor.
    ReleaseActor(upper);
    StepN(1);
    const auto events = OnlyOf(lowerHeard.Take(), {Ids::CollisionExit});
    ASSERT_EQ(events.size(), 1u);
    const auto& exit = std::any_cast<const Actor::EventCollisionExit&>(events.front().myPayload);
    EXPECT_EQ(exit.shape, lower->GetShapes().front());
    EXPECT_EQ(exit.otherShape, nullptr);
    EXPECT_EQ(exit.otherActor, nullptr);
}

TEST_F(PhysicsEvents, ReleasingABodyInsideATriggerGivesTheTriggerAnExitWithNulls)
{
    physics::RigidActor* trigger = AddTrigger({0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
    // Gravity is off, so the box stays inside the trigger, and two steps give the enter.
    physics::RigidDynamic* box =
        DropBox({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, 0, physics::ActorFlags::DisableGravity);
    EventRecorder triggerHeard(*trigger);
    StepN(2);
    ASSERT_EQ(CountOf(triggerHeard.Take(), Ids::TriggerEnter), 1u);

    ReleaseActor(box);
    StepN(1);
    // Take is not filtered here: the release must produce the exit and nothing else.
    const auto events = triggerHeard.Take();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events.front().myId, Ids::TriggerExit);
    const auto& exit = std::any_cast<const Actor::EventTriggerExit&>(events.front().myPayload);
    EXPECT_EQ(exit.shape, trigger->GetShapes().front());
    EXPECT_EQ(exit.otherShape, nullptr);
    EXPECT_EQ(exit.otherActor, nullptr);
}

TEST_F(PhysicsEvents, ReleasingTheTriggersOwnActorGivesNoExit)
{
    physics::RigidActor* trigger = AddTrigger({0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
    physics::RigidDynamic* box =
        DropBox({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, 0, physics::ActorFlags::DisableGravity);
    EventRecorder boxHeard(*box);
    StepN(2);
    ASSERT_EQ(CountOf(boxHeard.Take(), Ids::TriggerEnter), 1u);

    // The box is still inside the trigger's volume, yet losing the trigger's actor gives it no
    // exit over two steps.
    ReleaseActor(trigger);
    StepN(2);
    EXPECT_EQ(CountOf(boxHeard.Take(), Ids::TriggerExit), 0u);
}

TEST_F(PhysicsEvents, DetachingATouchingShapeEndsTheTouch)
{
    physics::RigidActor* trigger = AddTrigger({0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
    physics::RigidDynamic* box =
        DropBox({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, 0, physics::ActorFlags::DisableGravity);
    EventRecorder triggerHeard(*trigger);
    EventRecorder boxHeard(*box);
    StepN(2);
    ASSERT_EQ(CountOf(triggerHeard.Take(), Ids::TriggerEnter), 1u);
    // Discards the box's own enter, so the count after detaching sees only the exit.
    boxHeard.Take();

    // After DetachShape succeeds, the box actor lives on without its shape. The trigger's exit
    // therefore keeps the actor but has no shape to name, and the box hears an exit too.
    ASSERT_TRUE(box->DetachShape(box->GetShapes().front()));
    StepN(1);
    const auto events = triggerHeard.Take();
    ASSERT_EQ(events.size(), 1u);
    const auto& exit = std::any_cast<const Actor::EventTriggerExit&>(events.front().myPayload);
    EXPECT_EQ(exit.otherShape, nullptr) << "the detached shape is gone from the report";
    EXPECT_EQ(exit.otherActor, box) << "its actor is still there";
    EXPECT_EQ(CountOf(boxHeard.Take(), Ids::TriggerExit), 1u);
}

TEST_F(PhysicsEvents, ASettlingBoxSleepsOnceAndWakesOnceWhenHit)
{
    AddFloor();
    // Only this box has SendSleepNotifies. The other box, 500 cm away, shows that sleeping happens
    // without the notifications.
    physics::RigidDynamic* sleeper =
        DropBox({0.0f, 51.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, 0, physics::ActorFlags::SendSleepNotifies);
    physics::RigidDynamic* silent = DropBox({500.0f, 51.0f, 0.0f});
    EventRecorder sleeperHeard(*sleeper);
    EventRecorder silentHeard(*silent);
    // 150 steps are enough for a resting box to sleep. The sleep event comes once, not on each
    // step it stays asleep.
    StepN(150);
    auto events = sleeperHeard.Take();
    EXPECT_EQ(CountOf(events, Ids::Sleep), 1u);
    EXPECT_EQ(CountOf(events, Ids::Wake), 0u);
    EXPECT_FALSE(sleeper->IsAwake());

    // A smaller box dropped from 300 lands on the sleeper within 15 steps, and the hit wakes it.
    DropBox({0.0f, 300.0f, 0.0f}, {20.0f, 20.0f, 20.0f});
    StepN(15);
    events = sleeperHeard.Take();
    EXPECT_EQ(CountOf(events, Ids::Wake), 1u);
    EXPECT_TRUE(sleeper->IsAwake());

    const auto silentEvents = silentHeard.Take();
    EXPECT_EQ(CountOf(silentEvents, Ids::Sleep) + CountOf(silentEvents, Ids::Wake), 0u) << "without the flag";
    // Read through Bullet's btCollisionObject::isActive, the silent box is asleep too, though its
    // actor heard neither event.
    EXPECT_FALSE(silent->GetBody()->isActive()) << "yet it does sleep";
}

TEST_F(PhysicsEvents, MovedComesOncePerStepAfterTheStepsOtherEvents)
{
    physics::RigidActor* floor = AddFloor();
    physics::RigidDynamic* box = DropBox({0.0f, 100.0f, 0.0f});
    EventRecorder boxHeard(*box);
    EventRecorder floorHeard(*floor);
    // The box drops from 100 onto the floor, so one of these 20 steps holds the landing's enter.
    // The back() check then shows Moved coming after it within that step.
    bool sawEnter = false;
    for (int step = 0; step < 20; ++step)
    {
        StepN(1);
        const auto events = boxHeard.Take();
        ASSERT_EQ(CountOf(events, Ids::Moved), 1u) << "step " << step;
        EXPECT_EQ(events.back().myId, Ids::Moved) << "after the step's other events";
        sawEnter = sawEnter || CountOf(events, Ids::CollisionEnter) == 1;
    }
    EXPECT_TRUE(sawEnter);
    EXPECT_EQ(CountOf(floorHeard.Take(), Ids::Moved), 0u) << "statics never move";

    // 150 steps put the box to sleep. The Take empties what came meanwhile, and 5 more steps at
    // rest give no Moved.
    StepN(150);
    boxHeard.Take();
    ASSERT_FALSE(box->GetBody()->isActive());
    StepN(5);
    EXPECT_EQ(CountOf(boxHeard.Take(), Ids::Moved), 0u) << "none at rest";
}
