#include "scene/GameObjectManager.h"

#include <algorithm>

#include "foundation/SceneLogCategories.h"
#include "scene/GameObject.h"

namespace
{
void EraseDestroyed(std::vector<GameObject*>& aList)
{
    std::erase_if(aList, [](const GameObject* aObject) { return aObject->IsDestroyed(); });
}
} // namespace

GameObjectManager::GameObjectManager(Scene* aScene) : myScene(aScene)
{
}

GameObjectManager::~GameObjectManager()
{
    DestroyAll();
    DeleteAll();
}

GameObject* GameObjectManager::CreateGameObject(const char* aName)
{
    GameObject* object = new GameObject(aName, this);
    object->myTransform.myGameObject = object;
    object->myCreationNumber = myCreatedCount++;
    myObjects.push_back(object);
    myObjectSet.insert(object);
    return object;
}

void GameObjectManager::AddTag(GameObject* aObject, const char* aTag)
{
    if (aTag == nullptr || aTag[0] == '\0' || aObject == nullptr)
        return;
    auto it = myTagIndex.find(std::string_view(aTag));
    if (it == myTagIndex.end())
        it = myTagIndex.emplace(aTag, std::vector<GameObject*>()).first;
    it->second.push_back(aObject);
    aObject->InsertTag(aTag);
}

GameObject* GameObjectManager::FindGameObjectWithTag(const char* aTag)
{
    if (aTag == nullptr)
        return nullptr;
    const auto it = myTagIndex.find(std::string_view(aTag));
    if (it == myTagIndex.end())
        return nullptr;
    EraseDestroyed(it->second);
    return it->second.empty() ? nullptr : it->second.front();
}

std::vector<GameObject*>& GameObjectManager::FindGameObjectsWithTag(const char* aTag)
{
    if (aTag == nullptr)
    {
        myNoObjects.clear();
        return myNoObjects;
    }
    auto it = myTagIndex.find(std::string_view(aTag));
    if (it == myTagIndex.end())
        it = myTagIndex.emplace(aTag, std::vector<GameObject*>()).first;
    EraseDestroyed(it->second);
    return it->second;
}

// The member snapshot is moved out for the walk and handed back afterwards: the memory is
// reused frame after frame, and a pass started from inside another pass gets a list of its own
// instead of overwriting the one being walked.
template <typename Pass>
void GameObjectManager::WalkSnapshot(std::vector<GameObject*>& aMemberSnapshot, bool anAll, Pass&& aPass)
{
    if (!anAll && myPassDepth == 0)
        PrepareWalked();
    const std::vector<GameObject*>& objects = anAll ? myObjects : myWalked;
    std::vector<GameObject*> snapshot = std::move(aMemberSnapshot);
    snapshot.assign(objects.begin(), objects.end());
    ++myPassDepth;
    aPass(snapshot);
    --myPassDepth;
    aMemberSnapshot = std::move(snapshot);
}

void GameObjectManager::AddWalked(GameObject* aObject)
{
    aObject->myIsWalked = true;
    if (!myWalked.empty() && myWalked.back()->myCreationNumber > aObject->myCreationNumber)
        myWalkedInOrder = false;
    myWalked.push_back(aObject);
}

void GameObjectManager::PrepareWalked()
{
    std::erase_if(myWalked, [](GameObject* aObject) {
        if (aObject->HasPassWork())
            return false;
        aObject->myIsWalked = false;
        return true;
    });
    if (!myWalkedInOrder)
    {
        std::sort(myWalked.begin(), myWalked.end(),
                  [](const GameObject* a, const GameObject* b) { return a->myCreationNumber < b->myCreationNumber; });
        myWalkedInOrder = true;
    }
}

void GameObjectManager::Update(float aDeltaTime)
{
    WalkSnapshot(myUpdateSnapshot, false, [aDeltaTime](const std::vector<GameObject*>& aSnapshot) {
        // Every object finishes its update before any object's late update starts.
        for (GameObject* object : aSnapshot)
            object->Update(aDeltaTime);
        for (GameObject* object : aSnapshot)
            object->LateUpdate(aDeltaTime);
    });
    // Thousands of level objects are never destroyed: without a destroy there is nothing to find.
    if (myDestroyedCount == 0)
        return;
    PurgeTagIndex();
    if (myPassDepth != 0)
        return; // the outer update deletes them
    // Counted afresh from here: what the deletions' destructors destroy waits for the next update.
    myDestroyedCount = 0;
    DeleteDestroyedObjects();
}

void GameObjectManager::FixedUpdate()
{
    WalkSnapshot(myUpdateSnapshot, false, [](const std::vector<GameObject*>& aSnapshot) {
        for (GameObject* object : aSnapshot)
            object->FixedUpdate();
    });
}

void GameObjectManager::PostPhysicsUpdate()
{
    WalkSnapshot(myUpdateSnapshot, false, [](const std::vector<GameObject*>& aSnapshot) {
        for (GameObject* object : aSnapshot)
            object->PostPhysicsUpdate();
    });
}

void GameObjectManager::DestroyAll()
{
    WalkSnapshot(myDestroySnapshot, true, [](const std::vector<GameObject*>& aSnapshot) {
        for (GameObject* object : aSnapshot)
            object->Destroy();
    });
}

void GameObjectManager::DeleteAll()
{
    if (myPassDepth > 0)
    {
        // A pass is still walking these objects; deleting them now would leave it dangling.
        LogScene.Log(Logger::LogLevel::Error,
                     "Failed to delete all GameObjects! Called from inside an object pass; the objects are "
                     "destroyed instead and deleted at the end of the current update.");
        DestroyAll();
        return;
    }
    // The index and snapshots go first so that a component destructor that looks objects up
    // finds none of the ones being deleted.
    myTagIndex.clear();
    myUpdateSnapshot.clear();
    myDestroySnapshot.clear();
    myWalked.clear();
    // Destructors may create objects; those are deleted in the following rounds.
    while (!myObjects.empty())
    {
        std::vector<GameObject*> objects;
        objects.swap(myObjects);
        // None of them may join the walked objects from a destructor.
        for (GameObject* object : objects)
            object->myIsWalked = true;
        for (GameObject* object : objects)
        {
            myObjectSet.erase(object);
            delete object;
        }
        myTagIndex.clear();
        myWalked.clear();
    }
}

void GameObjectManager::PurgeTagIndex()
{
    for (auto it = myTagIndex.begin(); it != myTagIndex.end();)
    {
        EraseDestroyed(it->second);
        if (it->second.empty())
            it = myTagIndex.erase(it);
        else
            ++it;
    }
}

void GameObjectManager::DeleteDestroyedObjects()
{
    // Only the objects the index purge has just removed are deleted: an object destroyed by a
    // destructor below is still listed in the index and waits for the next update, so the index
    // never holds a freed object.
    std::vector<GameObject*> doomed;
    std::erase_if(myObjects, [&doomed](GameObject* aObject) {
        if (!aObject->IsDestroyed())
            return false;
        doomed.push_back(aObject);
        return true;
    });
    // Exactly the doomed ones are destroyed at this point. Marked as walked, none of them joins
    // again from a destructor below.
    std::erase_if(myWalked, [](const GameObject* aObject) { return aObject->IsDestroyed(); });
    for (GameObject* object : doomed)
        object->myIsWalked = true;
    for (GameObject* object : doomed)
    {
        myObjectSet.erase(object);
        delete object;
    }
}
