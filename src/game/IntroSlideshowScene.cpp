#include "game/IntroSlideshowScene.h"

#include "audio/AudioManager.h"
#include "game/MenuSceneLevels.h"

IntroSlideshowScene::IntroSlideshowScene()
{
    LoadMenu(MenuSceneLevels::IntroSlideshow.myLevel);
    // The kept instance: each panel restarts it with its own "Panel"; the first panel shows from the
    // start, so its line plays now, whatever panel a show before left "Panel" at.
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->SetGlobalParameter("Panel", 0.0f);
        audio->PlaySound(SoundEffect::Intro, false);
    }
}
