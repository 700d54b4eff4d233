#pragma once
// What a scene and the scene manager need of a scene's user interface. The UI library, which sits
// above the scene library, implements it with its UIManager and installs the factory at start-up;
// code above reaches that concrete manager through UIManager::Of(Scene*). Scenes made while no
// factory is installed (tests, tools) get a PlainSceneUIManager.

#include <memory>
#include <string>

class Scene;

class SceneUIManager
{
public:
    // Must be callable on a thread-pool worker: scenes are built there.
    using Factory = std::unique_ptr<SceneUIManager> (*)(Scene& aScene);

    virtual ~SceneUIManager() = default;

    virtual void Update(float aDeltaTime) = 0;
    virtual void SetActive(bool aActive) = 0;
    virtual bool IsActive() const = 0;
    // The layout's asset name ("UI_" + name + ".json"); the implementation looks the asset up and
    // keeps the result, possibly none.
    virtual void SetLayout(const std::string& aAssetName) = 0;
    // False when no layout is assigned or the build failed.
    virtual bool BuildFromLayout() = 0;

    // Null goes back to the plain manager. Install before the first scene is made.
    static void InstallFactory(Factory aFactory);
    static Factory GetInstalledFactory();
    // The installed factory's manager for aScene, or a plain one.
    static std::unique_ptr<SceneUIManager> Create(Scene& aScene);
};
