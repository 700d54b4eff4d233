// libFuzzer target: any text given as a UI layout ends in a refusal or in an interface the UI
// manager builds with the game's graphics engine (materials, textures and sprites made) and runs
// for a few frames; never a crash, an out-of-bounds access or an escaping exception. The engine is
// the game's (FuzzEngine.h).
// Seeds: the game's layouts.

#include "FuzzEngine.h"

#include "foundation/Event.h"
#include "graphics/assets/UILayoutAsset.h"
#include "ui/UIManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    auto layout = std::make_shared<UILayoutAsset>();
    layout->myName = "UI_Fuzz";
    if (!layout->Load(Fuzz::WriteInput(aData, aSize, "UI_Fuzz.json")))
        return 0;
    {
        UIManager manager;
        manager.SetLayout(layout);
        manager.BuildFromLayout();
        for (int frame = 0; frame < 3; ++frame)
        {
            InputSystem::Get()->Update();
            manager.Update(1.0f / 60.0f);
            CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        }
    }
    // What the frames submitted, as the engine's frame end clears it.
    Fuzz::StartEngine().myRenderData.Clear();
    Fuzz::StartEngine().myRenderData.SetCamera(nullptr);
    return 0;
}
