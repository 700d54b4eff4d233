#include "scene/SceneUIManager.h"

#include <atomic>

#include "scene/PlainSceneUIManager.h"

namespace
{
// Read by workers that build scenes while the main thread may install.
std::atomic<SceneUIManager::Factory> ourFactory = nullptr;
} // namespace

void SceneUIManager::InstallFactory(Factory aFactory)
{
    ourFactory.store(aFactory);
}

SceneUIManager::Factory SceneUIManager::GetInstalledFactory()
{
    return ourFactory.load();
}

std::unique_ptr<SceneUIManager> SceneUIManager::Create(Scene& aScene)
{
    if (const Factory factory = ourFactory.load())
    {
        if (std::unique_ptr<SceneUIManager> manager = factory(aScene))
            return manager;
    }
    return std::make_unique<PlainSceneUIManager>();
}
