#include "game/CreditsMenuScene.h"

CreditsMenuScene::CreditsMenuScene()
{
    LoadMenu("UE_CreditsMenu_Level");
}
