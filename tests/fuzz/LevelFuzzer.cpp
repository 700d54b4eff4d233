// libFuzzer target: any bytes given to the level loader end in a loaded level or a refusal,
// never a crash, an out-of-bounds access or an escaping exception.

#include "FuzzMemoryStream.h"

#include "assets/LevelAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    LevelAsset asset;
    if (!Fuzz::LoadFromBytes(asset, aData, aSize, "Fuzz/UE_Fuzz_Level.bl"))
        return 0;

    // Walk what scene population would read.
    std::size_t touched = asset.myResource->Name.size();
    for (const LevelObject& object : asset.myResource->Objects)
    {
        touched += object.FactoryId.size() + object.Components.size();
        for (const LevelPropertyGroup& group : object.PropertyGroups)
            for (const LevelProperty& property : group.Properties)
                touched += property.Value.index();
    }
    Fuzz::Consume(touched);
    return 0;
}
