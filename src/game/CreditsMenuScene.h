#pragma once
// The credits ("CreditsMenu"), over the menus' own sky: after the outro they cover the last level.

#include "game/MenuScene.h"

class CreditsMenuScene : public MenuScene
{
public:
    CreditsMenuScene();
};
