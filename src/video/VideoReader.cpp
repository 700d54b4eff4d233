/*
 * Opens a media file with FFmpeg and keeps its video stream and, if asked, one sound stream.
 * ReadFrame pulls packets: video packets go to the decoder until one picture comes out, and sound
 * packets are decoded, resampled to 44100 Hz 16-bit stereo and written to a WaveOut sink, which is
 * created at the first write. At end of file both decoders are drained, and later ReadFrame calls
 * hand out the held pictures. CopyFrameTo converts the current picture to RGBA only when asked.
 * Rewind and RewindToAnyFrame seek to the start and reset decoder and resampler state. Close,
 * which Open and the destructor also call, frees everything.
 */
#include "video/VideoReader.h"

#include "foundation/VideoLogCategories.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <string>

using Logger::LogLevel;

namespace
{
// A zero numerator or denominator gives 0.0 rather than dividing by zero.
double RationalValue(AVRational aRational)
{
    return aRational.num == 0 || aRational.den == 0 ? 0.0 : double(aRational.num) / double(aRational.den);
}

// FFmpeg's warnings and errors (a missing index, a corrupt picture) say why a file fails: into the
// log, a line at a time. FFmpeg may call from its decoding threads and sends lines in pieces.
void RouteFfmpegLine(void* anObject, int aLevel, const char* aFormat, va_list someArguments)
{
    // FFmpeg's levels grow less severe as numbers rise, so this drops info and debug lines.
    if (aLevel > AV_LOG_WARNING)
        return;
    // One buffer per thread, so pieces sent from different decoding threads never mix within a
    // line.
    thread_local std::string pending;
    // The prefix is added only at the start of a line, not for each piece.
    if (pending.empty() && anObject != nullptr)
    {
        // The reporting part by name ("mov,mp4,m4a,3gp,3g2,mj2", "mpeg4"), not by address.
        const AVClass* objectClass = *static_cast<const AVClass* const*>(anObject);
        if (objectClass != nullptr && objectClass->item_name != nullptr)
            pending = std::string("[") + objectClass->item_name(anObject) + "] ";
    }
    int printPrefix = 0;
    char piece[1024];
    // Each piece is formatted into 1024 bytes; longer pieces are cut short.
    av_log_format_line2(anObject, aLevel, aFormat, someArguments, piece, sizeof(piece), &printPrefix);
    pending += piece;
    // Nothing is logged until a piece ends with a newline.
    if (pending.empty() || pending.back() != '\n')
        return;
    pending.pop_back();
    // Error, fatal and panic go out as Error; warnings go out as Warning.
    LogVideoPlayer.Log(aLevel <= AV_LOG_ERROR ? LogLevel::Error : LogLevel::Warning, "FFmpeg: {}", pending);
    pending.clear();
}
} // namespace

VideoReader::VideoReader()
{
    // Both the level and the callback are process-wide, and VideoFileWriter's constructor sets the
    // level too.
    av_log_set_level(AV_LOG_WARNING);
    av_log_set_callback(&RouteFfmpegLine);
}

VideoReader::~VideoReader()
{
    Close();
}

