/*
 * Tests ThreadPool and its Task and Contract handles. A default handle is ready and empty, and a
 * task turns ready only once its function has returned. Each job runs exactly once under
 * concurrent posting, and a throwing or empty job leaves an empty ready task. Stop and destruction
 * drain the queue, a pool without workers queues jobs until Start, and Start replaces the workers.
 * Gate keeps jobs blocked until opened, and Arrivals lets the test wait until a given number of
 * jobs has begun, so workers can be pinned in known states without sleeps.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ThreadPool.h"

using CommonUtilities::Contract;
using CommonUtilities::Task;
using CommonUtilities::ThreadPool;

namespace
{
// Holds jobs until the test opens it.
class Gate
{
public:
    void Open()
    {
        {
            std::lock_guard lock(myMutex);
            myIsOpen = true;
        }
        // Notifying after the lock is released lets woken waiters take the mutex at once.
        myCondition.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(myMutex);
        // The predicate covers a Wait that starts after Open and any spurious wakeup.
        myCondition.wait(lock, [this] { return myIsOpen; });
    }

private:
    std::mutex myMutex;
    std::condition_variable myCondition;
    bool myIsOpen = false;
};

// Counts arrivals so a test can wait until n jobs have started.
class Arrivals
{
public:
    void Arrive()
    {
        {
            std::lock_guard lock(myMutex);
            ++myCount;
        }
        myCondition.notify_all();
    }
    // False after a generous timeout, so a broken pool fails the test instead of hanging it.
    bool WaitFor(int aCount)
    {
        std::unique_lock lock(myMutex);
        // Returns the predicate's result, so it is true as soon as aCount arrivals are reached,
        // even if that happened before the call.
        return myCondition.wait_for(lock, std::chrono::seconds(10), [&] { return myCount >= aCount; });
    }
    int Count()
    {
        std::lock_guard lock(myMutex);
        return myCount;
    }

private:
    std::mutex myMutex;
    std::condition_variable myCondition;
    int myCount = 0;
};

struct Scene
{
    int myId = 0;
};
} // namespace

TEST(ThreadPool, DefaultTaskAndStandAloneContractAreReadyAndEmpty)
{
    Task<Scene*> task;
    EXPECT_TRUE(task.IsReady());
    EXPECT_EQ(task.GetResult(), nullptr);

    Task<std::unique_ptr<Scene>> owning;
    EXPECT_TRUE(owning.IsReady());
    EXPECT_EQ(owning.GetResult(), nullptr);

    Contract<Scene*> contract;
    EXPECT_TRUE(contract.IsReady());
    EXPECT_EQ(contract.GetResult(), nullptr);
}

TEST(ThreadPool, TaskTurnsReadyOnlyAfterTheFunctionReturned)
{
    ThreadPool pool(2);
    Gate gate;
    Scene scene{42};
    Task<Scene*> task = pool.AddTask<Scene*>([&]() -> Scene* {
        gate.Wait();
        return &scene;
    });
    EXPECT_FALSE(task.IsReady());
    gate.Open();
    // GetResult blocks until the job has returned, which is why IsReady is true on the next line.
    EXPECT_EQ(task.GetResult(), &scene); // waits
    EXPECT_TRUE(task.IsReady());
    EXPECT_EQ(task.GetResult()->myId, 42);
    pool.Stop();
}

TEST(ThreadPool, OwnedResultCanBeMovedOutOfTheTask)
{
    ThreadPool pool(1);
    Task<std::unique_ptr<Scene>> task = pool.AddTask([] { return std::make_unique<Scene>(Scene{7}); });
    // GetResult gives access to the stored result, so the unique_ptr can be moved out, leaving the
    // task holding nullptr.
    std::unique_ptr<Scene> scene = std::move(task.GetResult());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->myId, 7);
    EXPECT_EQ(task.GetResult(), nullptr);
    pool.Stop();
}

TEST(ThreadPool, EveryJobRunsExactlyOnceUnderLoadFromSeveralPosters)
{
    constexpr int kPosters = 4;
    constexpr int kJobsPerPoster = 500;
    ThreadPool pool(4);
    std::vector<std::atomic<int>> runs(kPosters * kJobsPerPoster);
    // Each poster pushes only into its own inner vector, so no lock is needed around push_back.
    std::vector<std::vector<Task<int>>> tasks(kPosters);

    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&, p] {
            for (int j = 0; j < kJobsPerPoster; ++j)
            {
                const int id = p * kJobsPerPoster + j;
                // id is captured by value, because the loop variable changes while the job waits
                // in the queue.
                tasks[p].push_back(pool.AddTask<int>([&runs, id] {
                    runs[id].fetch_add(1);
                    return id * 3;
                }));
            }
        });
    for (std::thread& poster : posters)
        poster.join();

    for (int p = 0; p < kPosters; ++p)
        for (int j = 0; j < kJobsPerPoster; ++j)
            EXPECT_EQ(tasks[p][j].GetResult(), (p * kJobsPerPoster + j) * 3);
    // Stop joins the workers before the counters are read; an exact count of 1 catches jobs that
    // ran twice as well as jobs that never ran.
    pool.Stop();
    for (std::size_t id = 0; id < runs.size(); ++id)
        ASSERT_EQ(runs[id].load(), 1) << "job " << id;
}

TEST(ThreadPool, ThrowingJobLeavesAnEmptyReadyTaskAndThePoolWorking)
{
    ThreadPool pool(1);
    // The exception is caught inside the pool: the task ends ready and holds a default value, here
    // nullptr.
    Task<Scene*> failed = pool.AddTask<Scene*>([]() -> Scene* { throw std::runtime_error("level file is broken"); });
    Task<std::unique_ptr<Scene>> failedOwning =
        pool.AddTask<std::unique_ptr<Scene>>([]() -> std::unique_ptr<Scene> { throw 17; });
    // An empty std::function is accepted as a job and likewise yields a ready task holding the
    // default value.
    Task<Scene*> empty = pool.AddTask<Scene*>(std::function<Scene*()>());

    EXPECT_EQ(failed.GetResult(), nullptr);
    EXPECT_EQ(failedOwning.GetResult(), nullptr);
    EXPECT_EQ(empty.GetResult(), nullptr);
    EXPECT_TRUE(failed.IsReady() && failedOwning.IsReady() && empty.IsReady());

    // The single worker survived all three.
    Task<int> after = pool.AddTask([] { return 5; });
    EXPECT_EQ(after.GetResult(), 5);
    pool.Stop();
}

TEST(ThreadPool, StopRunsEveryQueuedJobBeforeReturning)
{
    ThreadPool pool(2);
    Arrivals started;
    Gate gate;
    std::atomic<int> finished = 0;
    for (int i = 0; i < 3; ++i)
        pool.AddTask<int>([&] {
            started.Arrive();
            gate.Wait();
            finished.fetch_add(1);
            return 0;
        });
    // With both workers blocked on the gate, the third job can only be waiting in the queue.
    ASSERT_TRUE(started.WaitFor(2)); // both workers busy, the third job still queued
    // The gate is opened from another thread so that Stop may be entered while the workers are
    // still blocked. Whichever happens first, Stop must not return before the still-queued third
    // job has run.
    std::thread opener([&] { gate.Open(); });
    pool.Stop();
    opener.join();
    EXPECT_EQ(finished.load(), 3);
    EXPECT_EQ(started.Count(), 3);
    // Stop leaves the pool with no worker threads.
    EXPECT_EQ(pool.GetThreadCount(), 0u);
}

TEST(ThreadPool, DestroyingARunningPoolWithQueuedJobsRunsThemAndEndsCleanly)
{
    std::atomic<int> finished = 0;
    std::vector<Task<int>> tasks;
    {
        ThreadPool pool(2);
        // Twenty jobs of about 200 microseconds each on two workers are still queued when the
        // scope ends, so the destructor must run them rather than drop them.
        for (int i = 0; i < 20; ++i)
            tasks.push_back(pool.AddTask<int>([&finished, i] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                finished.fetch_add(1);
                return i;
            }));
    }
    EXPECT_EQ(finished.load(), 20);
    for (int i = 0; i < 20; ++i)
    {
        // The tasks outlive the pool and still hold their results.
        EXPECT_TRUE(tasks[i].IsReady());
        EXPECT_EQ(tasks[i].GetResult(), i);
    }
}

TEST(ThreadPool, PoolWithoutWorkersQueuesUntilStarted)
{
    // With zero workers, AddTask only queues the job: nothing runs it, so neither task is ready.
    ThreadPool pool(0);
    EXPECT_EQ(pool.GetThreadCount(), 0u);
    std::vector<int> order;
    std::mutex orderMutex;
    auto record = [&](int aId) {
        return [&, aId] {
            std::lock_guard lock(orderMutex);
            order.push_back(aId);
            return aId;
        };
    };
    Task<int> a = pool.AddTask<int>(record(1));
    Task<int> b = pool.AddTask<int>(record(2));
    EXPECT_FALSE(a.IsReady());
    EXPECT_FALSE(b.IsReady());

    // One worker takes them oldest first.
    pool.Start(1);
    // Waiting on b first still finds both done, because a single worker takes jobs oldest first;
    // the order vector confirms 1 ran before 2.
    EXPECT_EQ(b.GetResult(), 2);
    EXPECT_EQ(a.GetResult(), 1);
    pool.Stop();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ThreadPool, DroppedJobsOfAPoolWithoutWorkersLeaveReadyEmptyTasks)
{
    Task<Scene*> task;
    Task<std::unique_ptr<Scene>> owning;
    bool ran = false;
    {
        // Destroying a pool that never had workers discards its queued jobs without running them,
        // yet still marks their tasks ready with default results.
        ThreadPool pool(0);
        task = pool.AddTask<Scene*>([&]() -> Scene* {
            ran = true;
            return nullptr;
        });
        owning = pool.AddTask([] { return std::make_unique<Scene>(); });
        EXPECT_FALSE(task.IsReady());
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(task.IsReady());
    EXPECT_EQ(task.GetResult(), nullptr);
    EXPECT_TRUE(owning.IsReady());
    EXPECT_EQ(owning.GetResult(), nullptr);
}

TEST(ThreadPool, StartOnARunningPoolReplacesTheWorkers)
{
    // Start on a running pool replaces the eight workers with four instead of adding to them.
    ThreadPool pool(8);
    EXPECT_EQ(pool.GetThreadCount(), 8u);
    pool.Start(4);
    EXPECT_EQ(pool.GetThreadCount(), 4u);

    // All four take a job at the same time.
    Arrivals started;
    Gate gate;
    std::vector<Task<int>> tasks;
    for (int i = 0; i < 4; ++i)
        tasks.push_back(pool.AddTask<int>([&] {
            started.Arrive();
            gate.Wait();
            return 1;
        }));
    // Four jobs blocked at once prove there are four workers. With fewer, WaitFor would time out
    // and return false.
    EXPECT_TRUE(started.WaitFor(4));
    gate.Open();
    for (Task<int>& task : tasks)
        EXPECT_EQ(task.GetResult(), 1);
    pool.Stop();
}

TEST(ThreadPool, StopTwiceAndJobsAddedWhileStoppedRunAfterTheNextStart)
{
    ThreadPool pool(2);
    pool.Stop();
    // A second Stop on a stopped pool returns without effect.
    pool.Stop();
    EXPECT_EQ(pool.GetThreadCount(), 0u);
    // A job added while stopped waits in the queue until the next Start, when it runs.
    Task<int> task = pool.AddTask([] { return 9; });
    EXPECT_FALSE(task.IsReady());
    pool.Start(2);
    EXPECT_EQ(task.GetResult(), 9);
    pool.Stop();
}

TEST(ThreadPool, DroppingTheOnlyTaskBeforeTheJobEndsIsSafe)
{
    ThreadPool pool(1);
    Gate gate;
    std::atomic<bool> finished = false;
    {
        // The task handle is destroyed while its job is still blocked. The job must still be able
        // to store its result afterwards, and Stop waits for it to finish.
        Task<std::unique_ptr<Scene>> task = pool.AddTask([&] {
            gate.Wait();
            finished = true;
            return std::make_unique<Scene>();
        });
    }
    gate.Open();
    pool.Stop();
    EXPECT_TRUE(finished.load());
}

TEST(ThreadPool, DefaultPoolHasAtLeastOneWorker)
{
    // A machine that cannot tell its hardware-thread count still gets a worker.
    EXPECT_EQ(ThreadPool::ThreadCountForHardware(0), 1u);
    EXPECT_EQ(ThreadPool::ThreadCountForHardware(1), 1u);
    EXPECT_EQ(ThreadPool::ThreadCountForHardware(12), 12u);
    EXPECT_GE(ThreadPool::GetDefaultThreadCount(), 1u);
    // A default-constructed pool uses the default thread count, which must be at least one.
    ThreadPool pool;
    EXPECT_GE(pool.GetThreadCount(), 1u);
    // GetResult on the temporary task blocks until the job has run, so the string can be compared
    // at once.
    EXPECT_EQ(pool.AddTask([] { return std::string("built"); }).GetResult(), "built");
    pool.Stop();
}
