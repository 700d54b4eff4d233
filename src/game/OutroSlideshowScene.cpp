#include "game/OutroSlideshowScene.h"

#include "audio/AudioManager.h"

OutroSlideshowScene::OutroSlideshowScene()
{
    LoadMenu("UE_OutroSlideshow_Level");
    // The first panel shows from the start: its line, whatever panel a show before left "Panel" at.
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->SetGlobalParameter("Panel", 0.0f);
        audio->PlaySound(SoundEffect::Outro, false);
    }
}

bool OutroSlideshowScene::OnUpdate(float)
{
    return true;
}
