// libFuzzer target: any bytes given to the graph loader with the game's pin types and node classes
// registered, as the game starts, end in a loaded graph or a refusal line, never a crash, an
// out-of-bounds access or an escaping exception; a loaded graph's entry points also run, without
// an owner as a graph outside a level has none.
// Seeds: the game's compiled graphs (pickups, levers, resets, waypoints, camera sequences).

#include <cstddef>
#include <cstdint>

#include "FuzzGraph.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In the game's order: the library's registrars, then the game's types and classes.
    ScriptNodeLibrary::InstallRegistrars();
    RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
    RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
    Fuzz::SilenceGraphOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    Fuzz::LoadAndRunGraph(aData, aSize);
    return 0;
}
