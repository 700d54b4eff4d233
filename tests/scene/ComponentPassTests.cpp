/*
 * Checks that components are called only in the passes their bit mask selects, that the mask is
 * locked once a component has an owner, and that fixed-step components can rest until a transform
 * change or a wake brings them back. The fixture adds PassRecorder components with a chosen mask
 * and runs a frame as Update, FixedUpdate and PostPhysicsUpdate, returning the calls journaled
 * since the last Take. Expected journals show starts before updates, every update before any late
 * update, and fixed then post calls walked in the order objects were made. The last tests check
 * which slots OverriddenPasses reports for a class, and that adding a component whose overrides go
 * beyond its passes stops the program on an assertion.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneTestHelpers.h"
#include "support/TestSupport.h"

using SceneTest::Journal;
using SceneTest::Recorder;

namespace
{
// A recorder that takes only the given passes and can rest.
class PassRecorder : public Recorder
{
public:
    // It overrides every slot to show which ones are skipped.
    static constexpr bool ourLeavesOverriddenPassesOut = true;

    // The mask is set in the constructor body, before AddComponent gives the component an owner,
    // which is the only time SetPasses takes effect.
    PassRecorder(Journal* aJournal, std::string aName, std::uint8_t aPasses) : Recorder(aJournal, std::move(aName))
    {
        SetPasses(aPasses);
    }
    // Rest only takes hold for a component in a fixed-step pass, as
    // AComponentOutsideTheFixedStepNeverRests shows.
    void Rest() { RestFixedStep(); }
    // Lets a test call SetPasses after the component is attached, so it can show the call is
    // refused and logged.
    void TrySetPasses(std::uint8_t aPasses) { SetPasses(aPasses); }
};

// ManagerFixture supplies myManager, myJournal, Make and Take, which the tests here rely on.
struct ComponentPassTest : ::testing::Test, SceneTest::ManagerFixture
{
    // With the default AllPasses, the recorder appears in all four passes.
    PassRecorder* Add(GameObject* aObject, const std::string& aName, std::uint8_t aPasses = Component::AllPasses)
    {
        return aObject->AddComponent<PassRecorder>(&myJournal, aName, aPasses);
    }
    // One frame as a scene runs it: update and late update, then one fixed step.
    Journal Frame()
    {
        myManager.Update(0.016f);
        myManager.FixedUpdate();
        myManager.PostPhysicsUpdate();
        // Returns only this frame's calls, because Take empties the journal each time.
        return Take();
    }
};
} // namespace

TEST_F(ComponentPassTest, EachComponentIsCalledOnlyInThePassesItTakesAndStartsAndDiesAsAnyOther)
{
    GameObject* object = Make("Object");
    Add(object, "all");
    Add(object, "fixed", Component::PassFixedUpdate);
    Add(object, "frame", Component::PassUpdate | Component::PassLateUpdate);
    PassRecorder* none = Add(object, "none", 0);
    Add(object, "post", Component::PassPostPhysicsUpdate);
    Take();

    // All five components are started, "none" included, because start is not one of the masked
    // passes; after that, each pass lists only the components whose mask holds it.
    EXPECT_EQ(Frame(),
              (Journal{"all.start", "fixed.start", "frame.start", "none.start", "post.start", "all.update",
                       "frame.update", "all.late", "frame.late", "all.fixed", "fixed.fixed", "all.post", "post.post"}));
    // A component in no pass is still destroyed and deleted in the next late update.
    none->Destroy();
    // "none.destroy" is journaled when Destroy is called, before the frame; "none.delete" comes
    // after the late update and before the fixed step.
    EXPECT_EQ(Frame(), (Journal{"none.destroy", "all.update", "frame.update", "all.late", "frame.late", "none.delete",
                                "all.fixed", "fixed.fixed", "all.post", "post.post"}));
}

TEST_F(ComponentPassTest, AnObjectWithoutComponentsInAPassIsSkippedAndOthersKeepTheirOrder)
{
    GameObject* first = Make("First");
    GameObject* quiet = Make("Quiet");
    GameObject* last = Make("Last");
    Add(first, "a", Component::PassUpdate | Component::PassFixedUpdate);
    Add(quiet, "q", 0);
    Add(last, "b", Component::PassLateUpdate | Component::PassPostPhysicsUpdate);
    Take();
    // The first frame uses up the starts, so the journal checked next holds only pass calls.
    Frame();
    // "Quiet" is missing from every pass, and "a" and "b" keep the order their objects were made
    // in, in each pass they take.
    EXPECT_EQ(Frame(), (Journal{"a.update", "b.late", "a.fixed", "b.post"}));
}

TEST_F(ComponentPassTest, PassesAreFixedOnceTheComponentHasAnOwner)
{
    GameObject* object = Make("Object");
    PassRecorder* recorder = Add(object, "r", Component::PassUpdate);
    Frame();
    // The capture holds the log text written while it is in scope, so the refusal message can be
    // searched for below.
    TestSupport::LogCapture log;
    recorder->TrySetPasses(Component::AllPasses);
    // The refused call leaves the mask as it was set before attachment.
    EXPECT_EQ(recorder->GetPasses(), Component::PassUpdate);
    EXPECT_NE(log.Text().find("Failed to set a Component's passes! It already has an owner."), std::string::npos);
    EXPECT_EQ(Frame(), (Journal{"r.update"}));
}

TEST_F(ComponentPassTest, ARestingComponentSleepsUntilItsTransformOrAnAncestorsChanges)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    // The child is parented before its component is added, so the parent's changes below can reach
    // it.
    child->GetTransform().SetParent(&parent->GetTransform());
    // FixedStepPasses covers the fixed update and the post-physics update, which is why each wake
    // journals "r.fixed" and "r.post".
    PassRecorder* recorder = Add(child, "r", Component::FixedStepPasses);
    Frame();
    recorder->Rest();
    EXPECT_TRUE(recorder->IsResting());
    // With its only fixed-step component resting, the object itself drops out of the fixed step.
    EXPECT_FALSE(child->IsFixedStepAwake());
    EXPECT_EQ(Frame(), Journal{});

    struct Case
    {
        const char* name;
        void (*change)(GameObject& aParent, GameObject& aChild);
    };
    // Each case is one kind of transform change; the parent's cases come before "re-parented",
    // because after SetParent(nullptr) the parent's changes no longer reach the child.
    const Case cases[] = {
        {"own position", [](GameObject&, GameObject& aChild) { aChild.GetTransform().SetPosition(1.0f, 2.0f, 3.0f); }},
        {"own scale",
         [](GameObject&, GameObject& aChild) {
             aChild.GetTransform().SetScale({2.0f, 2.0f, 2.0f});
         }},
        {"parent's rotation",
         [](GameObject& aParent, GameObject&) {
             aParent.GetTransform().SetRotation({0.0f, 1.0f, 0.0f});
         }},
        {"parent's position",
         [](GameObject& aParent, GameObject&) { aParent.GetTransform().SetPosition(0.0f, 5.0f, 0.0f); }},
        {"re-parented", [](GameObject&, GameObject& aChild) { aChild.GetTransform().SetParent(nullptr); }},
    };
    // The cases share one parent and child, and each ends with the recorder resting again, so
    // every case starts from rest.
    for (const Case& change : cases)
    {
        SCOPED_TRACE(change.name);
        change.change(*parent, *child);
        EXPECT_FALSE(recorder->IsResting());
        EXPECT_EQ(Frame(), (Journal{"r.fixed", "r.post"}));
        EXPECT_EQ(Frame(), (Journal{"r.fixed", "r.post"})); // awake until it rests again
        recorder->Rest();
        EXPECT_EQ(Frame(), Journal{});
    }
}

TEST_F(ComponentPassTest, RestingOnADirtyTransformStillWakesOnTheNextChange)
{
    // Nothing read the transforms after these moves, so they are still dirty when the component
    // rests; the next move of the parent must reach the child all the same.
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    PassRecorder* recorder = Add(child, "r", Component::FixedStepPasses);
    Frame();
    parent->GetTransform().SetPosition(0.0f, 1.0f, 0.0f);
    // Guards the premise: if something had read the transform and cleaned it, this test would not
    // cover the dirty case.
    ASSERT_TRUE(child->GetTransform().IsDirty());
    recorder->Rest();
    EXPECT_EQ(Frame(), Journal{});

    // A second move while the child is still dirty from the first one.
    parent->GetTransform().SetPosition(0.0f, 2.0f, 0.0f);
    EXPECT_FALSE(recorder->IsResting());
    EXPECT_EQ(Frame(), (Journal{"r.fixed", "r.post"}));
}

TEST_F(ComponentPassTest, WhileOneFixedStepComponentIsAwakeEveryOneOfTheObjectIsCalled)
{
    GameObject* object = Make("Object");
    PassRecorder* first = Add(object, "a", Component::FixedStepPasses);
    PassRecorder* second = Add(object, "b", Component::PassFixedUpdate);
    Add(object, "u", Component::PassUpdate);
    Frame();
    first->Rest();
    // "b" is still awake, so the object stays in the fixed step.
    EXPECT_TRUE(object->IsFixedStepAwake());
    // The resting "a" is still called because one awake fixed-step component keeps the whole
    // object running; "b" takes only the fixed pass, so it has no post entry.
    EXPECT_EQ(Frame(), (Journal{"u.update", "a.fixed", "b.fixed", "a.post"}));
    second->Rest();
    // With both resting, only the update-pass component remains in the journal.
    EXPECT_EQ(Frame(), (Journal{"u.update"}));

    // A wake, or a new fixed-step component, brings the whole object back.
    first->WakeFixedStep();
    EXPECT_EQ(Frame(), (Journal{"u.update", "a.fixed", "b.fixed", "a.post"}));
    first->Rest();
    // "a" rests again first, so what wakes the object here is the new component "c" and its post
    // pass.
    Add(object, "c", Component::PassPostPhysicsUpdate);
    // "c" is attached when it is added, started in the next update, and then the resting "a" and
    // "b" run again with it.
    EXPECT_EQ(Frame(), (Journal{"c.attach", "c.start", "u.update", "a.fixed", "b.fixed", "a.post", "c.post"}));
}

TEST_F(ComponentPassTest, DeletingARestingOrAnAwakeComponentKeepsTheObjectsCountsRight)
{
    GameObject* object = Make("Object");
    PassRecorder* resting = Add(object, "r", Component::FixedStepPasses);
    PassRecorder* awake = Add(object, "w", Component::FixedStepPasses);
    Frame();
    resting->Rest();
    // One component rests and the other is destroyed, so the object's deletion must leave the
    // awake count right.
    awake->Destroy();
    // After "w" is deleted at the late update, only the resting "r" is left, so the object skips
    // the fixed step.
    EXPECT_EQ(Frame(), (Journal{"w.destroy", "w.delete"}));
    EXPECT_FALSE(object->IsFixedStepAwake());
    EXPECT_EQ(Frame(), Journal{});

    PassRecorder* other = Add(object, "o", Component::FixedStepPasses);
    // Uses up the attach and start of "o" so the next journal shows only the destruction and the
    // passes.
    Frame();
    resting->Destroy();
    // Deleting the resting "r" must not take from the awake count, since "o" is still called.
    EXPECT_EQ(Frame(), (Journal{"r.destroy", "r.delete", "o.fixed", "o.post"}));
    other->Rest();
    EXPECT_EQ(Frame(), Journal{});
    // A move of the owner's transform wakes the resting "o" again.
    object->GetTransform().SetPosition(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Frame(), (Journal{"o.fixed", "o.post"}));
}

TEST_F(ComponentPassTest, ObjectsThatRestAndWakeAgainAreWalkedInTheOrderTheyWereMade)
{
    PassRecorder* first = Add(Make("First"), "a", Component::FixedStepPasses);
    PassRecorder* second = Add(Make("Second"), "b", Component::FixedStepPasses);
    Add(Make("Third"), "c", Component::FixedStepPasses);
    Frame();
    first->Rest();
    second->Rest();
    // Only the third object still has an awake component.
    EXPECT_EQ(Frame(), (Journal{"c.fixed", "c.post"}));
    // Woken the other way round, walked as made.
    second->WakeFixedStep();
    first->WakeFixedStep();
    // The fixed calls for every object come before any post call, and each pass follows creation
    // order, not wake order.
    EXPECT_EQ(Frame(), (Journal{"a.fixed", "b.fixed", "c.fixed", "a.post", "b.post", "c.post"}));
    // An object that had nothing to do takes part again as soon as it has.
    first->Rest();
    EXPECT_EQ(Frame(), (Journal{"b.fixed", "c.fixed", "b.post", "c.post"}));
    // The position change wakes "a" with no explicit WakeFixedStep call.
    first->GetOwner()->GetTransform().SetPosition(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(Frame(), (Journal{"a.fixed", "b.fixed", "c.fixed", "a.post", "b.post", "c.post"}));
}

TEST_F(ComponentPassTest, AComponentOutsideTheFixedStepNeverRests)
{
    GameObject* object = Make("Object");
    PassRecorder* recorder = Add(object, "u", Component::PassUpdate);
    Frame();
    // "u" has no fixed-step pass, so Rest has nothing to put to sleep.
    recorder->Rest();
    EXPECT_FALSE(recorder->IsResting());
    EXPECT_EQ(Frame(), (Journal{"u.update"}));
}

namespace
{
// A base that takes only the update, and a subclass that also overrides the late update: the trap
// the owner asserts against.
class UpdateOnlyBase : public Component
{
public:
    // Sets the mask in the constructor, before the component has an owner.
    UpdateOnlyBase() { SetPasses(PassUpdate); }
    void Update(float) override {}
};
// Inherits the update-only mask but overrides LateUpdate, so its overrides go beyond its passes.
class LateUpdateAddedOut : public UpdateOnlyBase
{
public:
    void LateUpdate(float) override {}
};
class LateUpdateAddedBack : public UpdateOnlyBase
{
public:
    // Adds the late-update bit to the base's mask, which makes the LateUpdate override allowed.
    LateUpdateAddedBack() { SetPasses(GetPasses() | PassLateUpdate); }
    void LateUpdate(float) override {}
};
// No SetPasses call; it is used only to ask OverriddenPasses about the two fixed-step slots.
class FixedStepOverrides : public Component
{
public:
    void FixedUpdate() override {}
    void PostPhysicsUpdate() override {}
};
} // namespace

TEST(ComponentPasses, TheOverriddenSlotsAreFoundThroughEveryBase)
{
    // Component itself counts as overriding nothing, so a bit appears only for a slot that a
    // subclass overrides.
    EXPECT_EQ(Component::OverriddenPasses<Component>(), 0);
    EXPECT_EQ(Component::OverriddenPasses<UpdateOnlyBase>(), Component::PassUpdate);
    // The LateUpdate override in the subclass and the Update override in the base are both
    // reported.
    EXPECT_EQ(Component::OverriddenPasses<LateUpdateAddedOut>(), Component::PassUpdate | Component::PassLateUpdate);
    EXPECT_EQ(Component::OverriddenPasses<FixedStepOverrides>(), Component::FixedStepPasses);
    EXPECT_EQ(Component::OverriddenPasses<Recorder>(), Component::AllPasses);
}

using ComponentPassDeathTest = ComponentPassTest;

TEST_F(ComponentPassDeathTest, AddingAComponentThatOverridesASlotItsPassesLeaveOutStopsTheProgram)
{
    // The threadsafe style runs each death statement in a freshly started copy of the test program
    // instead of a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameObject* object = Make("Object");
    // Added back, the override runs and nothing stops.
    EXPECT_EQ(object->AddComponent<LateUpdateAddedBack>()->GetPasses(),
              Component::PassUpdate | Component::PassLateUpdate);
    // The pattern needs both the assertion message and a GameObject.h file name followed by a line
    // number.
    EXPECT_DEATH(object->AddComponent<LateUpdateAddedOut>(),
                 "Assertion failed: A component overrides a pass slot its passes leave out.*GameObject\\.h:[0-9]+");
    // AdoptComponent applies the same check as AddComponent.
    EXPECT_DEATH(object->AdoptComponent(std::make_unique<LateUpdateAddedOut>()), "overrides a pass slot");
}
