/*
 * Loads the level select menu from its level asset.
 */
#include "game/LevelSelectScene.h"

#include "game/MenuSceneLevels.h"

LevelSelectScene::LevelSelectScene()
{
    LoadMenu(MenuSceneLevels::LevelSelectMenu.myLevel);
}
