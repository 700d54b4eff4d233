/*
 * Defines the shared audio tables and the handle returned when a lookup fails.
 */
#include "audio/AudioGlobals.h"

std::unordered_map<std::uint32_t, std::string> globalSoundEventPaths;
std::unordered_map<std::uint32_t, AudioListenerRecord> globalAudioListeners;
const SoundEventHandle globalInvalidSoundEventHandle{std::string(), -1};