int VideoReader::Open(const std::filesystem::path& aPath, bool aWithSound)
{
    // Anything a previous Open left behind is freed first.
    Close();
    {
        // The existence check is what separates FileNotFound from WrongFormat.
        std::ifstream test(aPath, std::ios::binary);
        if (!test)
            return FileNotFound;
    }
    myPath = aPath.string();
    myError.clear();
    int result = avformat_open_input(&myContainer, myPath.c_str(), nullptr, nullptr);
    if (result < 0)
        return Refuse(ErrorText(result));
    const AVCodec* videoCodec = nullptr;
    AVStream* videoStream = nullptr;
    // A failed probe is recorded, but nothing is refused yet. With no streams found, Open refuses
    // with "no video stream", which replaces the recorded text.
    result = avformat_find_stream_info(myContainer, nullptr);
    if (result < 0)
        myError = ErrorText(result);
    else
    {
        // If several streams share a type, the last video stream and the last sound stream are the
        // ones kept.
        for (unsigned i = 0; i < myContainer->nb_streams; ++i)
        {
            AVStream* stream = myContainer->streams[i];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            {
                videoStream = stream;
                myVideoStreamIndex = static_cast<int>(i);
                videoCodec = avcodec_find_decoder(stream->codecpar->codec_id);
            }
            else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && aWithSound)
                mySoundStream = stream;
        }
    }
    // Sound failures return WrongFormat after logging, without setting myError.
    if (mySoundStream)
    {
        const AVCodec* soundCodec = avcodec_find_decoder(mySoundStream->codecpar->codec_id);
        if (!soundCodec)
        {
            LogVideoPlayer.Log(LogLevel::Warning, "Couldn't find a proper decoder for audio");
            return WrongFormat;
        }
        mySound = avcodec_alloc_context3(soundCodec);
        if (!mySound || avcodec_parameters_to_context(mySound, mySoundStream->codecpar) < 0 ||
            avcodec_open2(mySound, soundCodec, nullptr) != 0)
        {
            LogVideoPlayer.Log(LogLevel::Warning, "Couldn't open the context with the decoder for the audio");
            return WrongFormat;
        }
        AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout inLayout{};
        // Without a usable layout, the default layout for the channel count is used, with at least
        // one channel.
        if (mySound->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || mySound->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&inLayout, std::max(mySound->ch_layout.nb_channels, 1));
        else
            av_channel_layout_copy(&inLayout, &mySound->ch_layout);
        const int made = swr_alloc_set_opts2(&myResampler, &outLayout, AV_SAMPLE_FMT_S16, myOutputRate, &inLayout,
                                             mySound->sample_fmt, mySound->sample_rate, 0, nullptr);
        // The resampler keeps its own copy of the layouts, so the local input layout can be freed
        // here.
        av_channel_layout_uninit(&inLayout);
        if (made < 0 || !myResampler)
        {
            LogVideoPlayer.Log(LogLevel::Warning, "Couldn't create the SwrContext");
            return WrongFormat;
        }
        if (swr_init(myResampler) != 0)
        {
            LogVideoPlayer.Log(LogLevel::Warning, "Couldn't initialize the SwrContext");
            return WrongFormat;
        }
        mySoundFrame = av_frame_alloc();
    }
    if (!videoStream)
        return Refuse("no video stream");
    if (!videoCodec)
        return Refuse("no decoder for the video stream");
    myVideo = avcodec_alloc_context3(videoCodec);
    if (!myVideo)
        return Refuse("no memory for the decoder");
    result = avcodec_parameters_to_context(myVideo, videoStream->codecpar);
    if (result >= 0)
        result = avcodec_open2(myVideo, videoCodec, nullptr);
    if (result < 0)
        return Refuse(ErrorText(result));
    myPicture = av_frame_alloc();
    myRgbaPicture = av_frame_alloc();
    myPacket = av_packet_alloc();
    if (!myPicture || !myRgbaPicture || !myPacket)
        return WrongFormat;
    // A stream whose header gives no size (its first picture is missing) takes it from the first
    // picture; a file without pictures then fails at its first read.
    if (myVideo->width > 0 && myVideo->height > 0 && !PrepareConversion(myVideo->width, myVideo->height))
        return WrongFormat;
    return Opened;
}

bool VideoReader::PrepareConversion(int aWidth, int aHeight)
{
    myWidth = aWidth;
    myHeight = aHeight;
    // For 320×180, a row is 1280 bytes, already a multiple of 64, so the buffer is 230400 bytes.
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGBA, myWidth, myHeight, 64);
    if (size <= 0)
        return false;
    myRgbaBuffer = static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(size)));
    if (!myRgbaBuffer)
        return false;
    // Rows aligned for the scaler's vector code; the copy to the texture goes row by row.
    av_image_fill_arrays(myRgbaPicture->data, myRgbaPicture->linesize, myRgbaBuffer, AV_PIX_FMT_RGBA, myWidth, myHeight,
                         64);
    // If the decoder has no format yet, YUV420P is assumed. CopyFrameTo remakes the scaler for
    // each picture's real format anyway.
    const AVPixelFormat format = myVideo->pix_fmt != AV_PIX_FMT_NONE ? myVideo->pix_fmt : AV_PIX_FMT_YUV420P;
    myScaler = sws_getContext(myWidth, myHeight, format, myWidth, myHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                              nullptr, nullptr);
    myScaledFormat = format;
    return myScaler != nullptr;
}

