#pragma once
// Decodes one video file with FFmpeg: pictures converted to RGBA on request, sound converted to
// 44100 Hz 16-bit stereo and written to a WaveOut sink as it is read.

#include "video/WaveOut.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

class VideoReader
{
public:
    enum OpenResult
    {
        Opened = 0,
        WrongFormat = 1,
        FileNotFound = 2,
    };
    static constexpr int SinkBufferCount = 16;
    static constexpr int SinkBufferSize = 4096;
    static constexpr int MaxPacketsPerPicture = 10000;
    // Pictures a second above which a stream's rate is taken as missing.
    static constexpr double MaxFrameRate = 500.0;

    using DeviceFactory = std::function<std::unique_ptr<WaveOutDevice>(const WaveFormat&)>;

    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Where the sink sends its buffers; SDL2's audio queue unless set (before the first read).
    void SetDeviceFactory(DeviceFactory aFactory) { myDeviceFactory = std::move(aFactory); }

    int Open(const std::filesystem::path& aPath, bool aWithSound);
    // Reads packets until one picture is complete; negative once reading has ended.
    int ReadFrame();
    bool ReadFirstFrame() { return ReadFrame() >= 0; }
    double GetFrameRate() const;
    // The first usable of the stream's rate, its average rate and the decoder's rate (each a
    // fraction, 0 when either part is 0); 25 when none is a finite number from 2.5e-5 to
    // MaxFrameRate.
    static double ChooseFrameRate(int aRateNum, int aRateDen, int anAverageNum, int anAverageDen, int aDecoderNum,
                                  int aDecoderDen, bool& aUsedFallback);
    void Rewind();
    void RewindToAnyFrame();
    // The current picture into texels rows aTextureWidth apart; false without a complete picture.
    bool CopyFrameTo(std::uint8_t* someTexels, int aTextureWidth, int aTextureHeight);
    void Close();

    // FFmpeg's text for one of its error codes.
    static std::string ErrorText(int anError);
    // Why the last Open refused the file (FFmpeg's own words where it gave a reason).
    const std::string& GetError() const { return myError; }
    int GetWidth() const { return myWidth; }
    int GetHeight() const { return myHeight; }
    bool HasSink() const { return static_cast<bool>(mySink); }
    WaveOut* GetSink() const { return mySink.get(); }

private:
    void HandleSound(AVPacket* aPacket);
    void ResampleAudio(AVFrame* aFrame);
    void FlushSound();
    void WriteConverted();
    bool ReceivePicture();
    bool PrepareConversion(int aWidth, int aHeight);
    void Seek(int aFlags);
    int Refuse(std::string aReason);

    AVFormatContext* myContainer = nullptr;
    AVCodecContext* myVideo = nullptr;
    AVCodecContext* mySound = nullptr;
    SwsContext* myScaler = nullptr;
    SwrContext* myResampler = nullptr;
    AVFrame* myPicture = nullptr;
    AVFrame* myIncoming = nullptr;
    AVFrame* myRgbaPicture = nullptr;
    AVFrame* mySoundFrame = nullptr;
    AVPacket* myPacket = nullptr;
    std::uint8_t* myRgbaBuffer = nullptr;
    std::string myPath;
    std::string myError;
    int myPictureFinished = 0;
    int myVideoStreamIndex = 0;
    AVStream* mySoundStream = nullptr;
    int myWidth = 0;
    int myHeight = 0;
    int myScaledFormat = -1;
    mutable bool myWarnedFrameRate = false;
    bool myVideoDrained = false;
    bool mySoundDrained = false;
    const std::int16_t myOutputChannels = 2;
    const int myOutputRate = 44100;
    const int myOutputBytesPerSample = 2;
    std::vector<std::uint8_t> myConverted;
    std::unique_ptr<WaveOut> mySink;
    bool mySinkOpen = false;
    DeviceFactory myDeviceFactory;
};
