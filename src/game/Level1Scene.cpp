/*
 * Loads level one with a two-second fade from black. Each activation applies its environment,
 * clears the first-death flag and sets the audio Scene parameter to 1.
 */
#include "game/Level1Scene.h"

#include "audio/AudioManager.h"
#include "game/LevelEnvironment.h"

namespace
{
// The fog colour is given as 8-bit channels scaled to 0..1, e.g. 28/255 ≈ 0.11.
const LevelEnvironment Level1Environment{"T_Cubemap_lvl01_C", {28.0f / 255.0f, 56.0f / 255.0f, 23.0f / 255.0f}, 1.0f, 1.0f, MusicTrack::MainMenu};
} // namespace

Level1Scene::Level1Scene()
{
    LoadLevel("UE_Level1_Level");
    FadeFromBlack(2.0f, "M_Fade");
}

Level1Scene::~Level1Scene() = default;

void Level1Scene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    ApplyLevelVisuals(Level1Environment);
    AudioManager* audio = AudioManager::GetInstance();
    // Its first-death line may play again.
    audio->myFirstDeathPlayed = false;
    audio->SetGlobalParameter("Scene", 1.0f);
    ApplyLevelAmbience(Level1Environment);
}
