#pragma once
// The loading screen of level 2 ("Level2Loading").

#include "game/LoadingScene.h"

class Level2LoadingScene : public LoadingScene
{
public:
    void OnPushed() override;
};
