#pragma once
// The credits ("CreditsMenu").

#include "game/MenuScene.h"

class CreditsMenuScene : public MenuScene
{
public:
    CreditsMenuScene();
};
