#include "foundation/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using CommonUtilities::Event;
using CommonUtilities::Reference;
using CommonUtilities::TEventListener;
using CommonUtilities::TEventManager;
using CommonUtilities::TGlobalEventManager;
using CommonUtilities::TStringHash;

namespace
{
constexpr TStringHash<char> kA("EVENT_A");
constexpr TStringHash<char> kB("EVENT_B");
constexpr TStringHash<char> kC("EVENT_C");

std::vector<Event> Drain(TEventListener& aListener)
{
    std::vector<Event> events;
    Event event;
    while (aListener.PollEvent(event))
        events.push_back(event);
    return events;
}

// A local manager with its listeners, as a component owns one.
struct EventFixture : ::testing::Test
{
    TEventManager myManager;
    TEventListener myListener;
    void SetUp() override { myListener.SetEventManager(Reference<TEventManager>(&myManager)); }
};
} // namespace

TEST_F(EventFixture, NothingIsDeliveredBeforeDispatchAndOrderIsKept)
{
    myListener.Subscribe(kA);
    myListener.Subscribe(kB);
    myListener.Subscribe(kC);
    myManager.QueueEvent(kA);
    myManager.QueueEvent(kB);
    myManager.QueueEvent(kC);
    Event event;
    EXPECT_FALSE(myListener.PollEvent(event));
    myManager.DispatchQueuedEvents();
    const auto events = Drain(myListener);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].myId, kA);
    EXPECT_EQ(events[1].myId, kB);
    EXPECT_EQ(events[2].myId, kC);
    myManager.DispatchQueuedEvents(); // empty: nothing more
    EXPECT_FALSE(myListener.PollEvent(event));
}

TEST_F(EventFixture, SubscribingTwiceDeliversOnce)
{
    myListener.Subscribe(kA);
    myListener.Subscribe(kA);
    myManager.QueueEvent(kA);
    myManager.DispatchQueuedEvents();
    EXPECT_EQ(Drain(myListener).size(), 1u);
}

TEST_F(EventFixture, EventWithoutSubscribersIsDroppedNotKeptForLater)
{
    myManager.QueueEvent(kB);
    myManager.DispatchQueuedEvents();
    myListener.Subscribe(kB);
    myManager.DispatchQueuedEvents();
    EXPECT_TRUE(Drain(myListener).empty());
}

TEST_F(EventFixture, EachListenerGetsItsOwnPayloadCopyAndChecksItsType)
{
    TEventListener other;
    other.SetEventManager(Reference<TEventManager>(&myManager));
    myListener.Subscribe(kA);
    other.Subscribe(kA);
    myManager.QueueEvent(kA, std::string("Level1"));
    myManager.DispatchQueuedEvents();
    auto mine = Drain(myListener);
    auto theirs = Drain(other);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    std::any_cast<std::string&>(mine[0].myPayload) = "changed";
    EXPECT_EQ(std::any_cast<std::string>(theirs[0].myPayload), "Level1");
    EXPECT_EQ(std::any_cast<float>(&theirs[0].myPayload), nullptr) << "a receiver's type check must fail";
}

TEST_F(EventFixture, ListenerDestroyedBeforeDispatchReceivesNothing)
{
    auto doomed = std::make_unique<TEventListener>();
    doomed->SetEventManager(Reference<TEventManager>(&myManager));
    doomed->Subscribe(kA);
    myListener.Subscribe(kA);
    myManager.QueueEvent(kA);
    doomed.reset();
    myManager.DispatchQueuedEvents(); // must not touch the dead listener (ASan would see it)
    EXPECT_EQ(Drain(myListener).size(), 1u);
}

TEST_F(EventFixture, UnsubscribeKeepsQueuedEventsAndStopsNewOnes)
{
    myListener.Subscribe(kA);
    myManager.QueueEvent(kA);
    myManager.DispatchQueuedEvents();
    EXPECT_TRUE(myListener.UnsubscribeAll());
    myManager.QueueEvent(kA);
    myManager.DispatchQueuedEvents();
    EXPECT_EQ(Drain(myListener).size(), 1u);
}

TEST(EventTest, ManagerDestroyedWhileListenersAreBoundUnbindsThem)
{
    TEventListener listener;
    {
        TEventManager local;
        listener.SetEventManager(Reference<TEventManager>(&local));
        listener.Subscribe(kA);
        local.QueueEvent(kA);
        local.DispatchQueuedEvents();
        EXPECT_TRUE(local.GetReferences().size() == 1u);
    }
    EXPECT_FALSE(listener.IsBound());
    EXPECT_FALSE(listener.UnsubscribeAll());
    // The next subscription starts afresh on the global manager.
    listener.Subscribe(kB);
    EXPECT_TRUE(listener.IsBound());
    EXPECT_EQ(listener.GetSubscriptions().size(), 1u);
    EXPECT_EQ(listener.GetQueuedCount(), 0u);
    TGlobalEventManager::Get()->QueueEvent(kB);
    TGlobalEventManager::Get()->DispatchQueuedEvents();
    EXPECT_EQ(Drain(listener).size(), 1u);
    listener.UnsubscribeAll();
}

