/*
 * Stores factory functions under string ids in a hash map and calls the one a level names. The
 * sorted id list is what tools check levels against.
 */
#include "scene/GameObjectFactoryRegistry.h"

#include <algorithm>
#include <string_view>

void GameObjectFactoryRegistry::Register(const char* aFactoryID, FactoryFunction aFunction)
{
    // A null id cannot be a key, and a null function would be called by Create.
    if (aFactoryID == nullptr || aFunction == nullptr)
        return;
    myFactories.insert_or_assign(std::string(aFactoryID), aFunction);
}

bool GameObjectFactoryRegistry::Create(GameObject* aObject, const char* aFactoryID, FactoryInfo* aInfo) const
{
    if (aFactoryID == nullptr)
        return false;
    // The lookup uses a string_view of the id, so no std::string is built for it.
    const auto it = myFactories.find(std::string_view(aFactoryID));
    if (it == myFactories.end())
        return false;
    // aObject and aInfo pass through unchecked; the factory must accept whatever the caller gives.
    it->second(aObject, aInfo);
    return true;
}

bool GameObjectFactoryRegistry::IsRegistered(const char* aFactoryID) const
{
    return aFactoryID != nullptr && myFactories.find(std::string_view(aFactoryID)) != myFactories.end();
}

std::vector<std::string> GameObjectFactoryRegistry::GetFactoryIds() const
{
    std::vector<std::string> ids;
    ids.reserve(myFactories.size());
    for (const auto& [id, function] : myFactories)
        ids.push_back(id);
    // Sorted because the map's iteration order is unspecified, so repeated calls list the same ids
    // in the same order.
    std::sort(ids.begin(), ids.end());
    return ids;
}
