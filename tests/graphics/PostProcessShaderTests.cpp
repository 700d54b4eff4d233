// The full-screen shaders whose maths can be checked on their own: drawn with "FullTexture_VS"
// into small float targets and read back.

#include "ShaderPixelSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace ShaderPixels;

namespace
{
constexpr std::uint32_t Size = 32;

// Row-major index; the width defaults to Size and is passed explicitly for the half-size target.
std::size_t At(std::uint32_t anX, std::uint32_t aY, std::uint32_t aWidth = Size)
{
    return static_cast<std::size_t>(aY) * aWidth + anX;
}

// The split-sum table's (scale, bias) at one texel by brute force: GGX with Smith-Schlick
// visibility (k = r² / 2) integrated over a fine grid of light directions, independent of the
// shader's importance sampling.
std::pair<float, float> IntegratedBRDF(double aNdotV, double aRoughness)
{
    // A midpoint grid: 96 polar steps from 0 to π/2 and 192 azimuth steps over a full turn, which
    // is 18,432 light directions per call.
    constexpr int ThetaSteps = 96;
    constexpr int PhiSteps = 192;
    const double pi = 3.14159265358979;
    // alpha2 is roughness to the fourth, the square of α when α = roughness².
    const double alpha2 = std::pow(aRoughness, 4.0);
    const double k = aRoughness * aRoughness / 2.0;
    // The normal is +z and the view lies in the xz plane, so N·V = 1 gives the view (0, 0, 1).
    const double view[3] = {std::sqrt(1.0 - aNdotV * aNdotV), 0.0, aNdotV};
    double scale = 0.0;
    double bias = 0.0;
    for (int t = 0; t < ThetaSteps; ++t)
    {
        const double theta = (t + 0.5) / ThetaSteps * pi / 2.0;
        for (int p = 0; p < PhiSteps; ++p)
        {
            const double phi = (p + 0.5) / PhiSteps * 2.0 * pi;
            const double light[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
            double half[3] = {view[0] + light[0], view[1] + light[1], view[2] + light[2]};
            const double length = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
            for (double& c : half)
                c /= length;
            const double NdotL = light[2];
            const double NdotH = half[2];
            const double VdotH = view[0] * half[0] + view[1] * half[1] + view[2] * half[2];
            // GGX distribution D, then Smith-Schlick G for both view and light using the k above.
            const double d = NdotH * NdotH * (alpha2 - 1.0) + 1.0;
            const double D = alpha2 / (pi * d * d);
            const double G = (aNdotV / (aNdotV * (1 - k) + k)) * (NdotL / (NdotL * (1 - k) + k));
            // BRDF times the cosine N·L; below, it is weighted by the solid-angle element sin θ dθ
            // dφ.
            const double specular = D * G / (4.0 * aNdotV * NdotL) * NdotL;
            const double solidAngle = std::sin(theta) * (pi / 2.0 / ThetaSteps) * (2.0 * pi / PhiSteps);
            const double fresnel = std::pow(1.0 - VdotH, 5.0);
            // Schlick's F = F0·(1 − Fc) + Fc splits into a part scaled by F0 (scale) and a
            // constant part (bias), accumulated separately.
            scale += (1.0 - fresnel) * specular * solidAngle;
            bias += fresnel * specular * solidAngle;
        }
    }
    return {static_cast<float>(scale), static_cast<float>(bias)};
}

class PostProcessShaderTest : public ShaderPixelTest
{
};

TEST_F(PostProcessShaderTest, AGradientIsResampledExactlyWithTheTopLeftAtUVZero)
{
    std::vector<Float4> gradient(Size * Size);
    for (std::uint32_t y = 0; y < Size; ++y)
        for (std::uint32_t x = 0; x < Size; ++x)
            gradient[At(x, y)] = {x / 31.0f, y / 31.0f, 0.25f, 1.0f};
    auto source = FloatTexture("Gradient", Size, Size, gradient);
    auto same = FloatTexture("Same", Size, Size);
    auto half = FloatTexture("Half", Size / 2, Size / 2);
    const PipelineStateObject pso = MakePSO("ResamplePSO", "FullTexture_VS", "Resample_PS");

    DrawFullScreen(pso, *same, {source.get()});
    const std::vector<Float4> copied = ReadFloats(*same);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            // The same-size copy must reproduce each texel to 1e-5, so pixel centres land on texel
            // centres.
            EXPECT_NEAR(copied[At(x, y)].x, x / 31.0f, 1e-5f);
            EXPECT_NEAR(copied[At(x, y)].y, y / 31.0f, 1e-5f);
            EXPECT_NEAR(copied[At(x, y)].z, 0.25f, 1e-6f);
        }
    }

