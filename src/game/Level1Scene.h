#pragma once
// The game's level 1 ("Level1").

#include "game/LevelScene.h"

class Level1Scene : public LevelScene
{
public:
    Level1Scene();
    ~Level1Scene() override;

    // Also on every return from the pause menu: environment, fog and sound are applied again.
    void OnActivate(bool aFirstTime) override;
};