bool VideoReader::ReceivePicture()
{
    // Into a frame of its own: a failed receive empties the frame it is given, and the last
    // picture must stay for uploads after the end.
    if (!myIncoming)
        myIncoming = av_frame_alloc();
    if (!myIncoming || avcodec_receive_frame(myVideo, myIncoming) != 0)
        return false;
    av_frame_unref(myPicture);
    av_frame_move_ref(myPicture, myIncoming);
    // The size comes from the first picture when the header gave none; that size stays the RGBA
    // target.
    if (!myRgbaBuffer && !PrepareConversion(myPicture->width, myPicture->height))
        return false;
    // Tells CopyFrameTo a picture is ready; Seek and Close clear it.
    myPictureFinished = 1;
    return true;
}

int VideoReader::ReadFrame()
{
    if (!myContainer || !myVideo || !myPacket)
        return AVERROR_EOF;
    // A picture the decoder already holds comes first.
    if (ReceivePicture())
        return 0;
    int result = 0;
    for (int packets = 0;; ++packets)
    {
        // The reader gives up after 10000 packets with no picture.
        if (packets >= MaxPacketsPerPicture)
        {
            LogVideoPlayer.Log(LogLevel::Warning, "Hit max safe value when trying to grab next frame, something is "
                                                  "probably wrong, Couldn't find video frame");
            return result;
        }
        result = av_read_frame(myContainer, myPacket);
        if (result < 0)
        {
            // End of file: drain both decoders so the last pictures and samples are kept.
            if (!myVideoDrained)
            {
                // A null packet puts the decoder into draining; it is sent once, because the
                // decoder only drains once until it is flushed.
                avcodec_send_packet(myVideo, nullptr);
                myVideoDrained = true;
            }
            FlushSound();
            // After the end, each call returns one more drained picture until the decoder is
            // empty, then the read error.
            if (ReceivePicture())
                return 0;
            return result;
        }
        bool finished = false;
        if (myPacket->stream_index == myVideoStreamIndex)
        {
            // At most one picture is taken per packet. Any further picture the decoder holds is
            // taken first by the next call.
            if (avcodec_send_packet(myVideo, myPacket) >= 0)
                finished = ReceivePicture();
        }
        else if (mySoundStream && myPacket->stream_index == mySoundStream->index)
            HandleSound(myPacket);
        // Unreferenced so the same packet can be reused for the next read.
        av_packet_unref(myPacket);
        if (finished)
            return result;
    }
}

void VideoReader::HandleSound(AVPacket* aPacket)
{
    // Every frame the packet yields is resampled into one buffer and written to the sink in one
    // go.
    myConverted.clear();
    if (avcodec_send_packet(mySound, aPacket) >= 0)
    {
        while (avcodec_receive_frame(mySound, mySoundFrame) == 0)
            ResampleAudio(mySoundFrame);
    }
    WriteConverted();
}

void VideoReader::ResampleAudio(AVFrame* aFrame)
{
    // What the resampler holds from earlier frames comes out with this one, so room for both.
    const int room = swr_get_out_samples(myResampler, aFrame ? aFrame->nb_samples : 0);
    if (room <= 0)
        return;
    // 2 channels × 2 bytes gives 4 bytes per sample frame, so a room of 1024 reserves 4096 bytes.
    const std::size_t frameBytes = static_cast<std::size_t>(myOutputChannels * myOutputBytesPerSample);
    const std::size_t at = myConverted.size();
    myConverted.resize(at + static_cast<std::size_t>(room) * frameBytes);
    std::uint8_t* out = myConverted.data() + at;
    const int converted =
        swr_convert(myResampler, &out, room, aFrame ? const_cast<const std::uint8_t**>(aFrame->extended_data) : nullptr,
                    aFrame ? aFrame->nb_samples : 0);
    if (converted < 0)
    {
        LogVideoPlayer.Log(LogLevel::Warning, "Error while converting");
        myConverted.resize(at);
        return;
    }
    if (converted == 0 && aFrame)
        LogVideoPlayer.Log(LogLevel::Warning,
                           "No samples converted, likely because the resampler hasn't yet consumed all the input");
    // The buffer is shrunk to what was actually converted, so the reserved room never reaches the
    // sink.
    myConverted.resize(at + static_cast<std::size_t>(converted) * frameBytes);
}

