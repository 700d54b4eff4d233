#pragma once
// The pause screen ("PauseMenu") the level pushes over itself.

#include "game/MenuScene.h"

class PauseMenuScene : public MenuScene
{
public:
    PauseMenuScene();
};
