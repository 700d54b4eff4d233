#pragma once
// The credits ("CreditsMenu"), over the menus' own sky: after the outro they cover the last level.

#include "game/MenuScene.h"

class CreditsMenuScene : public MenuScene
{
public:
    CreditsMenuScene();
    // The menu's own, then the menus' sky without fog.
    void OnActivate(bool aActivated) override;
};
