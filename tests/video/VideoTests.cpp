/*
 * Tests the Video player and VideoAsset against a real RHI. The RHI runs in one hidden offscreen
 * SDL OpenGL window, created once for the whole suite and torn down after it. Stand-alone tests
 * cover the path with no engine, Video::TextureSize, VideoReader::ChooseFrameRate and asset name
 * checks. Each fixture test writes the default two-second 48 kHz clip in SetUp. Load installs an
 * eager FakeDevice, and ShownIndex reads the shown index from the player's own texel copy at the
 * texture's pitch. Playback is driven by fixed Update steps, except in the disk-driver test, which
 * uses real time.
 */
#include "VideoTestSupport.h"

#include "foundation/GraphicsLogCategories.h"
#include "foundation/VideoLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"
#include "video/Video.h"
#include "video/VideoAsset.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

using namespace VideoTestSupport;

namespace
{
// Videos upload to the engine's RHI: one hidden offscreen window and RHI for the suite.
class VideoTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // With the overwrite flag at 0, a driver already set in the environment wins over this
        // default.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Mesa is not built with ThreadSanitizer: keep its rasteriser on this thread.
        setenv("LP_NUM_THREADS", "0", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The GL 4.5 core attributes must be set before the window is created, because its context
        // is made from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The window is 64×48 and hidden; it exists only to host the GL context.
        ourWindow = SDL_CreateWindow("VideoTest", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(ourWindow, nullptr) << SDL_GetError();
        auto rhi = std::make_unique<RHI>();
        // Initialize fills these textures. They are deleted in TearDownTestSuite.
        ourBackBuffer = new Texture();
        ourDepthBuffer = new Texture();
        ASSERT_TRUE(rhi->Initialize(ourWindow, false, ourBackBuffer, ourDepthBuffer));
        // The engine takes over the RHI, and the Video tests reach it through
        // GraphicsEngine::Get().
        GraphicsEngine::Create()->SetRHI(std::move(rhi));
    }
    static void TearDownTestSuite()
    {
        delete ourBackBuffer;
        delete ourDepthBuffer;
        ourBackBuffer = ourDepthBuffer = nullptr;
        // The checks allow a teardown after a setup that stopped part way.
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        if (ourWindow)
            SDL_DestroyWindow(ourWindow);
        ourWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

protected:
    void SetUp() override
    {
        // The default clip is 320×180 at 25 pictures a second, 50 pictures, with a 48 kHz stereo
        // tone.
        ClipSettings settings;
        myClip = myFolder.Path() / "Indexed.mp4";
        WriteClip(myClip, settings);
    }
    // Loads with a sound device that plays at once.
    bool Load(Video& aVideo, const std::filesystem::path& aPath)
    {
        myRecord.myEager = true;
        // The factory ignores the requested format and always records into the fixture's Record.
        aVideo.SetSoundDeviceFactory([this](const WaveFormat&) { return std::make_unique<FakeDevice>(myRecord); });
        return aVideo.Load(aPath, true);
    }
    int ShownIndex(const Video& aVideo) const
    {
        // The texture width serves as the row pitch, because GetTexels holds the whole texture.
        return ReadIndex(aVideo.GetTexels().data(), aVideo.GetWidth(), aVideo.GetHeight(), aVideo.GetTextureWidth());
    }

    TestSupport::TempFolder myFolder;
    std::filesystem::path myClip;
    FakeDevice::Record myRecord;

    static inline SDL_Window* ourWindow = nullptr;
    static inline Texture* ourBackBuffer = nullptr;
    static inline Texture* ourDepthBuffer = nullptr;
};
} // namespace

// Without an engine, or an engine without its RHI, nothing is opened.
TEST(VideoWithoutRhiTest, LoadFailsWithTheRhiLine)
{
    // This test needs no engine to exist when it starts, and it destroys the one it creates, so
    // that holds for the next run too.
    ASSERT_EQ(GraphicsEngine::Get(), nullptr);
    TestSupport::TempFolder folder;
    const std::filesystem::path clip = folder.Path() / "Indexed.mp4";
    ClipSettings settings;
    settings.myPictures = 3;
    WriteClip(clip, settings);
    // The first pass runs with no engine at all; the second with an engine given no RHI.
    for (const bool withEngine : {false, true})
    {
        if (withEngine)
            GraphicsEngine::Create();
        Video video;
        TestSupport::LogCapture log;
        EXPECT_FALSE(video.Load(clip, false));
        EXPECT_TRUE(log.Contains("[  ERROR  ] [video] RHI was nullptr, damn")) << log.Text();
        EXPECT_EQ(video.GetTexture(), nullptr);
        // Play and Update on a video that failed to load must not upload anything.
        video.Play(false);
        video.Update(1.0f);
        EXPECT_EQ(video.GetUploadCount(), 0u);
    }
    GraphicsEngine::Destroy();
}

TEST_F(VideoTest, TextureIsAnSrgbPictureOfTheTextureSizeAndReadsBackTheCurrentPicture)
{
    Video video;
    ASSERT_TRUE(Load(video, myClip));
    const Texture* texture = video.GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->myResource && texture->myShaderResourceView);
    const RhiTextureDesc& desc = texture->myResource->GetDesc();
    EXPECT_EQ(desc.myFormat, DxgiFormat::R8G8B8A8_Unorm_Srgb);
    // 512×256 are the powers of two above 320×180.
    EXPECT_EQ(desc.myWidth, 512u);
    EXPECT_EQ(desc.myHeight, 256u);
    EXPECT_EQ(desc.myMipLevels, 1u);
    EXPECT_EQ(texture->GetSize().x, 512.0f);
    EXPECT_EQ(texture->GetSize().y, 256.0f);

