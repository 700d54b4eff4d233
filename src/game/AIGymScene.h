#pragma once
// The test level for enemy AI ("AIGym").

#include "game/LevelScene.h"

class AIGymScene : public LevelScene
{
public:
    AIGymScene();
    ~AIGymScene() override;

    void OnActivate(bool aFirstTime) override;
};
