#pragma once
// The stack of live scenes and every transition between them. Requests only queue work; the next
// Update applies the pops, then the pushes, then updates the scenes from the top down. Scenes can
// be built on the thread pool and handed over when ready. UI buttons and level triggers drive the
// manager through nine global events.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Event.h"
#include "foundation/StringHash.h"
#include "foundation/ThreadPool.h"

class Scene;

// Returns a new scene that the caller owns. Also called on pool workers.
using SceneFactoryFunction = Scene* (*)();

class SceneManager
{
public:
    using EventId = CommonUtilities::TStringHash<char>;
    // In the order the manager subscribes to them.
    static constexpr EventId EventPushScene{"PUSH_SCENE"};
    static constexpr EventId EventPushSceneAsync{"PUSH_SCENE_ASYNC"};
    static constexpr EventId EventPushScenePopN{"PUSH_SCENE_POP_N"};
    static constexpr EventId EventChangeScene{"CHANGE_SCENE"};
    static constexpr EventId EventChangeSceneAsync{"CHANGE_SCENE_ASYNC"};
    static constexpr EventId EventExitGame{"EXIT_GAME"};
    static constexpr EventId EventExitScene{"EXIT_SCENE"};
    static constexpr EventId EventStartNewGame{"START_NEW_GAME"};
    static constexpr EventId EventChangeCamSensitivity{"CHANGE_CAM_SENSITIVITY"};

    SceneManager();
    // Pops every scene on the stack, then deletes the queued scenes and any build never handed
    // over (waiting for one still running). Main thread.
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Replaces an earlier creator of the same name. Register at start-up, before any build runs:
    // the table is read by pool workers without a lock.
    void RegisterScene(const std::string& aName, SceneFactoryFunction aCreator);
    // Whether a creator is stored under the name.
    bool IsRegistered(std::string_view aName) const { return mySceneCreators.find(aName) != mySceneCreators.end(); }
    // Every registered name, sorted: what content tools check a level's scene names against.
    std::vector<std::string> GetSceneNames() const;

    // Builds the named scene and queues it for the next push pass; the scene is returned before
    // any hook ran and stays owned by the manager. Null, with nothing queued, for an unknown name.
    Scene* Push(const char* aName);
    // Null queues nothing.
    Scene* Push(std::unique_ptr<Scene> aScene);
    // Builds without queueing; null for an unknown name. Safe on pool workers.
    std::unique_ptr<Scene> CreateScene(const char* aName) const;

    // Schedules one more pop; false when every scene is already scheduled.
    bool Pop();
    // Schedules aScene and every unscheduled scene above it; the number scheduled, 0 when the
    // scene is not among the unscheduled ones.
    std::size_t Pop(Scene* aScene);
    // Schedules the whole stack; the number added.
    std::size_t PopAll();

    // Builds the named scene on aPool and queues it in the first Update that finds it ready. Only
    // one build runs at a time: a request during a build, or for an unknown name, returns a ready
    // task with no scene and starts nothing.
    CommonUtilities::Task<Scene*> PushAsync(CommonUtilities::ThreadPool& aPool, const char* aName);
    // The same, and at hand-over pops the scene current when asked (and those above it).
    CommonUtilities::Task<Scene*> ChangeAsync(CommonUtilities::ThreadPool& aPool, const char* aName);

    // The frame: pops, pushes, the asynchronous hand-over, scene updates from the top down, then
    // the scene events. False once the stack is empty. Main thread.
    bool Update(float aDeltaTime);

    // The scene whose code the manager runs right now, else null.
    Scene* GetCurrentScene() const { return myCurrentScene; }

    float GetCameraSensitivity() const { return myCameraSensitivity; }
    void SetCameraSensitivity(float aSensitivity) { myCameraSensitivity = aSensitivity; }

    std::size_t GetStackSize() const { return myStack.size(); }
    // Bottom first; null past the top.
    Scene* GetScene(std::size_t aIndex) const { return aIndex < myStack.size() ? myStack[aIndex].get() : nullptr; }
    std::size_t GetPendingPops() const { return myPendingPops; }
    std::size_t GetQueuedPushCount() const { return myIncomingPushes.size(); }
    bool IsBuilding() const { return !myAsyncContract.IsReady(); }

    // Takes a build whose requester went away before the hand-over (a loading scene deleted while
    // its level builds). The worker must never delete a scene (GL and physics objects), so the
    // scene is deleted here on the main thread: in the first Update that finds it ready, or in the
    // destructor, which waits for it. Main thread.
    void AdoptUnclaimedBuild(CommonUtilities::Task<std::unique_ptr<Scene>> aBuild);
    std::size_t GetUnclaimedBuildCount() const { return myUnclaimedBuilds.size(); }

private:
    CommonUtilities::Task<Scene*> StartBuild(CommonUtilities::ThreadPool& aPool, const char* aName, bool aIsChange);
    // Queues a finished build and schedules its change pops; false when there is none.
    bool HandOverFinishedBuild();
    void RunPopPass();
    void RunPushPass();
    // Deletes the scenes of the ready unclaimed builds; with aWait, waits for all of them first.
    void ReleaseUnclaimedBuilds(bool aWait);
    void RunEventPass();
    void HandleEvent(const CommonUtilities::Event& aEvent);

    float myCameraSensitivity = 1.0f;
    Scene* myCurrentScene = nullptr;
    // Idle: ready, with no scene.
    CommonUtilities::Task<Scene*> myAsyncContract;
    Scene* myChangeTarget = nullptr;
    std::deque<std::unique_ptr<Scene>> myIncomingPushes;
    std::deque<std::unique_ptr<Scene>> myProcessingPushes;
    // Never more than the stack size when scheduled by the pop operations.
    std::size_t myPendingPops = 0;
    std::vector<std::unique_ptr<Scene>> myStack;
    std::vector<CommonUtilities::Task<std::unique_ptr<Scene>>> myUnclaimedBuilds;
    std::unordered_map<std::string, SceneFactoryFunction, CommonUtilities::Fnv1aHash, std::equal_to<>> mySceneCreators;
    CommonUtilities::TEventListener myEventListener;
};
