/*
 * Loads level two with a two-second fade from black. Each activation applies its visuals, zeroes
 * the audio manager's lever count, then starts its ambience and music.
 */
#include "game/Level2Scene.h"

#include "audio/AudioManager.h"
#include "game/LevelEnvironment.h"

namespace
{
const LevelEnvironment Level2Environment{"T_Cubemap_lvl02_C", {2.0f / 255.0f, 6.0f / 255.0f, 45.0f / 255.0f}, 1.0f, 2.0f, MusicTrack::MainMenu};
} // namespace

Level2Scene::Level2Scene()
{
    LoadLevel("UE_Level2_Level");
    FadeFromBlack(2.0f, "M_Fade");
}

Level2Scene::~Level2Scene() = default;

void Level2Scene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyLevelVisuals(Level2Environment);
    AudioManager::GetInstance()->myLeverCount = 0;
    ApplyLevelAmbience(Level2Environment);
}
