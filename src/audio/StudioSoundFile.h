#pragma once
// libsndfile access for the studio layer: whole-file decoding and chunked streaming into OpenAL
// buffers, with stereo mixed to mono where a 3D event needs it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Studio
{
struct DecodedSound
{
    std::vector<float> mySamples; // interleaved
    int myChannels = 0;
    int mySampleRate = 0;
    long long myFrames = 0;
    bool myWasMixedToMono = false;
};

class SoundFile
{
public:
    // False with aError set when libsndfile cannot open or read the file, or it holds more than
    // two channels.
    static bool Decode(const std::filesystem::path& aPath, bool aToMono, DecodedSound& aOut, std::string& aError);
    // Opens and closes the file, reading only its header.
    static bool Probe(const std::filesystem::path& aPath, int& aOutChannels, int& aOutRate, std::string& aError);
    // Averages the channels of interleaved stereo into mono.
    static std::vector<float> MixToMono(const std::vector<float>& someStereo);
};

// A file read a chunk at a time into a small ring of OpenAL buffers queued on one source.
class SoundStream
{
public:
    static constexpr int BufferCount = 4;
    static constexpr int FramesPerBuffer = 8192;

    static std::unique_ptr<SoundStream> Open(const std::filesystem::path& aPath, bool aToMono, std::string& aError);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Queues the first chunks on the source (which must hold no buffer).
    void Prime(unsigned aSource, bool aLoop);
    // Refills played buffers and restarts the source after an underrun. False once the file has
    // ended and every queued buffer has played.
    bool Service(unsigned aSource, bool aLoop);
    // Takes the stream's buffers off the source before it is reused.
    void Detach(unsigned aSource);
    // Before Prime: the next chunk starts aSeconds into the file (wrapped when looping). False
    // when a sound that does not loop has ended by then.
    bool SkipTo(double aSeconds, bool aLoop);

private:
    SoundStream() = default;
    bool FillAndQueue(unsigned aSource, unsigned aBuffer, bool aLoop);

    void* myFile = nullptr; // SNDFILE*
    int myFileChannels = 0;
    int mySampleRate = 0;
    long long myFileFrames = 0;
    bool myToMono = false;
    bool myFileEnded = false;
    unsigned myBuffers[BufferCount] = {};
    std::vector<float> myScratch;
    std::vector<float> myMono;
};
} // namespace Studio
