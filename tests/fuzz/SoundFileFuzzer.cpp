// libFuzzer target: any bytes given to the sound file reader (libsndfile: wav, ogg, flac ...) end in
// decoded samples or a refusal, never a crash or an out-of-bounds access; decoded sound holds whole
// frames of its channels at a positive rate.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "audio/StudioSoundFile.h"
#include "foundation/AudioLogCategories.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LogAudioManager.myVerbosity = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // Inputs past a few seconds of sound only slow the search.
    if (aSize > 200000)
        return 0;
    const std::filesystem::path path = Fuzz::WriteInput(aData, aSize, "Fuzz.snd");
    for (const bool toMono : {false, true})
    {
        Studio::DecodedSound sound;
        std::string error;
        if (!Studio::SoundFile::Decode(path, toMono, sound, error))
        {
            if (error.empty())
                __builtin_trap(); // every refusal says why
            continue;
        }
        if (sound.myChannels <= 0 || sound.mySampleRate <= 0 ||
            sound.mySamples.size() !=
                static_cast<std::size_t>(sound.myFrames) * static_cast<std::size_t>(sound.myChannels))
            __builtin_trap();
    }
    return 0;
}
