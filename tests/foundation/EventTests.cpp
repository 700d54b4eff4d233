/*
 * Tests the event system. TEventManager queues events, each with an optional std::any payload,
 * until DispatchQueuedEvents hands each one to the listeners subscribed to its id. Each
 * TEventListener keeps what it received until its owner polls it. A listener binds to a manager
 * through SetEventManager, or to the global manager when it subscribes while unbound; rebinding
 * it, or destroying its manager, clears its queue. The tests cover delivery order, duplicate
 * subscriptions, payload copies, the lifetimes of listeners and managers, and the queued hook.
 * They also cover posting, subscribing, dispatching and rebinding from several threads at once.
 */
#include "foundation/Event.h"

#include <gtest/gtest.h>

#include <any>
#include <atomic>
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
// The three ids are hashed at compile time and shared by the tests below.
constexpr TStringHash<char> kA("EVENT_A");
constexpr TStringHash<char> kB("EVENT_B");
constexpr TStringHash<char> kC("EVENT_C");

// Polls until the listener reports empty and returns the events in the order they were polled.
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
    // Binding in SetUp points every fixture test at its own local manager instead of the global
    // one.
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
    // Queued events stay with the manager until dispatch, so polling before it finds nothing.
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
    // A repeated Subscribe to the same id must not add a second delivery.
    EXPECT_EQ(Drain(myListener).size(), 1u);
}

TEST_F(EventFixture, EventWithoutSubscribersIsDroppedNotKeptForLater)
{
    // Dispatching with no subscriber discards the event, so a later subscription plus another
    // dispatch must not bring it back.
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
    // Changing one listener's string must leave the other's untouched, which shows each got its
    // own copy. The pointer form of any_cast returns nullptr for a wrong type instead of throwing.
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
    // The listener is destroyed while an event for it is still queued, so dispatch must skip it
    // and still deliver to the surviving listener.
    doomed.reset();
    myManager.DispatchQueuedEvents(); // must not touch the dead listener (ASan would see it)
    EXPECT_EQ(Drain(myListener).size(), 1u);
}

TEST_F(EventFixture, UnsubscribeKeepsQueuedEventsAndStopsNewOnes)
{
    myListener.Subscribe(kA);
    myManager.QueueEvent(kA);
    myManager.DispatchQueuedEvents();
    // Returns true because the listener is bound. The event already delivered stays pollable,
    // while the one queued after unsubscribing is never delivered.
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
        // The manager tracks exactly the one listener bound to it.
        EXPECT_TRUE(local.GetReferences().size() == 1u);
    }
    // Once the manager leaves scope the listener is unbound, and UnsubscribeAll has nothing to
    // remove, so it returns false.
    EXPECT_FALSE(listener.IsBound());
    EXPECT_FALSE(listener.UnsubscribeAll());
    // The next subscription starts afresh on the global manager.
    listener.Subscribe(kB);
    EXPECT_TRUE(listener.IsBound());
    EXPECT_EQ(listener.GetSubscriptions().size(), 1u);
    // The old kA subscription and its undrained event are gone; only kB remains.
    EXPECT_EQ(listener.GetQueuedCount(), 0u);
    TGlobalEventManager::Get()->QueueEvent(kB);
    TGlobalEventManager::Get()->DispatchQueuedEvents();
    EXPECT_EQ(Drain(listener).size(), 1u);
    // Removes this listener from the global manager so that later tests using it are not affected.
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
    // Rebinding moves the kA subscription to the second manager and empties the queue, which
    // discards the event delivered by the first manager.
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
    // All posters spin on go, so they start together and their posts overlap with the dispatching
    // below.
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
    // A thread stays joinable until it is joined, so the loop ends once everything has arrived,
    // once every poster's last index has been seen, or at the spin cap, which guards against a
    // hang.
    while (received < posters * perPoster &&
           std::any_of(threads.begin(), threads.end(), [](auto& t) { return t.joinable(); }))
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
        // The counter is static, so it keeps counting across loop passes.
        static int spins = 0;
        if (++spins > 1000000)
            break;
    }
    for (auto& t : threads)
        t.join();
    // A final dispatch after the join collects posts queued after the loop's last drain.
    drain();
    EXPECT_EQ(received, posters * perPoster);
}

