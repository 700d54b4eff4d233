/*
 * Tests the scene manager's stack: pushes and pops are only scheduled, and are applied in the next
 * Update, pops before pushes, while a Journal records each scene's hooks with the scene current at
 * the time ("@-" when none). Post queues a scene event on the global manager and dispatches it,
 * the manager acts on it during its next Update, and the pops and pushes it schedules take effect
 * in the Update after that. Async builds run on the fixture's pool behind a gate the test closes
 * and opens, so the manager can be watched while a build waits. A finished build is queued as a
 * push and reaches the stack one Update later; destruction pops the stack and deletes queued or
 * finished scenes.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "SceneRecording.h"
#include "foundation/Event.h"
#include "scene/GameObjectManager.h"

using SceneTest::Journal;
using SceneTest::RecordingScene;
using SceneTest::SceneManagerFixture;

namespace
{
using SceneManagerTest = SceneManagerFixture;

// Each event id's value is fixed at compile time here, so a change to any id stops the build
// instead of passing unnoticed.
static_assert(SceneManager::EventPushScene.myHash == 0x384b2d1fu);
static_assert(SceneManager::EventPushSceneAsync.myHash == 0x0e0d3ce6u);
static_assert(SceneManager::EventPushScenePopN.myHash == 0x6bfb0ed1u);
static_assert(SceneManager::EventChangeScene.myHash == 0x6ce2d8deu);
static_assert(SceneManager::EventChangeSceneAsync.myHash == 0x0fbbfe39u);
static_assert(SceneManager::EventExitGame.myHash == 0xdaf38f4eu);
static_assert(SceneManager::EventExitScene.myHash == 0x45865bbdu);
static_assert(SceneManager::EventStartNewGame.myHash == 0xb14f6d3eu);
static_assert(SceneManager::EventChangeCamSensitivity.myHash == 0xb65d48d4u);

// Posts on the global manager and dispatches, as the engine does at the end of a frame.
void Post(SceneManager::EventId aId, std::any aPayload = {})
{
    // Dispatching at once hands the event to the manager's listener before the test's next Update
    // call.
    auto* events = CommonUtilities::TGlobalEventManager::Get();
    events->QueueEvent(aId, aPayload);
    events->DispatchQueuedEvents();
}
} // namespace

// Pop returns false once the scheduled pops equal the stack's size: here two scenes, two pops, and
// a third is refused.
TEST_F(SceneManagerTest, PopsAreCappedAtTheStackAndTheNextUpdateEmptiesIt)
{
    Stack({"Bottom", "Top"});
    EXPECT_TRUE(myManager->Pop());
    EXPECT_TRUE(myManager->Pop());
    EXPECT_FALSE(myManager->Pop());
    EXPECT_EQ(myManager->GetStackSize(), 2u) << "pops wait for the next update";

    // Update returns false when the stack ends empty; the journal shows Bottom uncovered,
    // activated and then popped in the same pass.
    EXPECT_FALSE(myManager->Update(0.016f));
    EXPECT_EQ(myManager->GetStackSize(), 0u);
    EXPECT_EQ(Take(), (Journal{"Top.ui.off @Top", "Top.deactivate @Top", "Top.delete @Top", "Top.ui.delete @Top",
                               "Bottom.ui.on @Bottom", "Bottom.activate @Bottom", "Bottom.ui.off @Bottom",
                               "Bottom.deactivate @Bottom", "Bottom.delete @Bottom", "Bottom.ui.delete @Bottom"}));
}

// Pop(scene) schedules that scene and every scene above it not already scheduled, returning how
// many it added: A and B, so pending pops become 1 + 2 = 3; a scene not on the stack, or null,
// adds none.
TEST_F(SceneManagerTest, PoppingAScenePopsTheUnscheduledScenesAboveIt)
{
    const auto scenes = Stack({"A", "B", "C"});
    ASSERT_TRUE(myManager->Pop());

    EXPECT_EQ(myManager->Pop(scenes[0]), 2u) << "A and B; C is already scheduled";
    EXPECT_EQ(myManager->GetPendingPops(), 3u);
    EXPECT_EQ(myManager->Pop(scenes[0]), 0u) << "nothing left unscheduled";

    RecordingScene outside("Outside");
    EXPECT_EQ(myManager->Pop(&outside), 0u);
    EXPECT_EQ(myManager->Pop(nullptr), 0u);
    EXPECT_EQ(myManager->GetPendingPops(), 3u);
}

TEST_F(SceneManagerTest, PopAllSchedulesWhatIsLeft)
{
    Stack({"A", "B", "C"});
    ASSERT_TRUE(myManager->Pop());
    // PopAll adds only the unscheduled ones: three stacked less one scheduled gives 2, and a
    // second call gives 0.
    EXPECT_EQ(myManager->PopAll(), 2u);
    EXPECT_EQ(myManager->PopAll(), 0u);
    EXPECT_FALSE(myManager->Update(0.0f));
}

TEST_F(SceneManagerTest, NamedPushBuildsAtOnceButPushesOnTheNextUpdate)
{
    // A named push runs the registered creator at once and returns the new scene, though the stack
    // changes only in the next Update; an unknown name or an empty pointer returns null and queues
    // nothing, leaving one queued push.
    Scene* menu = myManager->Push("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName(), "Menu");
    EXPECT_EQ(myManager->GetStackSize(), 0u);
    EXPECT_TRUE(Take().empty()) << "no hook before the push pass";

    EXPECT_EQ(myManager->Push("NoSuchScene"), nullptr);
    EXPECT_EQ(myManager->Push(std::unique_ptr<Scene>()), nullptr);
    EXPECT_EQ(myManager->CreateScene("NoSuchScene"), nullptr);
    EXPECT_EQ(myManager->GetQueuedPushCount(), 1u);

    EXPECT_TRUE(myManager->Update(0.016f));
    EXPECT_EQ(myManager->GetScene(0), menu);
}

TEST_F(SceneManagerTest, ALaterRegistrationReplacesTheCreator)
{
    // Registering "Menu" again replaces its creator, so CreateScene("Menu") now builds a scene
    // named "Level".
    myManager->RegisterScene("Menu", &SceneTest::MakeRecordingScene<SceneTest::LevelName>);
    std::unique_ptr<Scene> scene = myManager->CreateScene("Menu");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "Level");
}

TEST_F(SceneManagerTest, HooksAndTheCurrentSceneForAPushAPopAndThreePopsInOnePass)
{
    Queue("A");
    myManager->Update(0.016f);
    // A new scene's pushed, UI and activate hooks run with no scene current; only its update runs
    // with it current.
    EXPECT_EQ(Take(), (Journal{"A.pushed @-", "A.ui.on @-", "A.activate @-", "A.update @A"}));

    Queue("B");
    myManager->Update(0.016f);
    // The scene below is switched off and deactivated before the new scene's hooks run.
    EXPECT_EQ(Take(),
              (Journal{"A.ui.off @A", "A.deactivate @A", "B.pushed @-", "B.ui.on @-", "B.activate @-", "B.update @B"}));

    myManager->Pop();
    myManager->Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"B.ui.off @B", "B.deactivate @B", "B.delete @B", "B.ui.delete @B", "A.ui.on @A",
                               "A.activate @A", "A.update @A"}));

    Stack({"B", "C", "D"});
    myManager->Pop();
    myManager->Pop();
    myManager->Pop();
    myManager->Update(0.016f);
    // With three pops in one pass each uncovered scene is activated and then popped at once, until
    // A is uncovered and updates.
    EXPECT_EQ(Take(), (Journal{"D.ui.off @D", "D.deactivate @D", "D.delete @D", "D.ui.delete @D", "C.ui.on @C",
                               "C.activate @C", "C.ui.off @C", "C.deactivate @C", "C.delete @C", "C.ui.delete @C",
                               "B.ui.on @B", "B.activate @B", "B.ui.off @B", "B.deactivate @B", "B.delete @B",
                               "B.ui.delete @B", "A.ui.on @A", "A.activate @A", "A.update @A"}));
    // Outside Update no scene is current, even with A on the stack.
    EXPECT_EQ(myManager->GetCurrentScene(), nullptr);
}

TEST_F(SceneManagerTest, PopsComeBeforePushesAndTwoQueuedScenesEndWithTheLaterOnTop)
{
    Stack({"A"});
    myManager->Pop();
    Queue("B");
    Queue("C");
    myManager->Update(0.016f);
    // A's pop runs before either push, and of the two queued scenes the later one, C, ends on top.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(SceneManagerTest, AScenePushedFromAHookArrivesOneFrameLater)
{
    RecordingScene* first = Queue("First");
    // Scenes queued from First's pushed and activate hooks are not taken in the pass that pushes
    // First; they arrive in the next Update, in the order queued.
    first->myOnPushed = [this] { Queue("FromPushed"); };
    first->myOnActivate = [this] { Queue("FromActivate"); };

    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"First"}));
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"First", "FromPushed", "FromActivate"}));
}

TEST_F(SceneManagerTest, ScenesUpdateTopDownWhileEachLetsTheOneBelowUpdate)
{
    // Only the top scene updates unless it lets the one below update; each scene that allows it
    // passes the update one level further down.
    const auto scenes = Stack({"Bottom", "Middle", "Top"});
    myManager->Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"Top.update @Top"}));

    scenes[2]->myLetsSceneBelowUpdate = true;
    myManager->Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"Top.update @Top", "Middle.update @Middle"}));

    scenes[1]->myLetsSceneBelowUpdate = true;
    myManager->Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"Top.update @Top", "Middle.update @Middle", "Bottom.update @Bottom"}));
}

TEST_F(SceneManagerTest, TheBaseSceneHidesTheScenesBelowIt)
{
    Queue("Bottom");
    // A plain Scene journals nothing itself, so the Recorder on its object shows what updates;
    // Bottom's absence shows a plain scene does not let the one below update.
    auto plain = std::make_unique<Scene>(false);
    plain->SetName("Plain");
    SceneTest::Recorder* recorder =
        plain->GetGameObjectManager()->CreateGameObject("Object")->AddComponent<SceneTest::Recorder>(&myLog.myJournal,
                                                                                                     "plainObject");
    ASSERT_NE(recorder, nullptr);
    myManager->Push(std::move(plain));
    myManager->Update(0.016f);
    // Clears the journal entries from the push pass, so only the second frame's updates are
    // compared.
    Take();

    myManager->Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"plainObject.update", "plainObject.late"})) << "Bottom never updates";
}

TEST_F(SceneManagerTest, TheDestructorPopsTheStackAndDeletesQueuedScenes)
{
    Stack({"A", "B"});
    Queue("Queued");
    // Destroying the manager pops the stack top-down with the same hooks as pops, then deletes the
    // queued scene that was never pushed, with no scene current.
    ResetManager();
    EXPECT_EQ(Take(), (Journal{"B.ui.off @B", "B.deactivate @B", "B.delete @B", "B.ui.delete @B", "A.ui.on @A",
                               "A.activate @A", "A.ui.off @A", "A.deactivate @A", "A.delete @A", "A.ui.delete @A",
                               "Queued.delete @-", "Queued.ui.delete @-"}));
}

// "PUSH_SCENE_POP_N" on a stack of two scenes: what is scheduled and queued, and what is logged.
struct PopNCase
{
    const char* myName;
    std::any myPayload;
    std::size_t myPops;
    std::size_t myPushes;
    bool myIsDropped;
};

TEST_F(SceneManagerTest, PushScenePopN)
{
    // A "Name:N" payload pops min(N, stack) scenes and queues Name: 5 on a stack of two pops 2, 0
    // or a negative count pops none, and digits followed by text still count; with no colon
    // nothing happens and nothing is logged, while a non-number, an empty count, an int overflow
    // or a non-string payload is logged and dropped.
    const PopNCase cases[] = {
        {"count above the stack", std::string("PauseMenu:5"), 2, 1, false},
        {"count of one", std::string("PauseMenu:1"), 1, 1, false},
        {"no colon", std::string("PauseMenu"), 0, 0, false},
        {"zero", std::string("PauseMenu:0"), 0, 1, false},
        {"negative after a blank", std::string("PauseMenu: -3"), 0, 1, false},
        {"trailing text", std::string("PauseMenu:5abc"), 2, 1, false},
        {"not a number", std::string("PauseMenu:x"), 0, 0, true},
        {"nothing after the colon", std::string("PauseMenu:"), 0, 0, true},
        {"too large for an int", std::string("PauseMenu:99999999999"), 0, 0, true},
        {"a float payload", 5.0f, 0, 0, true},
        {"no payload", std::any(), 0, 0, true},
    };
    for (const PopNCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.myName);
        // Empties the stack and rebuilds A, B so every case starts from the same two scenes.
        myManager->PopAll();
        myManager->Update(0.0f);
        Stack({"A", "B"});

        TestSupport::LogCapture log;
        Post(SceneManager::EventPushScenePopN, testCase.myPayload);
        EXPECT_TRUE(myManager->Update(0.016f));
        EXPECT_EQ(myManager->GetPendingPops(), testCase.myPops);
        EXPECT_EQ(myManager->GetQueuedPushCount(), testCase.myPushes);
        EXPECT_EQ(log.Contains("Dropped scene event 'PUSH_SCENE_POP_N'"), testCase.myIsDropped) << log.Text();

        // The next Update applies the scheduled pops and the push, leaving PauseMenu on top
        // whenever a push was queued.
        myManager->Update(0.016f);
        if (testCase.myPushes > 0)
        {
            EXPECT_EQ(StackNames().back(), "PauseMenu");
        }
    }
}

TEST_F(SceneManagerTest, AMalformedPayloadIsLoggedWithTheEventAndDropped)
{
    Stack({"A"});
    TestSupport::LogCapture log;
    Post(SceneManager::EventPushScenePopN, std::string("PauseMenu:x"));
    // A payload of the wrong type is logged with its type name: 0.5 here is a double and is
    // dropped, while the float 0.25f further on is taken, so sensitivity stays at its default 1.0.
    Post(SceneManager::EventChangeScene, 42);
    Post(SceneManager::EventChangeCamSensitivity, 0.5);
    EXPECT_NO_THROW(myManager->Update(0.016f));
    EXPECT_TRUE(log.Contains("Dropped scene event 'PUSH_SCENE_POP_N' with payload 'PauseMenu:x'")) << log.Text();
    EXPECT_TRUE(log.Contains("Dropped scene event 'CHANGE_SCENE' with payload of type int")) << log.Text();
    EXPECT_TRUE(log.Contains("Dropped scene event 'CHANGE_CAM_SENSITIVITY' with payload of type double")) << log.Text();
    EXPECT_EQ(myManager->GetPendingPops(), 0u);
    EXPECT_EQ(myManager->GetQueuedPushCount(), 0u);
    EXPECT_FLOAT_EQ(myManager->GetCameraSensitivity(), 1.0f);
}

TEST_F(SceneManagerTest, TheSynchronousSceneEvents)
{
    Stack({"A", "B"});

    // A push event queues the scene during the Update that handles it; the scene is on the stack
    // after the following Update.
    Post(SceneManager::EventPushScene, std::string("Menu"));
    myManager->Update(0.016f);
    EXPECT_EQ(myManager->GetQueuedPushCount(), 1u);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "B", "Menu"}));

    Post(SceneManager::EventPushScene, std::string("NoSuchScene"));
    myManager->Update(0.016f);
    EXPECT_EQ(myManager->GetQueuedPushCount(), 0u);

    // A change event replaces the top scene: Menu is popped and Level takes its place.
    Post(SceneManager::EventChangeScene, std::string("Level"));
    myManager->Update(0.016f);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "B", "Level"}));

    Post(SceneManager::EventExitScene);
    myManager->Update(0.016f);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "B"}));

    // Starting a new game pops the top scene, B, and pushes Level1Loading with IntroSlideshow
    // above it.
    Post(SceneManager::EventStartNewGame);
    myManager->Update(0.016f);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "Level1Loading", "IntroSlideshow"}));

    Post(SceneManager::EventChangeCamSensitivity, 0.25f);
    myManager->Update(0.016f);
    EXPECT_FLOAT_EQ(myManager->GetCameraSensitivity(), 0.25f);

    // The Update that handles the exit event still returns true; the one after it returns false.
    Post(SceneManager::EventExitGame);
    EXPECT_TRUE(myManager->Update(0.016f));
    EXPECT_FALSE(myManager->Update(0.016f));
}

TEST_F(SceneManagerTest, ALevelBuildsOnAWorkerWhileTheMenuKeepsUpdating)
{
    Stack({"Menu"});
    // With the gate closed the build waits on the pool, while the Menu keeps updating and nothing
    // is queued.
    myGate.Close();
    CommonUtilities::Task<Scene*> task = myManager->PushAsync(myPool, "Level");
    EXPECT_TRUE(myManager->IsBuilding());

    for (int frame = 0; frame < 3; ++frame)
        myManager->Update(0.016f);
    EXPECT_EQ(Take(), (Journal{"Menu.update @Menu", "Menu.update @Menu", "Menu.update @Menu"}));
    EXPECT_EQ(myManager->GetQueuedPushCount(), 0u);

    myGate.Open();
    // GetResult waits for the build; the level was built on a pool thread, not this one.
    Scene* level = task.GetResult();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(static_cast<RecordingScene*>(level)->myBuildThread, std::this_thread::get_id());

    // The Update that finds the build ready queues it; the next Update pushes it.
    myManager->Update(0.016f);
    EXPECT_EQ(myManager->GetQueuedPushCount(), 1u) << "queued in the frame it is found ready";
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Menu"}));
    EXPECT_FALSE(myManager->IsBuilding());

    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Menu", "Level"}));
    EXPECT_EQ(myManager->GetScene(1), level);
}

TEST_F(SceneManagerTest, ASecondRequestDuringABuildIsDropped)
{
    // While a build runs, further PushAsync and ChangeAsync calls return tasks already ready, the
    // push's result null, and only the first build ever runs.
    myGate.Close();
    CommonUtilities::Task<Scene*> first = myManager->PushAsync(myPool, "Level");
    CommonUtilities::Task<Scene*> second = myManager->PushAsync(myPool, "Menu");
    CommonUtilities::Task<Scene*> third = myManager->ChangeAsync(myPool, "Menu");
    EXPECT_TRUE(second.IsReady());
    EXPECT_EQ(second.GetResult(), nullptr);
    EXPECT_TRUE(third.IsReady());
    EXPECT_FALSE(first.IsReady());

    myGate.Open();
    first.GetResult();
    myManager->Update(0.016f);
    myManager->Update(0.016f);
    EXPECT_EQ(myLog.myBuilt, 1) << "the dropped requests never build";
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Level"}));
}

TEST_F(SceneManagerTest, AnUnknownNameStartsNoBuild)
{
    // An unknown name returns a ready task holding null and starts no build.
    CommonUtilities::Task<Scene*> task = myManager->PushAsync(myPool, "NoSuchScene");
    EXPECT_TRUE(task.IsReady());
    EXPECT_EQ(task.GetResult(), nullptr);
    EXPECT_FALSE(myManager->IsBuilding());
}

TEST_F(SceneManagerTest, ChangeAsyncPopsTheRequestingSceneAndThoseAboveItAtHandOver)
{
    // Overlay lets Requester update, so Requester's hook can start the change; nothing moves while
    // the gate holds the build.
    const auto scenes = Stack({"Base", "Requester", "Overlay"});
    scenes[2]->myLetsSceneBelowUpdate = true;
    CommonUtilities::Task<Scene*> task;
    scenes[1]->myOnUpdate = [&] { task = myManager->ChangeAsync(myPool, "Level"); };
    myGate.Close();
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Base", "Requester", "Overlay"}));

    myGate.Open();
    task.GetResult();
    // At hand-over the requesting scene and every scene above it are scheduled, Requester and
    // Overlay, 2 pops, and Level replaces them above Base.
    myManager->Update(0.016f);
    EXPECT_EQ(myManager->GetPendingPops(), 2u);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Base", "Level"}));
}

TEST_F(SceneManagerTest, ChangeSceneAsyncFromTheEventPassPopsNothing)
{
    Stack({"Menu"});
    // Started from the event pass, the change has no requesting scene, so nothing is popped and
    // Level lands on Menu; the first Update after the build queues it, the second pushes it.
    Post(SceneManager::EventChangeSceneAsync, std::string("Level"));
    myManager->Update(0.016f);
    while (myManager->IsBuilding())
        std::this_thread::yield();
    myManager->Update(0.016f);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Menu", "Level"}));
}

TEST_F(SceneManagerTest, PushSceneAsyncEventBuildsOnTheEnginePool)
{
    Stack({"Menu"});
    Post(SceneManager::EventPushSceneAsync, std::string("Level"));
    myManager->Update(0.016f);
    while (myManager->IsBuilding())
        std::this_thread::yield();
    myManager->Update(0.016f);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Menu", "Level"}));
}

TEST_F(SceneManagerTest, AsyncEventsWithoutAnEnginePoolAreLoggedAndDropped)
{
    // With no engine pool the async event cannot start a build, so it is logged with its payload
    // and dropped.
    EngineTestAccess::SetThreadPool(myEngine.Get(), nullptr);
    Stack({"Menu"});
    TestSupport::LogCapture log;
    Post(SceneManager::EventPushSceneAsync, std::string("Level"));
    myManager->Update(0.016f);
    EXPECT_TRUE(log.Contains("Dropped scene event 'PUSH_SCENE_ASYNC' with payload 'Level'")) << log.Text();
    EXPECT_FALSE(myManager->IsBuilding());
}

TEST_F(SceneManagerTest, ARequestAfterAFinishedBuildFirstHandsTheFinishedSceneOver)
{
    Stack({"Menu"});
    CommonUtilities::Task<Scene*> first = myManager->PushAsync(myPool, "Level");
    Scene* level = first.GetResult();
    ASSERT_NE(level, nullptr);

    // A request made after a finished build has not yet been handed over first queues the finished
    // Level, then builds PauseMenu, keeping the order Menu, Level, PauseMenu.
    CommonUtilities::Task<Scene*> second = myManager->PushAsync(myPool, "PauseMenu");
    EXPECT_EQ(myManager->GetQueuedPushCount(), 1u) << "the finished level is queued, not dropped";
    Scene* pause = second.GetResult();
    ASSERT_NE(pause, nullptr);

    myManager->Update(0.016f);
    myManager->Update(0.016f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Menu", "Level", "PauseMenu"}));
    EXPECT_EQ(myManager->GetScene(1), level);
    EXPECT_EQ(myManager->GetScene(2), pause);
}

TEST_F(SceneManagerTest, AFinishedBuildNeverClaimedIsDeletedOnTheMainThread)
{
    // A finished build never handed over is deleted when the manager is destroyed, with no scene
    // current.
    CommonUtilities::Task<Scene*> task = myManager->PushAsync(myPool, "Level");
    ASSERT_NE(task.GetResult(), nullptr);
    ResetManager();
    EXPECT_EQ(Take(), (Journal{"Level.delete @-", "Level.ui.delete @-"}));
}

TEST_F(SceneManagerTest, ABuildStillRunningAtShutdownIsWaitedForAndDeletedOnTheMainThread)
{
    // The build is held at the gate when the manager is destroyed; the destructor waits until the
    // other thread opens it after 20 ms, then deletes the built scene.
    myGate.Close();
    myManager->PushAsync(myPool, "Level");
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        myGate.Open();
    });
    ResetManager();
    opener.join();
    EXPECT_EQ(Take(), (Journal{"Level.delete @-", "Level.ui.delete @-"}));
}
