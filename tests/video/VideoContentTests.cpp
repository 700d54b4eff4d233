/*
 * Opens each generated video with a VideoReader whose audio goes to a FakeDevice that records the
 * bytes, then decodes every picture and checks it. The reader's size, frame rate and texture sizes
 * come first, then the picture count, the brightness on every tenth picture, and the length and
 * peak of the recorded sound. Both cases run at 25 frames a second, so 75 and 200 pictures match
 * the 3 s and 8 s of sound.
 */
#include "VideoTestSupport.h"

#include "video/Video.h"

#include <cstring>

using namespace VideoTestSupport;

TEST(VideoContentTest, GeneratedVideosPlayWholeWithTheirSound)
{
    struct Case
    {
        const char* myName;
        int myWidth, myHeight, myTextureWidth, myTextureHeight, myPictures;
        double mySeconds;
    };
    const Case cases[] = {{"VID_SplashScreen.mp4", 640, 360, 1024, 512, 75, 3.0},
                          {"VID_outroCinematic.mp4", 1280, 720, 2048, 1024, 200, 8.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myName);
        const std::filesystem::path path = std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Videos" / c.myName;
        ASSERT_TRUE(std::filesystem::exists(path)) << "the content tool has not run";
        FakeDevice::Record record;
        record.myEager = true;
        VideoReader reader;
        reader.SetDeviceFactory([&record](const WaveFormat&) { return std::make_unique<FakeDevice>(record); });
        ASSERT_EQ(reader.Open(path, true), VideoReader::Opened);
        EXPECT_EQ(reader.GetWidth(), c.myWidth);
        EXPECT_EQ(reader.GetHeight(), c.myHeight);
        // The texture sides are larger than the picture's: 640 and 360 go to 1024 and 512, and
        // 1280 and 720 to 2048 and 1024.
        EXPECT_EQ(Video::TextureSize(c.myWidth), c.myTextureWidth);
        EXPECT_EQ(Video::TextureSize(c.myHeight), c.myTextureHeight);
        EXPECT_DOUBLE_EQ(reader.GetFrameRate(), 25.0);
        int pictures = 0;
        // Holds four bytes per texel of the whole texture, of which the picture fills only the
        // top-left corner.
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(c.myTextureWidth) * c.myTextureHeight * 4);
        double brightest = 0.0;
        while (reader.ReadFrame() >= 0)
        {
            ++pictures;
            ASSERT_TRUE(reader.CopyFrameTo(texels.data(), c.myTextureWidth, c.myTextureHeight));
            // Samples the second byte of each texel on an 8-pixel grid; for 640 x 360 that is 80 x
            // 45 = 3600 samples, averaged.
            if (pictures % 10 == 0)
            {
                double sum = 0.0;
                for (int y = 0; y < c.myHeight; y += 8)
                    for (int x = 0; x < c.myWidth; x += 8)
                        sum += texels[(static_cast<std::size_t>(y) * c.myTextureWidth + x) * 4 + 1];
                brightest = std::max(brightest, sum / ((c.myHeight / 8) * (c.myWidth / 8)));
            }
        }
        EXPECT_EQ(pictures, c.myPictures);
        EXPECT_GT(brightest, 20.0); // not a black film
        // The recorded byte count divided by 176400 should come within 0.1 of the case's seconds.
        EXPECT_NEAR(double(record.myBytes.size()) / 176400.0, c.mySeconds, 0.1);
        double peak = 0.0;
        for (std::size_t i = 0; i + 1 < record.myBytes.size(); i += 2)
        {
            std::int16_t s;
            // Reads each pair of bytes as one signed 16-bit sample and scales it by 32768 into the
            // range -1..1.
            std::memcpy(&s, record.myBytes.data() + i, 2);
            peak = std::max(peak, std::abs(double(s)) / 32768.0);
        }
        EXPECT_GT(peak, 0.1); // a sound track, not silence
    }
}
