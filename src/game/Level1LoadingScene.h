#pragma once
// The loading screen of level 1 ("Level1Loading").

#include "game/LoadingScene.h"

class Level1LoadingScene : public LoadingScene
{
public:
    void OnPushed() override;
};
