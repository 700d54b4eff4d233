/*
 * When pushed, runs the base loading setup, then starts loading "Level1".
 */
#include "game/Level1LoadingScene.h"

void Level1LoadingScene::OnPushed()
{
    LoadingScene::OnPushed();
    LoadScene("Level1");
}
