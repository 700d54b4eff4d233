#pragma once
// The test level for animation ("AnimationGym").

#include "game/LevelScene.h"

class AnimationGymScene : public LevelScene
{
public:
    AnimationGymScene();
    ~AnimationGymScene() override;

    void OnActivate(bool aFirstTime) override;
};