    // Half size: each pixel centre lies between four texels and filters to their mean.
    DrawFullScreen(pso, *half, {source.get()});
    const std::vector<Float4> halved = ReadFloats(*half);
    for (std::uint32_t y = 0; y < Size / 2; ++y)
    {
        for (std::uint32_t x = 0; x < Size / 2; ++x)
        {
            // Pixel x of the half target covers texels 2x and 2x+1, whose mean is (2x + 0.5)/31;
            // at x = 0 that is about 0.0161.
            EXPECT_NEAR(halved[At(x, y, Size / 2)].x, (2 * x + 0.5f) / 31.0f, 1e-3f);
            EXPECT_NEAR(halved[At(x, y, Size / 2)].y, (2 * y + 0.5f) / 31.0f, 1e-3f);
        }
    }
}

TEST_F(PostProcessShaderTest, TheBRDFTableHoldsTheSplitSumScaleAndBias)
{
    auto table = FloatTexture("LUT", Size, Size);
    // No input textures are bound: the table depends only on pixel position.
    DrawFullScreen(MakePSO("LUT PSO", "FullTexture_VS", "BRDF_LUT_PS"), *table, {});
    const std::vector<Float4> lut = ReadFloats(*table);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            // Columns give N·V and rows give roughness, both sampled at texel centres, so column 0
            // is 0.5/32 = 0.015625.
            const float NdotV = (x + 0.5f) / Size;
            const float roughness = (y + 0.5f) / Size;
            SCOPED_TRACE(testing::Message() << "N.V " << NdotV << ", roughness " << roughness);
            const Float4 texel = lut[At(x, y)];
            // Energy: never more than the light that arrives.
            EXPECT_LE(texel.x + texel.y, 1.0f + 1e-3f);
            EXPECT_GE(texel.y, 0.0f);
            if (y == 0)
            {
                // Nearly a mirror: all light leaves along the reflection, bias = Schlick's (1 − N·V)^5.
                const float fresnel = std::pow(1.0f - NdotV, 5.0f);
                EXPECT_NEAR(texel.x, 1.0f - fresnel, 0.02f);
                EXPECT_NEAR(texel.y, fresnel, 0.02f);
            }
            else if (x % 4 == 1 && y % 4 == 1 && roughness > 0.3f)
            {
                const auto [scale, bias] = IntegratedBRDF(NdotV, roughness);
                EXPECT_NEAR(texel.x, scale, 0.03f);
                EXPECT_NEAR(texel.y, bias, 0.03f);
            }
        }
    }
    // A mirror seen head-on reflects F0 unchanged: (1, 0).
    EXPECT_NEAR(lut[At(Size - 1, 0)].x, 1.0f, 0.01f);
    EXPECT_NEAR(lut[At(Size - 1, 0)].y, 0.0f, 0.01f);
}

