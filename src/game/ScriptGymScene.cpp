/*
 * The scripting test level; each activation runs the base activation, then applies the gyms'
 * cubemap.
 */
#include "game/ScriptGymScene.h"

#include "game/LevelEnvironment.h"

ScriptGymScene::ScriptGymScene()
{
    LoadLevel("UE_ScriptGym_Level");
}

ScriptGymScene::~ScriptGymScene() = default;

void ScriptGymScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyEnvironmentCubemap("T_CubemapGym_C");
}
