/*
 * When pushed, runs the base loading setup, then starts loading "Level2".
 */
#include "game/Level2LoadingScene.h"

void Level2LoadingScene::OnPushed()
{
    LoadingScene::OnPushed();
    LoadScene("Level2");
}
