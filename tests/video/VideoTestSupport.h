/*
 * Builds the test inputs shared by the reader and player tests, and the helpers that check them.
 * WriteClip turns ClipSettings into a file through VideoFileWriter, with IndexPicture pictures and
 * an optional sine tone, and ReadIndex recovers the index from decoded texels. ToneAmplitude
 * measures how loud one frequency is in 44.1 kHz output. ReadBytes, WriteSizeChangingClip and
 * ClaimFrameRate make variant files at the byte level. FakeDevice writes everything submitted to
 * it into a Record owned by the test, so the record outlives every device made from it.
 */
#pragma once
// Video fixtures made by the tests: clips whose pictures show their index as eight black or white
// columns (bit k in column k), with a 440 Hz tone; and a device that records what a sink submits.

#include "support/TestSupport.h"
#include "video/VideoFileWriter.h"
#include "video/WaveOutDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace VideoTestSupport
{
// The defaults, 50 pictures at 25 a second, give a clip two seconds long.
struct ClipSettings
{
    int myWidth = 320;
    int myHeight = 180;
    int myFramesPerSecond = 25;
    int myPictures = 50;
    int mySoundRate = 48000; // 0: no sound
    int mySoundChannels = 2;
    bool myFastStart = false;
    int myMaxBFrames = 0;
    const char* myFormat = "mp4";
    int myFirstIndex = 0; // the index the first picture shows
};

// The amplitude of one frequency in the left channel of 44.1 kHz stereo (Goertzel).
inline double ToneAmplitude(const std::vector<std::int16_t>& someStereo, std::size_t aFrom, std::size_t aFrames,
                            double aHz)
{
    // This is the Goertzel coefficient 2cos(2πf/fs), with the sample rate fixed at 44100. The
    // caller must make sure aFrom + aFrames stereo frames exist.
    const double k = 2.0 * std::cos(2.0 * M_PI * aHz / 44100.0);
    double s1 = 0, s2 = 0;
    for (std::size_t i = aFrom; i < aFrom + aFrames; ++i)
    {
        // Only even positions are read, that is the left channel, scaled to roughly −1 to 1.
        const double s = someStereo[2 * i] / 32768.0 + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The squared magnitude is clamped at zero before the square root to absorb rounding. Scaling
    // by 2/N gives a sine's amplitude: a 0.5 sine over 4410 frames, exactly 44 cycles of 440 Hz,
    // reads about 0.5.
    return 2.0 * std::sqrt(std::max(s1 * s1 + s2 * s2 - k * s1 * s2, 0.0)) / double(aFrames);
}

inline std::vector<std::uint8_t> IndexPicture(int aWidth, int aHeight, int anIndex)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(aWidth) * aHeight * 4);
    for (int y = 0; y < aHeight; ++y)
    {
        for (int x = 0; x < aWidth; ++x)
        {
            // The picture is split into eight equal column bands. At width 320, each band is 40
            // texels wide, so x = 0–39 carries bit 0 and x = 280–319 carries bit 7.
            const int bit = x * 8 / aWidth;
            const std::uint8_t value = (anIndex >> bit) & 1 ? 255 : 0;
            std::uint8_t* texel = rgba.data() + (static_cast<std::size_t>(y) * aWidth + x) * 4;
            texel[0] = value;
            texel[1] = value;
            texel[2] = value;
            // Alpha is always 255, so tests can tell texels inside the picture from untouched zero
            // texels outside it.
            texel[3] = 255;
        }
    }
    return rgba;
}

