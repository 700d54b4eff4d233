#include "game/MainMenuScene.h"

#include "audio/AudioManager.h"

MainMenuScene::MainMenuScene()
{
    LoadMenu("UE_MainMenu_Level");
}

void MainMenuScene::OnActivate(bool aActivated)
{
    MenuScene::OnActivate(aActivated);
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->SetGlobalParameter("Scene", 0.0f);
        audio->PlayMusic(MusicTrack::MainMenu);
    }
}
