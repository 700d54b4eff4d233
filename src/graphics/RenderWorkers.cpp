#include "graphics/RenderWorkers.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace
{
// How long a wait stays awake before it sleeps: long enough for a worker that finishes just after
// the main list (or a wake that follows at once), short against a frame.
constexpr std::chrono::microseconds SpinTime{20};
// First rounds: the count may change within a few hundred cycles.
constexpr int PauseRounds = 32;

void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

void FutexWait(std::atomic<int>& aWord, int anExpected)
{
    // Returns at once when the word no longer holds anExpected; spurious returns are re-checked.
    syscall(SYS_futex, reinterpret_cast<int*>(&aWord), FUTEX_WAIT_PRIVATE, anExpected, nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<int>& aWord)
{
    syscall(SYS_futex, reinterpret_cast<int*>(&aWord), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
} // namespace

bool RenderSemaphore::TryAcquire(int aCount)
{
    int count = myCount.load(std::memory_order_relaxed);
    while (count >= aCount)
    {
        if (myCount.compare_exchange_weak(count, count - aCount, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void RenderSemaphore::Acquire(int aCount)
{
    // Awake a little first: pausing, then yielding the processor (on a busy machine the thread
    // that would release us may be waiting for it), so a release that comes soon costs no sleep
    // and no wake.
    for (int round = 0; round < PauseRounds; ++round)
    {
        if (TryAcquire(aCount))
            return;
        Relax();
    }
    const auto spinEnd = std::chrono::steady_clock::now() + SpinTime;
    while (std::chrono::steady_clock::now() < spinEnd)
    {
        if (TryAcquire(aCount))
            return;
        sched_yield();
    }
    for (;;)
    {
        if (TryAcquire(aCount))
            return;
        // Announce the sleep, then look again: a release either sees the announcement or its count
        // is seen here (both sides are sequentially consistent).
        mySleeperNeeds.store(aCount, std::memory_order_seq_cst);
        const int count = myCount.load(std::memory_order_seq_cst);
        if (count < aCount)
            FutexWait(myCount, count);
        mySleeperNeeds.store(0, std::memory_order_relaxed);
    }
}

void RenderSemaphore::Release(int aCount)
{
    const int count = myCount.fetch_add(aCount, std::memory_order_seq_cst) + aCount;
    const int needs = mySleeperNeeds.load(std::memory_order_seq_cst);
    if (needs != 0 && count >= needs)
        FutexWakeAll(myCount);
}

RenderWorkers::~RenderWorkers()
{
    Stop();
}

void RenderWorkers::Start(Body aRenderObjects, Body aRenderShadows)
{
    Stop();
    myShouldStop.store(false);
    myRenderObjectsBody = std::move(aRenderObjects);
    myRenderShadowsBody = std::move(aRenderShadows);
    myRenderObjectsThread =
        std::thread(&RenderWorkers::Run, "RenderObjects", std::ref(myRenderObjectsStart),
                    std::cref(myRenderObjectsBody), std::ref(myRenderDoneSemaphore), std::cref(myShouldStop));
    try
    {
        myRenderShadowsThread =
            std::thread(&RenderWorkers::Run, "RenderShadows", std::ref(myRenderShadowsStart),
                        std::cref(myRenderShadowsBody), std::ref(myRenderDoneSemaphore), std::cref(myShouldStop));
    }
    catch (...)
    {
        Stop();
        throw;
    }
}

void RenderWorkers::WakeBoth()
{
    myRenderObjectsStart.Release();
    myRenderShadowsStart.Release();
}

void RenderWorkers::WaitForBoth()
{
    // Both at once: the main thread sleeps (and is woken) once, by the worker that ends last.
    myRenderDoneSemaphore.Acquire(2);
}

void RenderWorkers::Stop()
{
    if (!IsRunning())
        return;
    myShouldStop.store(true);
    // Idle workers wait on their start semaphore: one release each lets them see the flag.
    if (myRenderObjectsThread.joinable())
    {
        myRenderObjectsStart.Release();
        myRenderObjectsThread.join();
    }
    if (myRenderShadowsThread.joinable())
    {
        myRenderShadowsStart.Release();
        myRenderShadowsThread.join();
    }
}

void RenderWorkers::Run(const char* aName, RenderSemaphore& aStart, const Body& aBody, RenderSemaphore& aDone,
                        const std::atomic<bool>& aStop)
{
    pthread_setname_np(pthread_self(), aName);
    for (;;)
    {
        aStart.Acquire();
        if (aStop.load())
            return;
        aBody();
        aDone.Release();
    }
}
