// Latent workers post resumptions from their own threads; the graph runs them on the main thread
// when its owner drains the inbox. Run under ThreadSanitizer by the test command.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScriptTestNodes.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/ScriptGraphOutput.h"

namespace
{
using ScriptTest::LatentWork;
using ScriptTest::WorkerLatentNode;

// Points the output sink, the worker node's static resume list and the trace journal at this
// fixture's vectors, and unhooks all three in the destructor.
class ScriptGraphLatentTest : public ::testing::Test
{
protected:
    ScriptGraphLatentTest()
    {
        ScriptTest::Schema();
        ScriptGraphOutput::SetSink([this](std::string_view aLine) { myLines.emplace_back(aLine); });
        WorkerLatentNode::ourResumed = &myResumed;
        ScriptTest::TraceNode::ourJournal = &myJournal;
    }
    ~ScriptGraphLatentTest() override
    {
        ScriptGraphOutput::SetSink({});
        WorkerLatentNode::ourResumed = nullptr;
        ScriptTest::TraceNode::ourJournal = nullptr;
    }

    // Event aEntry -> a worker node whose "Completed" leads to a trace node named aEntry.
    WorkerLatentNode* AddLatentChain(ScriptGraph& aGraph, const std::string& aEntry, int aPosts)
    {
        // static_cast relies on CreateNode returning an object of the requested class. The
        // worker's work is made before any run and set to make aPosts posts once it is opened.
        auto* event = static_cast<ScriptGraphCustomEvent*>(aGraph.CreateNode(typeid(ScriptGraphCustomEvent)));
        EXPECT_TRUE(aGraph.RegisterEntryPoint(event, aEntry));
        auto* worker = static_cast<WorkerLatentNode*>(aGraph.CreateNode(typeid(WorkerLatentNode)));
        auto* trace = static_cast<ScriptTest::TraceNode*>(aGraph.CreateNode(typeid(ScriptTest::TraceNode)));
        trace->myName = aEntry;
        EXPECT_TRUE(aGraph.LinkPins(event->GetPinByName("Output").GetId(), worker->GetPinByName("In").GetId()));
        EXPECT_TRUE(aGraph.LinkPins(worker->GetPinByName("Completed").GetId(), trace->GetPinByName("In").GetId()));
        worker->myWork = std::make_shared<LatentWork>();
        worker->myWork->myPosts = aPosts;
        return worker;
    }

    std::vector<std::string> myLines;
    std::vector<std::string> myJournal;
    std::vector<WorkerLatentNode::Resumed> myResumed;
};
} // namespace

// The run only starts the worker, so nothing is journaled yet. Open lets the worker post, and
// WaitDone waits for it. Even so, the resume runs only inside RunQueuedResumes, on the thread that
// calls it.
TEST_F(ScriptGraphLatentTest, AWorkersResumeRunsAtTheNextUpdateOnTheMainThread)
{
    ScriptGraph graph;
    WorkerLatentNode* worker = AddLatentChain(graph, "Wait", 1);
    ASSERT_TRUE(graph.RunEntryPoint("Wait"));
    EXPECT_TRUE(myJournal.empty());
    worker->myWork->Open();
    worker->myWork->WaitDone();
    // Posted, but nothing ran on the worker's thread.
    EXPECT_TRUE(myResumed.empty());
    graph.RunQueuedResumes();
    ASSERT_EQ(myResumed.size(), 1u);
    EXPECT_EQ(myResumed[0].myThread, std::this_thread::get_id());
    EXPECT_EQ(myResumed[0].myHandle, 1);
    EXPECT_EQ(myJournal, std::vector<std::string>{"Wait"});
    // The handle stays held: a repeating worker could resume again.
    EXPECT_EQ(graph.FindLatentNode(1), worker);
    EXPECT_TRUE(myLines.empty());
}