    RHI& rhi = *GraphicsEngine::Get()->GetRHI();
    video.Play(false);
    // At 25 pictures a second, the shown index is the elapsed time × 25, rounded down. 0.05 s
    // gives 1, 0.1 s gives 2, and 0.3 s gives 7.
    for (const int expected : {1, 2, 7})
    {
        video.Update(expected == 7 ? 0.2f : 0.05f);
        PixelImage image;
        // Reading back from the GPU checks the uploaded texture itself, not only the CPU copy.
        ASSERT_TRUE(image.ReadBack(rhi, *texture));
        ASSERT_EQ(image.GetWidth(), 512u);
        ASSERT_EQ(image.GetHeight(), 256u);
        EXPECT_EQ(ReadIndex(image.GetPixels().data(), video.GetWidth(), video.GetHeight(), 512), expected);
        // The picture area holds exactly what was decoded, untouched by sRGB conversion.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{100, 90}, std::pair{319, 179}})
        {
            const std::size_t at = (static_cast<std::size_t>(y) * 512 + x) * 4;
            for (std::size_t c = 0; c < 4; ++c)
                EXPECT_EQ(image.GetPixels()[at + c], video.GetTexels()[at + c]) << x << "," << y << " channel " << c;
        }
    }
}

TEST(VideoTextureSizeTest, NextPowersOfTwo)
{
    // Each size maps to the smallest power of two at or above it: 642 gives 1024, 1024 stays 1024,
    // and 1 stays 1.
    const std::pair<int, int> cases[] = {{1280, 2048}, {720, 1024}, {640, 1024}, {360, 512}, {1920, 2048}, {1080, 2048},
                                         {1024, 1024}, {642, 1024}, {362, 512},  {2, 2},     {1, 1}};
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(Video::TextureSize(size), expected) << size;
}

