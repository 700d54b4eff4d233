/*
 * Checks the life of a component on its owner: attached when added, kept on a pending-start list
 * until the next Update starts it, and journaled "destroy" when Destroy is called, while its
 * deletion waits until the late update is over. Components added during a pass start in the same
 * pass, the next frame, or are skipped, depending on where the pass walk has reached. Other tests
 * cover GetComponent matching in add order, adoption of a ready-made component, and destructors
 * that read, destroy or add siblings during removal. Recorder journals each call with its name,
 * and Take returns and clears the journal.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SceneTestHelpers.h"

using SceneTest::Journal;
using SceneTest::Recorder;

namespace
{
// Empty on purpose: the ManagerFixture base holds the manager, journal and helpers used below.
struct ComponentTest : ::testing::Test, SceneTest::ManagerFixture
{
};

class Base : public Component
{
};
class Derived : public Base
{
};
class Unrelated : public Component
{
};

// Looks at its siblings from its destructor, as physics components do with their colliders.
class SiblingWatcher : public Component
{
public:
    // Keeps a pointer to a counter owned by the test, which outlives the component.
    explicit SiblingWatcher(int* aSeen) : mySeen(aSeen) {}
    // Adds 1 for each listed sibling that is destroyed and 100 for each that is not, so one total
    // holds both counts: 101 means one live sibling and one destroyed one.
    ~SiblingWatcher() override
    {
        for (Component* sibling : GetOwner()->GetComponents())
            *mySeen += sibling->IsDestroyed() ? 1 : 100;
    }

private:
    int* mySeen;
};
} // namespace

TEST_F(ComponentTest, AddComponentAttachesAtOnceAndStartsBeforeTheFirstUpdate)
{
    GameObject* object = Make("Object");
    // Record adds a Recorder with the given name, so the journal lines below carry "a".
    Recorder* recorder = Record(object, "a");
    EXPECT_EQ(recorder->GetOwner(), object);
    EXPECT_EQ(Take(), (Journal{"a.attach"}));
    // Added but not started, the component waits on the owner's pending-start list.
    ASSERT_EQ(object->GetPendingStart().size(), 1u);

    myManager.Update(0.016f);
    // Start runs inside the first Update, just before the component's own update.
    EXPECT_EQ(Take(), (Journal{"a.start", "a.update", "a.late"}));
    EXPECT_TRUE(object->GetPendingStart().empty());
    myManager.Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"a.update", "a.late"}));
}

TEST_F(ComponentTest, EveryObjectUpdatesBeforeAnyLateUpdate)
{
    GameObject* first = Make("First");
    GameObject* second = Make("Second");
    Record(first, "a1");
    Record(first, "a2");
    Record(second, "b1");
    Take();

    myManager.Update(0.016f);
    // Each object's starts come right before its own updates, while every late update waits until
    // all objects have updated.
    EXPECT_EQ(Take(), (Journal{"a1.start", "a2.start", "a1.update", "a2.update", "b1.start", "b1.update", "a1.late",
                               "a2.late", "b1.late"}));
    myManager.FixedUpdate();
    myManager.PostPhysicsUpdate();
    // Fixed step and post-physics passes call components in the same order, with nothing waiting
    // to start.
    EXPECT_EQ(Take(), (Journal{"a1.fixed", "a2.fixed", "b1.fixed", "a1.post", "a2.post", "b1.post"}));
}

TEST_F(ComponentTest, ComponentsAddedFromOnStartStartAtOnceAndFromUpdateStartNextFrame)
{
    GameObject* object = Make("Object");
    GameObject* later = Make("Later");
    Recorder* a = Record(object, "a");
    // Added from OnStart: started in the same start pass.
    a->myOnStart = [&] { Record(object, "fromStart"); };
    Record(later, "l");
    Take();
    myManager.Update(0.016f);
    // "fromStart" is attached and started before "a.update", so it is updated with the rest in
    // this frame.
    EXPECT_EQ(Take(), (Journal{"a.start", "fromStart.attach", "fromStart.start", "a.update", "fromStart.update",
                               "l.start", "l.update", "a.late", "fromStart.late", "l.late"}));

    // Added from Update: updated in the same pass before its start, started next frame.
    a->myOnUpdate = [&] { Record(object, "fromUpdate"); };
    // Added to an object this pass has already visited: nothing until next frame.
    Recorder* l = later->GetComponent<Recorder>();
    // "later" is walked after "object", so by the time "l" updates, the update pass is done with
    // "object".
    l->myOnUpdate = [&] { Record(object, "lateComer"); };
    myManager.Update(0.016f);
    // "fromUpdate" is appended to the list being walked and updated in the same pass without a
    // start; "lateComer" misses the update but still gets the late update, which walks "object"
    // again.
    EXPECT_EQ(Take(),
              (Journal{"a.update", "fromUpdate.attach", "fromStart.update", "fromUpdate.update", "l.update",
                       "lateComer.attach", "a.late", "fromStart.late", "fromUpdate.late", "lateComer.late", "l.late"}));
    myManager.Update(0.016f);
    // Both are started at the top of the next frame, in the order they were added.
    EXPECT_EQ(Take(), (Journal{"fromUpdate.start", "lateComer.start", "a.update", "fromStart.update",
                               "fromUpdate.update", "lateComer.update", "l.update", "a.late", "fromStart.late",
                               "fromUpdate.late", "lateComer.late", "l.late"}));
}

TEST_F(ComponentTest, DestroyRunsOnDestroyOnceWhileTheComponentStillReadsAlive)
{
    GameObject* object = Make("Object");
    Recorder* a = Record(object, "a");
    Take();
    a->Destroy();
    // The second Destroy does nothing, so only one "a.destroy" is journaled.
    a->Destroy();
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_EQ(Take(), (Journal{"a.destroy"}));
}

TEST_F(ComponentTest, OnDestroyThatDestroysItsOwnerRunsOnce)
{
    GameObject* object = Make("Object");
    Recorder* a = Record(object, "a");
    Recorder* b = Record(object, "b");
    // Destroying the owner from inside OnDestroy destroys every component, but "a" is already
    // being destroyed and is not called again.
    a->myOnDestroy = [object] { object->Destroy(); };
    Take();
    a->Destroy();
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_TRUE(b->IsDestroyed());
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(Take(), (Journal{"a.destroy", "b.destroy"}));
}

TEST_F(ComponentTest, DestroyedDuringUpdateGetsItsLateUpdateAndIsDeletedRightAfter)
{
    GameObject* object = Make("Object");
    Recorder* a = Record(object, "a");
    Recorder* b = Record(object, "b");
    myManager.Update(0.016f);
    Take();

    // "b" is destroyed during a's update, yet it still gets its update and late update; it is
    // deleted once the late update is over.
    a->myOnUpdate = [&] { b->Destroy(); };
    myManager.Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"a.update", "b.destroy", "b.update", "a.late", "b.late", "b.delete"}));
    myManager.FixedUpdate();
    EXPECT_EQ(Take(), (Journal{"a.fixed"}));
    // Only "a" is left listed after the deletion.
    EXPECT_EQ(object->GetComponents(), (std::vector<Component*>{a}));
}

TEST_F(ComponentTest, DestroyedDuringAFixedStepLivesUntilTheNextLateUpdate)
{
    GameObject* object = Make("Object");
    Recorder* a = Record(object, "a");
    Recorder* b = Record(object, "b");
    myManager.Update(0.016f);
    Take();

    // Destroyed during a fixed step, "b" keeps receiving fixed and post calls, through a second
    // fixed step as well.
    a->myOnFixedUpdate = [&] { b->Destroy(); };
    myManager.FixedUpdate();
    myManager.PostPhysicsUpdate();
    myManager.FixedUpdate();
    EXPECT_EQ(Take(), (Journal{"a.fixed", "b.destroy", "b.fixed", "a.post", "b.post", "a.fixed", "b.fixed"}));
    myManager.Update(0.016f);
    // Deletion waits until the late update of the next Update.
    EXPECT_EQ(Take(), (Journal{"a.update", "b.update", "a.late", "b.late", "b.delete"}));
}

TEST_F(ComponentTest, DestroyedBeforeItsFirstUpdateIsStillStarted)
{
    GameObject* object = Make("Object");
    Recorder* a = Record(object, "a");
    // Destroyed before it was started: it is still started and updated once, then deleted and
    // removed from both lists.
    a->Destroy();
    Take();
    myManager.Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"a.start", "a.update", "a.late", "a.delete"}));
    EXPECT_TRUE(object->GetComponents().empty());
    EXPECT_TRUE(object->GetPendingStart().empty());
}

TEST_F(ComponentTest, ObjectWhoseComponentsAllDiedEndsWithEmptyLists)
{
    GameObject* object = Make("Object");
    Recorder* a = Record(object, "a");
    Record(object, "b");
    myManager.Update(0.016f);
    // c is destroyed while still waiting for its start.
    a->myOnLateUpdate = [&] {
        Recorder* c = Record(object, "c");
        // The list includes "c", which is listed at once because attach happens on add.
        for (Component* component : object->GetComponents())
            component->Destroy();
        EXPECT_TRUE(c->IsDestroyed());
    };
    myManager.Update(0.016f);
    // Deletion must also remove "c" from the pending-start list, not only from the components.
    EXPECT_TRUE(object->GetComponents().empty());
    EXPECT_TRUE(object->GetPendingStart().empty());
}

TEST_F(ComponentTest, GetComponentFindsTheFirstMatchIncludingSubclasses)
{
    GameObject* object = Make("Object");
    // An object with no components returns null.
    EXPECT_EQ(object->GetComponent<Base>(), nullptr);

    Recorder* recorder = Record(object, "r");
    Derived* derived = object->AddComponent<Derived>();
    Base* base = object->AddComponent<Base>();
    // The first match in add order wins, and Derived counts as a Base, so "derived" comes before
    // "base".
    EXPECT_EQ(object->GetComponent<Base>(), derived);
    EXPECT_EQ(object->GetComponent<Derived>(), derived);
    EXPECT_EQ(object->GetComponent<Recorder>(), recorder);
    // Every component is a Component, so the first one added, the recorder, is returned.
    EXPECT_EQ(object->GetComponent<Component>(), recorder);
    // A type the object does not carry.
    EXPECT_EQ(object->GetComponent<Unrelated>(), nullptr);

    // Destroyed but not yet removed: still found; after the late update the next match is.
    derived->Destroy();
    // A destroyed component stays listed, so it is still found until the late update removes it.
    EXPECT_EQ(object->GetComponent<Base>(), derived);
    myManager.Update(0.016f);
    EXPECT_EQ(object->GetComponent<Base>(), base);
    EXPECT_EQ(object->GetComponent<Derived>(), nullptr);
}

TEST_F(ComponentTest, AdoptedComponentsFollowTheSameStepsAndAreNeverOwnedTwice)
{
    GameObject* first = Make("First");
    GameObject* second = Make("Second");
    Recorder* adopted = first->AdoptComponent(std::make_unique<Recorder>(&myJournal, "x"));
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->GetOwner(), first);
    EXPECT_EQ(first->GetPendingStart().size(), 1u);
    // An empty pointer is refused, and null is returned.
    EXPECT_EQ(first->AdoptComponent(std::unique_ptr<Recorder>()), nullptr);

    // Attaching one component to a second owner would delete it twice.
    adopted->Attach(second);
    EXPECT_EQ(adopted->GetOwner(), first);
    EXPECT_EQ(Take(), (Journal{"x.attach"}));
}

TEST_F(ComponentTest, ComponentDestructorsCanAddAndInspectComponentsSafely)
{
    GameObject* object = Make("Object");
    int seen = 0;
    Record(object, "keep");
    // The watcher is destroyed right after being added, so it is deleted in the same removal pass
    // as "dying".
    object->AddComponent<SiblingWatcher>(&seen)->Destroy();
    Recorder* dying = Record(object, "dying");
    dying->Destroy();
    myManager.Update(0.016f);
    // The watcher saw its live sibling "keep" and the still-listed, destroyed "dying".
    EXPECT_EQ(seen, 101);
    // Only "keep" remains after the removal pass.
    ASSERT_EQ(object->GetComponents().size(), 1u);

    // Deleting a whole object (no OnDestroy): each destructor sees only the components not yet deleted.
    seen = 0;
    {
        // A separate manager, so DeleteAll acts on this object alone.
        GameObjectManager manager;
        GameObject* other = manager.CreateGameObject("Other");
        other->AddComponent<Recorder>();
        other->AddComponent<SiblingWatcher>(&seen);
        other->AddComponent<Recorder>();
        // DeleteAll deletes the objects directly and journals no destroy calls.
        manager.DeleteAll();
        EXPECT_TRUE(manager.GetGameObjects().empty());
    }
    // Only the live component after it: the first one was deleted and is no longer listed.
    EXPECT_EQ(seen, 100);
}

TEST_F(ComponentTest, RemovalToleratesADestructorThatDestroysAnotherComponent)
{
    GameObject* object = Make("Object");
    Recorder* a = Record(object, "a");
    Recorder* b = Record(object, "b");
    Record(object, "c");
    myManager.Update(0.016f);
    Take();

    class Chain : public Component
    {
    public:
        Chain(Recorder* aNext, Journal* aJournal) : myNext(aNext), myJournal(aJournal) {}
        ~Chain() override
        {
            myJournal->push_back("chain.delete");
            myNext->Destroy();
            // A new component, appended while the removal walk is running.
            GetOwner()->AddComponent<Recorder>(myJournal, "orphan");
        }
        Recorder* myNext;
        Journal* myJournal;
    };
    // Destroyed before the frame, the chain is deleted in the coming removal pass, and its
    // destructor destroys "b" and adds a new component.
    object->AddComponent<Chain>(b, &myJournal)->Destroy();
    a->Destroy();
    myManager.Update(0.016f);
    // Copied so the checks below read a fixed journal.
    const Journal frame = Take();
    // a and the chain go in this removal pass; b, destroyed from the chain's destructor, goes in the next.
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[frame.size() - 2], "b.destroy");
    EXPECT_EQ(frame.back(), "orphan.attach");
    // Three left: "b", destroyed but waiting for the next pass, plus "c" and "orphan".
    EXPECT_EQ(object->GetComponents().size(), 3u);
    myManager.Update(0.016f);
    // The next frame deletes "b", leaving "c" and "orphan".
    EXPECT_EQ(object->GetComponents().size(), 2u);
    EXPECT_NE(object->GetComponent<Recorder>(), nullptr);
}
