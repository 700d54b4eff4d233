#pragma once
// The options menu ("OptionsMenu"): volumes, camera sensitivity, resolution and the three
// checkboxes, which show the game's options as they are when the menu is built.

#include "game/MenuScene.h"

class OptionsMenuScene : public MenuScene
{
public:
    OptionsMenuScene();
    // The menu's own, then each checkbox's tick shown exactly when its option is on, and the
    // enabled texture on the checkbox of each option that is on.
    void Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser) override;
};
