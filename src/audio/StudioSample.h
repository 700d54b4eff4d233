#pragma once
// One sound file as the studio layer holds it: decoded once into an OpenAL buffer and shared by
// every event that names it, or only checked when its events stream it.

#include <filesystem>

namespace Studio
{
struct Sample
{
    std::filesystem::path myPath;
    unsigned myBuffer = 0; // OpenAL buffer; 0 for a streamed sound
    int myChannels = 0;    // as played: 1 when a stereo file was mixed down for a 3D event
    int myFileChannels = 0;
    int mySampleRate = 0;
    long long myFrames = 0;
    bool myIsStreamed = false;
};
} // namespace Studio
