#include "game/OutroSlideshowScene.h"

#include "audio/AudioManager.h"
#include "game/MenuSceneLevels.h"

OutroSlideshowScene::OutroSlideshowScene()
{
    LoadMenu(MenuSceneLevels::OutroSlideshow.myLevel);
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
