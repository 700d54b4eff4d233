// The main list's post chain on a known lit picture: what reaches the back buffer with each
// effect on or off, which picture each debug view shows, and the bloom kept from frame to frame.

#include "graphics/render/MainListTestSupport.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using MainListTest::Channel;
using MainListTest::Float4;
using MainListTest::Height;
using MainListTest::MainListSuite;
using MainListTest::MaxDifference;
using MainListTest::Width;
using TestSupport::LogCapture;

class PostProcessPass : public MainListSuite
{
protected:
    // A gradient inside 0..1: r along x, g along y.
    static std::shared_ptr<TextureAsset> Gradient()
    {
        return MakePicture([](unsigned x, unsigned y) {
            return Float4{float(x) / float(Width - 1), float(y) / float(Height - 1), 0.25f, 1.0f};
        });
    }
    // Black with a square of aValue in every channel: the bright part feeds the luminance.
    static std::shared_ptr<TextureAsset> BrightSquare(float aValue)
    {
        return MakePicture([aValue](unsigned x, unsigned y) {
            const bool inside = x >= 60 && x < 100 && y >= 25 && y < 65;
            return inside ? Float4{aValue, aValue, aValue, 1.0f} : Float4{0.0f, 0.0f, 0.0f, 1.0f};
        });
    }
    // Left of a diagonal white, right of it black: FXAA has an edge to soften.
    static std::shared_ptr<TextureAsset> DiagonalEdge()
    {
        return MakePicture([](unsigned x, unsigned y) {
            const float v = x < y * 2 + 20 ? 1.0f : 0.0f;
            return Float4{v, v, v, 1.0f};
        });
    }
};

TEST_F(PostProcessPass, WithEveryEffectOffTheBackBufferIsTheLitPictureUnchanged)
{
    const auto picture = Gradient();
    RunForwardPass(picture.get());
    const PixelImage back = ReadBackBuffer();
    const PixelImage hdr = Read(*Engine().GetHDRBuffer());
    EXPECT_LE(MaxDifference(back, hdr), 1);
    // Top row first: the picture's top-left texel is the back buffer's top-left pixel.
    EXPECT_NEAR(Channel(back.GetPixel(0, 0), 0), 0, 1);
    EXPECT_NEAR(Channel(back.GetPixel(0, 0), 1), 0, 1);
    EXPECT_NEAR(Channel(back.GetPixel(159, 89), 0), 255, 1);
    EXPECT_NEAR(Channel(back.GetPixel(159, 89), 1), 255, 1);
    EXPECT_NEAR(Channel(back.GetPixel(80, 45), 2), 64, 1);
}

TEST_F(PostProcessPass, EachToneMapperHasItsOwnCurveAndNoneClipsAtWhite)
{
    const auto picture = BrightSquare(4.0f);
    std::array<std::uint32_t, 4> centre{};
    for (std::uint8_t mapper = 0; mapper < 4; ++mapper)
    {
        Engine().myToneMapper = static_cast<GraphicsEngine::ToneMapper>(mapper);
        RunForwardPass(picture.get());
        centre[mapper] = ReadBackBuffer().GetPixel(80, 45);
    }
    EXPECT_EQ(Channel(centre[0], 0), 255) << "no tone mapping clips 4.0 to white";
    for (std::uint8_t mapper = 1; mapper < 4; ++mapper)
    {
        EXPECT_LT(Channel(centre[mapper], 0), 255) << "tone mapper " << int(mapper);
        EXPECT_GT(Channel(centre[mapper], 0), 100) << "tone mapper " << int(mapper);
    }
    EXPECT_NE(centre[1], centre[2]);
    EXPECT_NE(centre[1], centre[3]);
    EXPECT_NE(centre[2], centre[3]);

    // Byte 1 is ACES, 2 Unreal, 3 Lottes: each matches its own pipeline state drawn by hand. After
    // gamma, ACES and Lottes agree within 2/255 at every input, so no 8-bit back buffer tells those
    // two apart; PostProcessShaderTest.EachToneMapperFollowsItsOwnCurveOnARampToSixteen does, on a
    // float target.
    const std::array<PsoSlot, 4> curves = {PsoSlot::Count, PsoSlot::TonemapACES, PsoSlot::TonemapUnreal,
                                           PsoSlot::TonemapLottes};
    for (std::uint8_t mapper = 1; mapper < 4; ++mapper)
    {
        PrepareLitPicture(picture.get());
        Run([&](GraphicsCommandList& aList) {
            Texture* full = Engine().GetRenderTarget(RenderTargetSlot::FullScreen);
            aList.SetPSO(*Engine().GetPSO(PsoSlot::Resample));
            aList.SetRenderTarget(full, nullptr);
            aList.SetTexture(Engine().GetHDRBuffer(), 0, ShaderStageFlags::Pixel);
            aList.Draw(4);
            aList.SetRenderTarget(Engine().GetBackBuffer(), nullptr);
            aList.SetPSO(*Engine().GetPSO(curves[mapper]));
            aList.SetTexture(full, 0, ShaderStageFlags::Pixel);
            aList.Draw(4);
        });
        const std::uint32_t expected = ReadBackBuffer().GetPixel(80, 45);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(Channel(centre[mapper], channel), Channel(expected, channel), 1)
                << "tone mapper " << int(mapper);
    }
}

