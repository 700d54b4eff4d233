#pragma once
// Deferred publish-subscribe: posting appends to a manager's pending list; the manager's owner
// dispatches, copying each event into the queue of every subscribed listener; each listener's
// owner drains its own queue. Lock order: a listener's mutex before its manager's.
//
// A listener's owner takes its whole queue under one lock and then serves those events without
// locking, so a frame's events cost one poll lock between them, not one each.

#include "foundation/Reference.h"
#include "foundation/StringHash.h"

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace CommonUtilities
{
template <typename IdType, typename PayloadType>
struct TEvent
{
    IdType myId{};
    PayloadType myPayload{};
};

template <typename IdType, typename PayloadType, typename Hash>
class TEventListenerBase;

template <typename IdType, typename PayloadType, typename Hash>
class TEventManagerBase : public Referable
{
public:
    using Event = TEvent<IdType, PayloadType>;
    using Listener = TEventListenerBase<IdType, PayloadType, Hash>;

    TEventManagerBase() = default;
    TEventManagerBase(const TEventManagerBase&) = delete;
    TEventManagerBase& operator=(const TEventManagerBase&) = delete;

    ~TEventManagerBase() override
    {
        // The listeners' links to this manager are nulled under the lock too, since listeners
        // bind and unbind themselves from several threads.
        std::lock_guard lock(myMutex);
        myListeners.clear();
        myQueuedEvents.clear();
        ReleaseReferences();
    }

    void QueueEvent(IdType aId) { QueueEvent(aId, PayloadType{}); }

    void QueueEvent(IdType aId, const PayloadType& aPayload)
    {
        std::lock_guard lock(myMutex);
        const bool wasIdle = myQueuedEvents.empty();
        myQueuedEvents.push_back(Event{aId, aPayload});
        NoteQueued(wasIdle);
    }

    // A temporary payload (the usual post) is moved in rather than copied.
    void QueueEvent(IdType aId, PayloadType&& aPayload)
    {
        std::lock_guard lock(myMutex);
        const bool wasIdle = myQueuedEvents.empty();
        Event& event = myQueuedEvents.emplace_back();
        event.myId = aId;
        event.myPayload = std::move(aPayload);
        NoteQueued(wasIdle);
    }

    // Called on the posting thread, under this manager's lock, when an event arrives while none is
    // pending: an owner that leaves idle managers undispatched learns that this one has work. The
    // hook must not post to or dispatch this manager. Null clears it.
    using QueuedHook = void (*)(void* aContext);
    void SetQueuedHook(QueuedHook aHook, void* aContext)
    {
        std::lock_guard lock(myMutex);
        myQueuedHook = aHook;
        myQueuedHookContext = aHook != nullptr ? aContext : nullptr;
    }

    bool HasQueuedEvents() const { return myHasQueuedEvents.load(std::memory_order_acquire); }

    // Must run on the thread that polls the listeners of this manager.
    void DispatchQueuedEvents();

private:
    friend Listener;
    using ListenerSet = std::set<Reference<Listener>, std::less<>>;

    // Caller holds myMutex.
    void NoteQueued(bool aWasIdle)
    {
        myHasQueuedEvents.store(true, std::memory_order_release);
        if (aWasIdle && myQueuedHook != nullptr)
            myQueuedHook(myQueuedHookContext);
    }

    // Set under the lock with every post, cleared under it by the dispatch: an empty dispatch, the
    // common case for thousands of per-object managers each step, then takes no lock.
    std::atomic<bool> myHasQueuedEvents{false};
    std::vector<Event> myQueuedEvents;
    std::vector<Listener*> myDispatchTargets; // scratch of the dispatch, under the lock
    std::unordered_map<IdType, ListenerSet, Hash> myListeners;
    std::mutex myMutex;
    QueuedHook myQueuedHook = nullptr;
    void* myQueuedHookContext = nullptr;
};

template <typename IdType, typename PayloadType, typename Hash>
class TGlobalEventManagerBase : public TEventManagerBase<IdType, PayloadType, Hash>
{
public:
    // Made on first use, on the main thread during start-up; never destroyed.
    static TGlobalEventManagerBase* Get()
    {
        if (!ourInstance)
            ourInstance = new TGlobalEventManagerBase();
        return ourInstance;
    }

    ~TGlobalEventManagerBase() override
    {
        if (ourInstance == this)
            ourInstance = nullptr;
    }

private:
    TGlobalEventManagerBase() = default;
    static inline TGlobalEventManagerBase* ourInstance = nullptr;
};

template <typename IdType, typename PayloadType, typename Hash>
class TEventListenerBase : public Referable
{
public:
    using Event = TEvent<IdType, PayloadType>;
    using Manager = TEventManagerBase<IdType, PayloadType, Hash>;

    TEventListenerBase() = default;
    TEventListenerBase(const TEventListenerBase&) = delete;
    TEventListenerBase& operator=(const TEventListenerBase&) = delete;

    ~TEventListenerBase() override
    {
        std::lock_guard lock(myMutex);
        RemoveFromManager();
        mySubscriptions.clear();
        DropQueue();
        if (Manager* manager = myEventManager.Get())
        {
            std::lock_guard managerLock(manager->myMutex);
            myEventManager.Reset();
        }
        // Links that still point here (none after the removal above) are nulled by ~Referable.
    }

    bool Subscribe(IdType aId)
    {
        std::lock_guard lock(myMutex);
        if (!myEventManager)
        {
            mySubscriptions.clear();
            DropQueue();
            Manager* global = TGlobalEventManagerBase<IdType, PayloadType, Hash>::Get();
            std::lock_guard managerLock(global->myMutex);
            myEventManager.Bind(global);
        }
        Manager* manager = myEventManager.Get();
        {
            std::lock_guard managerLock(manager->myMutex);
            auto& set = manager->myListeners[aId];
            if (set.find(this) == set.end())
                set.emplace(this);
        }
        mySubscriptions.insert(aId);
        return true;
    }

    bool UnsubscribeAll()
    {
        std::lock_guard lock(myMutex);
        if (!myEventManager)
            return false;
        RemoveFromManager();
        mySubscriptions.clear();
        return true;
    }

    // Moves the subscriptions to another manager (or none). Queued events are dropped.
    void SetEventManager(const Reference<Manager>& aEventManager)
    {
        std::lock_guard lock(myMutex);
        DropQueue();
        RemoveFromManager();
        if (Manager* old = myEventManager.Get())
        {
            std::lock_guard managerLock(old->myMutex);
            myEventManager.Reset();
        }
        Manager* target = aEventManager.Get();
        if (!target)
            return;
        std::lock_guard managerLock(target->myMutex);
        myEventManager.Bind(target);
        for (const IdType& id : mySubscriptions)
        {
            auto& set = target->myListeners[id];
            if (set.find(this) == set.end())
                set.emplace(this);
        }
    }

    bool PollEvent(Event& aOutEvent)
    {
        if (myTakenDrops != myDrops.load(std::memory_order_relaxed))
            ForgetTaken(); // the queue was dropped since these were taken
        if (myServed == myTaken.size())
        {
            // Only the owner's thread removes events, so the unlocked test cannot lose one.
            if (myEvents.empty())
                return false;
            std::lock_guard lock(myMutex);
            myTaken.clear();
            myTaken.swap(myEvents);
            myServed = 0;
            myTakenDrops = myDrops.load(std::memory_order_relaxed);
            if (myTaken.empty())
                return false;
        }
        aOutEvent = std::move(myTaken[myServed]);
        ++myServed;
        return true;
    }

    bool IsBound() const { return static_cast<bool>(myEventManager); }
    const std::set<IdType>& GetSubscriptions() const { return mySubscriptions; }

    // On the owner's thread.
    std::size_t GetQueuedCount() const
    {
        const bool takenLive = myTakenDrops == myDrops.load(std::memory_order_relaxed);
        return (takenLive ? myTaken.size() - myServed : 0) + myEvents.size();
    }

private:
    friend Manager;

    // Caller holds myMutex. The events the owner has taken but not yet polled are its thread's
    // alone: they are dropped by the owner on its next poll, seeing the count change.
    void DropQueue()
    {
        myEvents.clear();
        myDrops.fetch_add(1, std::memory_order_relaxed);
    }

    void ForgetTaken()
    {
        myTaken.clear();
        myServed = 0;
        myTakenDrops = myDrops.load(std::memory_order_relaxed);
    }

    // Caller holds myMutex.
    void RemoveFromManager()
    {
        Manager* manager = myEventManager.Get();
        if (!manager)
            return;
        std::lock_guard managerLock(manager->myMutex);
        for (const IdType& id : mySubscriptions)
        {
            auto it = manager->myListeners.find(id);
            if (it == manager->myListeners.end())
                continue;
            if (auto link = it->second.find(this); link != it->second.end())
                it->second.erase(link);
        }
    }

    Reference<Manager> myEventManager;
    std::set<IdType> mySubscriptions;
    // Received and not yet taken, oldest first; dispatch appends on the owner's thread.
    std::vector<Event> myEvents;
    std::mutex myMutex;
    // Owner's thread only: the batch taken from myEvents and how far it has been polled.
    std::vector<Event> myTaken;
    std::size_t myServed = 0;
    std::uint64_t myTakenDrops = 0;
    // Counts the drops of the queue (a change of manager, a fresh subscription when unbound).
    std::atomic<std::uint64_t> myDrops{0};
};

template <typename IdType, typename PayloadType, typename Hash>
void TEventManagerBase<IdType, PayloadType, Hash>::DispatchQueuedEvents()
{
    if (!myHasQueuedEvents.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(myMutex);
    myHasQueuedEvents.store(false, std::memory_order_relaxed);
    if (myQueuedEvents.empty())
        return;
    // Runs of one id (the usual burst) gather their listeners once. The last listener of an event
    // takes the pending copy itself, which is cleared below anyway.
    IdType targetsId{};
    bool gathered = false;
    for (Event& event : myQueuedEvents)
    {
        if (!gathered || event.myId != targetsId)
        {
            myDispatchTargets.clear();
            if (auto it = myListeners.find(event.myId); it != myListeners.end())
                for (const Reference<Listener>& link : it->second)
                    if (Listener* listener = link.Get())
                        myDispatchTargets.push_back(listener);
            targetsId = event.myId;
            gathered = true;
        }
        if (myDispatchTargets.empty())
            continue;
        const std::size_t last = myDispatchTargets.size() - 1;
        for (std::size_t i = 0; i < last; ++i)
            myDispatchTargets[i]->myEvents.push_back(event);
        myDispatchTargets[last]->myEvents.push_back(std::move(event));
    }
    myQueuedEvents.clear();
}

using TEventManager = TEventManagerBase<TStringHash<char>, std::any, std::hash<TStringHash<char>>>;
using TGlobalEventManager = TGlobalEventManagerBase<TStringHash<char>, std::any, std::hash<TStringHash<char>>>;
using TEventListener = TEventListenerBase<TStringHash<char>, std::any, std::hash<TStringHash<char>>>;
using Event = TEvent<TStringHash<char>, std::any>;
} // namespace CommonUtilities
