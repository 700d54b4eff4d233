#pragma once
// The schema with the node library installed, graphs compiled from their readable json, and the
// runtime's output lines captured.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"

namespace NodesTest
{
// The library's registrars, then Get(false), then the test classes; once per process.
ScriptGraphSchema& Schema();

// Compiles and loads; a failure is a test failure.
bool Load(ScriptGraph& aGraph, std::string_view aJson);

// The first node of the class, in creation order.
template <typename T>
T* Find(const ScriptGraph& aGraph)
{
    for (ScriptGraphNode* node : aGraph.GetNodesInOrder())
        if (T* typed = dynamic_cast<T*>(node))
            return typed;
    return nullptr;
}

// Collects the runtime's lines while alive.
class OutputCapture
{
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    std::vector<std::string> myLines;

private:
    ScriptGraphOutput::Sink myPrevious;
};

// A pure node with a Float output "Value" that fails while myFail is set; counts evaluations.
class SourceNode : public ScriptGraphNode
{
public:
    SourceNode();
    std::string_view GetDisplayName() const override { return "Source"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Evaluate(NodeResult& aResult) override;

    bool myFail = false;
    int myEvaluations = 0;
};

// Exec in "Input", out "Output"; reads its Float input "In" and String input "Text" into members.
class ReaderNode : public ScriptGraphNode
{
public:
    ReaderNode();
    std::string_view GetDisplayName() const override { return "Reader"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Evaluate(NodeResult& aResult) override;

    std::vector<std::string> myTexts;
};
// A pure node whose Boolean output "More" is true for its first myRemaining evaluations.
class CountdownNode : public ScriptGraphNode
{
public:
    CountdownNode();
    std::string_view GetDisplayName() const override { return "Countdown"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Evaluate(NodeResult& aResult) override;

    int myRemaining = 3;
    int myEvaluations = 0;
};

// Collects what the logging nodes print while alive.
class PrintCapture
{
public:
    PrintCapture();
    ~PrintCapture();
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    std::string myText;

private:
    std::function<void(std::string_view)> myPrevious;
};
} // namespace NodesTest
