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

GameObjectManager::GameObjectManager(Scene* aScene) : myScene(aScene) {}

GameObjectManager::~GameObjectManager()
{
    DestroyAll();
    DeleteAll();
}

GameObject* GameObjectManager::CreateGameObject(const char* aName)
{
    GameObject* object = new GameObject(aName, this);
    object->myTransform.myGameObject = object;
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
void GameObjectManager::WalkSnapshot(std::vector<GameObject*>& aMemberSnapshot, Pass&& aPass)
{
    std::vector<GameObject*> snapshot = std::move(aMemberSnapshot);
    snapshot.assign(myObjects.begin(), myObjects.end());
    ++myPassDepth;
    aPass(snapshot);
    --myPassDepth;
    aMemberSnapshot = std::move(snapshot);
}

void GameObjectManager::Update(float aDeltaTime)
{
    WalkSnapshot(myUpdateSnapshot, [aDeltaTime](const std::vector<GameObject*>& aSnapshot) {
        // Every object finishes its update before any object's late update starts.
        for (GameObject* object : aSnapshot)
            object->Update(aDeltaTime);
        for (GameObject* object : aSnapshot)
            object->LateUpdate(aDeltaTime);
    });
    PurgeTagIndex();
    if (myPassDepth == 0)
        DeleteDestroyedObjects();
}

void GameObjectManager::FixedUpdate()
{
    WalkSnapshot(myUpdateSnapshot, [](const std::vector<GameObject*>& aSnapshot) {
        for (GameObject* object : aSnapshot)
            object->FixedUpdate();
    });
}

void GameObjectManager::PostPhysicsUpdate()
{
    WalkSnapshot(myUpdateSnapshot, [](const std::vector<GameObject*>& aSnapshot) {
        for (GameObject* object : aSnapshot)
            object->PostPhysicsUpdate();
    });
}

void GameObjectManager::DestroyAll()
{
    WalkSnapshot(myDestroySnapshot, [](const std::vector<GameObject*>& aSnapshot) {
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
    // Destructors may create objects; those are deleted in the following rounds.
    while (!myObjects.empty())
    {
        std::vector<GameObject*> objects;
        objects.swap(myObjects);
        for (GameObject* object : objects)
        {
            myObjectSet.erase(object);
            delete object;
        }
        myTagIndex.clear();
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
    for (GameObject* object : doomed)
    {
        myObjectSet.erase(object);
        delete object;
    }
}
