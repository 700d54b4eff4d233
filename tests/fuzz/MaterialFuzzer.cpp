// libFuzzer target: any text given to the material reader is read to its end or refused, never a
// crash or an escaping exception. Without a graphics engine no material is made, so every reading
// ends in the refusal that says so: what is fuzzed is the reading of the file.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "graphics/assets/MaterialAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    MaterialAsset asset;
    if (asset.Load(Fuzz::WriteInput(aData, aSize, "M_Fuzz.json")))
        __builtin_trap(); // no engine, no material
    return 0;
}
