/*
 * Shows the credits menu level over the menu sky backdrop.
 */
#include "game/CreditsMenuScene.h"

#include "game/MenuSceneLevels.h"

CreditsMenuScene::CreditsMenuScene()
{
    SetBackdrop(Backdrop::MenuSky);
    LoadMenu(MenuSceneLevels::CreditsMenu.myLevel);
}
