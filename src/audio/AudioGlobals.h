#pragma once
// Process-wide tables of the audio code, built empty before main and filled by the audio manager.

#include "audio/SoundEventHandle.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct AudioListenerRecord
{
    int myListenerIndex = 0; // index of the listener in the sound engine (at most 8)
    CommonUtilities::Vector3<float> myPosition{};
    CommonUtilities::Vector3<float> myVelocity{};
    CommonUtilities::Vector3<float> myForward{0.0f, 0.0f, 1.0f};
    CommonUtilities::Vector3<float> myUp{0.0f, 1.0f, 0.0f};
};

extern std::unordered_map<std::uint32_t, std::string> globalSoundEventPaths;
extern std::unordered_map<std::uint32_t, AudioListenerRecord> globalAudioListeners;
extern const SoundEventHandle globalInvalidSoundEventHandle;
