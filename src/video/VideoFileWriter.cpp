/*
 * Turns RGBA pictures and 16-bit interleaved sound into an encoded file through libavformat and
 * libavcodec. Open fills one State, which holds the muxer, one or two encoders, an RGBA-to-YUV420P
 * scaler and reusable frames and a packet, then opens the file and writes the header. WritePicture
 * converts and encodes one picture at the next timestamp. WriteSound gathers samples until the
 * encoder has a whole frame, converting each to planar float. Close pads the last sound frame,
 * drains both encoders, writes the trailer and drops the State, so calls must go Open, writes,
 * Close.
 */
#include "video/VideoFileWriter.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <vector>

#include "video/VideoReader.h"

// Everything one open file needs. A new Open or Close destroys it as a whole, and the destructor
// frees whatever Open got as far as making.
struct VideoFileWriter::State
{
    VideoFileSettings mySettings;
    AVFormatContext* myContainer = nullptr;
    AVStream* myVideoStream = nullptr;
    AVStream* mySoundStream = nullptr;
    AVCodecContext* myVideo = nullptr;
    AVCodecContext* mySound = nullptr;
    SwsContext* myScaler = nullptr;
    AVFrame* myPicture = nullptr;
    AVFrame* mySoundFrame = nullptr;
    AVPacket* myPacket = nullptr;
    // Counters kept in each encoder's time base: myNextPicture counts pictures at 1/fps, and
    // myNextSample counts samples per channel at 1/rate.
    std::int64_t myNextPicture = 0;
    std::int64_t myNextSample = 0;
    std::vector<std::int16_t> myPending; // interleaved samples not yet a whole encoder frame
    bool myHeaderWritten = false;

    ~State()
    {
        // Freeing the format context does not close its I/O, so the file is closed first, and only
        // when the muxer uses one and it was opened.
        if (myContainer && myContainer->pb && !(myContainer->oformat->flags & AVFMT_NOFILE))
            avio_closep(&myContainer->pb);
        avformat_free_context(myContainer);
        avcodec_free_context(&myVideo);
        avcodec_free_context(&mySound);
        sws_freeContext(myScaler);
        av_frame_free(&myPicture);
        av_frame_free(&mySoundFrame);
        av_packet_free(&myPacket);
    }

    // Sends one frame, or nullptr to start draining, then writes every packet the encoder gives
    // back. Timestamps are rescaled from the codec's time base to the stream's, which the muxer
    // may have changed in its header.
    int Encode(AVCodecContext* aContext, AVStream* aStream, AVFrame* aFrame)
    {
        int result = avcodec_send_frame(aContext, aFrame);
        if (result < 0)
            return result;
        while ((result = avcodec_receive_packet(aContext, myPacket)) >= 0)
        {
            av_packet_rescale_ts(myPacket, aContext->time_base, aStream->time_base);
            myPacket->stream_index = aStream->index;
            result = av_interleaved_write_frame(myContainer, myPacket);
            if (result < 0)
                return result;
        }
        // EAGAIN means the encoder wants more input and EOF means draining is done. Both count as
        // success.
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
    }
};

VideoFileWriter::VideoFileWriter()
{
    // The log level is process-wide. VideoReader sets its own level, so whichever of the two was
    // constructed last decides it.
    av_log_set_level(AV_LOG_ERROR);
}
VideoFileWriter::~VideoFileWriter() = default;

// Keeps only the first message, so a later failure in Close cannot hide the cause. It always
// returns false so callers can write "return Fail(...)".
bool VideoFileWriter::Fail(const std::string& aText)
{
    if (myError.empty())
        myError = aText;
    return false;
}

