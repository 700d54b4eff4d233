#pragma once
// Sound recipes of the sample bank made into samples: chimes, blips, shaped noise, seamless loops
// and short tunes, all deterministic; and the writers for 16-bit WAV and Ogg Vorbis files.

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Content
{
struct SynthSound
{
    int mySampleRate = 44100;
    int myChannels = 1;
    std::vector<float> mySamples; // interleaved, -1 to 1
};

class AudioSynth
{
public:
    // Kinds "chime", "blip", "noise", "loop" and "tune". False with aError set for an unknown kind
    // or a bad field.
    static bool Make(const nlohmann::json& aRecipe, SynthSound& aOut, std::string& aError);
    // 16-bit PCM, the samples clipped to -1..1.
    static std::string WavBytes(const SynthSound& aSound);
    static bool WriteOgg(const std::filesystem::path& aPath, const SynthSound& aSound, std::string& aError);
};
} // namespace Content
