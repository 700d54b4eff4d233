#pragma once
// What a level sets on the renderer and the sound whenever it becomes the top scene.

#include "audio/AudioTypes.h"
#include "foundation/Vector.h"

struct LevelEnvironment
{
    const char* myCubemap;
    CommonUtilities::Vector3<float> myFogColor; // linear 0..1
    float myFogThird;                           // the renderer's third distance-fog value
    float myAmbience;                           // the "Ambience" global parameter
    MusicTrack myMusic;
};

// GraphicsEngine::SetEnvironmentCubemap with the texture; a missing texture clears it.
void ApplyEnvironmentCubemap(const char* aTextureName);
// The cubemap and the distance fog, turned on.
void ApplyLevelVisuals(const LevelEnvironment& anEnvironment);
// "Ambience" to 0 and back to the level's value around the ambience, then the music.
void ApplyLevelAmbience(const LevelEnvironment& anEnvironment);
