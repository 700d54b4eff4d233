/*
 * Loads the animation gym level at construction; each activation runs the base activation, then
 * sets the gym cubemap.
 */
#include "game/AnimationGymScene.h"

#include "game/LevelEnvironment.h"

AnimationGymScene::AnimationGymScene()
{
    LoadLevel("UE_AnimationGym_Level");
}

AnimationGymScene::~AnimationGymScene() = default;

void AnimationGymScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyEnvironmentCubemap("T_CubemapGym_C");
}
