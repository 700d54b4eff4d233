#pragma once
// The engine's two render workers, "RenderObjects" and "RenderShadows": started once, each woken
// by its own start semaphore per frame to record its list, each releasing the done semaphore once
// when finished. The main thread wakes both and waits for both before it touches what they read.

#include <atomic>
#include <functional>
#include <thread>

// A counting semaphore on one futex word, for one waiting thread at a time. Acquiring stays awake
// up to 20 microseconds (pausing, then yielding the processor) before it sleeps; a release makes a
// system call only when the waiter sleeps and the count now covers what it waits for, so taking
// two releases at once costs at most one wake. Release is a release operation and a successful
// acquire an acquire operation on the count.
class RenderSemaphore
{
public:
    explicit RenderSemaphore(int aCount = 0) : myCount(aCount) {}
    RenderSemaphore(const RenderSemaphore&) = delete;
    RenderSemaphore& operator=(const RenderSemaphore&) = delete;

    void Release(int aCount = 1);
    // Returns once aCount could be taken, and takes it.
    void Acquire(int aCount = 1);

private:
    bool TryAcquire(int aCount);

    std::atomic<int> myCount;
    // What the sleeping waiter waits for; 0 while none sleeps.
    std::atomic<int> mySleeperNeeds{0};
};

class RenderWorkers
{
public:
    using Body = std::function<void()>;

    RenderWorkers() = default;
    // Stops the workers if they still run.
    ~RenderWorkers();
    RenderWorkers(const RenderWorkers&) = delete;
    RenderWorkers& operator=(const RenderWorkers&) = delete;

    // Starts both threads; each runs its body once per wake. Throws std::system_error when a
    // thread cannot start (the other is stopped first).
    void Start(Body aRenderObjects, Body aRenderShadows);
    // Wakes "RenderObjects", then "RenderShadows". At most once between two WaitForBoth.
    void WakeBoth();
    // Returns once both have finished the frame they were woken for.
    void WaitForBoth();
    // Ends both loops while they are idle and joins them. Harmless when not started.
    void Stop();

    bool IsRunning() const { return myRenderObjectsThread.joinable() || myRenderShadowsThread.joinable(); }

private:
    static void Run(const char* aName, RenderSemaphore& aStart, const Body& aBody, RenderSemaphore& aDone,
                    const std::atomic<bool>& aStop);

    Body myRenderObjectsBody;
    Body myRenderShadowsBody;
    std::atomic<bool> myShouldStop{false};
    // Counts up to 2: each worker releases it once per frame.
    RenderSemaphore myRenderDoneSemaphore{0};
    RenderSemaphore myRenderObjectsStart{0};
    std::thread myRenderObjectsThread;
    RenderSemaphore myRenderShadowsStart{0};
    std::thread myRenderShadowsThread;
};
