// Decoding, converting and copying one 1280x720 picture into a texture-size buffer; the same with
// the upload into the video's GPU texture, as Video::Update does it; and how many seconds of 48 kHz
// stereo sound the reader decodes and resamples to 44.1 kHz per millisecond.

#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "video/Video.h"
#include "video/VideoFileWriter.h"
#include "video/VideoReader.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
// Records nothing and plays at once, so the sink never drops.
class NullDevice final : public WaveOutDevice
{
public:
    void Submit(const std::uint8_t*, std::size_t aCount) override { myConsumed += aCount; }
    std::uint64_t GetConsumedBytes() const override { return myConsumed; }
    void Reset() override {}

private:
    std::uint64_t myConsumed = 0;
};

std::filesystem::path MakeClip(const char* aName, int aWidth, int aHeight, int aPictures, int aSoundRate)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (std::string("vimo_video_bench_") + std::to_string(getpid()) + aName);
    VideoFileSettings settings;
    settings.myWidth = aWidth;
    settings.myHeight = aHeight;
    settings.mySoundRate = aSoundRate;
    VideoFileWriter writer;
    if (!writer.Open(path, settings))
        return {};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(aWidth) * aHeight * 4);
    std::vector<std::int16_t> sound(aSoundRate > 0 ? static_cast<std::size_t>(aSoundRate / 25) * 2 : 0);
    for (int p = 0; p < aPictures; ++p)
    {
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(p) * 13) & 0xFF);
        writer.WritePicture(rgba.data());
        for (std::size_t i = 0; i < sound.size(); ++i)
            sound[i] = static_cast<std::int16_t>(8000.0 * std::sin(double(p * 1920 + int(i / 2)) * 0.0576));
        if (!sound.empty())
            writer.WriteSound(sound.data(), aSoundRate / 25);
    }
    writer.Close();
    return path;
}

void BM_DecodeConvertAndCopy1280x720(benchmark::State& aState)
{
    const std::filesystem::path clip = MakeClip("_720p.mp4", 1280, 720, 50, 0);
    VideoReader reader;
    if (clip.empty() || reader.Open(clip, false) != VideoReader::Opened)
    {
        aState.SkipWithError("could not write or open the clip");
        return;
    }
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(2048) * 1024 * 4);
    for (auto _ : aState)
    {
        if (reader.ReadFrame() < 0)
        {
            aState.PauseTiming();
            reader.Rewind();
            reader.ReadFrame();
            aState.ResumeTiming();
        }
        benchmark::DoNotOptimize(reader.CopyFrameTo(texels.data(), 2048, 1024));
    }
    reader.Close();
    std::filesystem::remove(clip);
}
BENCHMARK(BM_DecodeConvertAndCopy1280x720)->Unit(benchmark::kMillisecond);

// A hidden offscreen GL 4.5 window whose RHI the graphics engine holds while alive.
class OffscreenRhi
{
public:
    OffscreenRhi()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The figure is for one core: Mesa's rasteriser stays on this thread.
        setenv("LP_NUM_THREADS", "0", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        myWindow = SDL_CreateWindow("VideoBench", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        auto rhi = std::make_unique<RHI>();
        if (myWindow == nullptr || !rhi->Initialize(myWindow, false, &myBackBuffer, &myDepthBuffer))
            return;
        GraphicsEngine::Create()->SetRHI(std::move(rhi));
        myIsReady = true;
    }
    ~OffscreenRhi()
    {
        // The buffers' GL objects go while the context still exists.
        myBackBuffer = Texture();
        myDepthBuffer = Texture();
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        if (myWindow)
            SDL_DestroyWindow(myWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenRhi(const OffscreenRhi&) = delete;
    OffscreenRhi& operator=(const OffscreenRhi&) = delete;

    bool IsReady() const { return myIsReady; }

private:
    SDL_Window* myWindow = nullptr;
    Texture myBackBuffer;
    Texture myDepthBuffer;
    bool myIsReady = false;
};

// One picture per update through the player: decode, convert into the 2048x1024 staging picture
// and upload it whole into the sRGB texture (glTextureSubImage2D has copied the texels out of the
// staging buffer when it returns). The looping clip's rewind every 50 pictures is included.
void BM_DecodeConvertAndUpload1280x720(benchmark::State& aState)
{
    const std::filesystem::path clip = MakeClip("_720p_upload.mp4", 1280, 720, 50, 0);
    {
        OffscreenRhi gpu;
        Video video;
        if (!gpu.IsReady() || clip.empty() || !video.Load(clip, false))
        {
            aState.SkipWithError("could not make the GL context, or write or load the clip");
            std::filesystem::remove(clip);
            return;
        }
        video.Play(true);
        // Slightly over one 25 fps period, so every update shows a picture (now and then two).
        constexpr float Delta = 0.0401f;
        video.Update(Delta);
        const std::uint64_t before = video.GetUploadCount();
        for (auto _ : aState)
            video.Update(Delta);
        const std::uint64_t uploads = video.GetUploadCount() - before;
        if (uploads < static_cast<std::uint64_t>(aState.iterations()))
            aState.SkipWithError("an update uploaded no picture");
        aState.counters["per_picture"] =
            benchmark::Counter(static_cast<double>(uploads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    std::filesystem::remove(clip);
}
BENCHMARK(BM_DecodeConvertAndUpload1280x720)->Unit(benchmark::kMillisecond);

void BM_ResampleSoundThroughput(benchmark::State& aState)
{
    const std::filesystem::path clip = MakeClip("_sound.mp4", 64, 36, 250, 48000); // 10 s
    double seconds = 0.0;
    double milliseconds = 0.0;
    for (auto _ : aState)
    {
        VideoReader reader;
        reader.SetDeviceFactory([](const WaveFormat&) { return std::make_unique<NullDevice>(); });
        if (reader.Open(clip, true) != VideoReader::Opened)
        {
            aState.SkipWithError("could not open the clip");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        while (reader.ReadFrame() >= 0)
        {
        }
        milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        seconds += double(reader.GetSink()->GetSubmittedBytes()) / 176400.0;
    }
    aState.counters["sound_s_per_ms"] = milliseconds > 0.0 ? seconds / milliseconds : 0.0;
    std::filesystem::remove(clip);
}
BENCHMARK(BM_ResampleSoundThroughput)->Unit(benchmark::kMillisecond);
} // namespace
