#include "game/OutroSlideshowScene.h"

#include "audio/AudioManager.h"

OutroSlideshowScene::OutroSlideshowScene()
{
    LoadMenu("UE_OutroSlideshow_Level");
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(SoundEffect::Outro, false);
}

bool OutroSlideshowScene::OnUpdate(float)
{
    return true;
}
