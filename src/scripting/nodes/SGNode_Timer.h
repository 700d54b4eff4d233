#pragma once
// "SGNode_Timer" (Timer): goes on through "Output" at once and fires "On Timer" after "Time"
// seconds, again after every firing while "Repeat" holds. Each start is a run with its own
// latent handle and worker thread; the worker shares with the node only the time, the repeat
// setting and its run's stop state, so it never touches a node or graph that is gone. At a fixed
// step a run has no thread: it waits in game time in the graph's inbox (ScriptLatentClock).

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scripting/ScriptGraphNode.h"

class ScriptLatentRun;

class SGNode_Timer : public ScriptGraphNode
{
public:
    SGNode_Timer();
    ~SGNode_Timer() override;

    std::string_view GetDisplayName() const override { return "Timer"; }
    std::string_view GetCategory() const override { return "Time"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;
    // Stops the run that holds the node's current handle; earlier runs go on.
    void CancelLatentWork(std::int32_t aNodeId) override;

    // Seconds to whole milliseconds toward zero; NaN gives 0, values past the range its limit.
    static std::int32_t ToMilliseconds(float aSeconds);
    // Timer workers alive in the process.
    static int GetRunningWorkerCount();

    struct Settings
    {
        std::atomic<float> myTime{0.0f};
        std::atomic<bool> myRepeat{false};
    };

private:
    std::shared_ptr<Settings> mySettings = std::make_shared<Settings>();
    std::vector<std::weak_ptr<ScriptLatentRun>> myRuns;
};
