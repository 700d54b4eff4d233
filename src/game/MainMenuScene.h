#pragma once
// The main menu ("MainMenu"): its level and layout, the menus' sky without fog or ambience, the
// main-menu music and the "Scene" parameter at 0.

#include "game/MenuScene.h"

class MainMenuScene : public MenuScene
{
public:
    MainMenuScene();
    // The menu's own, then the menus' sky, no fog, the ambience stopped, "Scene" := 0 and the
    // main-menu music (a track that already plays goes on).
    void OnActivate(bool aActivated) override;
};
