/*
 * Tests for GameObjectManager, driven through the fixture helpers. Make creates an object in
 * myManager. Record attaches a Recorder that logs entries such as "name.update" into a Journal.
 * Take returns the entries logged since the previous Take, which is why most tests call it once
 * just to discard setup entries. The tests pin down the frame order of start, update, late update
 * and deletion, and the tag index that FindGameObjectWithTag and FindGameObjectsWithTag read. They
 * also cover how destruction spreads through the transform hierarchy, and how DestroyAll,
 * DeleteAll and the manager's destructor differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SceneTestHelpers.h"

using SceneTest::Journal;
using SceneTest::Recorder;

namespace
{
struct GameObjectManagerTest : ::testing::Test, SceneTest::ManagerFixture
{
    // Searches the manager's current object list directly, so a destroyed object still counts as
    // contained until the update that deletes it removes it from the list.
    bool Contains(const GameObject* aObject) const
    {
        const auto& objects = myManager.GetGameObjects();
        return std::find(objects.begin(), objects.end(), aObject) != objects.end();
    }
};

// Destroys another object from its destructor.
class DestroysOnDelete : public Component
{
public:
    // Keeps a raw pointer to the target, which must still exist when this component is deleted;
    // the test using it deletes this object while the target is alive.
    explicit DestroysOnDelete(GameObject* aTarget) : myTarget(aTarget) {}
    ~DestroysOnDelete() override { myTarget->Destroy(); }

private:
    GameObject* myTarget;
};

// Looks a tag up from its destructor.
class LooksUpOnDelete : public Component
{
public:
    LooksUpOnDelete(GameObjectManager* aManager, GameObject** aFound) : myManager(aManager), myFound(aFound) {}
    // Writes the lookup result through the pointer given at construction, so the test can read
    // what the tag index returned at the moment the owner was deleted.
    ~LooksUpOnDelete() override { *myFound = myManager->FindGameObjectWithTag("Marker"); }

private:
    GameObjectManager* myManager;
    GameObject** myFound;
};
} // namespace

// Two objects may share a name, a null name reads back as an empty string, and objects are listed
// in creation order; an object made directly through the manager has no scene.
TEST_F(GameObjectManagerTest, CreatedObjectsAreNamedRootsOwnedInCreationOrder)
{
    GameObject* a = Make("Alpha");
    GameObject* b = Make("Alpha");
    GameObject* unnamed = Make(nullptr);
    EXPECT_EQ(myManager.GetGameObjects(), (std::vector<GameObject*>{a, b, unnamed}));
    EXPECT_EQ(a->GetName(), "Alpha");
    EXPECT_EQ(b->GetName(), "Alpha");
    EXPECT_EQ(unnamed->GetName(), "");
    EXPECT_EQ(a->GetManager(), &myManager);
    EXPECT_EQ(a->GetScene(), nullptr);
    EXPECT_EQ(a->GetTransform().GetGameObject(), a);
    // The transform is the first member: both share one address.
    EXPECT_EQ(static_cast<void*>(&a->GetTransform()), static_cast<void*>(a));
    a->SetName("AudioSource");
    EXPECT_EQ(a->GetName(), "AudioSource");
}

// AddTag ignores empty and null tags and keeps the object's tag set free of duplicates, but the
// manager's index gains an entry on every accepted call.
TEST_F(GameObjectManagerTest, TagsAreAnOrderedSetAndTheIndexKeepsEveryAddition)
{
    GameObject* a = Make("A");
    a->AddTag("Player");
    a->AddTag("Player");
    a->AddTag("");
    a->AddTag(nullptr);
    a->AddTag("Camera");
    EXPECT_EQ(a->GetTags(), (std::set<std::string>{"Camera", "Player"}));
    // The same tags in the order they came, each once.
    EXPECT_EQ(a->GetTagsInOrder(), (std::vector<std::string>{"Player", "Camera"}));
    EXPECT_TRUE(a->HasTag("Player"));
    // Tag matching is case-sensitive.
    EXPECT_FALSE(a->HasTag("player"));
    EXPECT_FALSE(a->HasTag(nullptr));
    // "Player" was added twice, so the index lists a twice even though the object's set holds the
    // tag once.
    EXPECT_EQ(myManager.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, a}));
    EXPECT_TRUE(myManager.FindGameObjectsWithTag("").empty());

    GameObject* b = Make("B");
    b->AddTag("Camera");
    // a took "Camera" before b, and the single lookup returns the first entry of the list, here a.
    EXPECT_EQ(myManager.FindGameObjectWithTag("Camera"), a);
    EXPECT_EQ(myManager.FindGameObjectsWithTag("Camera"), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(myManager.FindGameObjectWithTag("Nobody"), nullptr);
    EXPECT_EQ(myManager.FindGameObjectWithTag(nullptr), nullptr);
    EXPECT_TRUE(myManager.FindGameObjectsWithTag(nullptr).empty());

    // InsertTag touches only the object's own set.
    b->InsertTag("Hidden");
    EXPECT_TRUE(b->HasTag("Hidden"));
    EXPECT_EQ(b->GetTagsInOrder(), (std::vector<std::string>{"Camera", "Hidden"}));
    EXPECT_EQ(myManager.FindGameObjectWithTag("Hidden"), nullptr);
}

TEST_F(GameObjectManagerTest, UnknownTagListIsEmptyAndStaysUsable)
{
    // Bound by reference: the lookup of an unknown tag hands back a list held by the manager, and
    // the later AddTag appends to that same list.
    std::vector<GameObject*>& list = myManager.FindGameObjectsWithTag("Unused");
    EXPECT_TRUE(list.empty());
    GameObject* a = Make("A");
    a->AddTag("Unused");
    // The entry made by the lookup is the one the tag now fills.
    EXPECT_EQ(list, (std::vector<GameObject*>{a}));
    // An update in between does not drop the entry.
    myManager.Update(0.016f);
    EXPECT_EQ(myManager.FindGameObjectWithTag("Unused"), a);
}

TEST_F(GameObjectManagerTest, ObjectCreatedDuringTheUpdateIsFirstUpdatedNextFrame)
{
    GameObject* spawner = Make("Spawner");
    Recorder* r = Record(spawner, "spawner");
    GameObject* spawned = nullptr;
    r->myOnUpdate = [&] {
        spawned = Make("Spawned");
        Record(spawned, "spawned");
    };
    // Discards the "spawner.attach" entry that Record logged.
    Take();
    myManager.Update(0.016f);
    // Spawned was attached during the update but is missing from both the update and late passes
    // of this frame, which walk the objects present when the frame began.
    EXPECT_EQ(Take(), (Journal{"spawner.start", "spawner.update", "spawned.attach", "spawner.late"}));
    EXPECT_TRUE(Contains(spawned));
    myManager.Update(0.016f);
    // The next frame starts the spawned object just before its first update, after the spawner's
    // update in list order.
    EXPECT_EQ(Take(), (Journal{"spawner.update", "spawned.start", "spawned.update", "spawner.late", "spawned.late"}));
}

TEST_F(GameObjectManagerTest, ObjectCreatedDuringAFixedStepIsNotInThatStep)
{
    GameObject* spawner = Make("Spawner");
    Recorder* r = Record(spawner, "spawner");
    // One update first, so the spawner's start entry is logged and discarded before the fixed
    // steps.
    myManager.Update(0.016f);
    r->myOnFixedUpdate = [&] { Record(Make("Spawned"), "spawned"); };
    Take();
    myManager.FixedUpdate();
    myManager.FixedUpdate();
    // The first step only attaches the new object; the second includes it, and no "spawned.start"
    // appears, so a fixed step calls fixed update on a component that has not started.
    EXPECT_EQ(Take(), (Journal{"spawner.fixed", "spawned.attach", "spawner.fixed", "spawned.fixed"}));
}

TEST_F(GameObjectManagerTest, DestroyedObjectFinishesItsFrameAndIsGoneAfterIt)
{
    GameObject* killer = Make("Killer");
    GameObject* victim = Make("Victim");
    victim->AddTag("Enemy");
    Recorder* k = Record(killer, "killer");
    Record(victim, "victim");
    // One frame first so both objects have started and the journal holds only the frame under
    // test.
    myManager.Update(0.016f);
    Take();

    k->myOnUpdate = [&] {
        victim->Destroy();
        EXPECT_TRUE(victim->IsDestroyed());
        // Purged from the tag list at once although it still exists.
        EXPECT_EQ(myManager.FindGameObjectWithTag("Enemy"), nullptr);
        EXPECT_TRUE(Contains(victim));
    };
    myManager.Update(0.016f);
    // The victim's destroy callback runs inside the killer's update, yet the victim still gets its
    // update and late update this frame; its deletion is the last entry.
    EXPECT_EQ(Take(), (Journal{"killer.update", "victim.destroy", "victim.update", "killer.late", "victim.late",
                               "victim.delete"}));
    EXPECT_FALSE(Contains(victim));
    EXPECT_EQ(myManager.GetGameObjects().size(), 1u);
    // The "Enemy" list stays empty after the deletion too.
    EXPECT_TRUE(myManager.FindGameObjectsWithTag("Enemy").empty());
}

TEST_F(GameObjectManagerTest, ObjectCreatedAndDestroyedWithinAFrameIsDeletedAtItsEnd)
{
    GameObject* spawner = Make("Spawner");
    Recorder* r = Record(spawner, "spawner");
    // Everything happens in the late pass; the object must still be deleted by the end of this
    // same Update, leaving only the spawner and no "Temp" tag.
    r->myOnLateUpdate = [&] {
        GameObject* shortLived = Make("ShortLived");
        Record(shortLived, "short");
        shortLived->AddTag("Temp");
        shortLived->Destroy();
    };
    myManager.Update(0.016f);
    EXPECT_EQ(myManager.GetGameObjects().size(), 1u);
    EXPECT_EQ(myManager.FindGameObjectWithTag("Temp"), nullptr);
    const Journal journal = Take();
    EXPECT_EQ(journal.back(), "short.delete");
}

TEST_F(GameObjectManagerTest, DestroyingAParentDestroysTheWholeSubtreeOnce)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    GameObject* grandchild = Make("Grandchild");
    GameObject* bystander = Make("Bystander");
    // Builds a parent, child and grandchild chain, with the bystander outside it.
    child->GetTransform().SetParent(&parent->GetTransform());
    grandchild->GetTransform().SetParent(&child->GetTransform());
    Record(parent, "p");
    Record(child, "c");
    Record(grandchild, "g");
    Record(bystander, "b");
    Take();

    parent->Destroy();
    // A second Destroy on an already destroyed object logs nothing more; the expected journal
    // holds each destroy once.
    parent->Destroy();
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_TRUE(grandchild->IsDestroyed());
    EXPECT_FALSE(bystander->IsDestroyed());
    // Children first, in list order, then the object's own components.
    EXPECT_EQ(Take(), (Journal{"g.destroy", "c.destroy", "p.destroy"}));

    myManager.Update(0.016f);
    // All three destroyed objects are deleted in the same frame.
    EXPECT_EQ(myManager.GetGameObjects(), (std::vector<GameObject*>{bystander}));
}

TEST_F(GameObjectManagerTest, AChildThatLeavesItsParentWhileDestroyedSkipsNoSibling)
{
    GameObject* parent = Make("Parent");
    GameObject* leaver = Make("Leaver");
    GameObject* sibling = Make("Sibling");
    leaver->GetTransform().SetParent(&parent->GetTransform());
    sibling->GetTransform().SetParent(&parent->GetTransform());
    // The leaver detaches itself from the parent in its own destroy callback, removing an entry
    // from the child list the destroy walk is iterating.
    Record(leaver, "l")->myOnDestroy = [leaver] { leaver->GetTransform().SetParent(nullptr); };
    Record(sibling, "s");
    Take();

    parent->Destroy();
    EXPECT_TRUE(leaver->IsDestroyed());
    EXPECT_TRUE(sibling->IsDestroyed());
    EXPECT_EQ(Take(), (Journal{"l.destroy", "s.destroy"}));

    myManager.Update(0.016f);
    // The leaver became a root during destruction but was already marked, so it is deleted with
    // the others.
    EXPECT_TRUE(myManager.GetGameObjects().empty());
}

TEST_F(GameObjectManagerTest, LiveChildOfADeletedParentBecomesARoot)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    parent->GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    parent->Destroy();
    // Attached after the parent was destroyed, so not destroyed with it.
    child->GetTransform().SetParent(&parent->GetTransform());
    child->GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    // Worked value: parent at x 100 plus local x 1 gives world x 101.
    EXPECT_EQ(child->GetTransform().GetPosition().x, 101.0f);

    myManager.Update(0.016f);
    ASSERT_EQ(myManager.GetGameObjects(), (std::vector<GameObject*>{child}));
    EXPECT_EQ(child->GetTransform().GetParent(), nullptr);
    // Once the parent is deleted the child keeps its local values as its world values: x drops
    // from 101 to 1.
    EXPECT_EQ(child->GetTransform().GetPosition(), CommonUtilities::Vector3<float>(1.0f, 2.0f, 3.0f));
    // The global matrix follows as well, not only the position getter.
    EXPECT_EQ(child->GetTransform().GetGlobalMatrix().GetTranslation(),
              CommonUtilities::Vector3<float>(1.0f, 2.0f, 3.0f));
}

TEST_F(GameObjectManagerTest, ParentAndChildDeletedTogetherInEitherOrder)
{
    // Child created first, so it is deleted before its parent; and the other way round.
    GameObject* childFirst = Make("ChildFirst");
    GameObject* parentLater = Make("ParentLater");
    childFirst->GetTransform().SetParent(&parentLater->GetTransform());
    GameObject* parentFirst = Make("ParentFirst");
    GameObject* childLater = Make("ChildLater");
    childLater->GetTransform().SetParent(&parentFirst->GetTransform());
    GameObject* keeper = Make("Keeper");
    // Keeper is attached and then detached again, so it is no longer under childLater when
    // parentFirst is destroyed and must survive.
    childLater->GetTransform().AddChild(&keeper->GetTransform());
    keeper->GetTransform().SetParent(nullptr);

    parentLater->Destroy();
    parentFirst->Destroy();
    myManager.Update(0.016f);
    EXPECT_EQ(myManager.GetGameObjects(), (std::vector<GameObject*>{keeper}));
    EXPECT_EQ(keeper->GetTransform().GetParent(), nullptr);
}

TEST_F(GameObjectManagerTest, DestroyAllRunsEveryOnDestroyOnceAndDeletesOnTheNextUpdate)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    b->GetTransform().SetParent(&a->GetTransform());
    Record(a, "a");
    Record(b, "b");
    Take();
    myManager.DestroyAll();
    // b is a's child: destroyed with it, before a's own components.
    EXPECT_EQ(Take(), (Journal{"b.destroy", "a.destroy"}));
    // DestroyAll runs destroy callbacks at once but deletes nothing until the next Update.
    EXPECT_EQ(myManager.GetGameObjects().size(), 2u);
    myManager.DestroyAll();
    // Objects already destroyed are skipped on the second call, so nothing new is logged.
    EXPECT_TRUE(Take().empty());
    // Neither object had started, so the frame that deletes them still starts and updates them
    // first.
    myManager.Update(0.016f);
    // Each object deletes its destroyed components right after its own late update.
    EXPECT_EQ(Take(),
              (Journal{"a.start", "a.update", "b.start", "b.update", "a.late", "a.delete", "b.late", "b.delete"}));
    EXPECT_TRUE(myManager.GetGameObjects().empty());
}

TEST_F(GameObjectManagerTest, DestructorDestroysThenDeletesWhatIsLeft)
{
    // The journal lives outside the block so its entries outlive the manager.
    Journal journal;
    {
        GameObjectManager manager;
        GameObject* a = manager.CreateGameObject("A");
        a->AddComponent<Recorder>(&journal, "a");
        Recorder* b = manager.CreateGameObject("B")->AddComponent<Recorder>(&journal, "b");
        // Destroys only the component b, which logs "b.destroy" at once.
        b->Destroy();
    }
    // Leaving the scope runs a's destroy callback, the only one not yet run, then deletes both
    // components in creation order; b's callback does not run again.
    EXPECT_EQ(journal, (Journal{"a.attach", "b.attach", "b.destroy", "a.destroy", "a.delete", "b.delete"}));
}

TEST_F(GameObjectManagerTest, DeleteAllSkipsOnDestroyAndEmptiesEverything)
{
    GameObject* a = Make("A");
    a->AddTag("T");
    Record(a, "a");
    Take();
    myManager.DeleteAll();
    // Unlike DestroyAll, no "a.destroy" entry: DeleteAll deletes directly.
    EXPECT_EQ(Take(), (Journal{"a.delete"}));
    EXPECT_TRUE(myManager.GetGameObjects().empty());
    // The tag index is emptied along with the objects.
    EXPECT_EQ(myManager.FindGameObjectWithTag("T"), nullptr);
}

TEST_F(GameObjectManagerTest, ObjectDestroyedByADestructorWaitsForTheNextUpdate)
{
    GameObject* first = Make("First");
    GameObject* second = Make("Second");
    second->AddTag("Marker");
    first->Destroy();
    // Added after the destroy, so still alive when its object is deleted.
    first->AddComponent<DestroysOnDelete>(second);

    // The update deletes first; its component's destructor then destroys second in the middle of
    // the deletion.
    myManager.Update(0.016f);
    // Second was destroyed while the first was being deleted: still owned and still indexed
    // until the next update, never a freed pointer in the index.
    EXPECT_EQ(myManager.GetGameObjects(), (std::vector<GameObject*>{second}));
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(myManager.FindGameObjectWithTag("Marker"), nullptr);
    // The following update deletes second.
    myManager.Update(0.016f);
    EXPECT_TRUE(myManager.GetGameObjects().empty());
    EXPECT_EQ(myManager.FindGameObjectWithTag("Marker"), nullptr);
}

TEST_F(GameObjectManagerTest, TagLookupFromADestructorDuringDeleteAllFindsNothingFreed)
{
    // Starts as a non-null value so that reading nullptr afterwards shows the destructor really
    // wrote the lookup result.
    GameObject* found = reinterpret_cast<GameObject*>(0x1);
    GameObject* marked = Make("Marked");
    marked->AddTag("Marker");
    Make("Watcher")->AddComponent<LooksUpOnDelete>(&myManager, &found);
    myManager.DeleteAll();
    // The lookup made while DeleteAll was running found no object, rather than Marked.
    EXPECT_EQ(found, nullptr);
}

TEST_F(GameObjectManagerTest, DeleteAllFromInsideAPassIsDeferredToTheEndOfTheUpdate)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    Recorder* ra = Record(a, "a");
    Record(b, "b");
    ra->myOnUpdate = [&] { myManager.DeleteAll(); };
    Take();
    // Unlike a DeleteAll outside any pass, this one runs both destroy callbacks right after a's
    // update, and each deletion waits until that object's late update.
    myManager.Update(0.016f);
    // b, later in the snapshot, still gets its calls; both are gone afterwards.
    EXPECT_EQ(Take(), (Journal{"a.start", "a.update", "a.destroy", "b.destroy", "b.start", "b.update", "a.late",
                               "a.delete", "b.late", "b.delete"}));
    EXPECT_TRUE(myManager.GetGameObjects().empty());
}

TEST_F(GameObjectManagerTest, NestedPassesDoNotDisturbTheSnapshotBeingWalked)
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back(Make("Object"));
    Recorder* first = Record(objects[0], "first");
    Record(objects[3], "last");
    // A pass started from inside the update pass, while many objects are created: the outer
    // walk must still visit exactly its own snapshot.
    first->myOnUpdate = [&] {
        for (int i = 0; i < 64; ++i)
            Make("Extra");
        // Runs a nested fixed step and a zero-length frame inside the outer update.
        myManager.FixedUpdate();
        myManager.Update(0.0f);
    };
    Take();
    myManager.Update(0.016f);
    const Journal journal = Take();
    // "last" is updated once by the nested frame and once by the outer walk, giving 2; the same
    // holds for its late update.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "last.update"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "last.late"), 2);
    // first's update appears twice, outer and nested, while the extras are created only once.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "first.update"), 2);
    // Worked count: 4 original objects plus 64 extras gives 68, all still owned.
    EXPECT_EQ(myManager.GetGameObjects().size(), 4u + 64u);
}

TEST_F(GameObjectManagerTest, ContainsHoldsUntilTheObjectIsDeleted)
{
    GameObject* kept = Make("Kept");
    GameObject* doomed = Make("Doomed");
    // A second manager supplies an object that myManager never owned.
    GameObjectManager other;
    GameObject* foreign = other.CreateGameObject("Foreign");
    EXPECT_TRUE(myManager.Contains(kept));
    EXPECT_TRUE(myManager.Contains(doomed));
    EXPECT_FALSE(myManager.Contains(foreign));
    EXPECT_FALSE(myManager.Contains(nullptr));

    // Destroyed this frame: still an object of the manager until its update deletes it.
    doomed->Destroy();
    EXPECT_TRUE(myManager.Contains(doomed));
    // One frame at 1/30 seconds deletes the destroyed object.
    myManager.Update(1.0f / 30.0f);
    EXPECT_FALSE(myManager.Contains(doomed));
    EXPECT_TRUE(myManager.Contains(kept));

    // DeleteAll removes kept at once, without an update.
    myManager.DeleteAll();
    EXPECT_FALSE(myManager.Contains(kept));
}