TEST(VideoFrameRateTest, FallsBackThroughTheAverageAndDecoderRatesTo25)
{
    struct Case
    {
        int myRate[2];
        int myAverage[2];
        int myDecoder[2];
        double myExpected;
        bool myFallback;
    };
    // Rates are tried in order: the stream's, then the average, then the decoder's. A zero or
    // negative numerator, a zero denominator, a rate as small as 1/100000 or one above 500 is
    // skipped. If none is left, the result is 25 and fallback is set.
    const Case cases[] = {
        {{25, 1}, {30, 1}, {24, 1}, 25.0, false},
        {{0, 1}, {30000, 1001}, {24, 1}, 30000.0 / 1001.0, false},
        {{1, 0}, {0, 0}, {24, 1}, 24.0, false},
        {{0, 0}, {0, 0}, {0, 1}, 25.0, true},
        {{-25, 1}, {-1, 1}, {0, 0}, 25.0, true},
        {{1, 100000}, {0, 0}, {0, 0}, 25.0, true},
        // Rates past a few hundred a second are taken as missing.
        {{100000000, 1}, {30, 1}, {0, 0}, 30.0, false},
        {{100000000, 1}, {2000000000, 1}, {24, 1}, 24.0, false},
        {{501, 1}, {0, 0}, {0, 0}, 25.0, true},
        {{500, 1}, {0, 0}, {0, 0}, 500.0, false},
        {{2000000000, 1}, {2000000000, 1}, {2000000000, 1}, 25.0, true},
    };
    for (const Case& c : cases)
    {
        bool fallback = false;
        const double rate = VideoReader::ChooseFrameRate(c.myRate[0], c.myRate[1], c.myAverage[0], c.myAverage[1],
                                                         c.myDecoder[0], c.myDecoder[1], fallback);
        EXPECT_DOUBLE_EQ(rate, c.myExpected);
        EXPECT_EQ(fallback, c.myFallback);
    }
}

TEST_F(VideoTest, LoadErrorsNameTheFile)
{
    const std::filesystem::path text = myFolder.Write("Text.mp4", "not a video");
    ClipSettings settings;
    settings.myFastStart = true;
    const std::filesystem::path whole = myFolder.Path() / "Whole.mp4";
    WriteClip(whole, settings);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The index comes first and the data is cut away, so the file opens but has no first picture.
    const std::filesystem::path cut = myFolder.Write("Cut.mp4", bytes.substr(0, bytes.find("mdat") + 4));
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {myFolder.Path() / "Missing.mp4", "File not found"},
        {text, "Wrong format?"},
        {cut, "First frame not found?"},
    };
    for (const auto& [path, expected] : cases)
    {
        Video video;
        TestSupport::LogCapture log;
        EXPECT_FALSE(video.Load(path, true));
        EXPECT_TRUE(log.Contains("[  ERROR  ] [video] Could not load video: " + path.string() + ". " + expected))
            << log.Text();
    }
    // The refusal says why, in FFmpeg's words.
    Video refused;
    TestSupport::LogCapture log;
    EXPECT_FALSE(refused.Load(text, true));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [video] Could not load video: " + text.string() +
                             ". Wrong format? (Invalid data found when processing input)"))
        << log.Text();
    Video video;
    ASSERT_TRUE(video.Load(myClip, false));
    // A Video that already holds a loaded clip refuses another load.
    EXPECT_FALSE(video.Load(myClip, false)); // a second load is refused
}

TEST_F(VideoTest, PicturesFollowTheFrameRateAndCatchUpAfterAStall)
{
    Video video;
    ASSERT_TRUE(Load(video, myClip));
    EXPECT_EQ(video.GetTextureWidth(), 512);
    EXPECT_EQ(video.GetTextureHeight(), 256);
    EXPECT_EQ(video.GetState(), VideoState::Stopped);
    // Update does nothing until Play is called.
    video.Update(1.0f); // not playing: nothing
    EXPECT_EQ(video.GetUploadCount(), 0u);
    // Raising the graphics engine log category's verbosity to 4 lets the Play trace line be
    // captured.
    TestSupport::ScopedVerbosity verbose(LogGraphicsEngine, 4);
    TestSupport::LogCapture log;
    video.Play(false);
    EXPECT_TRUE(log.Contains("[   LOG   ] [GraphicsEngine] Video::Play()")) << log.Text();
    EXPECT_EQ(video.GetState(), VideoState::Playing);
    std::vector<int> gaps;
    int sinceLast = 0;
    // Thirty updates of 1/60 s cover 0.5 s. At 0.04 s a picture, uploads come every 2.4 updates,
    // so the gaps alternate between 2 and 3.
    for (int update = 0; update < 30; ++update)
    {
        const std::uint64_t before = video.GetUploadCount();
        video.Update(1.0f / 60.0f);
        ++sinceLast;
        const std::uint64_t decoded = video.GetUploadCount() - before;
        EXPECT_LE(decoded, 1u);
        if (decoded == 1)
        {
            gaps.push_back(sinceLast);
            sinceLast = 0;
        }
    }
    ASSERT_GE(gaps.size(), 11u);
    // The first gap is skipped, because it is counted from Play rather than from an earlier
    // upload.
    for (std::size_t i = 1; i < gaps.size(); ++i)
        EXPECT_TRUE(gaps[i] == 2 || gaps[i] == 3) << "gap " << gaps[i];
    const std::uint64_t before = video.GetUploadCount();
    video.Update(0.2f);
    // 0.2 s is five pictures at 25 a second, and all five are decoded in one update.
    EXPECT_EQ(video.GetUploadCount() - before, 5u);
    // After about 0.7 s in all, 17 uploads have happened and picture 17 is shown.
    EXPECT_EQ(ShownIndex(video), static_cast<int>(video.GetUploadCount()));
}