// Listeners of scene objects are built and destroyed on pool workers while the main thread
// dispatches the global manager.
TEST(EventTest, ListenersSubscribedAndDestroyedOnWorkersWhileTheMainThreadDispatches)
{
    // Has its own id, so events that other tests left on the global manager are not counted here.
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
    // Dispatching keeps running while the workers work, so listener creation and destruction
    // overlap dispatch.
    while (running > 0)
    {
        global->DispatchQueuedEvents();
        received += Drain(steady).size();
    }
    for (auto& t : threads)
        t.join();
    global->DispatchQueuedEvents();
    received += Drain(steady).size();
    // 4 workers times 300 posts each gives 1200. The short-lived listeners must not take events
    // away from steady.
    EXPECT_EQ(received, 1200u);
    steady.UnsubscribeAll();
}

TEST(EventTest, TheQueuedHookRunsOnceForEachEventArrivingAtAnEmptyQueue)
{
    TEventManager manager;
    int calls = 0;
    // The hook receives the context pointer back. It fires only when an event lands in an empty
    // queue, so two posts before a dispatch give a single call.
    manager.SetQueuedHook([](void* aCalls) { ++*static_cast<int*>(aCalls); }, &calls);
    EXPECT_FALSE(manager.HasQueuedEvents());

    manager.QueueEvent(kA);
    manager.QueueEvent(kB, std::any(1));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(manager.HasQueuedEvents());
    manager.DispatchQueuedEvents();
    EXPECT_FALSE(manager.HasQueuedEvents());
    // Dispatch has emptied the queue, so this post fires the hook a second time.
    manager.QueueEvent(kA);
    EXPECT_EQ(calls, 2);

    manager.DispatchQueuedEvents();
    // A null hook turns the call off, so the count stays at 2.
    manager.SetQueuedHook(nullptr, &calls);
    manager.QueueEvent(kA);
    EXPECT_EQ(calls, 2);
}

// The owner takes a dispatched batch at once and serves it without locking; what arrives later
// comes after it, and the count always says what is still to poll.
TEST_F(EventFixture, EventsDispatchedWhileABatchIsBeingPolledComeAfterIt)
{
    myListener.Subscribe(kA);
    myListener.Subscribe(kB);
    myListener.Subscribe(kC);
    myManager.QueueEvent(kA);
    myManager.QueueEvent(kB);
    myManager.DispatchQueuedEvents();
    // The first dispatch gives a count of 2. Polling kA leaves 1, and the next dispatch adds kC
    // and kA behind the remaining kB, for 3.
    EXPECT_EQ(myListener.GetQueuedCount(), 2u);
    Event event;
    ASSERT_TRUE(myListener.PollEvent(event));
    EXPECT_EQ(event.myId, kA);
    EXPECT_EQ(myListener.GetQueuedCount(), 1u);
    myManager.QueueEvent(kC);
    myManager.QueueEvent(kA);
    myManager.DispatchQueuedEvents();
    EXPECT_EQ(myListener.GetQueuedCount(), 3u);
    const auto rest = Drain(myListener);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].myId, kB);
    EXPECT_EQ(rest[1].myId, kC);
    EXPECT_EQ(rest[2].myId, kA);
    EXPECT_EQ(myListener.GetQueuedCount(), 0u);
    EXPECT_FALSE(myListener.PollEvent(event));
}

TEST(EventTest, ChangingManagerHalfwayThroughAPolledBatchDropsTheRest)
{
    TEventManager first, second;
    TEventListener listener;
    listener.SetEventManager(Reference<TEventManager>(&first));
    listener.Subscribe(kA);
    for (int i = 0; i < 3; ++i)
        first.QueueEvent(kA, i);
    first.DispatchQueuedEvents();
    Event event;
    ASSERT_TRUE(listener.PollEvent(event));
    EXPECT_EQ(std::any_cast<int>(event.myPayload), 0);
    // Rebinding after polling one of three events drops the two that are left, and afterwards only
    // the new manager's event arrives.
    listener.SetEventManager(Reference<TEventManager>(&second));
    EXPECT_EQ(listener.GetQueuedCount(), 0u);
    EXPECT_FALSE(listener.PollEvent(event));
    second.QueueEvent(kA, 7);
    second.DispatchQueuedEvents();
    const auto events = Drain(listener);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(events[0].myPayload), 7);
}

