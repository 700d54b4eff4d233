#pragma once
// The game's level 2 ("Level2").

#include "game/LevelScene.h"

class Level2Scene : public LevelScene
{
public:
    Level2Scene();
    ~Level2Scene() override;

    // Also on every return from the pause menu: environment, fog and sound are applied again.
    void OnActivate(bool aFirstTime) override;
};