bool VideoFileWriter::Open(const std::filesystem::path& aPath, const VideoFileSettings& someSettings)
{
    myError.clear();
    // Replacing the State destroys any earlier one, which closes that file without a trailer.
    myState = std::make_unique<State>();
    State& s = *myState;
    s.mySettings = someSettings;
    // YUV420P stores colour at half size in both directions, so each side must be even. For
    // example, 320×180 passes and 321×180 is refused.
    if (someSettings.myWidth <= 0 || someSettings.myHeight <= 0 || someSettings.myWidth % 2 ||
        someSettings.myHeight % 2 || someSettings.myFramesPerSecond <= 0)
        return Fail("the picture size must be even and positive, the rate positive");
    std::error_code error;
    // The error is ignored here; a directory that still cannot be made shows up as avio_open's
    // failure below.
    std::filesystem::create_directories(aPath.parent_path(), error);
    const std::string path = aPath.string();
    const bool bare = someSettings.myFormat == "mpeg2video";
    if (!bare && someSettings.myFormat != "mp4")
        return Fail("the format must be mp4 or mpeg2video");
    if (bare && someSettings.mySoundRate > 0)
        return Fail("a bare picture stream has no sound");
    // The muxer is chosen by the format name, not by the path's extension.
    if (avformat_alloc_output_context2(&s.myContainer, nullptr, someSettings.myFormat.c_str(), path.c_str()) < 0 ||
        !s.myContainer)
        return Fail("no " + someSettings.myFormat + " muxer");

    const AVCodec* videoCodec = avcodec_find_encoder(bare ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_MPEG4);
    if (!videoCodec)
        return Fail(bare ? "no mpeg2video encoder" : "no mpeg4 encoder");
    s.myVideoStream = avformat_new_stream(s.myContainer, nullptr);
    s.myVideo = avcodec_alloc_context3(videoCodec);
    s.myVideo->width = someSettings.myWidth;
    s.myVideo->height = someSettings.myHeight;
    // With a time base of one frame, a picture's pts is its index. At 25 a second, pts 50 is the 2
    // s mark.
    s.myVideo->time_base = AVRational{1, someSettings.myFramesPerSecond};
    s.myVideo->framerate = AVRational{someSettings.myFramesPerSecond, 1};
    s.myVideo->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key picture once per second's worth of pictures.
    s.myVideo->gop_size = someSettings.myFramesPerSecond;
    s.myVideo->max_b_frames = someSettings.myMaxBFrames;
    // Without pictures coded from both sides, none is held back: each shows as soon as decoded,
    // and a stream joined after this one loses none of its last pictures.
    if (bare && someSettings.myMaxBFrames == 0)
        s.myVideo->flags |= AV_CODEC_FLAG_LOW_DELAY;
    s.myVideo->bit_rate = someSettings.myVideoBitRate;
    // Containers that want codec headers in the stream parameters, as mp4 does, get them from the
    // encoder instead of in-band.
    if (s.myContainer->oformat->flags & AVFMT_GLOBALHEADER)
        s.myVideo->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(s.myVideo, videoCodec, nullptr);
    if (result < 0)
        return Fail("cannot open the picture encoder: " + VideoReader::ErrorText(result));
    // Copied after avcodec_open2, once the encoder has filled in its headers.
    avcodec_parameters_from_context(s.myVideoStream->codecpar, s.myVideo);
    s.myVideoStream->time_base = s.myVideo->time_base;
    s.myVideoStream->avg_frame_rate = s.myVideo->framerate;

    if (someSettings.mySoundRate > 0)
    {
        const AVCodec* soundCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!soundCodec)
            return Fail("no aac encoder");
        s.mySoundStream = avformat_new_stream(s.myContainer, nullptr);
        s.mySound = avcodec_alloc_context3(soundCodec);
        // The AAC encoder is given planar float, which is why WriteSound converts each sample.
        s.mySound->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s.mySound->sample_rate = someSettings.mySoundRate;
        av_channel_layout_default(&s.mySound->ch_layout, someSettings.mySoundChannels);
        s.mySound->bit_rate = 128000;
        s.mySound->time_base = AVRational{1, someSettings.mySoundRate};
        if (s.myContainer->oformat->flags & AVFMT_GLOBALHEADER)
            s.mySound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        result = avcodec_open2(s.mySound, soundCodec, nullptr);
        if (result < 0)
            return Fail("cannot open the aac encoder: " + VideoReader::ErrorText(result));
        avcodec_parameters_from_context(s.mySoundStream->codecpar, s.mySound);
        s.mySoundStream->time_base = s.mySound->time_base;
        s.mySoundFrame = av_frame_alloc();
        s.mySoundFrame->format = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_copy(&s.mySoundFrame->ch_layout, &s.mySound->ch_layout);
        s.mySoundFrame->sample_rate = someSettings.mySoundRate;
        // The encoder reports its frame size (1024 for AAC); 1024 is used if it reports none.
        s.mySoundFrame->nb_samples = s.mySound->frame_size > 0 ? s.mySound->frame_size : 1024;
        if (av_frame_get_buffer(s.mySoundFrame, 0) < 0)
            return Fail("no memory for a sound frame");
    }

    s.myPicture = av_frame_alloc();
    s.myPicture->format = AV_PIX_FMT_YUV420P;
    s.myPicture->width = someSettings.myWidth;
    s.myPicture->height = someSettings.myHeight;
    if (av_frame_get_buffer(s.myPicture, 0) < 0)
        return Fail("no memory for a picture");
    // Same size on both sides, so the scaler only converts RGBA to YUV420P.
    s.myScaler = sws_getContext(someSettings.myWidth, someSettings.myHeight, AV_PIX_FMT_RGBA, someSettings.myWidth,
                                someSettings.myHeight, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    s.myPacket = av_packet_alloc();
    if (!s.myScaler || !s.myPacket)
        return Fail("no scaler");

    // The file is created only once every encoder and buffer is ready.
    result = avio_open(&s.myContainer->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return Fail("cannot open '" + path + "' for writing: " + VideoReader::ErrorText(result));
    AVDictionary* options = nullptr;
    // With faststart, the muxer moves the index to the front when it writes the trailer.
    if (someSettings.myFastStart)
        av_dict_set(&options, "movflags", "+faststart", 0);
    result = avformat_write_header(s.myContainer, &options);
    av_dict_free(&options);
    if (result < 0)
        return Fail("cannot write the mp4 header: " + VideoReader::ErrorText(result));
    // This flag gates both writers and Close's flush.
    s.myHeaderWritten = true;
    return true;
}

bool VideoFileWriter::WritePicture(const std::uint8_t* someRgba)
{
    if (!myState || !myState->myHeaderWritten || !someRgba)
        return Fail("the writer is not open");
    State& s = *myState;
    // The encoder may still hold a reference to the frame's buffers; this gives the frame buffers
    // of its own before they are overwritten.
    if (av_frame_make_writable(s.myPicture) < 0)
        return Fail("picture not writable");
    const std::uint8_t* source[1] = {someRgba};
    // The source rows are contiguous: width × 4 bytes each, 1280 for a width of 320.
    const int stride[1] = {s.mySettings.myWidth * 4};
    sws_scale(s.myScaler, source, stride, 0, s.mySettings.myHeight, s.myPicture->data, s.myPicture->linesize);
    s.myPicture->pts = s.myNextPicture++;
    const int result = s.Encode(s.myVideo, s.myVideoStream, s.myPicture);
    // Returns true on success; otherwise it records the message and returns false.
    return result >= 0 || Fail("cannot encode a picture: " + VideoReader::ErrorText(result));
}

bool VideoFileWriter::WriteSound(const std::int16_t* someSamples, int aFrames)
{
    if (!myState || !myState->myHeaderWritten)
        return Fail("the writer is not open");
    State& s = *myState;
    if (!s.mySound)
        return Fail("the file has no sound stream");
    const int channels = s.mySettings.mySoundChannels;
    // aFrames counts samples per channel, so 100 stereo frames append 200 values.
    s.myPending.insert(s.myPending.end(), someSamples, someSamples + static_cast<std::ptrdiff_t>(aFrames) * channels);
    const int frameSize = s.mySoundFrame->nb_samples;
    std::size_t at = 0;
    // Worked example with 1024-sample frames in stereo: each frame takes 2048 values. With 3000
    // pending, one frame is encoded and 952 values stay for the next call.
    while (s.myPending.size() - at >= static_cast<std::size_t>(frameSize * channels))
    {
        if (av_frame_make_writable(s.mySoundFrame) < 0)
            return Fail("sound frame not writable");
        for (int c = 0; c < channels; ++c)
        {
            float* plane = reinterpret_cast<float*>(s.mySoundFrame->data[c]);
            for (int i = 0; i < frameSize; ++i)
                plane[i] = static_cast<float>(s.myPending[at + static_cast<std::size_t>(i * channels + c)]) / 32768.0f;
        }
        s.mySoundFrame->pts = s.myNextSample;
        s.myNextSample += frameSize;
        at += static_cast<std::size_t>(frameSize * channels);
        const int result = s.Encode(s.mySound, s.mySoundStream, s.mySoundFrame);
        if (result < 0)
            return Fail("cannot encode sound: " + VideoReader::ErrorText(result));
    }
    // Consumed values are erased once, after the loop, rather than shifting the vector after every
    // frame.
    s.myPending.erase(s.myPending.begin(), s.myPending.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool VideoFileWriter::Close()
{
    if (!myState)
        return Fail("the writer is not open");
    State& s = *myState;
    // Starts false if anything already failed or the header was never written; the flush below
    // still runs.
    bool ok = myError.empty() && s.myHeaderWritten;
    if (s.myHeaderWritten)
    {
        if (s.mySound && !s.myPending.empty())
        {
            // The last, shorter frame, padded with silence to the encoder's size.
            const int channels = s.mySettings.mySoundChannels;
            // After a successful WriteSound fewer than one frame remains. Example: 952 values are
            // padded with zeros to 2048, and WriteSound with no new input encodes them.
            const std::size_t whole = static_cast<std::size_t>(s.mySoundFrame->nb_samples * channels);
            s.myPending.resize(whole, 0);
            ok = WriteSound(nullptr, 0) && ok;
        }
        // A null frame drains the encoder, so the pictures it still holds are written.
        if (s.Encode(s.myVideo, s.myVideoStream, nullptr) < 0)
            ok = Fail("cannot flush the picture encoder");
        if (s.mySound && s.Encode(s.mySound, s.mySoundStream, nullptr) < 0)
            ok = Fail("cannot flush the sound encoder");
        // For mp4 the trailer carries the index, without which the file lacks its index.
        if (av_write_trailer(s.myContainer) < 0)
            ok = Fail("cannot write the mp4 index");
    }
    // Any later call reports "the writer is not open" until Open runs again.
    myState.reset();
    return ok;
}
