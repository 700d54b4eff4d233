// libFuzzer target: any bytes given to the graph loader with the game's pin types and node classes
// registered, as the game starts, end in a loaded graph or a refusal line, never a crash, an
// out-of-bounds access or an escaping exception; a loaded graph's entry points also run, without
// an owner as a graph outside a level has none.
// Seeds: the game's compiled graphs (pickups, levers, resets, waypoints, camera sequences).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/nodes/GameScriptRegistration.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "scripting/nodes/ScriptNodePrint.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In the game's order: the library's registrars, then the game's types and classes.
    ScriptNodeLibrary::InstallRegistrars();
    RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
    RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
    ScriptGraphOutput::SetSink([](std::string_view) {});
    ScriptNodePrint::ExchangeCapture([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    ScriptGraph graph;
    graph.SetName("GR_Fuzz");
    if (!graph.LoadGraphJson(std::span<const std::uint8_t>(aData, aSize)))
        return 0;
    std::vector<std::string> entries;
    for (const auto& [name, nodeId] : graph.GetEntryPoints())
        entries.push_back(name);
    for (const std::string& entry : entries)
        graph.RunEntryPoint(entry);
    return 0;
}
