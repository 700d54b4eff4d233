#pragma once
// The loading screen of level 3 ("Level3Loading").

#include "game/LoadingScene.h"

class Level3LoadingScene : public LoadingScene
{
public:
    void OnPushed() override;
};
