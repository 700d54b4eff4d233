// libFuzzer target: any text given to the graph compiler ends in a ".graph" file or an error naming
// what is wrong; a file it writes prints back to a source that compiles to the same bytes.

#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "scripting/nodes/ScriptNodePrint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ScriptNodeLibrary::InstallRegistrars();
    ScriptGraphSchema::Get(false);
    ScriptGraphOutput::SetSink([](std::string_view) {});
    ScriptNodePrint::ExchangeCapture([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string_view source(reinterpret_cast<const char*>(aData), aSize);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ScriptGraphWriter::Compile(source, bytes, error))
    {
        if (error.empty())
            __builtin_trap(); // every refusal says what is wrong
        return 0;
    }
    std::string printed;
    if (!ScriptGraphWriter::Decompile(bytes, printed, error))
        __builtin_trap(); // what the compiler writes prints back
    std::vector<std::uint8_t> again;
    if (!ScriptGraphWriter::Compile(printed, again, error) || again != bytes)
        __builtin_trap();
    return 0;
}
