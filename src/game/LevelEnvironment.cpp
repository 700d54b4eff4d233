/*
 * Pushes a LevelEnvironment onto the graphics engine and the audio manager. The level scenes call
 * the visuals helper, then the ambience helper, from their activation.
 */
#include "game/LevelEnvironment.h"

#include "assets/AssetRegistry.h"
#include "audio/AudioManager.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/TextureAsset.h"

void ApplyEnvironmentCubemap(const char* aTextureName)
{
    GraphicsEngine* graphics = GraphicsEngine::Get();
    if (graphics == nullptr)
        return;
    AssetRegistry* registry = AssetRegistry::Get();
    // Without an asset registry the cubemap is set to null rather than left unchanged.
    graphics->SetEnvironmentCubemap(registry != nullptr ? registry->GetAsset<TextureAsset>(aTextureName) : nullptr);
}

void ApplyLevelVisuals(const LevelEnvironment& anEnvironment)
{
    ApplyEnvironmentCubemap(anEnvironment.myCubemap);
    if (GraphicsEngine* graphics = GraphicsEngine::Get())
    {
        // The second and third fog arguments are fixed at 1 and 0; only the colour and the last
        // value come from the environment.
        graphics->SetDistanceFog(anEnvironment.myFogColor, 1.0f, 0.0f, anEnvironment.myFogThird);
        graphics->myDistanceFog = 1;
    }
}

void ApplyLevelAmbience(const LevelEnvironment& anEnvironment)
{
    // Unlike the graphics helpers, this one needs the audio manager instance to exist.
    AudioManager* audio = AudioManager::GetInstance();
    audio->SetGlobalParameter("Ambience", 0.0f);
    audio->PlayAmbience(AmbienceTrack::Ambience);
    audio->SetGlobalParameter("Ambience", anEnvironment.myAmbience);
    audio->PlayAmbience(AmbienceTrack::Ambience);
    audio->PlayMusic(anEnvironment.myMusic);
}
