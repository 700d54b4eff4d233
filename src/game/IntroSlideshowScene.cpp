#include "game/IntroSlideshowScene.h"

#include "audio/AudioManager.h"

IntroSlideshowScene::IntroSlideshowScene()
{
    LoadMenu("UE_IntroSlideshow_Level");
    // The kept instance: each panel restarts it with its own "Panel".
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(SoundEffect::Intro, false);
}
