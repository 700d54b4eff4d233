#pragma once
// The intro slideshow ("IntroSlideshow"): the first panel at once, the next one per confirm, each
// with the intro sound's line, then back to where it came from.

#include "game/MenuScene.h"

class IntroSlideshowScene : public MenuScene
{
public:
    IntroSlideshowScene();
};
