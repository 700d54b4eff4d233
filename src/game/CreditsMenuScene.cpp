#include "game/CreditsMenuScene.h"

CreditsMenuScene::CreditsMenuScene()
{
    SetBackdrop(Backdrop::MenuSky);
    LoadMenu("UE_CreditsMenu_Level");
}
