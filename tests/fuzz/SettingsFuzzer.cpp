// libFuzzer target: the settings family (player, enemy, camera, health bar, button sounds, text).
// Any text given to each of their readers ends in settings or a refusal, never a crash or an
// escaping exception.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "assets/ButtonSFXAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/HealthBarSettingsAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "assets/TextAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::filesystem::path json = Fuzz::WriteInput(aData, aSize, "SET_Fuzz.json");
    {
        PlayerSettingsAsset asset;
        if (asset.Load(json) != (asset.GetSettings() != nullptr))
            __builtin_trap();
    }
    {
        EnemySettingsAsset asset;
        if (asset.Load(json) != (asset.GetData() != nullptr))
            __builtin_trap();
    }
    {
        CameraSettingsAsset asset;
        if (asset.Load(json) != (asset.GetSettings() != nullptr))
            __builtin_trap();
    }
    {
        HealthBarSettingsAsset asset;
        asset.Load(json);
    }
    {
        ButtonSFXAsset asset;
        if (asset.Load(json) != (asset.GetMap() != nullptr))
            __builtin_trap();
    }
    {
        TextAsset asset;
        if (asset.Load(Fuzz::WriteInput(aData, aSize, "TXT_Fuzz.txt")))
            Fuzz::Consume(asset.GetText().size());
    }
    return 0;
}
