/*
 * When pushed, runs the base loading setup, then starts loading "Level3".
 */
#include "game/Level3LoadingScene.h"

void Level3LoadingScene::OnPushed()
{
    LoadingScene::OnPushed();
    LoadScene("Level3");
}
