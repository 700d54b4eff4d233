#pragma once
// The test level for scripting ("ScriptGym").

#include "game/LevelScene.h"

class ScriptGymScene : public LevelScene
{
public:
    ScriptGymScene();
    ~ScriptGymScene() override;

    void OnActivate(bool aFirstTime) override;
};
