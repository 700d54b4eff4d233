#pragma once
// The game's level 3 ("Level3").

#include "game/LevelScene.h"

class Level3Scene : public LevelScene
{
public:
    Level3Scene();
    ~Level3Scene() override;

    // Also on every return from the pause menu: environment, fog and sound are applied again.
    void OnActivate(bool aFirstTime) override;
};
