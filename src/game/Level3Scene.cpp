/*
 * Loads level three with a two-second fade from black. On each activation it applies its cubemap,
 * fog, ambience and the LevelThree music track.
 */
#include "game/Level3Scene.h"

#include "game/LevelEnvironment.h"

namespace
{
const LevelEnvironment Level3Environment{"T_Cubemap_lvl03_C", {118.0f / 255.0f, 45.0f / 255.0f, 0.0f}, 0.927f, 3.0f, MusicTrack::LevelThree};
} // namespace

Level3Scene::Level3Scene()
{
    LoadLevel("UE_Level3_Level");
    FadeFromBlack(2.0f, "M_Fade");
}

Level3Scene::~Level3Scene() = default;

void Level3Scene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyLevelVisuals(Level3Environment);
    ApplyLevelAmbience(Level3Environment);
}
