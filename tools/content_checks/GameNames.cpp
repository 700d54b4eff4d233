/*
 * Gives the factory ids and scene names the game registers, by registering into a registry or
 * scene manager made only to ask it, and a factory's level facts from its entry.
 */
#include "GameNames.h"

#include "game/RegisterGameScenes.h"
#include "gameplay/population/GameObjectFactories.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/SceneManager.h"

namespace GameNames
{
const std::vector<std::string>& GameFactoryIds()
{
    // The list is built on the first call and kept, so later calls return the same list.
    static const std::vector<std::string> ids = [] {
        GameObjectFactoryRegistry registry;
        RegisterGameObjectFactories(registry);
        return registry.GetFactoryIds();
    }();
    return ids;
}

const std::vector<std::string>& GameSceneNames()
{
    static const std::vector<std::string> names = [] {
        SceneManager scenes;
        RegisterGameScenes(scenes);
        return scenes.GetSceneNames();
    }();
    return names;
}

const FactoryLevelFacts& GameFactoryFacts(const std::string& aFactoryID)
{
    // An id without an entry gets this shared default value instead of failing.
    static const FactoryLevelFacts none;
    const GameObjectFactoryEntry* entry = FindGameObjectFactoryEntry(aFactoryID);
    return entry != nullptr ? entry->myFacts : none;
}
} // namespace GameNames