// Bursts of one id are looked up once per run: interleaved ids with different listener sets still
// reach exactly their subscribers, in posting order, each with a whole payload of its own.
TEST(EventTest, InterleavedIdsReachExactlyTheirSubscribersWithWholePayloads)
{
    struct Row
    {
        std::vector<TStringHash<char>> subscriptions;
        std::vector<std::string> expected;
    };
    const std::string longText(100, 'x'); // kept on the heap, so a shared or moved-from copy shows
    const std::vector<std::pair<TStringHash<char>, std::string>> posts = {
        {kA, "1" + longText}, {kA, "2" + longText}, {kB, "3" + longText}, {kC, "4"}, {kA, "5" + longText}, {kB, "6"}};
    // Each row lists a listener's subscriptions and the payloads it should get, in posting order;
    // for example, the kB-only row expects posts 3 and 6.
    const std::vector<Row> rows = {
        {{kA}, {"1" + longText, "2" + longText, "5" + longText}},
        {{kA, kB}, {"1" + longText, "2" + longText, "3" + longText, "5" + longText, "6"}},
        {{kB}, {"3" + longText, "6"}},
        {{kA, kB, kC}, {"1" + longText, "2" + longText, "3" + longText, "4", "5" + longText, "6"}},
    };
    TEventManager manager;
    std::vector<std::unique_ptr<TEventListener>> listeners;
    for (const Row& row : rows)
    {
        listeners.push_back(std::make_unique<TEventListener>());
        listeners.back()->SetEventManager(Reference<TEventManager>(&manager));
        for (TStringHash<char> id : row.subscriptions)
            listeners.back()->Subscribe(id);
    }
    // The posts go kA, kA, kB, kC, kA, kB, so runs of one id alternate with changes of id.
    for (const auto& [id, text] : posts)
        manager.QueueEvent(id, text);
    manager.DispatchQueuedEvents();
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        std::vector<std::string> received;
        for (Event& event : Drain(*listeners[r]))
        {
            received.push_back(std::any_cast<std::string>(event.myPayload));
            // Overwriting each received payload would spoil a later listener's text if the
            // payloads shared storage.
            std::any_cast<std::string&>(event.myPayload).assign("spoiled");
        }
        EXPECT_EQ(received, rows[r].expected) << "listener " << r;
    }
}

// Another thread moving the listener while its owner polls a taken batch: the owner sees a prefix
// of the batch in order, then nothing, and the queue is empty afterwards.
TEST(EventTest, ADropFromAnotherThreadWhileTheOwnerPollsEndsTheBatchCleanly)
{
    // A large batch makes it likely that the move lands while the owner is still polling.
    constexpr int count = 20000;
    TEventManager first, second;
    TEventListener listener;
    listener.SetEventManager(Reference<TEventManager>(&first));
    listener.Subscribe(kA);
    for (int i = 0; i < count; ++i)
        first.QueueEvent(kA, i);
    first.DispatchQueuedEvents();
    std::atomic<bool> go{false};
    std::thread mover([&] {
        while (!go)
            std::this_thread::yield();
        listener.SetEventManager(Reference<TEventManager>(&second));
    });
    Event event;
    int polled = 0;
    go = true;
    while (listener.PollEvent(event))
    {
        // Each payload must equal its position, so the owner sees an unbroken prefix that starts
        // at 0.
        ASSERT_EQ(std::any_cast<int>(event.myPayload), polled);
        ++polled;
    }
    mover.join();
    // Any count from 0 to count is allowed, depending on when the move lands; what matters is that
    // the queue ends empty.
    EXPECT_LE(polled, count);
    EXPECT_EQ(listener.GetQueuedCount(), 0u);
    EXPECT_FALSE(listener.PollEvent(event));
}
