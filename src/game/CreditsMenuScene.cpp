#include "game/CreditsMenuScene.h"

CreditsMenuScene::CreditsMenuScene()
{
    LoadMenu("UE_CreditsMenu_Level");
}

void CreditsMenuScene::OnActivate(bool aActivated)
{
    MenuScene::OnActivate(aActivated);
    ShowMenuSky();
}
