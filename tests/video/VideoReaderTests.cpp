/*
 * Tests VideoReader on clips that the shared support header writes into a temporary folder. The
 * cases cover open results for missing, non-video and cut files, and picture order with and
 * without B-frames. They also cover sound converted to 16-bit 44.1 kHz stereo, pictures whose size
 * changes mid-stream, and FFmpeg's error text. The fixture's Open installs a device factory before
 * opening, so each sink the reader makes logs its WaveFormat in myFormats and writes into the
 * fixture's shared FakeDevice::Record. Sound() then reads that record back as interleaved samples.
 */
#include "VideoTestSupport.h"

#include "video/VideoReader.h"

#include <fstream>

using namespace VideoTestSupport;

namespace
{
class VideoReaderTest : public ::testing::Test
{
protected:
    // Writes the clip under the fixture's temporary folder and returns its path either way. A
    // failed write is already reported by WriteClip as a test failure.
    std::filesystem::path Clip(const std::string& aName, const ClipSettings& someSettings)
    {
        const std::filesystem::path path = myFolder.Path() / aName;
        WriteClip(path, someSettings);
        return path;
    }
    // Opens with a device that records the sound and plays it at once.
    int Open(VideoReader& aReader, const std::filesystem::path& aPath, bool aWithSound = true)
    {
        // With eager consumption, every Submit marks all bytes as consumed at once, so the
        // reader's sink never waits on playback while a test reads as fast as it can.
        myRecord.myEager = true;
        // The factory must be set before Open, because the sink is created while opening. Each
        // call appends the requested format, so the tests can count how many sinks were made and
        // check the format each one asked for.
        aReader.SetDeviceFactory([this](const WaveFormat& aFormat) {
            myFormats.push_back(aFormat);
            return std::make_unique<FakeDevice>(myRecord);
        });
        return aReader.Open(aPath, aWithSound);
    }
    std::vector<std::int16_t> Sound() const
    {
        // Dividing by two drops any odd trailing byte. The bytes are copied as native-endian
        // 16-bit samples, interleaved by channel.
        std::vector<std::int16_t> samples(myRecord.myBytes.size() / 2);
        std::memcpy(samples.data(), myRecord.myBytes.data(), samples.size() * 2);
        return samples;
    }

    TestSupport::TempFolder myFolder;
    FakeDevice::Record myRecord;
    std::vector<WaveFormat> myFormats;
};

} // namespace

TEST_F(VideoReaderTest, OpenTellsMissingFilesFromWrongFormats)
{
    VideoReader reader;
    // A path that does not exist and a file that exists but is not a video must give different
    // results.
    EXPECT_EQ(reader.Open(myFolder.Path() / "Missing.mp4", true), VideoReader::FileNotFound);
    const std::filesystem::path text = myFolder.Write("Text.mp4", "this is not a video\n");
    EXPECT_EQ(reader.Open(text, true), VideoReader::WrongFormat);
    // After a failed open there is nothing to read: ReadFrame returns a negative value and the
    // frame rate reads 0.
    EXPECT_EQ(reader.ReadFrame() < 0, true);
    EXPECT_EQ(reader.GetFrameRate(), 0.0);

    // Index first, then cut before its first picture: it opens but has no picture.
    ClipSettings settings;
    // Fast start puts the index box before the data box, so cutting at the data box keeps a
    // complete index.
    settings.myFastStart = true;
    const std::filesystem::path whole = Clip("Whole.mp4", settings);
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cut point is the position of the data box's type tag, which is four bytes past the start
    // of its box.
    const std::size_t data = bytes.find("mdat");
    ASSERT_NE(data, std::string::npos);
    // If no index tag is found, the bound becomes 0 and this assertion fails, so it proves the
    // index is present.
    ASSERT_LT(data, bytes.find("moov") == std::string::npos ? 0 : bytes.size());
    ASSERT_GT(data, bytes.find("moov")); // the index comes first
    // Keeping through the end of the "mdat" tag leaves the data box's header but none of its
    // picture data.
    const std::filesystem::path cut = myFolder.Write("Cut.mp4", bytes.substr(0, data + 4));
    ASSERT_EQ(reader.Open(cut, true), VideoReader::Opened);
    EXPECT_FALSE(reader.ReadFirstFrame());
}

