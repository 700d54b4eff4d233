// Decoding, converting and copying one 1280x720 picture into a texture-size buffer; and how many
// seconds of 48 kHz stereo sound the reader decodes and resamples to 44.1 kHz per millisecond.

#include "video/Video.h"
#include "video/VideoFileWriter.h"
#include "video/VideoReader.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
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
