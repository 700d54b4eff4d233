#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/ThreadPool.h"

using CommonUtilities::Task;
using CommonUtilities::ThreadPool;

namespace
{
// One empty job from AddTask until the poster sees its result: queueing, waking an idle worker
// and the contract hand-back.
void PoolRoundTripOfOneEmptyJob(benchmark::State& aState)
{
    ThreadPool pool(static_cast<unsigned int>(aState.range(0)));
    for (auto _ : aState)
    {
        Task<int> task = pool.AddTask([] { return 1; });
        benchmark::DoNotOptimize(task.GetResult());
    }
    pool.Stop();
}
BENCHMARK(PoolRoundTripOfOneEmptyJob)->Arg(1)->Arg(4)->UseRealTime();

// Many empty jobs queued at once with every worker busy: the cost per job once the queue, not
// the wake-up, is the limit.
void PoolThroughputAllWorkersBusy(benchmark::State& aState)
{
    constexpr int kBatch = 1000;
    // 0 stands for one worker per hardware thread.
    const unsigned int workers =
        aState.range(0) == 0 ? ThreadPool::GetDefaultThreadCount() : static_cast<unsigned int>(aState.range(0));
    ThreadPool pool(workers);
    std::vector<Task<int>> tasks(kBatch);
    for (auto _ : aState)
    {
        for (int i = 0; i < kBatch; ++i)
            tasks[i] = pool.AddTask([i] { return i; });
        for (Task<int>& task : tasks)
            benchmark::DoNotOptimize(task.GetResult());
    }
    aState.SetItemsProcessed(aState.iterations() * kBatch);
    aState.counters["workers"] = static_cast<double>(pool.GetThreadCount());
    pool.Stop();
}
BENCHMARK(PoolThroughputAllWorkersBusy)->Arg(2)->Arg(0)->UseRealTime();
} // namespace
