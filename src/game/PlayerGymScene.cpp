/*
 * The player gym level; each activation runs the base activation, then applies the gyms' cubemap.
 */
#include "game/PlayerGymScene.h"

#include "game/LevelEnvironment.h"

PlayerGymScene::PlayerGymScene()
{
    LoadLevel("UE_PlayerGym_Level");
}

PlayerGymScene::~PlayerGymScene() = default;

void PlayerGymScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyEnvironmentCubemap("T_CubemapGym_C");
}