TEST_F(PostProcessPass, AToneMapperPastThreeMapsNothingAndWarnsOnce)
{
    const auto picture = Gradient();
    RunForwardPass(picture.get());
    const PixelImage plain = ReadBackBuffer();

    LogCapture log;
    Engine().myToneMapper = static_cast<GraphicsEngine::ToneMapper>(7);
    RunForwardPass(picture.get());
    RunForwardPass(picture.get());
    EXPECT_EQ(MaxDifference(ReadBackBuffer(), plain), 0);
    EXPECT_EQ(log.Count("Tone mapper 7 is not one of"), 1u);
}

TEST_F(PostProcessPass, FXAARunsOnlyForTheValueOne)
{
    const auto picture = DiagonalEdge();
    Engine().myFXAA = GraphicsEngine::FXAAMode::Off;
    RunForwardPass(picture.get());
    const PixelImage off = ReadBackBuffer();
    Engine().myFXAA = static_cast<GraphicsEngine::FXAAMode>(2);
    RunForwardPass(picture.get());
    const PixelImage two = ReadBackBuffer();
    Engine().myFXAA = GraphicsEngine::FXAAMode::On;
    RunForwardPass(picture.get());
    const PixelImage on = ReadBackBuffer();

    EXPECT_EQ(MaxDifference(two, off), 0);
    EXPECT_GE(MaxDifference(on, off), 16) << "FXAA softens the stair-stepped edge";
    // Far from the edge nothing changes.
    EXPECT_EQ(on.GetPixel(2, 80), off.GetPixel(2, 80));
    EXPECT_EQ(on.GetPixel(150, 2), off.GetPixel(150, 2));
}

TEST_F(PostProcessPass, EachEffectDrawsOnlyTheCopiesItNeeds)
{
    // The luminance always, and with fog it also makes the fog's copy of "HDRBuffer"; a lone tone
    // map after a copy; tone mapping followed by FXAA draws into "FullScreenBuffer" and FXAA reads
    // it there; FXAA also fills the back buffer, which otherwise takes a copy; bloom's composite
    // samples the half-size bloom, and the kept bloom is upsampled from it.
    struct Case
    {
        const char* myName;
        GraphicsEngine::ToneMapper myToneMapper;
        GraphicsEngine::FXAAMode myFXAA;
        std::uint8_t myBloom;
        std::uint8_t myFog;
        std::size_t myDraws;
    };
    using Tone = GraphicsEngine::ToneMapper;
    using AA = GraphicsEngine::FXAAMode;
    const Case cases[] = {
        {"nothing", Tone::None, AA::Off, 0, 0, 2},    {"tone map", Tone::ACES, AA::Off, 0, 0, 4},
        {"FXAA", Tone::None, AA::On, 0, 0, 3},        {"tone map and FXAA", Tone::Lottes, AA::On, 0, 0, 3},
        {"fog", Tone::None, AA::Off, 0, 1, 3},        {"bloom", Tone::None, AA::Off, 1, 0, 9},
        {"everything", Tone::ACES, AA::On, 1, 1, 11},
    };
    const auto picture = BrightSquare(3.0f);
    const FrameRenderLists lists = CameraOnly();
    for (const Case& testCase : cases)
    {
        Engine().myToneMapper = testCase.myToneMapper;
        Engine().myFXAA = testCase.myFXAA;
        Engine().myBloom = testCase.myBloom;
        Engine().myDistanceFog = testCase.myFog;
        PrepareLitPicture(picture.get());
        const std::vector<RhiCommand> commands = RecordAndRun(
            [&lists](GraphicsCommandList& aList) { Engine().RenderEverythingElseTemp(aList, lists, 1.0f, 0.016f); },
            false);
        EXPECT_EQ(CountCommands(commands, RhiCommandType::Draw), testCase.myDraws) << testCase.myName;
    }
}

