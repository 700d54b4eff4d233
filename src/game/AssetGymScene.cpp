/*
 * Loads the asset gym level when constructed and, on every activation, applies the gym environment
 * cubemap again.
 */
#include "game/AssetGymScene.h"

#include "game/LevelEnvironment.h"

AssetGymScene::AssetGymScene()
{
    LoadLevel("UE_AssetGym_Level");
}

AssetGymScene::~AssetGymScene() = default;

void AssetGymScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyEnvironmentCubemap("T_CubemapGym_C");
}
