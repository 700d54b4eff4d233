/*
 * Wraps libsndfile for the studio layer: a shared open step refuses files that are not mono or
 * stereo, Decode reads a whole file into floats, and SoundStream feeds a file through a ring of
 * OpenAL buffers on one source. A stream is opened, optionally positioned with SkipTo, primed,
 * serviced each update, and detached before its source is reused.
 */
#include "audio/StudioSoundFile.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace Studio
{
namespace
{
// On any failure the file is already closed and aError names the path, so callers close only a
// non-null result.
SNDFILE* OpenFile(const std::filesystem::path& aPath, SF_INFO& anInfo, std::string& aError)
{
    anInfo = SF_INFO{};
    SNDFILE* file = sf_open(aPath.c_str(), SFM_READ, &anInfo);
    if (!file)
    {
        aError = std::string("libsndfile cannot open '") + aPath.string() + "': " + sf_strerror(nullptr);
        return nullptr;
    }
    // A sample rate of zero or less is refused as well.
    if (anInfo.channels < 1 || anInfo.channels > 2 || anInfo.samplerate <= 0)
    {
        aError = "'" + aPath.string() + "' has " + std::to_string(anInfo.channels) +
                 " channels; only mono and stereo files are played";
        sf_close(file);
        return nullptr;
    }
    return file;
}
} // namespace

std::vector<float> SoundFile::MixToMono(const std::vector<float>& someStereo)
{
    // Integer halving drops a trailing odd value; 5 interleaved floats give 2 mono frames, from
    // pairs (0,1) and (2,3).
    std::vector<float> mono(someStereo.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (someStereo[2 * i] + someStereo[2 * i + 1]);
    return mono;
}

bool SoundFile::Decode(const std::filesystem::path& aPath, bool aToMono, DecodedSound& aOut, std::string& aError)
{
    SF_INFO info;
    SNDFILE* file = OpenFile(aPath, info, aError);
    if (!file)
        return false;
    // Reset only after the open succeeds, so an unopenable file leaves aOut untouched.
    aOut = DecodedSound{};
    aOut.mySampleRate = info.samplerate;
    aOut.myChannels = info.channels;
    // Frame counts of compressed files are estimates: read until the decoder stops.
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    for (;;)
    {
        const sf_count_t frames = sf_readf_float(file, chunk.data(), 4096);
        if (frames <= 0)
            break;
        // Only frames actually read are appended; a final read of 100 stereo frames adds 200
        // floats.
        aOut.mySamples.insert(aOut.mySamples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    }
    // sf_readf_float returns 0 both at end and on error, so the error state is checked after the
    // loop.
    const int error = sf_error(file);
    sf_close(file);
    if (error != SF_ERR_NO_ERROR)
    {
        aError = std::string("libsndfile cannot read '") + aPath.string() + "': " + sf_error_number(error);
        return false;
    }
    if (aToMono && aOut.myChannels == 2)
    {
        aOut.mySamples = MixToMono(aOut.mySamples);
        aOut.myChannels = 1;
        aOut.myWasMixedToMono = true;
    }
    aOut.myFrames = static_cast<long long>(aOut.mySamples.size() / static_cast<std::size_t>(aOut.myChannels));
    return true;
}

bool SoundFile::Probe(const std::filesystem::path& aPath, int& aOutChannels, int& aOutRate, std::string& aError)
{
    SF_INFO info;
    SNDFILE* file = OpenFile(aPath, info, aError);
    if (!file)
        return false;
    aOutChannels = info.channels;
    aOutRate = info.samplerate;
    sf_close(file);
    return true;
}

std::unique_ptr<SoundStream> SoundStream::Open(const std::filesystem::path& aPath, bool aToMono, std::string& aError)
{
    SF_INFO info;
    SNDFILE* file = OpenFile(aPath, info, aError);
    if (!file)
        return nullptr;
    std::unique_ptr<SoundStream> stream(new SoundStream());
    stream->myFile = file;
    stream->myFileChannels = info.channels;
    stream->mySampleRate = info.samplerate;
    stream->myFileFrames = static_cast<long long>(info.frames);
    stream->myToMono = aToMono && info.channels == 2;
    stream->myScratch.resize(static_cast<std::size_t>(FramesPerBuffer) * static_cast<std::size_t>(info.channels));
    alGenBuffers(BufferCount, stream->myBuffers);
    if (alGetError() != AL_NO_ERROR)
    {
        aError = "OpenAL has no buffers left to stream '" + aPath.string() + "'";
        // Zeroing tells the destructor, run when the unique_ptr drops, not to delete buffers it
        // never got; it still closes the file.
        std::fill(std::begin(stream->myBuffers), std::end(stream->myBuffers), 0u);
        return nullptr;
    }
    return stream;
}

SoundStream::~SoundStream()
{
    if (myBuffers[0] != 0)
        alDeleteBuffers(BufferCount, myBuffers);
    if (myFile)
        sf_close(static_cast<SNDFILE*>(myFile));
}

bool SoundStream::SkipTo(double aSeconds, bool aLoop)
{
    // Seconds become a frame index, e.g. 2.5 s at 44100 Hz is frame 110250, and negative times
    // start at 0. A looping stream wraps, so 12 s into a 10 s file starts at 2 s.
    long long frame = std::llround(std::max(aSeconds, 0.0) * mySampleRate);
    if (myFileFrames > 0)
    {
        if (aLoop)
            frame %= myFileFrames;
        else if (frame >= myFileFrames)
            return false;
    }
    return sf_seek(static_cast<SNDFILE*>(myFile), frame, SEEK_SET) >= 0;
}

bool SoundStream::FillAndQueue(unsigned aSource, unsigned aBuffer, bool aLoop)
{
    SNDFILE* file = static_cast<SNDFILE*>(myFile);
    sf_count_t filled = 0;
    // Fills the chunk up to FramesPerBuffer frames, possibly across a loop restart, writing each
    // read after the frames already filled.
    while (filled < FramesPerBuffer && !myFileEnded)
    {
        const sf_count_t got =
            sf_readf_float(file, myScratch.data() + filled * myFileChannels, FramesPerBuffer - filled);
        if (got > 0)
        {
            filled += got;
            continue;
        }
        // At end of file a looping stream rewinds and keeps filling; a failed seek ends the file.
        if (aLoop && sf_seek(file, 0, SEEK_SET) == 0)
        {
            // A file that yields nothing even from its start would loop forever.
            const sf_count_t probe = sf_readf_float(file, myScratch.data() + filled * myFileChannels, 1);
            if (probe <= 0)
                myFileEnded = true;
            else
                filled += probe;
            continue;
        }
        myFileEnded = true;
    }
    if (filled == 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(filled) * static_cast<std::size_t>(myFileChannels);
    const float* data = myScratch.data();
    int channels = myFileChannels;
    if (myToMono)
    {
        myMono = SoundFile::MixToMono(std::vector<float>(myScratch.begin(), myScratch.begin() + count));
        data = myMono.data();
        channels = 1;
    }
    const ALenum format = channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    // Byte size is frames times played channels times float size; 8192 frames mixed to mono are
    // 32768 bytes with four-byte floats.
    alBufferData(aBuffer, format, data, static_cast<ALsizei>(filled * channels * sizeof(float)), mySampleRate);
    ALuint buffer = aBuffer;
    alSourceQueueBuffers(aSource, 1, &buffer);
    return true;
}

void SoundStream::Prime(unsigned aSource, bool aLoop)
{
    // Stops at the first empty fill, so a short file queues fewer than BufferCount buffers.
    for (unsigned buffer : myBuffers)
    {
        if (!FillAndQueue(aSource, buffer, aLoop))
            break;
    }
}

bool SoundStream::Service(unsigned aSource, bool aLoop)
{
    ALint processed = 0;
    alGetSourcei(aSource, AL_BUFFERS_PROCESSED, &processed);
    // Each played buffer is unqueued, then refilled and requeued only while the file still has
    // data, so the queue drains after the end.
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(aSource, 1, &buffer);
        if (!myFileEnded)
            FillAndQueue(aSource, buffer, aLoop);
    }
    ALint queued = 0;
    alGetSourcei(aSource, AL_BUFFERS_QUEUED, &queued);
    // An empty queue means the ended file has played out.
    if (queued == 0)
        return false;
    ALint state = 0;
    alGetSourcei(aSource, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED)
        alSourcePlay(aSource); // ran dry between two updates
    return true;
}

void SoundStream::Detach(unsigned aSource)
{
    alSourceStop(aSource);
    // Clearing AL_BUFFER on the stopped source unqueues every buffer, leaving it empty for Prime.
    alSourcei(aSource, AL_BUFFER, 0);
}
} // namespace Studio
