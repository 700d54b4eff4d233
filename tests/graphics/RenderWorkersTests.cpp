// The engine's two render workers: woken together once per frame, awaited together, stopped idle.

#include "graphics/RenderWorkers.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string ThisThreadName()
{
    // The zeroed buffer makes the result an empty string if pthread_getname_np fails to fill it.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}
} // namespace

TEST(RenderWorkers, EachWorkerRunsOncePerFrameAndTheMainThreadSeesItsWrites)
{
    RenderWorkers workers;
    // Plain ints: the semaphores alone must order the workers' writes before the main thread's reads.
    int objectsFrames = 0;
    int shadowsFrames = 0;
    std::vector<int> objectsSeen;
    std::vector<int> shadowsSeen;
    // Written by the main thread before each wake and read inside the bodies, so each body records
    // the frame that woke it.
    int frame = 0;
    workers.Start(
        [&] {
            ++objectsFrames;
            objectsSeen.push_back(frame);
        },
        [&] {
            ++shadowsFrames;
            shadowsSeen.push_back(frame);
        });
    ASSERT_TRUE(workers.IsRunning());
    constexpr int Frames = 500;
    // Each pass wakes both workers and waits for both, so after frame n each body has run exactly
    // n times.
    for (frame = 1; frame <= Frames; ++frame)
    {
        workers.WakeBoth();
        workers.WaitForBoth();
        ASSERT_EQ(objectsFrames, frame);
        ASSERT_EQ(shadowsFrames, frame);
    }
    workers.Stop();
    EXPECT_FALSE(workers.IsRunning());
    ASSERT_EQ(objectsSeen.size(), static_cast<std::size_t>(Frames));
    // The recorded values 1 to 500 show that no body ran twice in a frame and none read a stale
    // frame number.
    for (int index = 0; index < Frames; ++index)
    {
        ASSERT_EQ(objectsSeen[index], index + 1);
        ASSERT_EQ(shadowsSeen[index], index + 1);
    }
}

TEST(RenderWorkers, StopWhileIdleEndsBothWithoutRunningABody)
{
    // The bodies would run on the worker threads, so the counter is atomic.
    std::atomic<int> bodies{0};
    {
        RenderWorkers workers;
        workers.Start([&] { ++bodies; }, [&] { ++bodies; });
        workers.Stop();
        EXPECT_FALSE(workers.IsRunning());
        // A second stop, and the destructor's, do nothing.
        workers.Stop();
    }
    // Stopping before any wake ends both workers without running a single body.
    EXPECT_EQ(bodies.load(), 0);
}

TEST(RenderWorkers, TheDestructorEndsRunningWorkersAfterTheirLastFrame)
{
    std::atomic<int> bodies{0};
    {
        RenderWorkers workers;
        workers.Start([&] { ++bodies; }, [&] { ++bodies; });
        workers.WakeBoth();
        workers.WaitForBoth();
    }
    // One completed frame ran each body once; the destructor then ends both workers without
    // running another.
    EXPECT_EQ(bodies.load(), 2);
}

TEST(RenderWorkers, WorkersCarryTheirThreadNames)
{
    RenderWorkers workers;
    std::string objectsName;
    std::string shadowsName;
    workers.Start([&] { objectsName = ThisThreadName(); }, [&] { shadowsName = ThisThreadName(); });
    workers.WakeBoth();
    workers.WaitForBoth();
    workers.Stop();
    // The first body runs on the thread named RenderObjects and the second on the one named
    // RenderShadows.
    EXPECT_EQ(objectsName, "RenderObjects");
    EXPECT_EQ(shadowsName, "RenderShadows");
}

TEST(RenderWorkers, WaitingReturnsOnlyWhenBothHaveFinished)
{
    RenderWorkers workers;
    std::atomic<bool> releaseShadows{false};
    std::atomic<bool> shadowsDone{false};
    workers.Start([] {},
                  [&] {
                      // The shadows body spins until the releaser thread sets the flag about 20 ms
                      // later.
                      while (!releaseShadows.load())
                          std::this_thread::yield();
                      shadowsDone.store(true);
                  });
    workers.WakeBoth();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        releaseShadows.store(true);
    });
    workers.WaitForBoth();
    // WaitForBoth may not return when only the objects body has finished; shadowsDone shows that
    // it waited for the slower one.
    EXPECT_TRUE(shadowsDone.load());
    releaser.join();
}

// Each way a wait can end: caught while still awake, or after sleeping (workers idle longer than
// their short watch between frames, the main thread waiting on bodies that run longer than its).
TEST(RenderWorkers, FramesArriveWhetherTheWaitsAreAwakeOrAsleep)
{
    struct Case
    {
        std::chrono::microseconds myGapBetweenFrames;
        std::chrono::microseconds myObjectsBody;
        std::chrono::microseconds myShadowsBody;
    };
    // The four cases are no delays, a 2 ms gap between frames, a 2 ms objects body, and a 2 ms gap
    // with a 3 ms shadows body.
    const Case cases[] = {
        {std::chrono::microseconds(0), std::chrono::microseconds(0), std::chrono::microseconds(0)},
        {std::chrono::microseconds(2000), std::chrono::microseconds(0), std::chrono::microseconds(0)},
        {std::chrono::microseconds(0), std::chrono::microseconds(2000), std::chrono::microseconds(0)},
        {std::chrono::microseconds(2000), std::chrono::microseconds(0), std::chrono::microseconds(3000)},
    };
    for (const Case& testCase : cases)
    {
        // A fresh pair per case, ended by its destructor at the close of each iteration.
        RenderWorkers workers;
        // Plain ints: only the semaphores order these.
        int objectsFrames = 0;
        int shadowsFrames = 0;
        workers.Start(
            [&] {
                std::this_thread::sleep_for(testCase.myObjectsBody);
                ++objectsFrames;
            },
            [&] {
                std::this_thread::sleep_for(testCase.myShadowsBody);
                ++shadowsFrames;
            });
        // Twenty frames per case, each of which must bring both counters exactly to the frame
        // number.
        for (int frame = 1; frame <= 20; ++frame)
        {
            std::this_thread::sleep_for(testCase.myGapBetweenFrames);
            workers.WakeBoth();
            workers.WaitForBoth();
            ASSERT_EQ(objectsFrames, frame) << "gap " << testCase.myGapBetweenFrames.count() << " us";
            ASSERT_EQ(shadowsFrames, frame) << "gap " << testCase.myGapBetweenFrames.count() << " us";
        }
    }
}

// Two releases taken at once: the waiter returns only when both are there, each time.
TEST(RenderSemaphore, AcquiringTwoWaitsForTheSecondRelease)
{
    RenderSemaphore semaphore;
    std::atomic<int> released{0};
    for (int round = 0; round < 50; ++round)
    {
        std::thread first([&] {
            released.fetch_add(1);
            semaphore.Release();
        });
        std::thread second([&] {
            // On odd rounds the second release is 500 µs late, so the acquirer holds one release
            // while it waits for the other.
            std::this_thread::sleep_for(std::chrono::microseconds(round % 2 == 0 ? 0 : 500));
            released.fetch_add(1);
            semaphore.Release();
        });
        semaphore.Acquire(2);
        // The count is cumulative over the rounds: after round r both threads of every round up to
        // it have released, which gives 2·(r+1).
        EXPECT_EQ(released.load(), 2 * (round + 1));
        first.join();
        second.join();
    }
}
