#pragma once
// Writes an mp4 file: MPEG-4 part 2 pictures from RGBA and, optionally, AAC sound from 16-bit
// interleaved samples, with libavformat and libavcodec's own encoders; or a bare MPEG-2 picture
// stream. Used by the content tool and the tests' fixture builder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct VideoFileSettings
{
    int myWidth = 320;
    int myHeight = 180;
    int myFramesPerSecond = 25;
    int mySoundRate = 0; // 0: no sound stream
    int mySoundChannels = 2;
    int myVideoBitRate = 1500000;
    bool myFastStart = false; // the index ("moov") before the data
    int myMaxBFrames = 0;     // pictures the encoder may hold back and code from both sides
    // "mp4", or "mpeg2video": a bare MPEG-2 picture stream (no sound), which can be joined to
    // another such stream byte for byte, picture size and all
    std::string myFormat = "mp4";
};

class VideoFileWriter
{
public:
    VideoFileWriter();
    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;

    bool Open(const std::filesystem::path& aPath, const VideoFileSettings& someSettings);
    // One picture of width × height RGBA texels, rows contiguous.
    bool WritePicture(const std::uint8_t* someRgba);
    // Interleaved samples, any count; encoded in the encoder's frame size.
    bool WriteSound(const std::int16_t* someSamples, int aFrames);
    // Flushes both encoders and writes the index. False when anything failed on the way.
    bool Close();
    const std::string& GetError() const { return myError; }

private:
    struct State;
    bool Fail(const std::string& aText);
    std::unique_ptr<State> myState;
    std::string myError;
};
