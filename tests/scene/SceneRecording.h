#pragma once
// A scene class and a UI seam that write every hook they receive into the running test's
// journal, each line tagged with the manager's current scene, and the fixture that installs them.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SceneTestHelpers.h"
#include "foundation/ThreadPool.h"
#include "foundation/Timer.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/SceneUIManager.h"
#include "support/EngineTestAccess.h"
#include "support/TestSupport.h"

namespace SceneTest
{
// What the recording classes write to; set by the fixture for one test.
struct SceneLog
{
    Journal myJournal;
    SceneManager* myManager = nullptr;
    std::thread::id myMainThread = std::this_thread::get_id();
    // How many scenes each creator has made, on any thread.
    std::atomic<int> myBuilt = 0;
};
inline SceneLog* ourLog = nullptr;

inline std::string CurrentSceneName()
{
    if (ourLog == nullptr || ourLog->myManager == nullptr)
        return "?";
    const Scene* current = ourLog->myManager->GetCurrentScene();
    return current != nullptr ? current->GetName() : "-";
}

// "<scene>.<what> @<current scene>"
inline void WriteHook(const Scene& aScene, const std::string& aWhat)
{
    if (ourLog != nullptr)
        ourLog->myJournal.push_back(aScene.GetName() + "." + aWhat + " @" + CurrentSceneName());
}

class RecordingUIManager : public SceneUIManager
{
public:
    explicit RecordingUIManager(Scene& aScene) : myScene(aScene) {}
    ~RecordingUIManager() override { WriteHook(myScene, "ui.delete"); }

    static std::unique_ptr<SceneUIManager> Make(Scene& aScene) { return std::make_unique<RecordingUIManager>(aScene); }

    void Update(float) override { ++myUpdates; }
    void SetActive(bool aActive) override
    {
        myIsActive = aActive;
        WriteHook(myScene, aActive ? "ui.on" : "ui.off");
    }
    bool IsActive() const override { return myIsActive; }
    void SetLayout(const std::string& aAssetName) override { myLayout = aAssetName; }
    bool BuildFromLayout() override { return myBuildResult; }

    Scene& myScene;
    bool myIsActive = false;
    std::string myLayout;
    bool myBuildResult = true;
    int myUpdates = 0;
};

class RecordingScene : public Scene
{
public:
    explicit RecordingScene(const char* aName, bool aWithPhysics = false)
        : Scene(aWithPhysics), myBuildThread(std::this_thread::get_id())
    {
        SetName(aName);
    }
    ~RecordingScene() override
    {
        const bool onMain = ourLog != nullptr && std::this_thread::get_id() == ourLog->myMainThread;
        WriteHook(*this, onMain ? "delete" : "delete on a worker");
    }

    void OnPushed() override
    {
        WriteHook(*this, "pushed");
        Run(myOnPushed);
    }
    void OnActivate(bool aValue) override
    {
        WriteHook(*this, aValue ? "activate" : "activate(false)");
        Run(myOnActivate);
    }
    bool OnUpdate(float) override
    {
        WriteHook(*this, "update");
        Run(myOnUpdate);
        return myLetsSceneBelowUpdate;
    }
    void OnDeactivate(bool aValue) override { WriteHook(*this, aValue ? "deactivate(true)" : "deactivate"); }

    bool myLetsSceneBelowUpdate = false;
    // Each runs once, the first time its hook is called.
    std::function<void()> myOnPushed;
    std::function<void()> myOnActivate;
    std::function<void()> myOnUpdate;
    std::thread::id myBuildThread;

private:
    static void Run(std::function<void()>& aHook)
    {
        if (!aHook)
            return;
        std::function<void()> hook = std::move(aHook);
        aHook = nullptr;
        hook();
    }
};

// Holds asynchronous builds until a test opens it.
struct BuildGate
{
    void Open()
    {
        {
            std::lock_guard lock(myMutex);
            myIsOpen = true;
        }
        myCondition.notify_all();
    }
    void Close()
    {
        std::lock_guard lock(myMutex);
        myIsOpen = false;
    }
    void Wait()
    {
        std::unique_lock lock(myMutex);
        myCondition.wait(lock, [this] { return myIsOpen; });
    }

    std::mutex myMutex;
    std::condition_variable myCondition;
    bool myIsOpen = true;
};
inline BuildGate* ourGate = nullptr;

// Creators for the table: plain functions, as the game registers them.
template <const char* Name>
Scene* MakeRecordingScene()
{
    if (ourGate != nullptr)
        ourGate->Wait();
    if (ourLog != nullptr)
        ++ourLog->myBuilt;
    return new RecordingScene(Name);
}

inline constexpr char MenuName[] = "Menu";
inline constexpr char LevelName[] = "Level";
inline constexpr char PauseMenuName[] = "PauseMenu";
inline constexpr char LoadingName[] = "Level1Loading";
inline constexpr char SlideshowName[] = "IntroSlideshow";

// An engine with a timer and a real two-worker pool, the recording UI installed, and a manager
// whose table knows the scenes above.
struct SceneManagerFixture : ::testing::Test
{
    SceneManagerFixture()
    {
        ourLog = &myLog;
        ourGate = &myGate;
        SceneUIManager::InstallFactory(&RecordingUIManager::Make);
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetThreadPool(myEngine.Get(), &myPool);
        myManager = std::make_unique<SceneManager>();
        myLog.myManager = myManager.get();
        EngineTestAccess::SetSceneManager(myEngine.Get(), myManager.get());
        myManager->RegisterScene("Menu", &MakeRecordingScene<MenuName>);
        myManager->RegisterScene("Level", &MakeRecordingScene<LevelName>);
        myManager->RegisterScene("PauseMenu", &MakeRecordingScene<PauseMenuName>);
        myManager->RegisterScene("Level1Loading", &MakeRecordingScene<LoadingName>);
        myManager->RegisterScene("IntroSlideshow", &MakeRecordingScene<SlideshowName>);
    }
    ~SceneManagerFixture() override
    {
        // Scenes still queued or building write to the journal while the manager goes.
        myGate.Open();
        ResetManager();
        SceneUIManager::InstallFactory(nullptr);
        ourGate = nullptr;
        ourLog = nullptr;
    }

    // Hooks run while the manager goes still see it; later ones see none.
    void ResetManager()
    {
        myManager.reset();
        myLog.myManager = nullptr;
        EngineTestAccess::SetSceneManager(myEngine.Get(), nullptr);
    }

    RecordingScene* Queue(const char* aName)
    {
        auto scene = std::make_unique<RecordingScene>(aName);
        RecordingScene* raw = scene.get();
        myManager->Push(std::move(scene));
        return raw;
    }
    // Queues the scenes bottom first and pushes them with one update; the journal is emptied.
    std::vector<RecordingScene*> Stack(std::initializer_list<const char*> someNames)
    {
        std::vector<RecordingScene*> scenes;
        for (const char* name : someNames)
            scenes.push_back(Queue(name));
        myManager->Update(0.016f);
        Take();
        return scenes;
    }
    Journal Take()
    {
        Journal taken;
        taken.swap(myLog.myJournal);
        return taken;
    }
    std::vector<std::string> StackNames() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < myManager->GetStackSize(); ++i)
            names.push_back(myManager->GetScene(i)->GetName());
        return names;
    }

    SceneLog myLog;
    BuildGate myGate;
    TestSupport::ScopedEngine myEngine;
    Timer myTimer;
    CommonUtilities::ThreadPool myPool{2};
    std::unique_ptr<SceneManager> myManager;
};
} // namespace SceneTest
