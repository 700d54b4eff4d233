// libFuzzer target: any bytes given to the graph loader end in a loaded graph or a refusal line,
// never a crash, an out-of-bounds access or an escaping exception; a loaded graph's entry points
// also run without either.

#include <cstddef>
#include <cstdint>

#include "FuzzGraph.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The library's classes, as the game registers them, so seeds of level graphs load.
    ScriptNodeLibrary::InstallRegistrars();
    ScriptGraphSchema::Get(false);
    Fuzz::SilenceGraphOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    Fuzz::LoadAndRunGraph(aData, aSize);
    return 0;
}
