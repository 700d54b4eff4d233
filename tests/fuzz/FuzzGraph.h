#pragma once
// For the script-graph targets: the output sinks silenced, and the input loaded as one graph whose
// entry points all run once it loads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/nodes/ScriptNodePrint.h"

namespace Fuzz
{
// The graph's and the print node's lines go nowhere: a run prints for every input.
inline void SilenceGraphOutput()
{
    ScriptGraphOutput::SetSink([](std::string_view) {});
    ScriptNodePrint::ExchangeCapture([](std::string_view) {});
}

// Loads the bytes as the graph "GR_Fuzz" and runs each entry point it names; a refused graph ends
// there.
inline void LoadAndRunGraph(const std::uint8_t* aData, std::size_t aSize)
{
    ScriptGraph graph;
    graph.SetName("GR_Fuzz");
    if (!graph.LoadGraphJson(std::span<const std::uint8_t>(aData, aSize)))
        return;
    std::vector<std::string> entries;
    for (const auto& [name, nodeId] : graph.GetEntryPoints())
        entries.push_back(name);
    for (const std::string& entry : entries)
        graph.RunEntryPoint(entry);
}
} // namespace Fuzz