TEST_F(PostProcessPass, ToneMappingFeedsFXAAAsTheCopiesDid)
{
    const auto picture = DiagonalEdge();
    Engine().myToneMapper = GraphicsEngine::ToneMapper::ACES;
    Engine().myFXAA = GraphicsEngine::FXAAMode::On;
    RunForwardPass(picture.get());
    const PixelImage back = ReadBackBuffer();
    const std::vector<Float4> full = ReadFloats(*Engine().GetRenderTarget(RenderTargetSlot::FullScreen));
    const std::vector<Float4> hdr = ReadFloats(*Engine().GetHDRBuffer());

    // The same two effects drawn by hand, each from a copy as they were: the same targets'
    // contents, within the copies' filtering.
    PrepareLitPicture(picture.get());
    Run([](GraphicsCommandList& aList) {
        Texture* hdrBuffer = Engine().GetHDRBuffer();
        Texture* fullBuffer = Engine().GetRenderTarget(RenderTargetSlot::FullScreen);
        for (PsoSlot effect : {PsoSlot::TonemapACES, PsoSlot::FXAA})
        {
            aList.SetRenderTarget(fullBuffer, nullptr);
            aList.SetPSO(*Engine().GetPSO(PsoSlot::Resample));
            aList.SetTexture(hdrBuffer, 0, ShaderStageFlags::Pixel);
            aList.Draw(4);
            aList.SetRenderTarget(hdrBuffer, nullptr);
            aList.SetPSO(*Engine().GetPSO(effect));
            aList.SetTexture(fullBuffer, 0, ShaderStageFlags::Pixel);
            aList.Draw(4);
        }
        aList.SetRenderTarget(Engine().GetBackBuffer(), nullptr);
        aList.SetPSO(*Engine().GetPSO(PsoSlot::Resample));
        aList.SetTexture(hdrBuffer, 0, ShaderStageFlags::Pixel);
        aList.Draw(4);
    });
    EXPECT_LE(MaxDifference(back, ReadBackBuffer()), 1);
    const std::vector<Float4> fullByHand = ReadFloats(*Engine().GetRenderTarget(RenderTargetSlot::FullScreen));
    const std::vector<Float4> hdrByHand = ReadFloats(*Engine().GetHDRBuffer());
    float fullOff = 0.0f;
    float hdrOff = 0.0f;
    for (std::size_t i = 0; i < full.size(); ++i)
    {
        fullOff = std::max(fullOff, std::abs(full[i].x - fullByHand[i].x));
        hdrOff = std::max(hdrOff, std::abs(hdr[i].x - hdrByHand[i].x));
    }
    EXPECT_LE(fullOff, 0.004f) << "\"FullScreenBuffer\" ends holding the tone-mapped picture";
    EXPECT_LE(hdrOff, 0.004f) << "\"HDRBuffer\" ends holding the anti-aliased one";
    EXPECT_GE(MaxDifference(back, Read(*Engine().GetRenderTarget(RenderTargetSlot::FullScreen))), 16)
        << "FXAA softened the tone-mapped edge";
}

