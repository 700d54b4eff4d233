#include "game/PauseMenuScene.h"

PauseMenuScene::PauseMenuScene()
{
    LoadMenu("UE_PauseMenu_Level");
}
