/*
 * Implements the shared test helpers: a schema built once per process with the library and three
 * test node types, and json compiled into loaded graphs. Two captures replace the runtime's output
 * sink and the print capture for their lifetime and restore the previous ones on destruction. The
 * test nodes keep evaluation counts, so tests can see how often a pure node is pulled.
 */
#include "NodeTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <typeinfo>
#include <utility>

#include "scripting/ScriptGraphWriter.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "scripting/nodes/ScriptNodePrint.h"

namespace NodesTest
{
ScriptGraphSchema& Schema()
{
    // A function-local static is initialized only on the first call, so registration happens once
    // however many tests call Schema.
    static ScriptGraphSchema& schema = []() -> ScriptGraphSchema& {
        EXPECT_TRUE(ScriptNodeLibrary::InstallRegistrars());
        ScriptGraphSchema& registered = ScriptGraphSchema::Get(false);
        registered.RegisterNodeType<SourceNode>("Test_Source");
        registered.RegisterNodeType<ReaderNode>("Test_Reader");
        registered.RegisterNodeType<CountdownNode>("Test_Countdown");
        return registered;
    }();
    return schema;
}

bool Load(ScriptGraph& aGraph, std::string_view aJson)
{
    // Schema runs first so the Test_ node types a json may name are registered before compiling
    // and loading.
    Schema();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ScriptGraphWriter::Compile(aJson, bytes, error))
    {
        // A compile error becomes a non-fatal gtest failure carrying the compiler's message.
        ADD_FAILURE() << error;
        return false;
    }
    return aGraph.LoadGraphJson(bytes);
}

OutputCapture::OutputCapture()
{
    // The lambda captures this; the destructor puts the previous sink back.
    myPrevious = ScriptGraphOutput::ExchangeSink([this](std::string_view aLine) { myLines.emplace_back(aLine); });
}

OutputCapture::~OutputCapture()
{
    ScriptGraphOutput::SetSink(std::move(myPrevious));
}

SourceNode::SourceNode()
{
    CreateDataPin("Value", typeid(float), PinDirection::Output);
}

void SourceNode::Evaluate(NodeResult& aResult)
{
    // The count rises before the failure check, so failed evaluations are counted too; the value
    // written is the count, 1 on the first pull.
    ++myEvaluations;
    if (myFail)
        return ReportError(aResult, "Source failed!");
    WritePinValue("Value", static_cast<float>(myEvaluations));
    MakeFinishedResult(aResult);
}

ReaderNode::ReaderNode()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Text", typeid(std::string), PinDirection::Input);
}

void ReaderNode::Evaluate(NodeResult& aResult)
{
    std::string text;
    if (!ReadPinValue("Text", text))
        return ReportError(aResult, "Could not read text!");
    myTexts.push_back(text);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
CountdownNode::CountdownNode()
{
    CreateDataPin("More", typeid(bool), PinDirection::Output);
}

void CountdownNode::Evaluate(NodeResult& aResult)
{
    ++myEvaluations;
    // Post-decrement compares the old value: with myRemaining at 3 the output is true three times,
    // then false on every later evaluation as myRemaining keeps falling below zero.
    WritePinValue("More", myRemaining-- > 0);
    MakeFinishedResult(aResult);
}

PrintCapture::PrintCapture()
{
    myPrevious = ScriptNodePrint::ExchangeCapture([this](std::string_view aText) { myText += aText; });
}

PrintCapture::~PrintCapture()
{
    ScriptNodePrint::ExchangeCapture(std::move(myPrevious));
}
} // namespace NodesTest