void VideoReader::FlushSound()
{
    // Runs once per end of file; Seek clears the flag so the next end drains again.
    if (!mySound || mySoundDrained)
        return;
    mySoundDrained = true;
    myConverted.clear();
    if (avcodec_send_packet(mySound, nullptr) >= 0)
    {
        while (avcodec_receive_frame(mySound, mySoundFrame) == 0)
            ResampleAudio(mySoundFrame);
    }
    // What the resampler still holds, then nothing more.
    for (int i = 0; i < 8; ++i)
    {
        const std::size_t before = myConverted.size();
        ResampleAudio(nullptr);
        if (myConverted.size() == before)
            break;
    }
    WriteConverted();
}

void VideoReader::WriteConverted()
{
    // The sink is created on the first write, even an empty one: PCM at 44100 × 2 × 2 = 176400
    // bytes a second, with a block align of 4.
    if (!mySinkOpen)
    {
        WaveFormat format;
        format.myFormatTag = WaveFormat::Pcm;
        format.myChannels = static_cast<std::uint16_t>(myOutputChannels);
        format.mySamplesPerSecond = static_cast<std::uint32_t>(myOutputRate);
        format.myAverageBytesPerSecond =
            static_cast<std::uint32_t>(myOutputBytesPerSample * myOutputChannels * myOutputRate);
        format.myBlockAlign = static_cast<std::uint16_t>(myOutputChannels * myOutputBytesPerSample);
        format.myBitsPerSample = 16;
        format.myExtraSize = 0;
        std::unique_ptr<WaveOutDevice> device =
            myDeviceFactory ? myDeviceFactory(format) : WaveOutDevice::OpenSdl(format);
        // 16 buffers of 4096 bytes each.
        mySink = std::make_unique<WaveOut>(std::move(device), SinkBufferCount, SinkBufferSize);
        mySinkOpen = true;
    }
    if (!myConverted.empty())
        mySink->Write(myConverted.data(), myConverted.size());
    myConverted.clear();
}

double VideoReader::ChooseFrameRate(int aRateNum, int aRateDen, int anAverageNum, int anAverageDen, int aDecoderNum,
                                    int aDecoderDen, bool& aUsedFallback)
{
    // Without a rate, Video::Update would subtract nothing per picture and never leave its loop;
    // a rate of millions a second would have it decode and upload for seconds in one frame.
    const auto usable = [](double aRate) { return std::isfinite(aRate) && aRate >= 2.5e-05 && aRate <= MaxFrameRate; };
    aUsedFallback = false;
    for (const AVRational rate :
         {AVRational{aRateNum, aRateDen}, AVRational{anAverageNum, anAverageDen}, AVRational{aDecoderNum, aDecoderDen}})
        if (usable(RationalValue(rate)))
            return RationalValue(rate);
    aUsedFallback = true;
    return 25.0;
}

double VideoReader::GetFrameRate() const
{
    // Returns 0 when no video stream is open.
    if (!myContainer || myVideoStreamIndex < 0 || static_cast<unsigned>(myVideoStreamIndex) >= myContainer->nb_streams)
        return 0.0;
    const AVStream* stream = myContainer->streams[myVideoStreamIndex];
    const AVRational decoder = myVideo ? myVideo->framerate : AVRational{0, 1};
    bool fallback = false;
    const double rate = ChooseFrameRate(stream->r_frame_rate.num, stream->r_frame_rate.den, stream->avg_frame_rate.num,
                                        stream->avg_frame_rate.den, decoder.num, decoder.den, fallback);
    const double claimed = RationalValue(stream->r_frame_rate);
    // Warns at most once per reader, because the flag is never cleared, not even by Close.
    if ((fallback || claimed > MaxFrameRate) && !myWarnedFrameRate)
    {
        if (fallback)
            LogVideoPlayer.Log(LogLevel::Warning,
                               "No usable frame rate in '{}' (none, or above {} a second); playing it at 25 frames "
                               "a second",
                               myPath, MaxFrameRate);
        else
            LogVideoPlayer.Log(LogLevel::Warning,
                               "'{}' claims {} pictures a second, above {}; playing it at {} frames a second", myPath,
                               claimed, MaxFrameRate, rate);
        myWarnedFrameRate = true;
    }
    return rate;
}

