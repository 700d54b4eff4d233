#pragma once
// Worker threads running queued jobs, and a one-shot result channel: the requester polls a Task
// while a worker fills the matching Contract.

#include <atomic>
#include <concepts>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace CommonUtilities
{
template <typename T>
struct ContractDetails
{
    std::mutex myMutex;
    std::condition_variable myCondition;
    T myResult{};
    bool myIsReady = true;
    // Live Contract handles. When the last one goes without a result (its job was dropped unrun),
    // the details turn ready with the empty result, so no requester waits for ever.
    std::atomic<int> myProducerCount = 0;

    // Stores the first value only; a later one is dropped (and destroyed here).
    void SetResult(T aValue)
    {
        {
            std::lock_guard lock(myMutex);
            if (myIsReady)
                return;
            myResult = std::move(aValue);
            myIsReady = true;
        }
        myCondition.notify_all();
    }

    void Abandon()
    {
        {
            std::lock_guard lock(myMutex);
            if (myIsReady)
                return;
            myIsReady = true;
        }
        myCondition.notify_all();
    }

    bool IsReady()
    {
        std::lock_guard lock(myMutex);
        return myIsReady;
    }

    T& WaitForResult()
    {
        std::unique_lock lock(myMutex);
        myCondition.wait(lock, [this] { return myIsReady; });
        return myResult;
    }
};

template <typename T>
class Contract;

// The requester's handle. A default task is already ready, with the empty result, so a task that
// was never started reads as finished with nothing.
template <typename T>
class Task
{
public:
    Task() : myDetails(std::make_shared<ContractDetails<T>>()) {}

    // Never waits.
    bool IsReady() const { return myDetails->IsReady(); }
    // Waits until the result is there. The value stays owned by the task; a std::unique_ptr may
    // be moved out of the reference.
    T& GetResult() const { return myDetails->WaitForResult(); }

private:
    friend class ThreadPool;
    std::shared_ptr<ContractDetails<T>> myDetails;
};

// The producer's side: sets the result once.
template <typename T>
class Contract
{
public:
    // A stand-alone contract is ready, with the empty result.
    Contract() : Contract(std::make_shared<ContractDetails<T>>()) {}
    explicit Contract(std::shared_ptr<ContractDetails<T>> aDetails) : myDetails(std::move(aDetails)) { Acquire(); }
    Contract(const Contract& aOther) : myDetails(aOther.myDetails) { Acquire(); }
    Contract(Contract&& aOther) noexcept : myDetails(std::move(aOther.myDetails)) {}
    Contract& operator=(Contract aOther) noexcept
    {
        std::swap(myDetails, aOther.myDetails);
        return *this;
    }
    ~Contract() { Release(); }

    void SetResult(T aValue) { myDetails->SetResult(std::move(aValue)); }
    bool IsReady() const { return myDetails->IsReady(); }
    T& GetResult() const { return myDetails->WaitForResult(); }

private:
    void Acquire()
    {
        if (myDetails)
            myDetails->myProducerCount.fetch_add(1, std::memory_order_relaxed);
    }
    void Release()
    {
        if (myDetails && myDetails->myProducerCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            myDetails->Abandon();
    }

    std::shared_ptr<ContractDetails<T>> myDetails;
};

namespace Detail
{
template <typename F>
struct IsStdFunction : std::false_type
{
};
template <typename R>
struct IsStdFunction<std::function<R()>> : std::true_type
{
};
} // namespace Detail

class ThreadPool
{
public:
    // At least one worker, one per hardware thread where the count is known.
    ThreadPool();
    // A count of 0 starts no worker: jobs are queued and wait for a Start.
    explicit ThreadPool(unsigned int aThreadCount);
    // Stops first, so every queued job has run (or, without workers, has been dropped and its
    // task reads ready with the empty result) before the workers are joined.
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    static unsigned int GetDefaultThreadCount();
    // One worker per hardware thread, and one where the count is unknown (reported as 0).
    static unsigned int ThreadCountForHardware(unsigned int aHardwareThreads);

    // Stops and joins any workers first, so it also changes the worker count.
    void Start(unsigned int aThreadCount);
    // Lets the workers run every job queued so far, then joins them. Must not be called from a
    // job: a worker cannot join itself.
    void Stop();

    std::size_t GetThreadCount() const { return myThreads.size(); }

    // Queues aFunction; its value arrives through the returned task. A function that throws is
    // logged and its task turns ready with the empty result.
    template <typename T>
    Task<T> AddTask(std::function<T()> aFunction)
    {
        Task<T> task;
        std::function<void()> job;
        {
            std::lock_guard lock(myState->myMutex);
            // Nobody else can see the fresh details yet.
            task.myDetails->myIsReady = false;
            Contract<T> contract(task.myDetails);
            job = [function = std::move(aFunction), contract = std::move(contract)]() mutable {
                RunTask(std::move(function), std::move(contract));
            };
            myState->myJobs.push_back(std::move(job));
        }
        myState->myCondition.notify_one();
        return task;
    }

    // For lambdas and other callables: the result type is what the callable returns.
    template <typename F>
        requires(!Detail::IsStdFunction<std::decay_t<F>>::value && std::invocable<std::decay_t<F>&>)
    auto AddTask(F&& aFunction)
    {
        using Result = std::invoke_result_t<std::decay_t<F>&>;
        return AddTask<Result>(std::function<Result()>(std::forward<F>(aFunction)));
    }

private:
    struct State
    {
        std::condition_variable myCondition;
        std::deque<std::function<void()>> myJobs;
        bool myIsStopping = false;
        std::mutex myMutex;
    };

    template <typename T>
    static void RunTask(std::function<T()> aFunction, Contract<T> aContract)
    {
        T value{};
        try
        {
            value = aFunction();
        }
        catch (const std::exception& anException)
        {
            ReportFailedJob(anException.what());
        }
        catch (...)
        {
            ReportFailedJob("an exception that is not a std::exception");
        }
        aContract.SetResult(std::move(value));
    }

    static void WorkerLoop(State& aState);
    static void ReportFailedJob(const char* aWhat);

    std::unique_ptr<State> myState;
    std::vector<std::thread> myThreads;
};
} // namespace CommonUtilities
