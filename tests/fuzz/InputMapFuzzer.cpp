// libFuzzer target: any text given to the input map reader ends in a scheme map or a refusal, never
// a crash or an escaping exception.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "assets/InputMapAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    InputMapAsset asset;
    const bool loaded = asset.Load(Fuzz::WriteInput(aData, aSize, "INPUT_Fuzz.jsonc"));
    if (loaded != (asset.myResource != nullptr))
        __builtin_trap();
    return 0;
}