// Eight chains of five posts each make 40 resumes. Draining between the waits mixes posts from
// several threads, yet each handle's values arrive as 0 to 4 in order.
TEST_F(ScriptGraphLatentTest, ResumesFromEightThreadsAllRunEachWorkersInOrder)
{
    ScriptGraph graph;
    std::vector<WorkerLatentNode*> workers;
    for (int i = 0; i < 8; ++i)
    {
        const std::string entry = "Wait" + std::to_string(i);
        workers.push_back(AddLatentChain(graph, entry, 5));
        ASSERT_TRUE(graph.RunEntryPoint(entry));
    }
    for (WorkerLatentNode* worker : workers)
        worker->myWork->Open();
    // Drain while the workers post.
    for (WorkerLatentNode* worker : workers)
    {
        graph.RunQueuedResumes();
        worker->myWork->WaitDone();
    }
    graph.RunQueuedResumes();
    ASSERT_EQ(myResumed.size(), 40u);
    std::map<std::int32_t, std::vector<std::int32_t>> valuesByHandle;
    for (const auto& resumed : myResumed)
    {
        valuesByHandle[resumed.myHandle].push_back(resumed.myValue);
        EXPECT_EQ(resumed.myThread, std::this_thread::get_id());
    }
    ASSERT_EQ(valuesByHandle.size(), 8u);
    for (const auto& [handle, values] : valuesByHandle)
        EXPECT_EQ(values, (std::vector<std::int32_t>{0, 1, 2, 3, 4})) << "handle " << handle;
    EXPECT_EQ(myJournal.size(), 40u);
}

TEST_F(ScriptGraphLatentTest, AGraphDestroyedWhileWorkersPostRunsNothingMore)
{
    std::vector<std::shared_ptr<LatentWork>> works;
    // The inbox is held through its shared pointer past the graph's scope, so it can be checked
    // after the graph is gone.
    std::shared_ptr<ScriptGraphResumeInbox> inbox;
    {
        ScriptGraph graph;
        inbox = graph.GetResumeInbox();
        for (int i = 0; i < 4; ++i)
        {
            const std::string entry = "Wait" + std::to_string(i);
            WorkerLatentNode* worker = AddLatentChain(graph, entry, 1000);
            ASSERT_TRUE(graph.RunEntryPoint(entry));
            works.push_back(worker->myWork);
        }
        // Half the workers are posting when the graph goes; the rest were never let through.
        works[0]->Open();
        works[1]->Open();
    }
    // Once the graph is gone, its inbox is closed: posts are refused and there is nothing left to
    // take.
    EXPECT_TRUE(inbox->IsClosed());
    for (const auto& work : works)
    {
        // The graph's destruction cancelled every held handle.
        EXPECT_TRUE(work->myStop.load());
        work->WaitDone();
    }
    EXPECT_FALSE(inbox->Post(1));
    EXPECT_TRUE(inbox->Take().empty());
    EXPECT_TRUE(myResumed.empty());
    EXPECT_TRUE(myJournal.empty());
}

TEST_F(ScriptGraphLatentTest, AResumeAfterACancelIsIgnored)
{
    ScriptGraph graph;
    WorkerLatentNode* worker = AddLatentChain(graph, "Wait", 1);
    ASSERT_TRUE(graph.RunEntryPoint("Wait"));
    // Posted directly, as a worker that missed the cancel would.
    graph.ResumeLatent(worker->GetLatentHandle());
    EXPECT_TRUE(graph.CancelLatent(worker->GetLatentHandle()));
    worker->myWork->WaitDone();
    graph.RunQueuedResumes();
    EXPECT_TRUE(myResumed.empty());
    EXPECT_TRUE(myJournal.empty());
}

TEST_F(ScriptGraphLatentTest, AReloadStopsTheLatentWorkOfTheNodesItRemoves)
{
    ScriptGraph graph;
    WorkerLatentNode* worker = AddLatentChain(graph, "Wait", 1);
    ASSERT_TRUE(graph.RunEntryPoint("Wait"));
    std::shared_ptr<LatentWork> work = worker->myWork;
    // Loading these bytes leaves the graph with no nodes. Removing the worker node sets its work's
    // stop flag, and a later resume for its old handle 1 runs nothing.
    const std::vector<std::uint8_t> empty = {5, 0, 0, 0, 0};
    ASSERT_TRUE(graph.LoadGraphJson(empty));
    EXPECT_TRUE(work->myStop.load());
    work->WaitDone();
    graph.ResumeLatent(1);
    graph.RunQueuedResumes();
    EXPECT_TRUE(myResumed.empty());
    EXPECT_TRUE(graph.GetNodes().empty());
}