TEST_F(VideoTest, EndsAtTheEndAndStaysEndedReuploadingTheLastPicture)
{
    Video video;
    ASSERT_TRUE(Load(video, myClip));
    video.Play(false);
    // 180 updates of 1/60 s cover three seconds, well past the two-second clip.
    for (int i = 0; i < 60 * 3; ++i)
        video.Update(1.0f / 60.0f);
    EXPECT_EQ(video.GetState(), VideoState::Ended);
    EXPECT_EQ(ShownIndex(video), 49);
    const std::uint64_t uploads = video.GetUploadCount();
    video.Update(0.1f);
    EXPECT_EQ(video.GetState(), VideoState::Ended);
    // Once ended, an update keeps re-uploading the last picture instead of uploading nothing.
    EXPECT_GT(video.GetUploadCount(), uploads);
    EXPECT_EQ(ShownIndex(video), 49);
    // The sound went to the sink: about two seconds of 44.1 kHz stereo.
    EXPECT_NEAR(double(myRecord.myBytes.size()) / 176400.0, 2.0, 0.1);
}

TEST_F(VideoTest, SkipEndsAtOnceAndRestartThenPlayStartsOver)
{
    Video video;
    ASSERT_TRUE(Load(video, myClip));
    video.Play(false);
    video.Update(0.5f);
    // After 0.5 s, about picture 12 is shown.
    EXPECT_GT(ShownIndex(video), 5);
    video.Skip();
    EXPECT_EQ(video.GetState(), VideoState::Ended);
    const std::uint64_t uploads = video.GetUploadCount();
    // Once skipped, the video is Ended, and updates upload nothing.
    video.Update(0.5f); // skipped: no longer playing
    EXPECT_EQ(video.GetUploadCount(), uploads);

    // Restart returns to Stopped, and the next Play starts again from the first picture.
    video.Restart();
    EXPECT_EQ(video.GetState(), VideoState::Stopped);
    video.Play(false);
    video.Update(0.04f);
    EXPECT_EQ(ShownIndex(video), 0);
    video.Update(0.04f);
    EXPECT_EQ(ShownIndex(video), 1);
}

TEST_F(VideoTest, LoopingVideoWrapsToStoppedAndStartsOver)
{
    Video video;
    ASSERT_TRUE(Load(video, myClip));
    video.Play(true);
    // The 200-upload cap stops the loop if playback never leaves Playing.
    while (video.GetState() == VideoState::Playing && video.GetUploadCount() < 200)
        video.Update(1.0f / 60.0f);
    // A looping video reaching its end goes to Stopped, still showing the last picture.
    EXPECT_EQ(video.GetState(), VideoState::Stopped);
    EXPECT_EQ(ShownIndex(video), 49);
    // Rewound: played again, it starts from the first picture.
    video.Play(true);
    video.Update(0.04f);
    EXPECT_EQ(video.GetState(), VideoState::Playing);
    EXPECT_EQ(ShownIndex(video), 0);
}

