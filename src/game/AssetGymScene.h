#pragma once
// The test level for assets ("AssetGym").

#include "game/LevelScene.h"

class AssetGymScene : public LevelScene
{
public:
    AssetGymScene();
    ~AssetGymScene() override;

    void OnActivate(bool aFirstTime) override;
};
