#include "game/MainMenuScene.h"

#include "audio/AudioManager.h"
#include "game/MenuSceneLevels.h"

MainMenuScene::MainMenuScene()
{
    SetBackdrop(Backdrop::MenuSky);
    LoadMenu(MenuSceneLevels::MainMenu.myLevel);
}

void MainMenuScene::OnActivate(bool aActivated)
{
    MenuScene::OnActivate(aActivated);
    // The menu's own sound, as at start-up: a level left for the menu leaves its ambience playing.
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->StopAmbience(false);
        audio->SetGlobalParameter("Scene", 0.0f);
        audio->PlayMusic(MusicTrack::MainMenu);
    }
}
