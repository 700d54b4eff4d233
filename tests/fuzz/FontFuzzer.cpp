// libFuzzer target: any text given to the font reader ends in a font or a refusal, never a crash or
// an escaping exception.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "graphics/assets/FontAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    FontAsset asset;
    const bool loaded = asset.Load(Fuzz::WriteInput(aData, aSize, "F_Fuzz.json"));
    if (loaded != (asset.myResource != nullptr))
        __builtin_trap();
    return 0;
}