TEST_F(VideoReaderTest, EveryPictureDecodesInOrderAndTheLastOnesAreKept)
{
    ClipSettings settings;
    // A sound rate of 0 writes no sound stream, which is why no sink is expected further down.
    settings.mySoundRate = 0;
    const std::filesystem::path clip = Clip("Indexed.mp4", settings);
    VideoReader reader;
    ASSERT_EQ(Open(reader, clip), VideoReader::Opened);
    EXPECT_EQ(reader.GetWidth(), 320);
    EXPECT_EQ(reader.GetHeight(), 180);
    EXPECT_DOUBLE_EQ(reader.GetFrameRate(), 25.0);
    // The texture is 512×256, the next powers of two above 320×180. CopyFrameTo gets the texture's
    // own size and uses its width as the row pitch.
    const int textureWidth = 512, textureHeight = 256;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(textureWidth) * textureHeight * 4, 0);
    std::vector<int> seen;
    while (reader.ReadFrame() >= 0)
    {
        ASSERT_TRUE(reader.CopyFrameTo(texels.data(), textureWidth, textureHeight));
        // The index is read at the picture's size, with the texture width as the pitch.
        seen.push_back(ReadIndex(texels.data(), 320, 180, textureWidth));
    }
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(seen, expected);
    // Texels beyond the picture are left alone.
    EXPECT_EQ(texels[(static_cast<std::size_t>(10) * textureWidth + 400) * 4], 0);
    EXPECT_EQ(texels[(static_cast<std::size_t>(200) * textureWidth + 10) * 4 + 3], 0);
    EXPECT_FALSE(reader.HasSink()); // no sound stream, no sink

    // After a rewind, the first picture read must again show index 0.
    reader.Rewind();
    ASSERT_GE(reader.ReadFrame(), 0);
    ASSERT_TRUE(reader.CopyFrameTo(texels.data(), textureWidth, textureHeight));
    EXPECT_EQ(ReadIndex(texels.data(), 320, 180, textureWidth), 0);
}

TEST_F(VideoReaderTest, SoundReachesTheSinkAsWholeFortyFourKiloHertzStereo)
{
    struct Case
    {
        const char* myName;
        int myRate;
        int myChannels;
    };
    // Two different source formats must both reach the sink in the same output format.
    for (const Case& c : {Case{"48 kHz stereo", 48000, 2}, Case{"22.05 kHz mono", 22050, 1}})
    {
        SCOPED_TRACE(c.myName);
        // The fixture lives across both loop passes, so the record and the format list are reset
        // for each case.
        myRecord = FakeDevice::Record{};
        myFormats.clear();
        ClipSettings settings;
        settings.mySoundRate = c.myRate;
        settings.mySoundChannels = c.myChannels;
        // The file name carries the rate, so the two cases do not overwrite each other's clip.
        const std::filesystem::path clip = Clip(std::string("Tone") + std::to_string(c.myRate) + ".mp4", settings);
        VideoReader reader;
        ASSERT_EQ(Open(reader, clip), VideoReader::Opened);
        int pictures = 0;
        while (reader.ReadFrame() >= 0)
            ++pictures;
        EXPECT_EQ(pictures, 50);
        ASSERT_TRUE(reader.HasSink());
        // Exactly one sink must be made per opened reader.
        ASSERT_EQ(myFormats.size(), 1u);
        EXPECT_EQ(myFormats[0].mySamplesPerSecond, 44100u);
        EXPECT_EQ(myFormats[0].myChannels, 2);
        EXPECT_EQ(myFormats[0].myBitsPerSample, 16);
        EXPECT_EQ(myFormats[0].myBlockAlign, 4);
        // 44100 frames × 2 channels × 2 bytes = 176400 bytes a second, with a block of 2 × 2 = 4
        // bytes.
        EXPECT_EQ(myFormats[0].myAverageBytesPerSecond, 176400u);

        const std::vector<std::int16_t> sound = Sound();
        // The sample count is halved to get stereo frames, and frames divided by 44100 gives
        // seconds.
        const double seconds = double(sound.size() / 2) / 44100.0;
        // Two seconds, give or take two codec frames and the sink's last part-filled buffer.
        EXPECT_NEAR(seconds, 2.0, 2.0 * 1024.0 / c.myRate + 4096.0 / 176400.0 + 0.01);
        // Each window is 4410 frames, a tenth of a second at 44.1 kHz.
        const std::size_t window = 4410;
        for (std::size_t from = 0; from + window <= sound.size() / 2; from += window)
        {
            if (from < window)
                continue; // the encoder's priming at the very start
            // WriteClip writes the tone at amplitude 0.5. A level above 0.3 at 440 Hz allows for
            // codec loss, while 660 Hz must stay near silent.
            EXPECT_GT(ToneAmplitude(sound, from, window, 440.0), 0.3) << "window at " << from / 44100.0 << " s";
            EXPECT_LT(ToneAmplitude(sound, from, window, 660.0), 0.05);
        }
    }
}

TEST_F(VideoReaderTest, SoundOffOrNoSoundStreamMakesNoSink)
{
    ClipSettings settings;
    const std::filesystem::path clip = Clip("WithSound.mp4", settings);
    VideoReader reader;
    // The clip has a 48 kHz sound stream, but opening with sound off must still make no sink.
    ASSERT_EQ(Open(reader, clip, false), VideoReader::Opened);
    while (reader.ReadFrame() >= 0)
    {
    }
    EXPECT_FALSE(reader.HasSink());
    // An empty format list shows the device factory was never called.
    EXPECT_TRUE(myFormats.empty());
}

