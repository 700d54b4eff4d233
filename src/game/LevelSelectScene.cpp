#include "game/LevelSelectScene.h"

LevelSelectScene::LevelSelectScene()
{
    LoadMenu("UE_LevelSelectMenu_Level");
}
