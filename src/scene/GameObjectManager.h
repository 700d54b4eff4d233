#pragma once
// The object container of one scene: creates, indexes by tag, updates and finally deletes its
// game objects. Nothing else creates or deletes a GameObject.

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/StringHash.h"

class GameObject;
class Scene;

class GameObjectManager
{
public:
    explicit GameObjectManager(Scene* aScene = nullptr);
    ~GameObjectManager();
    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    Scene* GetScene() const { return myScene; }

    // A new root object, first updated by the next Update.
    GameObject* CreateGameObject(const char* aName);

    void AddTag(GameObject* aObject, const char* aTag);
    // The first live object listed under the tag, or null.
    GameObject* FindGameObjectWithTag(const char* aTag);
    // The tag's live objects in order of tagging (an object tagged twice appears twice). The
    // reference stays valid until a later Update erases the then empty entry.
    std::vector<GameObject*>& FindGameObjectsWithTag(const char* aTag);

    // Start and update of every object, then late update of every object, then the objects
    // destroyed so far leave the tag index and are deleted.
    void Update(float aDeltaTime);
    void FixedUpdate();
    void PostPhysicsUpdate();

    // Destroys every object; they are deleted by the next Update or by DeleteAll.
    void DestroyAll();
    // Deletes every object at once, without OnDestroy.
    void DeleteAll();

    const std::vector<GameObject*>& GetGameObjects() const { return myObjects; }
    // Whether the object is one of this manager's and not yet deleted (destroyed ones still
    // count until the update deletes them). Safe for any address, also a freed one.
    bool Contains(const GameObject* aObject) const { return myObjectSet.contains(aObject); }

private:
    friend class GameObject;
    using TagIndex =
        std::unordered_map<std::string, std::vector<GameObject*>, CommonUtilities::Fnv1aHash, std::equal_to<>>;

    template <typename Pass>
    // Every object (anAll) or the walked ones.
    void WalkSnapshot(std::vector<GameObject*>& aMemberSnapshot, bool anAll, Pass&& aPass);
    void PurgeTagIndex();
    void DeleteDestroyedObjects();
    // An object that has pass work joins the walked objects (GameObject::NotePassWork).
    void AddWalked(GameObject* aObject);
    // Before a top-level walk: objects without pass work leave, the rest in order of creation.
    void PrepareWalked();

    Scene* myScene = nullptr;
    std::vector<GameObject*> myObjects;
    // The objects the passes walk: those that had pass work when last looked at, in order of
    // creation. Level geometry that rests is not among them, so thousands of its objects cost
    // the passes nothing.
    std::vector<GameObject*> myWalked;
    bool myWalkedInOrder = true;
    std::uint64_t myCreatedCount = 0;
    // The same objects, for Contains in constant time.
    std::unordered_set<const GameObject*> myObjectSet;
    std::vector<GameObject*> myUpdateSnapshot;
    std::vector<GameObject*> myDestroySnapshot;
    TagIndex myTagIndex;

    // How many passes are walking a snapshot right now. Objects are never deleted while one is,
    // since the snapshot still points at them.
    int myPassDepth = 0;
    // Objects destroyed since the last deletion; while none are, the update does not look for any.
    std::size_t myDestroyedCount = 0;
    // Handed out for a null tag; emptied on every such call.
    std::vector<GameObject*> myNoObjects;
};
