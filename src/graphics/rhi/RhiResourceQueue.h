#pragma once
// Makes and deletes GL objects on the GL thread for creators and owners on any thread. A creator
// on the GL thread gets its object at once; any other thread queues it, and the RHI drains the
// queue before it replays command lists. Deletion goes the same way: an object whose last
// reference drops off the GL thread is queued and deleted at the next drain.

#include "graphics/rhi/RhiObject.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class RhiResourceQueue : public std::enable_shared_from_this<RhiResourceQueue>
{
public:
    RhiResourceQueue() = default;
    ~RhiResourceQueue();
    RhiResourceQueue(const RhiResourceQueue&) = delete;
    RhiResourceQueue& operator=(const RhiResourceQueue&) = delete;

    // A new object whose deletion comes back through this queue (it outlives the queue safely:
    // once the queue is gone it is only freed).
    template <typename T, typename... Args>
    std::shared_ptr<T> Make(Args&&... someArgs)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(someArgs)...), Deleter{weak_from_this()});
    }

    // Its GL object is made now on the GL thread, else at the next drain.
    void Submit(std::shared_ptr<RhiObject> anObject);

    // GL thread: makes every queued object in order, then deletes every queued deletion.
    void Drain();

    // GL thread, before the context goes: drains, and from then on frees objects without GL.
    void Shutdown();

    // Called on the GL thread just before an object's GL side is deleted, so caches keyed by it
    // (framebuffers, vertex arrays, program pipelines) can drop their entries.
    void SetDestroyListener(std::function<void(const RhiObject*)> aListener)
    {
        myDestroyListener = std::move(aListener);
    }

    std::size_t GetCreatedCount() const { return myCreatedCount.load(); }
    std::size_t GetDestroyedCount() const { return myDestroyedCount.load(); }

private:
    struct Deleter
    {
        std::weak_ptr<RhiResourceQueue> myQueue;
        void operator()(RhiObject* anObject) const;
    };

    void Release(RhiObject* anObject);
    void DestroyNow(RhiObject* anObject);

    std::function<void(const RhiObject*)> myDestroyListener;
    std::mutex myMutex;
    std::vector<std::shared_ptr<RhiObject>> myPendingCreates;
    std::vector<RhiObject*> myPendingDestroys;
    bool myIsShutDown = false;
    std::atomic<std::size_t> myCreatedCount{0};
    std::atomic<std::size_t> myDestroyedCount{0};
};
