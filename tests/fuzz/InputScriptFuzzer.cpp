// libFuzzer target: any text given to the --input reader ends in scripted inputs or a refusal that
// names the file, never a crash or an escaping exception; every input it takes is pressed on a
// frame from 1 and released on a later frame, with no wrap of frame + hold.
// Seeds: the test command's input scripts (tests/app/input/).

#include "FuzzFile.h"

#include "app/RunOptions.h"
#include "foundation/GameLogCategories.h"

#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LogGame.myVerbosity = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::filesystem::path path = Fuzz::WriteInput(aData, aSize, "input.json");
    std::vector<ScriptedInput> inputs;
    std::string error;
    if (!ScriptedInput::ReadFile(path, inputs, error))
    {
        if (error.find(path.string()) == std::string::npos)
            __builtin_trap(); // a refusal names the file
        return 0;
    }
    for (const ScriptedInput& input : inputs)
    {
        if (input.myFrame == 0 || input.myHold == 0 ||
            input.myHold > std::numeric_limits<std::uint64_t>::max() - input.myFrame)
            __builtin_trap();
    }
    return 0;
}
