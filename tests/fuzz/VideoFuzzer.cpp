// libFuzzer target: any bytes given to the video reader end in pictures and sound or a refusal,
// never a crash, an out-of-bounds access or a hang: every picture it reads is scaled and copied out
// at the first picture's size, and the sound goes to a device that takes everything.
// Seeds: tiny clips made by the engine's own writer, written into the corpus folder at start-up
// (mp4 with and without sound, with B-frames, and a bare MPEG-2 stream whose size changes).

#include "FuzzFile.h"

#include "foundation/VideoLogCategories.h"
#include "video/VideoFileWriter.h"
#include "video/VideoReader.h"
#include "video/WaveOutDevice.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
class SwallowingDevice final : public WaveOutDevice
{
public:
    void Submit(const std::uint8_t*, std::size_t aCount) override { myConsumed += aCount; }
    std::uint64_t GetConsumedBytes() const override { return myConsumed; }
    void Reset() override {}

private:
    std::uint64_t myConsumed = 0;
};

bool WriteSeed(const std::filesystem::path& aPath, VideoFileSettings someSettings, int aPictures)
{
    VideoFileWriter writer;
    if (!writer.Open(aPath, someSettings))
        return false;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(someSettings.myWidth) * someSettings.myHeight * 4);
    std::vector<std::int16_t> sound(
        static_cast<std::size_t>(someSettings.mySoundRate / 25 * someSettings.mySoundChannels));
    for (int i = 0; i < aPictures; ++i)
    {
        for (std::size_t t = 0; t < rgba.size(); ++t)
            rgba[t] = static_cast<std::uint8_t>((t * 7 + static_cast<std::size_t>(i) * 40) & 0xff);
        writer.WritePicture(rgba.data());
        for (std::size_t s = 0; s < sound.size(); ++s)
            sound[s] = static_cast<std::int16_t>(((s + static_cast<std::size_t>(i)) % 40) * 400 - 8000);
        if (someSettings.mySoundRate > 0)
            writer.WriteSound(sound.data(), someSettings.mySoundRate / 25);
    }
    return writer.Close();
}

std::string ReadFile(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Into each corpus folder named on the command line that holds no seed of ours yet.
void WriteSeeds(int aCount, char** someArguments)
{
    for (int i = 1; i < aCount; ++i)
    {
        const std::filesystem::path folder = someArguments[i];
        std::error_code error;
        if (someArguments[i][0] == '-' || !std::filesystem::is_directory(folder, error) ||
            std::filesystem::exists(folder / "seed_sound.mp4", error))
            continue;
        VideoFileSettings settings;
        settings.myWidth = 16;
        settings.myHeight = 16;
        settings.myVideoBitRate = 64000;
        settings.mySoundRate = 8000;
        settings.mySoundChannels = 1;
        WriteSeed(folder / "seed_sound.mp4", settings, 3);
        settings.mySoundRate = 0;
        settings.myMaxBFrames = 2;
        WriteSeed(folder / "seed_bframes.mp4", settings, 5);
        settings.myMaxBFrames = 0;
        settings.myFormat = "mpeg2video";
        std::string joined;
        for (const auto& [width, height] : {std::pair{16, 16}, std::pair{32, 16}, std::pair{16, 16}})
        {
            settings.myWidth = width;
            settings.myHeight = height;
            const std::filesystem::path part = folder / "part.m2v";
            WriteSeed(part, settings, 2);
            joined += ReadFile(part);
            std::filesystem::remove(part, error);
        }
        std::ofstream(folder / "seed_sizes.m2v", std::ios::binary) << joined;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* aCount, char*** someArguments)
{
    LogVideoPlayer.myVerbosity = 0;
    LogVideoAudio.myVerbosity = 0;
    WriteSeeds(*aCount, *someArguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    if (aSize > 20000)
        return 0;
    VideoReader reader;
    reader.SetDeviceFactory([](const WaveFormat&) { return std::make_unique<SwallowingDevice>(); });
    if (reader.Open(Fuzz::WriteInput(aData, aSize, "Fuzz.video"), true) != VideoReader::Opened)
        return 0;
    std::vector<std::uint8_t> texels;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int picture = 0; picture < 200 && reader.ReadFrame() >= 0; ++picture)
        {
            const int width = reader.GetWidth();
            const int height = reader.GetHeight();
            if (width <= 0 || height <= 0 || std::int64_t(width) * height > 4096 * 4096)
                break;
            texels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
            reader.CopyFrameTo(texels.data(), width, height);
        }
        if (!(reader.GetFrameRate() > 0.0 && reader.GetFrameRate() <= VideoReader::MaxFrameRate))
            __builtin_trap();
        // Played again from the start, as a looping video is.
        reader.Rewind();
    }
    return 0;
}