// The index a picture of aWidth texels shows, read from the middle row.
inline int ReadIndex(const std::uint8_t* someTexels, int aWidth, int aHeight, int aRowPitchTexels)
{
    int index = 0;
    // Only the middle row is read, and with eight bits the indices range from 0 to 255.
    const int y = aHeight / 2;
    for (int bit = 0; bit < 8; ++bit)
    {
        // Each bit is sampled at the centre of its band. At width 320, bit 0 is read at x = 20 and
        // bit 7 at x = 300.
        const int x = (2 * bit + 1) * aWidth / 16;
        // The 128 threshold tolerates codec blur. Row and texel are addressed with
        // aRowPitchTexels, so both bare pictures and wider textures can be read.
        if (someTexels[(static_cast<std::size_t>(y) * aRowPitchTexels + x) * 4] > 128)
            index |= 1 << bit;
    }
    return index;
}

inline bool WriteClip(const std::filesystem::path& aPath, const ClipSettings& someSettings)
{
    VideoFileWriter writer;
    VideoFileSettings settings;
    settings.myWidth = someSettings.myWidth;
    settings.myHeight = someSettings.myHeight;
    settings.myFramesPerSecond = someSettings.myFramesPerSecond;
    settings.mySoundRate = someSettings.mySoundRate;
    settings.mySoundChannels = someSettings.mySoundChannels;
    settings.myFastStart = someSettings.myFastStart;
    settings.myMaxBFrames = someSettings.myMaxBFrames;
    settings.myFormat = someSettings.myFormat;
    if (!writer.Open(aPath, settings))
    {
        ADD_FAILURE() << writer.GetError();
        return false;
    }
    // This is the sound frames written per picture: 48000/25 = 1920, or 22050/25 = 882. With no
    // sound it is 0, and nothing is written.
    const int perPicture = someSettings.mySoundRate / someSettings.myFramesPerSecond;
    std::vector<std::int16_t> tone(static_cast<std::size_t>(perPicture) * someSettings.mySoundChannels);
    // The sample counter runs across pictures, so the sine continues without a break at each
    // picture boundary.
    std::int64_t sample = 0;
    for (int i = 0; i < someSettings.myPictures; ++i)
    {
        writer.WritePicture(
            IndexPicture(someSettings.myWidth, someSettings.myHeight, someSettings.myFirstIndex + i).data());
        if (someSettings.mySoundRate > 0)
        {
            for (int s = 0; s < perPicture; ++s, ++sample)
            {
                // The tone has amplitude 0.5, and every channel gets the same value.
                const double value = 0.5 * std::sin(2.0 * M_PI * 440.0 * double(sample) / someSettings.mySoundRate);
                for (int c = 0; c < someSettings.mySoundChannels; ++c)
                    tone[static_cast<std::size_t>(s * someSettings.mySoundChannels + c)] =
                        static_cast<std::int16_t>(std::lround(value * 32767.0));
            }
            // The buffer holds perPicture frames, with all channels interleaved.
            writer.WriteSound(tone.data(), perPicture);
        }
    }
    // EXPECT rather than ASSERT lets the caller go on and report its own failures as well.
    const bool ok = writer.Close();
    EXPECT_TRUE(ok) << writer.GetError();
    return ok;
}

