/*
 * Loads the pause menu's level asset through MenuScene::LoadMenu.
 */
#include "game/PauseMenuScene.h"

#include "game/MenuSceneLevels.h"

PauseMenuScene::PauseMenuScene()
{
    LoadMenu(MenuSceneLevels::PauseMenu.myLevel);
}