TEST_F(VideoTest, DiskDriverRecordsTheToneThroughTheRealSdlPath)
{
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = oldDriver ? oldDriver : "";
    const std::filesystem::path recording = myFolder.Path() / "played.raw";
    // The SDL disk driver writes the played output to the file named in SDL_DISKAUDIOFILE.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    {
        Video video;
        ASSERT_TRUE(video.Load(myClip, true));
        video.Play(false);
        // Real time is capped at five seconds in case the video never reaches its end.
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (video.GetState() == VideoState::Playing &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            const auto now = std::chrono::steady_clock::now();
            // Each Update gets the real time since the previous one, so sound and pictures run as
            // in a real frame loop.
            video.Update(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        // The ring holds about 0.37 s: let the device play it out before the video closes it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // The previous driver setting is put back, so later tests see the environment as it was.
    if (restore.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(recording, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const std::size_t frames = samples.size() / 2;
    // The recording must hold more than 1.5 seconds of stereo frames, that is more than 66150.
    EXPECT_GT(frames, std::size_t(44100 * 3 / 2));
    // The device plays silence wherever the queue ran dry (a loaded machine), so the tone is
    // looked for in tenth-second blocks: a second of them must carry it undistorted.
    const std::size_t block = 4410;
    int toneBlocks = 0;
    // Blocks of 4410 frames are a tenth of a second each, so ten good blocks make one second of
    // clean tone.
    for (std::size_t from = 0; from + block <= frames; from += block)
        toneBlocks += ToneAmplitude(samples, from, block, 440.0) > 0.3 ? 1 : 0;
    EXPECT_GE(toneBlocks, 10);
}

// The log lines of a capture without their time stamps, which differ between two runs.
static std::vector<std::string> Messages(const std::string& aLog)
{
    std::vector<std::string> messages;
    std::istringstream lines(aLog);
    for (std::string line; std::getline(lines, line);)
        messages.push_back(line.substr(std::min(line.find("] "), line.size())));
    return messages;
}

TEST(VideoAssetTest, NamesBeginWithVidAndTheUnderscore)
{
    const struct
    {
        const char* myPath;
        bool myValid;
    } cases[] = {{"VID_.mp4", true}, {"Videos/VID_SplashScreen.mp4", true}, {"VI_a.mp4", false}, {"vid_a.mp4", false},
                 {"VID.mp4", false}, {"Videos/VID_/a.mp4", false}};
    VideoAsset asset;
    for (const auto& c : cases)
        EXPECT_EQ(asset.ValidatePath(c.myPath), c.myValid) << c.myPath;
}

TEST_F(VideoTest, VideoAssetOpensItsFileWithSoundInANewPlayerEachLoad)
{
    // A dummy driver is used unless one is already set, so the asset's sound path needs no real
    // device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ClipSettings silent;
    silent.mySoundRate = 0;
    const std::filesystem::path silentClip = myFolder.Path() / "VID_Silent.mp4";
    WriteClip(silentClip, silent);

    VideoAsset asset;
    // An asset has no player until it loads a clip.
    EXPECT_EQ(asset.GetVideo(), nullptr);
    ASSERT_TRUE(asset.Load(myClip));
    Video* first = asset.GetVideo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetState(), VideoState::Stopped);
    EXPECT_EQ(first->GetWidth(), 320);
    // Played a while, then loaded again: the new player starts over on the other file.
    first->Play(false);
    first->Update(0.1f);
    EXPECT_GT(first->GetUploadCount(), 0);
    // A second load makes a new player for the other file. It starts with no uploads and in
    // Stopped, whatever the first player had done.
    ASSERT_TRUE(asset.Load(silentClip));
    ASSERT_NE(asset.GetVideo(), nullptr);
    EXPECT_EQ(asset.GetVideo()->GetUploadCount(), 0);
    EXPECT_EQ(asset.GetVideo()->GetState(), VideoState::Stopped);
}

TEST_F(VideoTest, VideoAssetAddsNoMessageToThePlayersOwnWhenAFileIsNoVideo)
{
    const std::filesystem::path bad = myFolder.Write("VID_bad.mp4", "this is a text file, not a video\n");
    std::string playerLog;
    {
        TestSupport::LogCapture log;
        Video video;
        EXPECT_FALSE(video.Load(bad, true));
        playerLog = log.Text();
    }
    TestSupport::LogCapture log;
    VideoAsset asset;
    EXPECT_FALSE(asset.Load(bad));
    EXPECT_FALSE(playerLog.empty());
    // Comparing the logs without their time stamps shows the asset adds no line of its own to the
    // player's messages.
    EXPECT_EQ(Messages(log.Text()), Messages(playerLog));
}

TEST_F(VideoTest, OddSizedPictureFillsTheUpperLeftOfItsTexture)
{
    ClipSettings settings;
    settings.myWidth = 642;
    settings.myHeight = 362;
    settings.myPictures = 5;
    settings.mySoundRate = 0;
    const std::filesystem::path clip = myFolder.Path() / "Odd.mp4";
    WriteClip(clip, settings);
    Video video;
    ASSERT_TRUE(Load(video, clip));
    EXPECT_EQ(video.GetWidth(), 642);
    EXPECT_EQ(video.GetHeight(), 362);
    // 642×362 round up to a 1024×512 texture.
    EXPECT_EQ(video.GetTextureWidth(), 1024);
    EXPECT_EQ(video.GetTextureHeight(), 512);
    video.Play(false);
    video.Update(0.05f);
    EXPECT_EQ(ShownIndex(video), 1);
    // Nothing is written right of or below the picture.
    const std::vector<std::uint8_t>& texels = video.GetTexels();
    // Column 700 lies right of the 642-wide picture and row 400 below its 362 rows, so their alpha
    // must still be 0. The picture's last texel, at (641, 361), has alpha 255.
    EXPECT_EQ(texels[(std::size_t(100) * 1024 + 700) * 4 + 3], 0);
    EXPECT_EQ(texels[(std::size_t(400) * 1024 + 100) * 4 + 3], 0);
    EXPECT_EQ(texels[(std::size_t(361) * 1024 + 641) * 4 + 3], 255);
}

// A stream claiming millions of pictures a second plays at a sane rate with a warning; one update
// decodes a few pictures at most, however long it was.
TEST_F(VideoTest, AnAbsurdFrameRateIsTakenAsMissingAndAnUpdateCatchesUpOnlyAFewPictures)
{
    // Both claimed rates are above 500, so both must be treated as missing.
    for (const std::uint32_t claimed : {100000000u, 2000000000u})
    {
        SCOPED_TRACE(claimed);
        ClipSettings settings;
        settings.myWidth = 8;
        settings.myHeight = 8;
        settings.mySoundRate = 0;
        settings.myPictures = 40;
        const std::filesystem::path clip = myFolder.Path() / ("Fast" + std::to_string(claimed) + ".mp4");
        ASSERT_TRUE(WriteClip(clip, settings));
        // ClaimFrameRate changes only the container's timing; the picture stream inside still says
        // 25.
        ASSERT_TRUE(ClaimFrameRate(clip, claimed));
        Video video;
        TestSupport::LogCapture log;
        ASSERT_TRUE(Load(video, clip));
        video.Play(false);
        video.Update(1.0f / 60.0f);
        // The picture stream's own header gives 25.
        EXPECT_TRUE(log.Contains("[ WARNING ] [videoPlayer] '" + clip.string() + "' claims " + std::to_string(claimed) +
                                 " pictures a second, above 500; playing it at 25 frames a second"))
            << log.Text();
        EXPECT_EQ(video.GetUploadCount(), 0u); // 1/60 s is less than one picture at 25
        video.Update(1.0f / 30.0f);
        // 1/60 + 1/30 = 0.05 s, one picture at 25 a second.
        EXPECT_EQ(video.GetUploadCount(), 1u);
        // A long stall catches up a few pictures, not its whole backlog.
        video.Update(10.0f);
        // Ten seconds would be 250 pictures, but one update decodes at most MaxCatchUpPictures
        // more.
        EXPECT_EQ(video.GetUploadCount(), 1u + Video::MaxCatchUpPictures);
    }
}
