/*
 * Keeps the stack of live scenes and applies queued changes to it. Push, Pop and the async builds
 * only queue work. Each Update applies the scheduled pops, then the queued pushes, then hands over
 * a finished pool build, then frees orphaned builds, updates the scenes from the top down and
 * finally handles the scene events. Because events are handled last, a request coming from an
 * event or a scene hook takes effect in the next frame. myCurrentScene is set only while a scene
 * hook or update runs, so that scene code can find the scene it runs in.
 */
#include "scene/SceneManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <typeinfo>

#include "engine/Engine.h"
#include "foundation/LogCategories.h"
#include "foundation/Random.h"
#include "scene/Scene.h"
#include "scene/SceneUIManager.h"

using CommonUtilities::Task;
using CommonUtilities::ThreadPool;

namespace
{
struct NamedEvent
{
    SceneManager::EventId myId;
    const char* myName;
};

// Both the constructor's subscriptions and the names in the drop log read this table, so a new
// scene event must be added here.
constexpr NamedEvent ourSceneEvents[] = {
    {SceneManager::EventPushScene, "PUSH_SCENE"},
    {SceneManager::EventPushSceneAsync, "PUSH_SCENE_ASYNC"},
    {SceneManager::EventPushScenePopN, "PUSH_SCENE_POP_N"},
    {SceneManager::EventChangeScene, "CHANGE_SCENE"},
    {SceneManager::EventChangeSceneAsync, "CHANGE_SCENE_ASYNC"},
    {SceneManager::EventExitGame, "EXIT_GAME"},
    {SceneManager::EventExitScene, "EXIT_SCENE"},
    {SceneManager::EventStartNewGame, "START_NEW_GAME"},
    {SceneManager::EventChangeCamSensitivity, "CHANGE_CAM_SENSITIVITY"},
};

const char* EventName(SceneManager::EventId aId)
{
    for (const NamedEvent& event : ourSceneEvents)
    {
        if (event.myId == aId)
            return event.myName;
    }
    return "?";
}

std::string TypeName(const std::type_info& aType)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, freed below; free(nullptr) is harmless. When
    // status is non-zero, the raw mangled name is used instead.
    char* readable = abi::__cxa_demangle(aType.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : aType.name();
    std::free(readable);
    return name;
}

// For log lines: a text payload in quotes, a float as a number, anything else by its type.
std::string DescribePayload(const std::any& aPayload)
{
    if (!aPayload.has_value())
        return "none";
    if (const auto* text = std::any_cast<std::string>(&aPayload))
        return "'" + *text + "'";
    if (const auto* number = std::any_cast<float>(&aPayload))
        return std::to_string(*number);
    return "of type " + TypeName(aPayload.type());
}

// The standard string-to-int rules: leading blanks, an optional sign, trailing text ignored.
// Nothing when no digit starts the text or the value does not fit an int.
std::optional<int> ParseCount(const std::string& aText)
{
    const char* begin = aText.c_str();
    char* end = nullptr;
    errno = 0;
    // Examples: " 3x" gives 3, "x" gives nothing because end stays at begin, and a value too large
    // for long sets ERANGE.
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

void DropEvent(const CommonUtilities::Event& aEvent, std::string_view aReason)
{
    LogScene.Log(Logger::LogLevel::Error, "Dropped scene event '{}' with payload {}: {}", EventName(aEvent.myId),
                 DescribePayload(aEvent.myPayload), aReason);
}

ThreadPool* EngineThreadPool()
{
    Engine* engine = Engine::Get();
    return engine != nullptr ? engine->GetThreadPool() : nullptr;
}
} // namespace

SceneManager::SceneManager()
{
    for (const NamedEvent& event : ourSceneEvents)
        myEventListener.Subscribe(event.myId);
}

SceneManager::~SceneManager()
{
    // Schedules every scene so the pop pass runs each scene's deactivate hook, pops it and deletes
    // it from the top down, just as in a frame.
    myPendingPops = myStack.size();
    RunPopPass();
    // A build still running is waited for, so that its scene is deleted here, on the main
    // thread, and not lost.
    if (Scene* built = myAsyncContract.GetResult())
    {
        myAsyncContract = Task<Scene*>();
        delete built;
    }
    ReleaseUnclaimedBuilds(true);
}

void SceneManager::AdoptUnclaimedBuild(CommonUtilities::Task<std::unique_ptr<Scene>> aBuild)
{
    myUnclaimedBuilds.push_back(std::move(aBuild));
}

void SceneManager::ReleaseUnclaimedBuilds(bool aWait)
{
    std::vector<std::unique_ptr<Scene>> finished;
    for (auto it = myUnclaimedBuilds.begin(); it != myUnclaimedBuilds.end();)
    {
        if (!aWait && !it->IsReady())
        {
            ++it;
            continue;
        }
        // Moved out so that the scene dies here even if the worker still holds its handle.
        finished.push_back(std::move(it->GetResult()));
        it = myUnclaimedBuilds.erase(it);
    }
    // Off the list before any destructor runs, so one that adopts a build of its own is safe.
    finished.clear();
}

void SceneManager::RegisterScene(const std::string& aName, SceneFactoryFunction aCreator)
{
    // A second registration under the same name overwrites the first instead of being ignored.
    mySceneCreators.insert_or_assign(aName, aCreator);
}

std::vector<std::string> SceneManager::GetSceneNames() const
{
    std::vector<std::string> names;
    names.reserve(mySceneCreators.size());
    for (const auto& [name, creator] : mySceneCreators)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

Scene* SceneManager::Push(const char* aName)
{
    return Push(CreateScene(aName));
}

Scene* SceneManager::Push(std::unique_ptr<Scene> aScene)
{
    if (!aScene)
        return nullptr;
    Scene* scene = aScene.get();
    // Only queued here; OnPushed and activation run in the next push pass, so the returned pointer
    // is valid but not yet on the stack.
    myIncomingPushes.push_back(std::move(aScene));
    return scene;
}

std::unique_ptr<Scene> SceneManager::CreateScene(const char* aName) const
{
    if (aName == nullptr)
        return nullptr;
    const auto it = mySceneCreators.find(std::string_view(aName));
    if (it == mySceneCreators.end() || it->second == nullptr)
        return nullptr;
    // A build draws alike on whichever thread runs it.
    const CommonUtilities::RandomStream stream(aName);
    return std::unique_ptr<Scene>(it->second());
}

bool SceneManager::Pop()
{
    // Pops come off the back, so pending equal to the stack size means every scene is already
    // scheduled.
    if (myPendingPops >= myStack.size())
        return false;
    ++myPendingPops;
    return true;
}

std::size_t SceneManager::Pop(Scene* aScene)
{
    // Scenes at index unscheduled and above are already scheduled. Example: a stack of 4 with 1
    // pending gives 3 candidates at indices 0 to 2. aScene at index 1 adds 2 (indices 1 and 2), so
    // pending becomes 3.
    const std::size_t unscheduled = myStack.size() - std::min(myPendingPops, myStack.size());
    for (std::size_t i = 0; i < unscheduled; ++i)
    {
        if (myStack[i].get() == aScene && aScene != nullptr)
        {
            myPendingPops += unscheduled - i;
            return unscheduled - i;
        }
    }
    return 0;
}

std::size_t SceneManager::PopAll()
{
    // The subtraction is guarded because myPendingPops could exceed the stack size if scenes were
    // removed by some other path.
    const std::size_t added = myStack.size() > myPendingPops ? myStack.size() - myPendingPops : 0;
    myPendingPops = myStack.size();
    return added;
}

Task<Scene*> SceneManager::PushAsync(ThreadPool& aPool, const char* aName)
{
    return StartBuild(aPool, aName, false);
}

Task<Scene*> SceneManager::ChangeAsync(ThreadPool& aPool, const char* aName)
{
    return StartBuild(aPool, aName, true);
}

Task<Scene*> SceneManager::StartBuild(ThreadPool& aPool, const char* aName, bool aIsChange)
{
    // A build is still running. The empty task returned is ready with no scene, as described for
    // PushAsync.
    if (!myAsyncContract.IsReady())
        return Task<Scene*>();
    if (aName == nullptr)
        return Task<Scene*>();
    const auto it = mySceneCreators.find(std::string_view(aName));
    if (it == mySceneCreators.end() || it->second == nullptr)
        return Task<Scene*>();
    // A build that finished but was not handed over yet goes first, so that it is not lost.
    HandOverFinishedBuild();
    myAsyncContract = Task<Scene*>();
    myChangeTarget = nullptr;
    // The job holds the creator itself, not the table or the manager.
    const SceneFactoryFunction creator = it->second;
    myAsyncContract = aPool.AddTask<Scene*>([creator, name = std::string(aName)]() -> Scene* {
        const CommonUtilities::RandomStream stream(name);
        return creator();
    });
    // The target is the scene running right now. When ChangeAsync is called outside any scene
    // code, it is null and the hand-over pops nothing.
    if (aIsChange)
        myChangeTarget = myCurrentScene;
    return myAsyncContract;
}

bool SceneManager::HandOverFinishedBuild()
{
    if (!myAsyncContract.IsReady())
        return false;
    Scene* built = myAsyncContract.GetResult();
    // A finished build with no scene leaves the task as it is. It is still ready, so the next
    // StartBuild may replace it.
    if (built == nullptr)
        return false;
    myIncomingPushes.emplace_back(built);
    // Example: with stack [A, B, C] and target B, this schedules 2 pops. The next frame pops C and
    // B, then pushes the built scene.
    if (myChangeTarget != nullptr)
        Pop(myChangeTarget);
    myAsyncContract = Task<Scene*>();
    myChangeTarget = nullptr;
    return true;
}

bool SceneManager::Update(float aDeltaTime)
{
    // Pops before pushes. A change that pops one scene and pushes another, done in one frame,
    // therefore ends with the new scene on top, not removed.
    RunPopPass();
    RunPushPass();
    // After the push pass, so a handed-over scene and its change pops apply in the next Update.
    HandOverFinishedBuild();
    ReleaseUnclaimedBuilds(false);

    for (auto it = myStack.rbegin(); it != myStack.rend(); ++it)
    {
        myCurrentScene = it->get();
        // A false result hides every scene below. Example: in [Level, Pause], Pause returning
        // false stops Level from updating this frame.
        if (!myCurrentScene->Update(aDeltaTime))
            break;
    }
    myCurrentScene = nullptr;

    RunEventPass();
    return !myStack.empty();
}

void SceneManager::RunPopPass()
{
    // The count is taken and cleared first. A pop requested from a hook during this pass then
    // counts for the next frame and does not stretch this loop.
    std::size_t count = myPendingPops;
    myPendingPops = 0;
    for (; count > 0 && !myStack.empty(); --count)
    {
        myCurrentScene = myStack.back().get();
        myCurrentScene->GetUIManager().SetActive(false);
        myCurrentScene->OnDeactivate(false);
        // Off the stack before it is deleted, so that nothing reached from its destructor finds it.
        std::unique_ptr<Scene> popped = std::move(myStack.back());
        myStack.pop_back();
        // A later scene may be given the freed address; it must not inherit a pending change.
        if (popped.get() == myChangeTarget)
            myChangeTarget = nullptr;
        popped.reset();
        // The scene now on top is reactivated after each pop, so popping 3 scenes wakes each
        // revealed scene in turn.
        if (!myStack.empty())
        {
            myCurrentScene = myStack.back().get();
            myCurrentScene->GetUIManager().SetActive(true);
            myCurrentScene->OnActivate(true);
        }
        myCurrentScene = nullptr;
    }
}

void SceneManager::RunPushPass()
{
    // Scenes queued from a hook below land in the emptied incoming queue: pushed next frame.
    std::swap(myIncomingPushes, myProcessingPushes);
    while (!myProcessingPushes.empty())
    {
        // Each push deactivates the scene below. When two scenes are pushed in one frame, the
        // first gets OnPushed and OnActivate, then OnDeactivate when the second lands on it.
        if (!myStack.empty())
        {
            myCurrentScene = myStack.back().get();
            myCurrentScene->GetUIManager().SetActive(false);
            myCurrentScene->OnDeactivate(false);
            myCurrentScene = nullptr;
        }
        myStack.push_back(std::move(myProcessingPushes.front()));
        myProcessingPushes.pop_front();
        Scene* top = myStack.back().get();
        top->OnPushed();
        top->GetUIManager().SetActive(true);
        top->OnActivate(true);
    }
}

void SceneManager::RunEventPass()
{
    CommonUtilities::Event event;
    while (myEventListener.PollEvent(event))
    {
        try
        {
            // A throwing handler drops only its own event; the loop goes on with the rest of the
            // queue.
            HandleEvent(event);
        }
        catch (const std::exception& anException)
        {
            DropEvent(event, std::string("handling it threw: ") + anException.what());
        }
    }
}

void SceneManager::HandleEvent(const CommonUtilities::Event& aEvent)
{
    const EventId id = aEvent.myId;
    // These five read the payload as a scene name. The others either ignore the payload or, for
    // camera sensitivity, need a float.
    const bool takesName = id == EventPushScene || id == EventPushSceneAsync || id == EventPushScenePopN ||
                           id == EventChangeScene || id == EventChangeSceneAsync;
    const std::string* name = std::any_cast<std::string>(&aEvent.myPayload);
    if (takesName && name == nullptr)
    {
        DropEvent(aEvent, "expected a scene name (std::string).");
        return;
    }

    if (id == EventPushScene)
    {
        Push(name->c_str());
    }
    else if (id == EventPushSceneAsync || id == EventChangeSceneAsync)
    {
        ThreadPool* pool = EngineThreadPool();
        if (pool == nullptr)
        {
            DropEvent(aEvent, "the engine has no thread pool.");
            return;
        }
        if (id == EventPushSceneAsync)
            PushAsync(*pool, name->c_str());
        else
            ChangeAsync(*pool, name->c_str());
    }
    else if (id == EventPushScenePopN)
    {
        const std::size_t colon = name->find(':');
        // A PUSH_SCENE_POP_N payload with no colon does nothing and logs nothing.
        if (colon == std::string::npos)
            return;
        const std::optional<int> count = ParseCount(name->substr(colon + 1));
        if (!count)
        {
            DropEvent(aEvent, "the count after ':' is not a number that fits an int.");
            return;
        }
        // Example: "Menu:2" schedules up to two pops, stopping early when Pop reports the stack is
        // fully scheduled, then pushes "Menu". A count of zero or less pops nothing.
        for (int i = 0; i < *count && Pop(); ++i)
        {
        }
        Push(name->substr(0, colon).c_str());
    }
    else if (id == EventChangeScene)
    {
        // Pops run before pushes in the next Update, so the named scene replaces the top scene.
        Pop();
        Push(name->c_str());
    }
    else if (id == EventExitGame)
    {
        PopAll();
    }
    else if (id == EventExitScene)
    {
        Pop();
    }
    else if (id == EventStartNewGame)
    {
        // Pushed in this order, IntroSlideshow ends on top with Level1Loading below it.
        Pop();
        Push("Level1Loading");
        Push("IntroSlideshow");
    }
    else if (id == EventChangeCamSensitivity)
    {
        const float* value = std::any_cast<float>(&aEvent.myPayload);
        if (value == nullptr)
        {
            DropEvent(aEvent, "expected a float.");
            return;
        }
        myCameraSensitivity = *value;
    }
}