TEST_F(PostProcessPass, WithFogTheLuminanceDrawMakesTheSameLuminanceAndCopyAsTwoDraws)
{
    const auto picture = Gradient();
    Engine().SetDistanceFog({1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);
    Engine().myDistanceFog = 1;
    RunForwardPass(picture.get());
    Texture& luminance = *Engine().GetRenderTarget(RenderTargetSlot::Luminance);
    Texture& full = *Engine().GetRenderTarget(RenderTargetSlot::FullScreen);
    const std::vector<Float4> luminanceInPass = ReadFloats(luminance);
    const std::vector<Float4> copyInPass = ReadFloats(full);

    PrepareLitPicture(picture.get());
    Run([&](GraphicsCommandList& aList) {
        for (const auto& [target, pso] :
             {std::pair{&luminance, PsoSlot::Luminance}, std::pair{&full, PsoSlot::Resample}})
        {
            aList.SetRenderTarget(target, nullptr);
            aList.SetPSO(*Engine().GetPSO(pso));
            aList.SetTexture(Engine().GetHDRBuffer(), 0, ShaderStageFlags::Pixel);
            aList.Draw(4);
        }
    });
    const std::vector<Float4> luminanceByHand = ReadFloats(luminance);
    const std::vector<Float4> copyByHand = ReadFloats(full);
    ASSERT_EQ(luminanceInPass.size(), luminanceByHand.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < luminanceInPass.size(); ++i)
    {
        const auto same = [](const Float4& a, const Float4& b) {
            return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
        };
        differing += same(luminanceInPass[i], luminanceByHand[i]) && same(copyInPass[i], copyByHand[i]) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u) << "bit for bit";
    EXPECT_GT(copyByHand[45 * Width + 80].x, 0.4f) << "the copy holds the picture, not the fog";
    Engine().SetDistanceFog({0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);
}

TEST_F(PostProcessPass, FogColoursTheFarPictureButTheLuminanceIsTakenBeforeIt)
{
    const auto picture = BrightSquare(3.0f);
    Engine().SetDistanceFog({1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);

    Engine().myDebugRenderPass = GraphicsEngine::DebugRenderPass::Luminance;
    RunForwardPass(picture.get());
    const PixelImage luminanceWithoutFog = ReadBackBuffer();
    Engine().myDistanceFog = 1;
    RunForwardPass(picture.get());
    const PixelImage luminanceWithFog = ReadBackBuffer();
    EXPECT_EQ(MaxDifference(luminanceWithFog, luminanceWithoutFog), 0);
    EXPECT_GT(Channel(luminanceWithFog.GetPixel(80, 45), 0), 200) << "the bright square passes the luminance";
    EXPECT_EQ(Channel(luminanceWithFog.GetPixel(10, 10), 0), 0);

    // The cleared depth is the sky at the far plane: with (1, 0, 1) all fog at the level camera's
    // horizon (the middle row) and below it, as the farthest scenery, and thinning toward the top.
    Engine().myDebugRenderPass = GraphicsEngine::DebugRenderPass::All;
    RunForwardPass(picture.get());
    const PixelImage back = ReadBackBuffer();
    for (const auto& [x, y] : {std::pair{10u, 45u}, std::pair{150u, 44u}, std::pair{10u, 85u}})
    {
        const std::uint32_t fogged = back.GetPixel(x, y);
        EXPECT_EQ(Channel(fogged, 0), 255) << x << ", " << y;
        EXPECT_EQ(Channel(fogged, 1), 0);
        EXPECT_EQ(Channel(fogged, 2), 0);
    }
    EXPECT_LT(Channel(back.GetPixel(10, 10), 0), 160) << "the sky 17 degrees up is fogged less";
    EXPECT_LT(Channel(back.GetPixel(80, 0), 0), 40) << "and 29 degrees up hardly at all";
    EXPECT_LT(Channel(back.GetPixel(80, 0), 0), Channel(back.GetPixel(10, 10), 0));
    Engine().SetDistanceFog({0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);
}

TEST_F(PostProcessPass, BloomIsKeptWhileOffAndGlowsIntoTheNextFrame)
{
    const auto bright = BrightSquare(3.0f);
    const Texture& lastBloom = *Engine().GetRenderTarget(RenderTargetSlot::LastFrameBloom);

    Engine().myBloom = 1;
    RunForwardPass(bright.get());
    const std::vector<Float4> kept = ReadFloats(lastBloom);
    const std::size_t centre = 45 * Width + 80;
    ASSERT_GT(kept[centre].x, 0.5f) << "the bright square blooms";
    EXPECT_LT(kept[5 * Width + 5].x, 0.01f);

    // Bloom off on a black frame: the last bloom stays, and view 10 shows it.
    Engine().myBloom = 0;
    Engine().myDebugRenderPass = GraphicsEngine::DebugRenderPass::Bloom;
    RunForwardPass(nullptr);
    const std::vector<Float4> after = ReadFloats(lastBloom);
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(after[i].x, kept[i].x) << "texel " << i;
    EXPECT_GT(Channel(ReadBackBuffer().GetPixel(80, 45), 0), 128);

    // Bloom on over a black frame: only last frame's bloom can light it.
    Engine().myBloom = 1;
    Engine().myDebugRenderPass = GraphicsEngine::DebugRenderPass::All;
    RunForwardPass(nullptr);
    EXPECT_GT(Channel(ReadBackBuffer().GetPixel(80, 45), 0), 10);
    EXPECT_EQ(Channel(ReadBackBuffer().GetPixel(5, 5), 0), 0);
    EXPECT_LT(ReadFloats(lastBloom)[centre].x, 0.01f) << "this frame's (black) bloom replaced the kept one";
}

// The kept bloom belongs to the camera whose frame made it: the first frame of another camera (a
// menu come on top, or the scene below on top again) starts as the game's first frame does, with
// nothing kept; the next frame of the same camera glows with it.
TEST_F(PostProcessPass, TheKeptBloomGlowsOnlyIntoTheNextFrameOfItsOwnCamera)
{
    const auto bright = BrightSquare(3.0f);
    const Camera onTop{90.0f, 10.0f, 10000.0f, static_cast<float>(Height) / static_cast<float>(Width)};
    FrameRenderLists onTopLists = CameraOnly();
    onTopLists.myCamera = const_cast<Camera*>(&onTop);
    Engine().myBloom = 1;
    // A bright frame of one camera, then a black frame: only a kept bloom can light the square.
    const struct
    {
        const char* myWhat;
        bool myBrightOnTop;
        bool myBlackOnTop;
        bool myGlows;
    } cases[] = {
        {"a menu come on top", false, true, false},
        {"the scene below on top again", true, false, false},
        {"the same camera's next frame", false, false, true},
        {"the same camera on top", true, true, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.myWhat);
        RunForwardPass(bright.get(), testCase.myBrightOnTop ? onTopLists : CameraOnly());
        ASSERT_GT(Channel(ReadBackBuffer().GetPixel(80, 45), 0), 250);
        RunForwardPass(nullptr, testCase.myBlackOnTop ? onTopLists : CameraOnly());
        const int glow = Channel(ReadBackBuffer().GetPixel(80, 45), 0);
        if (testCase.myGlows)
            EXPECT_GT(glow, 10);
        else
            EXPECT_EQ(glow, 0) << "another camera's kept bloom";
        EXPECT_EQ(Channel(ReadBackBuffer().GetPixel(5, 5), 0), 0);
    }
}

TEST_F(PostProcessPass, TheKeptBloomIsTheHalfSizeBloomUpsampled)
{
    Engine().myBloom = 1;
    RunForwardPass(BrightSquare(3.0f).get());
    const std::vector<Float4> kept = ReadFloats(*Engine().GetRenderTarget(RenderTargetSlot::LastFrameBloom));

    // The half-size bloom is still there: copied up through "FullScreenBuffer", as it was.
    Run([](GraphicsCommandList& aList) {
        aList.SetRenderTarget(Engine().GetRenderTarget(RenderTargetSlot::FullScreen), nullptr);
        aList.SetPSO(*Engine().GetPSO(PsoSlot::Resample));
        aList.SetTexture(Engine().GetRenderTarget(RenderTargetSlot::HalfScreen), 0, ShaderStageFlags::Pixel);
        aList.Draw(4);
    });
    const std::vector<Float4> upsampled = ReadFloats(*Engine().GetRenderTarget(RenderTargetSlot::FullScreen));
    ASSERT_EQ(kept.size(), upsampled.size());
    float largest = 0.0f;
    float off = 0.0f;
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        largest = std::max(largest, kept[i].x);
        off = std::max(off, std::abs(kept[i].x - upsampled[i].x));
    }
    EXPECT_GT(largest, 0.5f) << "the bright square blooms";
    EXPECT_LE(off, largest / 512.0f);
}

TEST_F(PostProcessPass, ADebugViewSkipsToneMappingAndFXAAAndElevenDrawsNothing)
{
    const auto picture = BrightSquare(3.0f);
    Engine().myToneMapper = GraphicsEngine::ToneMapper::Lottes;
    Engine().myFXAA = GraphicsEngine::FXAAMode::On;
    Engine().myDebugRenderPass = GraphicsEngine::DebugRenderPass::Luminance;
    RunForwardPass(picture.get());
    // The luminance itself, not tone mapped: above the threshold it is the colour, clipped at 1.
    EXPECT_LE(MaxDifference(ReadBackBuffer(), Read(*Engine().GetRenderTarget(RenderTargetSlot::Luminance))), 1);
    EXPECT_EQ(Channel(ReadBackBuffer().GetPixel(80, 45), 0), 255);

    RunForwardPass(nullptr);
    Engine().myDebugRenderPass = GraphicsEngine::DebugRenderPass::All;
    Engine().myToneMapper = GraphicsEngine::ToneMapper::None;
    Engine().myFXAA = GraphicsEngine::FXAAMode::Off;
    PrepareLitPicture(picture.get());
    const PixelImage cleared = ReadBackBuffer();
    Engine().myDebugRenderPass = static_cast<GraphicsEngine::DebugRenderPass>(11);
    RunForwardPass(picture.get());
    EXPECT_EQ(MaxDifference(ReadBackBuffer(), cleared), 0) << "value 11 leaves the cleared back buffer alone";
}
} // namespace