TEST_F(PostProcessShaderTest, EveryToneMapperKeepsBlackRisesMonotonicallyAndStaysAtMostOne)
{
    // Luminance from 0 to far above white along one row: 0, then 0.001 · 1.25^(i − 1).
    constexpr std::uint32_t Steps = 64;
    // Element 0 is left at its default and is expected to tone to black.
    std::vector<Float4> ramp(Steps);
    for (std::uint32_t i = 1; i < Steps; ++i)
    {
        // Green is half and blue twice the red ramp, so each channel gets its own ramp; the last
        // step, i = 63, is 0.001·1.25^62 ≈ 1020.
        const float value = 0.001f * std::pow(1.25f, static_cast<float>(i - 1));
        ramp[i] = {value, value * 0.5f, value * 2.0f, 1.0f};
    }
    auto source = FloatTexture("HDR", Steps, 1, ramp);
    auto target = FloatTexture("Toned", Steps, 1);
    for (const char* shader : {"Tonemap_ACES_PS", "Tonemap_Unreal_PS", "Tonemap_Lottes_PS", "Tonemap_Linear_PS"})
    {
        SCOPED_TRACE(shader);
        DrawFullScreen(MakePSO(shader, "FullTexture_VS", shader), *target, {source.get()});
        const std::vector<Float4> toned = ReadFloats(*target);
        EXPECT_NEAR(toned[0].x, 0.0f, 1e-6f);
        EXPECT_NEAR(toned[0].z, 0.0f, 1e-6f);
        for (std::uint32_t i = 1; i < Steps; ++i)
        {
            // Pointers to members let one loop body walk x, y and z.
            for (const auto channel : {&Float4::x, &Float4::y, &Float4::z})
            {
                EXPECT_GE(toned[i].*channel, toned[i - 1].*channel) << "step " << i;
                EXPECT_LE(toned[i].*channel, 1.0f) << "step " << i;
            }
        }
        // Bright light ends near white, dim light stays dark.
        EXPECT_GT(toned[Steps - 1].x, 0.9f);
        // Step 8 is 0.001·1.25^7 ≈ 0.0048.
        EXPECT_LT(toned[8].x, 0.5f);
    }
}

TEST_F(PostProcessShaderTest, EachToneMapperFollowsItsOwnCurveOnARampToSixteen)
{
    // The curves as Tonemapping.hlsli defines them, with the gamma each pass applies.
    const auto gamma = [](float aValue) { return std::pow(aValue, 1.0f / 2.2f); };
    const auto aces = [&gamma](float x) {
        return gamma(std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f));
    };
    // The Unreal curve applies no gamma step, unlike the other three.
    const auto unreal = [](float x) { return std::clamp(x / (x + 0.155f) * 1.019f, 0.0f, 1.0f); };
    const auto lottes = [&gamma](float x) {
        const float a = 1.6f, d = 0.977f, hdrMax = 8.0f, midIn = 0.18f, midOut = 0.267f;
        // b and c make the curve pass through (midIn, midOut) and (hdrMax, 1): substituting x =
        // hdrMax, the denominator reduces to hdrMax^a.
        const float b = (-std::pow(midIn, a) + std::pow(hdrMax, a) * midOut) /
                        ((std::pow(hdrMax, a * d) - std::pow(midIn, a * d)) * midOut);
        const float c =
            (std::pow(hdrMax, a * d) * std::pow(midIn, a) - std::pow(hdrMax, a) * std::pow(midIn, a * d) * midOut) /
            ((std::pow(hdrMax, a * d) - std::pow(midIn, a * d)) * midOut);
        return gamma(std::clamp(std::pow(x, a) / (std::pow(x, a * d) * b + c), 0.0f, 1.0f));
    };
    const auto linear = [&gamma](float x) { return gamma(std::clamp(x, 0.0f, 1.0f)); };
    // Curves and shader names share indices.
    const std::function<float(float)> curves[] = {aces, unreal, lottes, linear};
    const char* const shaders[] = {"Tonemap_ACES_PS", "Tonemap_Unreal_PS", "Tonemap_Lottes_PS", "Tonemap_Linear_PS"};

    // 0.001 to 16 in even ratios: dim light, mid-grey and well past the white points.
    constexpr std::uint32_t Steps = 64;
    std::vector<float> inputs(Steps);
    std::vector<Float4> ramp(Steps);
    for (std::uint32_t i = 0; i < Steps; ++i)
    {
        // Even ratios run from 0.001 at i = 0 to 0.001·16000 = 16 at i = 63.
        inputs[i] = 0.001f * std::pow(16000.0f, static_cast<float>(i) / (Steps - 1));
        ramp[i] = {inputs[i], inputs[i], inputs[i], 1.0f};
    }
    // ACES and Lottes after gamma agree within 2/255 everywhere, so an 8-bit picture cannot tell
    // them apart; a float target can, where they part by up to 0.007 (at the dim end).
    constexpr float Tolerance = 5e-4f;
    // Each of the six pairs of curves must part somewhere by more than 8 × 5e-4 = 0.004, so a pass
    // within Tolerance of one curve cannot also match another.
    for (std::size_t first = 0; first < 4; ++first)
    {
        for (std::size_t second = first + 1; second < 4; ++second)
        {
            float apart = 0.0f;
            for (float input : inputs)
                apart = std::max(apart, std::fabs(curves[first](input) - curves[second](input)));
            EXPECT_GT(apart, 8.0f * Tolerance) << shaders[first] << " against " << shaders[second];
        }
    }
    auto source = FloatTexture("HDR", Steps, 1, ramp);
    auto target = FloatTexture("Toned", Steps, 1);
    for (std::size_t mapper = 0; mapper < 4; ++mapper)
    {
        SCOPED_TRACE(shaders[mapper]);
        DrawFullScreen(MakePSO(shaders[mapper], "FullTexture_VS", shaders[mapper]), *target, {source.get()});
        const std::vector<Float4> toned = ReadFloats(*target);
        for (std::uint32_t i = 0; i < Steps; ++i)
            EXPECT_NEAR(toned[i].x, curves[mapper](inputs[i]), Tolerance) << "input " << inputs[i];
    }
}

