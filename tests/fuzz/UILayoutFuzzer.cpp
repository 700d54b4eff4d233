// libFuzzer target: any text given to the UI layout reader ends in a layout or a refusal, never a
// crash or an escaping exception. Without a graphics engine objects that need a material are left
// out, as the reader does with a material it cannot make.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "graphics/assets/UILayoutAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    UILayoutAsset asset;
    const bool loaded = asset.Load(Fuzz::WriteInput(aData, aSize, "UI_Fuzz.json"));
    if (loaded != (asset.GetLayout() != nullptr))
        __builtin_trap();
    return 0;
}
