// libFuzzer target: any bytes given as a level file end in a refusal or in a scene populated as a
// loading scene populates one (each object through its factory, by its "Factory:" tag, or the
// meshes, lights, colliders and graphs its descriptors name), which then runs a few frames; never
// a crash, an out-of-bounds access or an escaping exception. The engine is the game's (FuzzEngine.h).
// Seeds: the levels the content tool compiles.

#include "FuzzEngine.h"

#include "assets/LevelAsset.h"
#include "foundation/Event.h"
#include "scene/Scene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    LevelAsset level;
    if (!level.LoadFromBytes(std::span<const char>(reinterpret_cast<const char*>(aData), aSize), "UE_Fuzz_Level.bl"))
        return 0;
    if (!level.myResource)
        __builtin_trap(); // a level that loads has its data
    {
        Scene scene;
        scene.SetName("UE_Fuzz_Level");
        scene.Populate(*level.myResource, nullptr, nullptr);
        for (int frame = 0; frame < 3; ++frame)
        {
            CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
            scene.Update(1.0f / 60.0f);
        }
    }
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    // What the frames submitted, as the engine's frame end clears it.
    Fuzz::StartEngine().myRenderData.Clear();
    Fuzz::StartEngine().myRenderData.SetCamera(nullptr);
    return 0;
}
