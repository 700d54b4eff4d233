// Hashing, event delivery and the caller's side of logging.

#include "foundation/Event.h"
#include "foundation/FoundationLogCategories.h"
#include "foundation/LogManager.h"
#include "foundation/SceneLogCategories.h"
#include "foundation/StringHash.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
void BM_StringHash(benchmark::State& aState)
{
    std::string text(static_cast<std::size_t>(aState.range(0)), 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7) % 26);
    for (auto _ : aState)
    {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(CommonUtilities::TStringHash<char>(text).myHash);
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations()) * aState.range(0));
}
BENCHMARK(BM_StringHash)->Arg(16)->Arg(4096);

// One frame's worth: post a batch, dispatch, every listener drains. Time per delivered event.
void BM_EventDelivery(benchmark::State& aState)
{
    using namespace CommonUtilities;
    constexpr TStringHash<char> id("BENCH_EVENT");
    constexpr int eventsPerFrame = 64;
    TEventManager manager;
    std::vector<std::unique_ptr<TEventListener>> listeners;
    for (int i = 0; i < aState.range(0); ++i)
    {
        listeners.push_back(std::make_unique<TEventListener>());
        listeners.back()->SetEventManager(Reference<TEventManager>(&manager));
        listeners.back()->Subscribe(id);
    }
    Event event;
    for (auto _ : aState)
    {
        for (int e = 0; e < eventsPerFrame; ++e)
            manager.QueueEvent(id, e);
        manager.DispatchQueuedEvents();
        for (auto& listener : listeners)
            while (listener->PollEvent(event))
                benchmark::DoNotOptimize(event.myId);
    }
    aState.SetItemsProcessed(static_cast<std::int64_t>(aState.iterations()) * eventsPerFrame * aState.range(0));
    aState.counters["ns_per_delivery"] = benchmark::Counter(static_cast<double>(aState.iterations()) * eventsPerFrame *
                                                                static_cast<double>(aState.range(0)),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventDelivery)->Arg(1)->Arg(100);

// The anchor of the one-listener case: a lock-free single-producer, single-consumer ring of the
// same events, posted and drained in the same frames of 64 (a payload copied in, moved out).
class EventRing
{
public:
    bool Push(CommonUtilities::Event&& aEvent)
    {
        const std::size_t tail = myTail.load(std::memory_order_relaxed);
        if (tail - myHead.load(std::memory_order_acquire) == Capacity)
            return false;
        mySlots[tail % Capacity] = std::move(aEvent);
        myTail.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool Pop(CommonUtilities::Event& aOut)
    {
        const std::size_t head = myHead.load(std::memory_order_relaxed);
        if (head == myTail.load(std::memory_order_acquire))
            return false;
        aOut = std::move(mySlots[head % Capacity]);
        myHead.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    static constexpr std::size_t Capacity = 128;
    std::array<CommonUtilities::Event, Capacity> mySlots{};
    alignas(64) std::atomic<std::size_t> myHead{0};
    alignas(64) std::atomic<std::size_t> myTail{0};
};

void BM_EventRingAnchor(benchmark::State& aState)
{
    using namespace CommonUtilities;
    constexpr TStringHash<char> id("BENCH_EVENT");
    constexpr int eventsPerFrame = 64;
    auto ring = std::make_unique<EventRing>();
    Event event;
    for (auto _ : aState)
    {
        for (int e = 0; e < eventsPerFrame; ++e)
            benchmark::DoNotOptimize(ring->Push(Event{id, e}));
        while (ring->Pop(event))
            benchmark::DoNotOptimize(event.myId);
    }
    aState.SetItemsProcessed(static_cast<std::int64_t>(aState.iterations()) * eventsPerFrame);
    aState.counters["ns_per_delivery"] = benchmark::Counter(static_cast<double>(aState.iterations()) * eventsPerFrame,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventRingAnchor);

// What a passing log call costs the caller while the writer runs (run with 2>/dev/null; the log
// file is /dev/null, see BenchLogFile.cpp): bursts of 256 Warnings with two arguments, a frame's
// worth, timed on the caller; between bursts, untimed, the writer catches up. Beside it the anchor: formatting the same line with fmt.
constexpr int LogBurst = 256;

void BM_LogCall(benchmark::State& aState)
{
    int i = 0;
    Logger::LogManager& manager = Logger::LogManager::Get();
    manager.Flush();
    const std::uint64_t waitsBefore = manager.GetFullQueueWaits();
    for (auto _ : aState)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int line = 0; line < LogBurst; ++line)
            LogMain.Log(Logger::LogLevel::Warning, "Benchmark line {} of {}", ++i, "the logger");
        const auto end = std::chrono::steady_clock::now();
        aState.SetIterationTime(std::chrono::duration<double>(end - start).count());
        manager.Flush();
    }
    aState.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(aState.iterations()) * LogBurst,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    aState.counters["full_queue_waits"] = static_cast<double>(manager.GetFullQueueWaits() - waitsBefore);
}
BENCHMARK(BM_LogCall)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FormatSameLine(benchmark::State& aState)
{
    int i = 0;
    for (auto _ : aState)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int line = 0; line < LogBurst; ++line)
        {
            std::string text = fmt::format("Benchmark line {} of {}", ++i, "the logger");
            benchmark::DoNotOptimize(text.data());
        }
        const auto end = std::chrono::steady_clock::now();
        aState.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    aState.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(aState.iterations()) * LogBurst,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FormatSameLine)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A caller that logs faster than lines can be written, for as long as 100,000 lines: the writer
// sets the pace and the caller waits (counted) whenever its queue is full.
void BM_LogCallSustained(benchmark::State& aState)
{
    int i = 0;
    Logger::LogManager& manager = Logger::LogManager::Get();
    const std::uint64_t waitsBefore = manager.GetFullQueueWaits();
    for (auto _ : aState)
        LogMain.Log(Logger::LogLevel::Warning, "Benchmark line {} of {}", ++i, "the logger");
    manager.Flush(); // after the timed loop: not counted
    aState.counters["full_queue_waits"] = static_cast<double>(manager.GetFullQueueWaits() - waitsBefore);
}
BENCHMARK(BM_LogCallSustained)->Iterations(100000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LogCallDropped(benchmark::State& aState)
{
    int i = 0;
    for (auto _ : aState)
        LogScene.Log(Logger::LogLevel::Verbose, "Dropped line {} of {}", ++i, "the logger");
}
BENCHMARK(BM_LogCallDropped);
} // namespace
