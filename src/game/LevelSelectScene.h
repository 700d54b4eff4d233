#pragma once
// The level select ("LevelSelectMenu"): one button per level, each through its loading scene.

#include "game/MenuScene.h"

class LevelSelectScene : public MenuScene
{
public:
    LevelSelectScene();
};