TEST_F(PostProcessShaderTest, TheBrightPassKeepsOnlyLightAboveTheThreshold)
{
    const std::vector<Float4> colors = {{0.2f, 0.2f, 0.2f, 1}, {0.9f, 0.2f, 0.1f, 1}, {4, 4, 4, 1}, {0, 0, 0, 1}};
    auto source = FloatTexture("HDR", 4, 1, colors);
    auto target = FloatTexture("Luminance", 4, 1);
    DrawFullScreen(MakePSO("LuminancePSO", "FullTexture_VS", "Luminance_PS"), *target, {source.get()});
    const std::vector<Float4> bright = ReadFloats(*target);
    // Pixels whose light stays under the threshold come out black.
    EXPECT_NEAR(bright[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(bright[1].x, 0.0f, 1e-6f);
    // Luminance 4 is 3 above the threshold of 1: the colour scaled by 3/4.
    EXPECT_NEAR(bright[2].x, 3.0f, 1e-4f);
    EXPECT_NEAR(bright[2].z, 3.0f, 1e-4f);
    EXPECT_NEAR(bright[3].x, 0.0f, 1e-6f);
}

TEST_F(PostProcessShaderTest, TheSeparableBlurSpreadsAPointByItsWeightsAndTheVerticalPassAddsOntoTheCopy)
{
    std::vector<Float4> point(Size * Size);
    point[At(16, 16)] = {1.0f, 2.0f, 0.0f, 1.0f};
    auto quarter = FloatTexture("QuarterScreenBuffer", Size, Size, point);
    // quarter2 starts zeroed because both blur passes blend additively onto their target.
    auto quarter2 = FloatTexture("QuarterScreenBuffer2", Size, Size, std::vector<Float4>(Size * Size));
    // The centre plus four taps on each side: w0 + 2(w1 + w2 + w3 + w4) = 1.00000001, which is why
    // the row sums to 1.
    const float weights[5] = {0.20416369f, 0.18017382f, 0.12383154f, 0.06628225f, 0.02763055f};

    DrawFullScreen(MakePSO("GaussianBlurHorizontalPSO", "FullTexture_VS", "GaussianBlur_Horizontal_PS", "",
                           PrimitiveTopology::TriangleStrip, BlendMode::Additive),
                   *quarter2, {quarter.get()});
    const std::vector<Float4> horizontal = ReadFloats(*quarter2);
    float rowSum = 0.0f;
    for (int dx = -6; dx <= 6; ++dx)
    {
        // No tap reaches beyond four texels; checking out to ±6 would catch a wider kernel.
        const float expected = std::abs(dx) <= 4 ? weights[std::abs(dx)] : 0.0f;
        EXPECT_NEAR(horizontal[At(16 + dx, 16)].x, expected, 1e-5f) << "dx " << dx;
        EXPECT_NEAR(horizontal[At(16 + dx, 16)].y, 2.0f * expected, 1e-5f) << "dx " << dx;
        EXPECT_NEAR(horizontal[At(16 + dx, 15)].x, 0.0f, 1e-6f) << "the row above stays dark";
        rowSum += horizontal[At(16 + dx, 16)].x;
    }
    EXPECT_NEAR(rowSum, 1.0f, 1e-4f);

    // Additive blending onto quarter keeps the original point underneath the vertical blur of the
    // blurred row.
    DrawFullScreen(MakePSO("GaussianBlurVerticalPSO", "FullTexture_VS", "GaussianBlur_Vertical_PS", "",
                           PrimitiveTopology::TriangleStrip, BlendMode::Additive),
                   *quarter, {quarter2.get()});
    const std::vector<Float4> both = ReadFloats(*quarter);
    float sum = 0.0f;
    for (std::uint32_t y = 0; y < Size; ++y)
        for (std::uint32_t x = 0; x < Size; ++x)
            sum += both[At(x, y)].x;
    // The unblurred point plus its blur, each carrying the whole energy.
    EXPECT_NEAR(sum, 2.0f, 1e-3f);
    // The separable weights multiply: the centre gets 1 + w0·w0, and (17, 18), one right and two
    // down, gets w1·w2.
    EXPECT_NEAR(both[At(16, 16)].x, 1.0f + weights[0] * weights[0], 1e-5f);
    EXPECT_NEAR(both[At(17, 18)].x, weights[1] * weights[2], 1e-5f);
    EXPECT_NEAR(both[At(16, 16)].w, 1.0f, 1e-6f) << "the blend leaves alpha alone";
}

TEST_F(PostProcessShaderTest, ASixteenByNineVideoIsLetterboxedInAFourByThreeBackBuffer)
{
    // A 32 × 18 picture (red) at the top-left of a 32 × 32 texture whose rest is green.
    std::vector<RhiSubresourceData> data(1);
    data[0].myBytes.resize(32 * 32 * 4);
    for (std::uint32_t y = 0; y < 32; ++y)
    {
        for (std::uint32_t x = 0; x < 32; ++x)
        {
            // x < 32 always holds, so rows 0 to 17 are all picture and rows 18 to 31 are all
            // green.
            const bool picture = x < 32 && y < 18;
            std::byte* texel = &data[0].myBytes[(y * 32 + x) * 4];
            texel[0] = std::byte{static_cast<unsigned char>(picture ? 255 : 0)};
            texel[1] = std::byte{static_cast<unsigned char>(picture ? 0 : 255)};
            texel[2] = std::byte{0};
            texel[3] = std::byte{255};
        }
    }
    auto video = MakeTexture("Video", 32, 32, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, std::move(data));
    // The constant buffer passes the picture's size within the texture and the back buffer's size.
    const std::int32_t sizes[4] = {32, 18, RhiTest::Width, RhiTest::Height};
    const GPUBuffer buffer = Constants("Video Player Buffer", sizes, sizeof(sizes));
    ASSERT_EQ(RhiTest::Width * 3, RhiTest::Height * 4) << "the suite's back buffer is 4:3";

    ClearBackBuffer({0.0f, 0.0f, 1.0f, 1.0f});
    DrawFullScreen(MakePSO("VideoPSO", "FullTexture_VS", "VideoPlayer_PS"), BackBuffer(), {video.get()}, &buffer, 7);
    const PixelImage image = ReadBackBuffer();
    // 64 wide keeps 16:9 at 36 rows: 6 black rows above and below.
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(RhiTest::Height); ++y)
    {
        // Rows 6 to 41 are picture, 36 rows under 64 columns. No green appears anywhere, so only
        // the 32 × 18 corner is sampled, and the blue clear colour is fully covered by the black
        // bars.
        const bool inPicture = y >= 6 && y < 42;
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(RhiTest::Width); ++x)
        {
            ASSERT_EQ(image.GetPixel(x, y), inPicture ? RhiTest::Red : 0x000000ffu) << "pixel " << x << ", " << y;
        }
    }
}
} // namespace