void VideoReader::Seek(int aFlags)
{
    if (!myContainer)
        return;
    // Seeks to timestamp 0. BACKWARD lands on the key picture at or before it; ANY may land on a
    // picture that is not a key picture.
    av_seek_frame(myContainer, myVideoStreamIndex, 0, aFlags);
    if (myVideo)
        avcodec_flush_buffers(myVideo);
    if (mySound)
        avcodec_flush_buffers(mySound);
    if (myResampler)
    {
        // Closing and reinitialising the resampler drops samples it held from before the seek.
        swr_close(myResampler);
        swr_init(myResampler);
    }
    myVideoDrained = false;
    mySoundDrained = false;
    // CopyFrameTo returns false until a picture arrives after the seek.
    myPictureFinished = 0;
}

std::string VideoReader::ErrorText(int anError)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(anError, text, sizeof(text));
    return text;
}

int VideoReader::Refuse(std::string aReason)
{
    myError = std::move(aReason);
    return WrongFormat;
}

void VideoReader::Rewind()
{
    Seek(AVSEEK_FLAG_BACKWARD);
}

void VideoReader::RewindToAnyFrame()
{
    Seek(AVSEEK_FLAG_ANY);
}

bool VideoReader::CopyFrameTo(std::uint8_t* someTexels, int aTextureWidth, int aTextureHeight)
{
    if (!myPictureFinished || !someTexels)
        return false;
    // With no scaler yet (no size known), nothing is copied and the call still returns true.
    if (myScaler)
    {
        // Every picture is scaled to the first size by a scaler made for its own size and format:
        // the cached context is kept while they stay, and remade when they change (both ways, as
        // in A, B, then A again, or a looping video's rewind).
        myScaler = sws_getCachedContext(myScaler, myPicture->width, myPicture->height,
                                        static_cast<AVPixelFormat>(myPicture->format), myWidth, myHeight,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!myScaler)
            return false;
        myScaledFormat = myPicture->format;
        sws_scale(myScaler, myPicture->data, myPicture->linesize, 0, myPicture->height, myRgbaPicture->data,
                  myRgbaPicture->linesize);
        // The copy is clipped to the texture. A 320×180 picture in a 256×256 texture copies 180
        // rows of 256 texels and leaves the other rows as they were.
        const int rows = std::min(myHeight, aTextureHeight);
        const int columns = std::min(myWidth, aTextureWidth);
        for (int r = 0; r < rows; ++r)
        {
            // Destination rows are aTextureWidth × 4 bytes apart; source rows are linesize apart,
            // padded for alignment.
            std::memcpy(someTexels + static_cast<std::size_t>(r) * static_cast<std::size_t>(aTextureWidth) * 4,
                        myRgbaPicture->data[0] + static_cast<std::ptrdiff_t>(r) * myRgbaPicture->linesize[0],
                        static_cast<std::size_t>(columns) * 4);
        }
    }
    return true;
}

void VideoReader::Close()
{
    // Every call here accepts an already-null pointer, so Close can run from Open, the destructor
    // or the caller in any order.
    av_frame_free(&myRgbaPicture);
    av_frame_free(&myPicture);
    av_frame_free(&myIncoming);
    avcodec_free_context(&myVideo);
    if (myContainer)
        avformat_close_input(&myContainer);
    av_freep(&myRgbaBuffer);
    sws_freeContext(myScaler);
    myScaler = nullptr;
    av_frame_free(&mySoundFrame);
    avcodec_free_context(&mySound);
    swr_free(&myResampler);
    av_packet_free(&myPacket);
    // The next Open creates a new sink at its first write.
    mySink.reset();
    mySinkOpen = false;
    mySoundStream = nullptr;
    myPictureFinished = 0;
    myVideoDrained = false;
    mySoundDrained = false;
    myWidth = myHeight = 0;
    myVideoStreamIndex = 0;
}
