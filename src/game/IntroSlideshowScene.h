#pragma once
// The intro slideshow ("IntroSlideshow"): panels shown one per confirm with the intro sound,
// then back to where it came from.

#include "game/MenuScene.h"

class IntroSlideshowScene : public MenuScene
{
public:
    IntroSlideshowScene();
};
