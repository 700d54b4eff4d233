#pragma once
// Factory id -> the function that turns a freshly created game object into that kind of actor.
// Filled once at start-up; only read afterwards, possibly from a thread-pool worker.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/StringHash.h"

class GameObject;
struct FactoryInfo;

using FactoryFunction = void (*)(GameObject* aObject, FactoryInfo* aInfo);

class GameObjectFactoryRegistry
{
public:
    // A second registration under the same id replaces the first.
    void Register(const char* aFactoryID, FactoryFunction aFunction);
    // Runs the factory registered under the exact (case-sensitive) id; false when there is none,
    // and then the object is left untouched.
    bool Create(GameObject* aObject, const char* aFactoryID, FactoryInfo* aInfo) const;

    bool IsRegistered(const char* aFactoryID) const;
    std::size_t GetCount() const { return myFactories.size(); }
    // Every registered id, sorted: what content tools check a level's factories against.
    std::vector<std::string> GetFactoryIds() const;

private:
    std::unordered_map<std::string, FactoryFunction, CommonUtilities::Fnv1aHash, std::equal_to<>> myFactories;
};
