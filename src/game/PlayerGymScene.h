#pragma once
// The test level for player ("PlayerGym").

#include "game/LevelScene.h"

class PlayerGymScene : public LevelScene
{
public:
    PlayerGymScene();
    ~PlayerGymScene() override;

    void OnActivate(bool aFirstTime) override;
};
