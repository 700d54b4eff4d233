// libFuzzer target: any text given to the camera sequence reader ends in a sequence or a refusal,
// never a crash or an escaping exception.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "assets/CameraSequenceAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    CameraSequenceAsset asset;
    const bool loaded = asset.Load(Fuzz::WriteInput(aData, aSize, "CSQ_Fuzz.json"));
    if (loaded != (asset.GetSequence() != nullptr))
        __builtin_trap();
    return 0;
}
