#pragma once
// The engine's two render workers, "RenderObjects" and "RenderShadows": started once, each woken
// by its own start semaphore per frame to record its list, each releasing the done semaphore once
// when finished. The main thread wakes both and waits for both before it touches what they read.

#include <atomic>
#include <functional>
#include <semaphore>
#include <thread>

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
    static void Run(const char* aName, std::binary_semaphore& aStart, const Body& aBody,
                    std::counting_semaphore<2>& aDone, const std::atomic<bool>& aStop);

    Body myRenderObjectsBody;
    Body myRenderShadowsBody;
    std::atomic<bool> myShouldStop{false};
    std::counting_semaphore<2> myRenderDoneSemaphore{0};
    std::binary_semaphore myRenderObjectsStart{0};
    std::thread myRenderObjectsThread;
    std::binary_semaphore myRenderShadowsStart{0};
    std::thread myRenderShadowsThread;
};
