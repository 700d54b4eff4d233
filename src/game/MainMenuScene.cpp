#include "game/MainMenuScene.h"

#include "audio/AudioManager.h"

MainMenuScene::MainMenuScene()
{
    LoadMenu("UE_MainMenu_Level");
}

void MainMenuScene::OnActivate(bool aActivated)
{
    MenuScene::OnActivate(aActivated);
    // The menu's own look and sound, as at start-up: a level left for the menu leaves its cube map,
    // fog and ambience set, and they would show on the menu's backdrop.
    ShowMenuSky();
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->StopAmbience(false);
        audio->SetGlobalParameter("Scene", 0.0f);
        audio->PlayMusic(MusicTrack::MainMenu);
    }
}