inline std::string ReadBytes(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A bare MPEG-2 stream of ten pictures at each size in turn, joined byte for byte; the pictures
// show 0, 1, 2 ... throughout.
inline bool WriteSizeChangingClip(const std::filesystem::path& aPath, const std::vector<std::pair<int, int>>& someSizes)
{
    std::string joined;
    for (std::size_t i = 0; i < someSizes.size(); ++i)
    {
        ClipSettings settings;
        settings.myWidth = someSizes[i].first;
        settings.myHeight = someSizes[i].second;
        settings.myPictures = 10;
        settings.mySoundRate = 0;
        settings.myFormat = "mpeg2video";
        // Each part starts where the last one left off, so the joined stream counts up without
        // repeating.
        settings.myFirstIndex = static_cast<int>(i) * 10;
        // Each part goes to a temporary file beside aPath with a numeric suffix. It is removed
        // once its bytes have been appended.
        const std::filesystem::path part = aPath.string() + "." + std::to_string(i);
        if (!WriteClip(part, settings))
            return false;
        joined += ReadBytes(part);
        std::filesystem::remove(part);
    }
    std::ofstream out(aPath, std::ios::binary);
    out << joined;
    // Reports whether the stream is still good after the joined bytes are written.
    return static_cast<bool>(out);
}

// Rewrites an mp4 clip's picture track to claim aRate pictures a second: its time scale becomes
// the rate and every picture lasts one unit. False when the boxes are not found.
inline bool ClaimFrameRate(const std::filesystem::path& aPath, std::uint32_t aRate)
{
    // Each box is found as the first match of its type tag. A clip with a second track could
    // therefore have the wrong track rewritten, so callers write clips with no sound.
    std::string bytes = ReadBytes(aPath);
    // Writes a 32-bit value big-endian, the byte order of mp4 box fields.
    const auto put32 = [&bytes](std::size_t anAt, std::uint32_t aValue) {
        for (int i = 0; i < 4; ++i)
            bytes[anAt + static_cast<std::size_t>(i)] = static_cast<char>((aValue >> (24 - 8 * i)) & 0xff);
    };
    const auto get32 = [&bytes](std::size_t anAt) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(bytes[anAt + static_cast<std::size_t>(i)]);
        return value;
    };
    const std::size_t mdhd = bytes.find("mdhd");
    const std::size_t stts = bytes.find("stts");
    // The byte after the "mdhd" tag is the box version. Only version 0 has the 32-bit time scale
    // and duration at the offsets used below.
    if (mdhd == std::string::npos || stts == std::string::npos || bytes[mdhd + 4] != 0)
        return false;
    std::uint32_t pictures = 0;
    // The entry count sits eight bytes past the "stts" tag, after version and flags. Each entry is
    // a (count, delta) pair starting twelve bytes in.
    const std::uint32_t entries = get32(stts + 8);
    for (std::uint32_t e = 0; e < entries; ++e)
    {
        pictures += get32(stts + 12 + 8 * e);
        // Setting each delta to 1 makes every picture last one time unit.
        put32(stts + 16 + 8 * e, 1);
    }
    put32(mdhd + 16, aRate);    // time scale
    // With one unit per picture, the duration is the picture count. For example, 40 pictures at a
    // claimed 100000000 a second give a duration of 40.
    put32(mdhd + 20, pictures); // duration
    std::ofstream out(aPath, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Records every submitted byte; hands buffers back only when told (or at once when eager).
class FakeDevice final : public WaveOutDevice
{
public:
    // Shared between the test and every device made from it. mySubmitted and myConsumed are
    // running byte totals, and GetConsumedBytes reports the consumed one.
    struct Record
    {
        std::vector<std::uint8_t> myBytes;
        std::uint64_t myConsumed = 0;
        std::uint64_t mySubmitted = 0;
        std::vector<std::size_t> mySubmissions;
        int myResets = 0;
        bool myEager = false;
    };

    explicit FakeDevice(Record& aRecord) : myRecord(aRecord) {}
    // Each call is appended to the byte log and its size recorded separately, so tests can check
    // both the audio content and how it was split.
    void Submit(const std::uint8_t* someBytes, std::size_t aCount) override
    {
        myRecord.myBytes.insert(myRecord.myBytes.end(), someBytes, someBytes + aCount);
        myRecord.mySubmitted += aCount;
        myRecord.mySubmissions.push_back(aCount);
        // In eager mode, every submitted byte counts as played at once.
        if (myRecord.myEager)
            myRecord.myConsumed = myRecord.mySubmitted;
    }
    std::uint64_t GetConsumedBytes() const override { return myRecord.myConsumed; }
    // A reset counts itself and marks everything submitted as played.
    void Reset() override
    {
        ++myRecord.myResets;
        myRecord.myConsumed = myRecord.mySubmitted;
    }

private:
    // The device holds a reference, so the Record must outlive it.
    Record& myRecord;
};
} // namespace VideoTestSupport
