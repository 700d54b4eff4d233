// vimo_graph_run FILE.graph [ENTRY] [--ticks N]
// Loads the graph as a script-graph component would, starts ENTRY (when given), then runs N frames
// of "TickEvent" with "Delta Time" 1/60 s, 60 a second, each after the resumptions of latent nodes
// that came in, and prints the runtime's lines and every variable.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gameplay/nodes/GameScriptRegistration.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

int main(int argc, char** argv)
{
    std::string file;
    std::string entry;
    long ticks = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--ticks" && i + 1 < argc)
            ticks = std::max(0L, std::strtol(argv[++i], nullptr, 10));
        else if (file.empty())
            file = argument;
        else
            entry = argument;
    }
    if (file.empty())
    {
        std::cerr << "usage: vimo_graph_run FILE.graph [ENTRY] [--ticks N]\n";
        return 2;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
    {
        std::cerr << "cannot open '" << file << "'\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());

    // Registered as the game does, so the game's own graphs load.
    ScriptNodeLibrary::InstallRegistrars();
    RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
    RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
    ScriptGraph graph;
    std::string name = std::filesystem::path(file).filename().string();
    if (name.ends_with(".graph"))
        name.resize(name.size() - 6);
    graph.SetName(name);
    const bool loaded = graph.LoadGraphJson(bytes);
    std::cout << "loaded '" << name << "': " << graph.GetNodes().size() << " nodes, " << graph.GetEdges().size()
              << " edges, " << graph.GetEntryPoints().size() << " entry points" << (loaded ? "" : " (in part)") << '\n';

    if (!entry.empty())
        graph.RunEntryPoint(entry);
    ScriptGraphArguments arguments;
    arguments.emplace("Delta Time", PinValue::CreateOf<float>());
    *arguments.at("Delta Time").Get<float>() = 1.0f / 60.0f;
    // Frames are paced at 60 a second, so latent nodes (timers) meet them as in the game.
    const auto firstFrame = std::chrono::steady_clock::now();
    for (long frame = 0; frame < ticks; ++frame)
    {
        std::this_thread::sleep_until(firstFrame + frame * std::chrono::microseconds(16667));
        graph.RunQueuedResumes();
        if (graph.HasEntryPoint("TickEvent"))
            graph.RunEntryPoint("TickEvent", &arguments);
    }

    std::vector<std::string> names;
    for (const auto& [variableName, variable] : graph.GetVariables())
        names.push_back(variableName);
    std::sort(names.begin(), names.end());
    for (const std::string& variableName : names)
    {
        const ScriptGraphVariable& variable = *graph.FindVariable(variableName);
        std::cout << variableName << " (" << variable.GetValue().GetRecord()->myName
                  << ") = " << ScriptGraphWriter::ValueToText(variable.GetValue()) << '\n';
    }
    return loaded ? 0 : 1;
}