TEST(EventTest, ChangingManagerMovesSubscriptionsAndClearsTheQueue)
{
    TEventManager first, second;
    TEventListener listener;
    listener.SetEventManager(Reference<TEventManager>(&first));
    listener.Subscribe(kA);
    first.QueueEvent(kA);
    first.DispatchQueuedEvents();
    listener.SetEventManager(Reference<TEventManager>(&second));
    EXPECT_EQ(listener.GetQueuedCount(), 0u);
    first.QueueEvent(kA);
    first.DispatchQueuedEvents();
    EXPECT_TRUE(Drain(listener).empty());
    second.QueueEvent(kA);
    second.DispatchQueuedEvents();
    EXPECT_EQ(Drain(listener).size(), 1u);
}

TEST(EventTest, PostsFromManyThreadsArriveOnceInPostingOrderPerPoster)
{
    TEventManager manager;
    TEventListener listener;
    listener.SetEventManager(Reference<TEventManager>(&manager));
    listener.Subscribe(kA);
    constexpr int posters = 8;
    constexpr int perPoster = 2000;
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int p = 0; p < posters; ++p)
        threads.emplace_back([&, p] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < perPoster; ++i)
                manager.QueueEvent(kA, std::pair<int, int>(p, i));
        });
    go = true;
    // Dispatch on this thread while posters run: nothing may be lost or doubled.
    std::vector<int> next(posters, 0);
    int received = 0;
    auto drain = [&] {
        manager.DispatchQueuedEvents();
        for (const Event& e : Drain(listener))
        {
            const auto [p, i] = std::any_cast<std::pair<int, int>>(e.myPayload);
            EXPECT_EQ(i, next[p]);
            next[p] = i + 1;
            ++received;
        }
    };
    while (received < posters * perPoster && std::any_of(threads.begin(), threads.end(), [](auto& t) { return t.joinable(); }))
    {
        drain();
        if (received >= posters * perPoster)
            break;
        bool allPosted = true;
        for (int p = 0; p < posters; ++p)
            allPosted &= next[p] == perPoster;
        if (allPosted)
            break;
        std::this_thread::yield();
        static int spins = 0;
        if (++spins > 1000000)
            break;
    }
    for (auto& t : threads)
        t.join();
    drain();
    EXPECT_EQ(received, posters * perPoster);
}

// Listeners of scene objects are built and destroyed on pool workers while the main thread
// dispatches the global manager.
TEST(EventTest, ListenersSubscribedAndDestroyedOnWorkersWhileTheMainThreadDispatches)
{
    constexpr TStringHash<char> kWorkerEvent("WORKER_EVENT_TEST");
    TGlobalEventManager* global = TGlobalEventManager::Get();
    TEventListener steady;
    steady.Subscribe(kWorkerEvent);
    std::atomic<int> running{4};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i)
            {
                TEventListener temporary;
                temporary.Subscribe(kWorkerEvent);
                global->QueueEvent(kWorkerEvent);
            }
            --running;
        });
    std::size_t received = 0;
    while (running > 0)
    {
        global->DispatchQueuedEvents();
        received += Drain(steady).size();
    }
    for (auto& t : threads)
        t.join();
    global->DispatchQueuedEvents();
    received += Drain(steady).size();
    EXPECT_EQ(received, 1200u);
    steady.UnsubscribeAll();
}

TEST(EventTest, TheQueuedHookRunsOnceForEachEventArrivingAtAnEmptyQueue)
{
    TEventManager manager;
    int calls = 0;
    manager.SetQueuedHook([](void* aCalls) { ++*static_cast<int*>(aCalls); }, &calls);
    EXPECT_FALSE(manager.HasQueuedEvents());

    manager.QueueEvent(kA);
    manager.QueueEvent(kB, std::any(1));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(manager.HasQueuedEvents());
    manager.DispatchQueuedEvents();
    EXPECT_FALSE(manager.HasQueuedEvents());
    manager.QueueEvent(kA);
    EXPECT_EQ(calls, 2);

    manager.DispatchQueuedEvents();
    manager.SetQueuedHook(nullptr, &calls);
    manager.QueueEvent(kA);
    EXPECT_EQ(calls, 2);
}
