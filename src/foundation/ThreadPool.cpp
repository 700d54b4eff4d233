/*
 * Worker side of the pool: each thread runs WorkerLoop on the shared State, popping jobs from the
 * front of the deque under its mutex and running them unlocked. Start stops any earlier workers
 * before launching new ones. Stop raises the stopping flag, wakes every worker and joins them once
 * the queue is empty. Exceptions are caught per job and logged, so the worker keeps going.
 */
#include "foundation/ThreadPool.h"

#include <algorithm>

#include "foundation/EngineLogCategories.h"

namespace CommonUtilities
{
ThreadPool::ThreadPool() : ThreadPool(GetDefaultThreadCount())
{
}

ThreadPool::ThreadPool(unsigned int aThreadCount) : myState(std::make_unique<State>())
{
    Start(aThreadCount);
}

ThreadPool::~ThreadPool()
{
    // A joinable std::thread at destruction would end the process.
    Stop();
}

unsigned int ThreadPool::GetDefaultThreadCount()
{
    return ThreadCountForHardware(std::thread::hardware_concurrency());
}

unsigned int ThreadPool::ThreadCountForHardware(unsigned int aHardwareThreads)
{
    // hardware_concurrency may answer 0 when it cannot tell; a pool without workers never runs.
    return std::max(1u, aHardwareThreads);
}

void ThreadPool::Start(unsigned int aThreadCount)
{
    Stop();
    std::lock_guard lock(myState->myMutex);
    // Must be cleared after the Stop above, or the new workers would exit as soon as the queue ran
    // empty.
    myState->myIsStopping = false;
    myThreads.reserve(aThreadCount);
    for (unsigned int i = 0; i < aThreadCount; ++i)
        myThreads.emplace_back(&ThreadPool::WorkerLoop, std::ref(*myState));
}

void ThreadPool::Stop()
{
    {
        std::lock_guard lock(myState->myMutex);
        myState->myIsStopping = true;
    }
    // notify_all wakes every idle worker, so each one rechecks the flag.
    myState->myCondition.notify_all();
    for (std::thread& thread : myThreads)
    {
        if (thread.joinable())
            thread.join();
    }
    myThreads.clear();
}

void ThreadPool::WorkerLoop(State& aState)
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock lock(aState.myMutex);
            // Queued jobs are taken even after stopping was asked for: Stop drains the queue.
            while (aState.myJobs.empty())
            {
                if (aState.myIsStopping)
                    return;
                aState.myCondition.wait(lock);
            }
            job = std::move(aState.myJobs.front());
            aState.myJobs.pop_front();
        }
        // The job runs without the lock, so other workers and AddTask can proceed meanwhile.
        try
        {
            job();
        }
        catch (const std::exception& anException)
        {
            ReportFailedJob(anException.what());
        }
        catch (...)
        {
            ReportFailedJob("an exception that is not a std::exception");
        }
    }
}

void ThreadPool::ReportFailedJob(const char* aWhat)
{
    LogEngine.Log(Logger::LogLevel::Error, "Thread pool job threw an exception! Exception: {}", aWhat);
}
} // namespace CommonUtilities