namespace
{
// Every picture the reader gives until the end, as the index it shows at the first size.
std::vector<int> ReadAll(VideoReader& aReader, int aWidth, int aHeight)
{
    // The texture is 1024×512, large enough for the 640×360 pictures of the size-changing clip.
    const int textureWidth = 1024, textureHeight = 512;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(textureWidth) * textureHeight * 4, 0);
    std::vector<int> seen;
    while (aReader.ReadFrame() >= 0)
    {
        // A failed copy stops reading, so the returned list comes up short and the caller's
        // comparison fails.
        if (!aReader.CopyFrameTo(texels.data(), textureWidth, textureHeight))
            break;
        // The index is always read at the size given by the caller, because the reader scales
        // every picture to the first size.
        seen.push_back(ReadIndex(texels.data(), aWidth, aHeight, textureWidth));
    }
    return seen;
}

// Returns 0 through aCount − 1, the indices a clip shows when it starts at 0.
std::vector<int> Count(int aCount)
{
    std::vector<int> numbers(static_cast<std::size_t>(aCount));
    for (int i = 0; i < aCount; ++i)
        numbers[static_cast<std::size_t>(i)] = i;
    return numbers;
}
} // namespace

// With B-frames the decoder holds pictures back: the last ones come only from the drain at the end
// of the file.
TEST_F(VideoReaderTest, PicturesCodedFromBothSidesArriveInOrderToTheLast)
{
    ClipSettings settings;
    settings.mySoundRate = 0;
    // Allowing up to two B-frames makes the decoder deliver pictures out of storage order and hold
    // back the last ones.
    settings.myMaxBFrames = 2;
    const std::filesystem::path clip = Clip("BFrames.mp4", settings);
    // Pictures shown in another order than stored: the file has composition offsets.
    ASSERT_NE(ReadBytes(clip).find("ctts"), std::string::npos);
    VideoReader reader;
    ASSERT_EQ(Open(reader, clip), VideoReader::Opened);
    // All 50 pictures must come out, including those returned only when the decoder is drained at
    // the end.
    EXPECT_EQ(ReadAll(reader, 320, 180), Count(50));
    // The drain must also work on a second pass after a rewind.
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader, 320, 180), Count(50));
}

// 320×180, then 640×360, then 160×90: each picture is scaled to the first size by a scaler made
// for its own; the rewind brings the first size back after the last (A, B, C, then A again).
TEST_F(VideoReaderTest, APictureSizeChangingMidStreamIsScaledToTheFirstSizeEvenAfterARewind)
{
    // The ".m2v" clip is a bare MPEG-2 stream with no container around it.
    const std::filesystem::path clip = myFolder.Path() / "Sizes.m2v";
    // Ten pictures at each size show indices 0–9, 10–19 and 20–29 in turn.
    ASSERT_TRUE(WriteSizeChangingClip(clip, {{320, 180}, {640, 360}, {160, 90}}));
    VideoReader reader;
    ASSERT_EQ(Open(reader, clip, false), VideoReader::Opened);
    EXPECT_EQ(reader.GetWidth(), 320);
    EXPECT_EQ(reader.GetHeight(), 180);
    // The second pass runs after a rewind, checking that the size read first is used again.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(ReadAll(reader, 320, 180), Count(30));
        EXPECT_EQ(reader.GetWidth(), 320);
        reader.Rewind();
    }
}

TEST_F(VideoReaderTest, ARefusedFileSaysWhyInFfmpegsWords)
{
    VideoReader reader;
    const std::filesystem::path text = myFolder.Write("Text.mp4", "this is not a video\n");
    TestSupport::LogCapture log;
    EXPECT_EQ(reader.Open(text, true), VideoReader::WrongFormat);
    // GetError holds FFmpeg's own description of why the open failed.
    EXPECT_EQ(reader.GetError(), "Invalid data found when processing input");

    // Data first and the index after it, cut before the index: FFmpeg's own line says so.
    ClipSettings settings;
    settings.mySoundRate = 0;
    const std::string bytes = ReadBytes(Clip("Whole.mp4", settings));
    // Without fast start, the data box comes before the index.
    ASSERT_LT(bytes.find("mdat"), bytes.find("moov"));
    // The cut ends four bytes before the "moov" tag, at the start of the index box's size field,
    // so no part of the index remains.
    const std::filesystem::path cut = myFolder.Write("Cut.mp4", bytes.substr(0, bytes.find("moov") - 4));
    EXPECT_EQ(reader.Open(cut, true), VideoReader::WrongFormat);
    EXPECT_EQ(reader.GetError(), "Invalid data found when processing input");
    // The log line is FFmpeg's own demuxer message, passed through the player's log category.
    EXPECT_TRUE(log.Contains("[  ERROR  ] [videoPlayer] FFmpeg: [mov,mp4,m4a,3gp,3g2,mj2] moov atom not found"))
        << log.Text();
}
