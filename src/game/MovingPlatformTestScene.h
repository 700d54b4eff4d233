#pragma once
// The moving-platform test ("MovingPlatformTest"): the player gym with three kinematic platforms
// made in code, each heading from its start toward its end position, under the gyms' sky.

#include "game/LevelScene.h"

class MovingPlatformTestScene : public LevelScene
{
public:
    MovingPlatformTestScene();
    ~MovingPlatformTestScene() override;

    void OnActivate(bool aFirstTime) override;
};
