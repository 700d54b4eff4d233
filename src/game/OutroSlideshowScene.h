#pragma once
// The outro slideshow ("OutroSlideshow"), pushed over the last level, which keeps updating
// behind it; it ends in the credits.

#include "game/MenuScene.h"

class OutroSlideshowScene : public MenuScene
{
public:
    OutroSlideshowScene();
    // True: the level below goes on.
    bool OnUpdate(float aDeltaTime) override;
};
