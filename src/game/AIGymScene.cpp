/*
 * Loads the AI gym level at construction and applies the gym cubemap whenever it activates.
 */
#include "game/AIGymScene.h"

#include "game/LevelEnvironment.h"

AIGymScene::AIGymScene()
{
    LoadLevel("UE_AIGym_Level");
}

AIGymScene::~AIGymScene() = default;

void AIGymScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyEnvironmentCubemap("T_CubemapGym_C");
}
