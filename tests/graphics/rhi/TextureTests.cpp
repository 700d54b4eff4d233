/*
 * Tests the RHI's texture creation, resizing and clearing against a live GL context, reading the
 * results straight back from GL. TextureTest adds three helpers on top of RhiSuite. ReadFloats
 * pulls mip 0 of one slice as floats after draining the resource queue. InternalFormat asks GL
 * which storage format it really allocated. DrawSignedTargets fills all six GBuffer channels with
 * the values in SignedTargetValues. The TextureTest cases run on the suite's normal RHI, while
 * SnormFallbackTest starts its own RHI as on a driver without SNORM targets and checks that the
 * normals become half floats that keep their negative values.
 */
#include "RhiTestSupport.h"

#include "graphics/rhi/GBuffer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace RhiTest;

namespace
{
// Fixture for the texture cases; SnormFallbackTest derives from it to reuse the read-back helpers
// with a differently started RHI.
class TextureTest : public RhiSuite
{
protected:
    // Mip 0 of one slice as floats (RGBA, or one depth value per pixel).
    static std::vector<float> ReadFloats(const RhiTexture& aTexture, int aSlice, bool aDepth)
    {
        // Clears the lists left pending are carried out before GL is read directly.
        ourRhi->ProcessResourceQueue();
        const RhiTextureDesc& desc = aTexture.GetDesc();
        // The element count is width × height × 4 for RGBA, or × 1 for depth; a 256 × 256 depth
        // face gives 65536 floats, which is why the cube test can index 255 * 256 + 7.
        std::vector<float> values(static_cast<std::size_t>(desc.myWidth) * desc.myHeight * (aDepth ? 1 : 4));
        // The z offset is aSlice with a depth of 1, so exactly one array layer or cube face is
        // read; the byte size passed lets GL reject a read that would not fit in values instead of
        // writing past it.
        glGetTextureSubImage(aTexture.GetGLName(), 0, 0, 0, aSlice, static_cast<GLsizei>(desc.myWidth),
                             static_cast<GLsizei>(desc.myHeight), 1, aDepth ? GL_DEPTH_COMPONENT : GL_RGBA, GL_FLOAT,
                             static_cast<GLsizei>(values.size() * sizeof(float)), values.data());
        return values;
    }

    static GLint InternalFormat(const RhiTexture& aTexture)
    {
        GLint format = 0;
        // Queries level 0, so the tests check the storage GL actually holds and not only the
        // format recorded in the RHI's desc.
        glGetTextureLevelParameteriv(aTexture.GetGLName(), 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        return format;
    }

    // Draws SignedTargetsPixelShader over the whole GBuffer; red and green of each channel's
    // first texel.
    std::array<std::array<float, 2>, 6> DrawSignedTargets(GBuffer& aGBuffer);
};

// The values SignedTargetsPixelShader writes (red, green): negative SNORM values, float values
// beyond [-1, 1] and large positions.
constexpr float SignedTargetValues[6][2] = {{1.0f, 0.0f},  {-0.5f, 0.25f}, {0.0f, 0.0f},
                                            {2.5f, -3.0f}, {0.0f, -1.0f},  {-1234.5f, 678.25f}};
// Same order as GBuffer::myChannels and as the debug-name checks, so index i names channel i in
// failure messages.
constexpr const char* ChannelNames[6] = {"Albedo",  "PixelNormal",  "Material",
                                         "Effects", "VertexNormal", "WorldPosition"};

// Output location i writes channel i of the bound GBuffer; only red and green are compared, and
// they match SignedTargetValues row by row.
const char* const SignedTargetsPixelShader = R"(#version 450
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
void main()
{
    out0 = vec4(1.0, 0.0, 0.0, 1.0);
    out1 = vec4(-0.5, 0.25, -1.0, 1.0);
    out2 = vec4(0.0, 0.0, 1.0, 1.0);
    out3 = vec4(2.5, -3.0, 0.5, 1.0);
    out4 = vec4(0.0, -1.0, 0.0, 1.0);
    out5 = vec4(-1234.5, 678.25, 0.0, 1.0);
}
)";
std::array<std::array<float, 2>, 6> TextureTest::DrawSignedTargets(GBuffer& aGBuffer)
{
    // The constant buffer's corners (-1, -1) and (1, 1) span the whole viewport, so every texel of
    // every channel is written.
    const PipelineStateObject pso = MakeRectPSO("GBufferPSO", SignedTargetsPixelShader);
    const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Objects CommandList", &list);
    // All six channels are bound together with the shared depth buffer, which is cleared first so
    // the draw starts from a known depth.
    list.SetGBufferRenderTargets(&aGBuffer, &DepthBuffer());
    list.ClearDepthStencil(DepthBuffer());
    list.SetPSO(pso);
    list.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    std::array<std::array<float, 2>, 6> values{};
    for (std::size_t i = 0; i < 6; ++i)
    {
        // texel[0] and texel[1] are the red and green of the first texel, because ReadFloats
        // returns RGBA values interleaved from the start of the first row.
        const std::vector<float> texel = ReadFloats(*aGBuffer.myChannels[i].myTexture, 0, false);
        values[i] = {texel[0], texel[1]};
    }
    return values;
}

// This suite's RHI starts as on a driver without GL_EXT_render_snorm.
class SnormFallbackTest : public TextureTest
{
public:
    // The log capture and the raised verbosity are set up before StartRhi so the one-time start-up
    // warning is counted; ourStartWarnings keeps that count because the suite starts once and no
    // test can see the warning again.
    static void SetUpTestSuite()
    {
        ScopedVerbosity warnings(LogRhi, 3);
        LogCapture log;
        StartRhi(true);
        ourStartWarnings = log.Count(FallbackWarning);
    }

protected:
    // LogCapture::Count matches this exact text, both at start-up and later to prove that building
    // a GBuffer does not repeat it.
    static constexpr const char* FallbackWarning =
        "GL cannot draw to SNORM textures here; the GBuffer's normals use RGBA16F.";
    static inline std::size_t ourStartWarnings = 0;
};
} // namespace

TEST_F(TextureTest, ARenderTargetOfFractionalWidthHasAWholeTextureAndTheExactViewport)
{
    Texture target;
    // A width of 1280.7 separates storage from viewport: the texture is made 1280 texels wide with
    // the fraction dropped, the viewport keeps 1280.7 exactly, and the clear colour is stored as
    // given.
    ASSERT_TRUE(Rhi().CreateTexture("HDR", 1280.7f, 16.0f, DxgiFormat::R16G16B16A16_Float,
                                    RhiBind::ShaderResource | RhiBind::RenderTarget, &target,
                                    {0.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(target.myResource->GetDesc().myWidth, 1280u);
    EXPECT_EQ(target.myViewport.myWidth, 1280.7f);
    EXPECT_EQ(target.myViewport.myHeight, 16.0f);
    EXPECT_EQ(target.myClearColor[0], 0.5f);
    // The resource is named "T_" + name and the views name + "_SRV" / "_RTV"; there is no
    // depth-stencil view because only shader-resource and render-target binds were requested.
    EXPECT_EQ(RHI::GetDebugName(target.myResource.get()), "T_HDR");
    EXPECT_EQ(RHI::GetDebugName(target.myShaderResourceView.get()), "HDR_SRV");
    EXPECT_EQ(RHI::GetDebugName(target.myRenderTargetView.get()), "HDR_RTV");
    EXPECT_EQ(target.myDepthStencilView, nullptr);
    GLint width = 0;
    // GL's own width confirms that the storage was truncated to 1280 and not rounded up to 1281.
    glGetTextureLevelParameteriv(target.myResource->GetGLName(), 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1280);

    // Three failing creations: a zero width, a width of 100000, and a format value the RHI does
    // not know; each returns false and logs one message naming its texture.
    LogCapture log;
    Texture empty;
    EXPECT_FALSE(
        Rhi().CreateTexture("Empty", 0.0f, 16.0f, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, &empty));
    Texture huge;
    EXPECT_FALSE(
        Rhi().CreateTexture("Huge", 100000.0f, 16.0f, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, &huge));
    Texture unknown;
    EXPECT_FALSE(Rhi().CreateTexture("Unknown", 4.0f, 4.0f, 9999, RhiBind::ShaderResource, &unknown));
    EXPECT_TRUE(log.Contains("Failed to create the Texture 'Empty'!"));
    EXPECT_TRUE(log.Contains("Failed to create the Texture 'Huge'!"));
    EXPECT_TRUE(log.Contains("Failed to create the Texture 'Unknown'!"));
    // A failed creation leaves the output's resource empty rather than half-made.
    EXPECT_EQ(empty.myResource, nullptr);
}

TEST_F(TextureTest, ASeparateDepthBufferMatchesTheMainOneSoItsDepthCanBeCopied)
{
    Texture beforePlayer;
    // A depth-stencil made from the window takes the window's size, and its desc must equal the
    // main depth buffer's, because the CopyTexture below copies between the two.
    ASSERT_TRUE(Rhi().CreateDepthStencil("Z9DepthBufferBeforePlayer", ourWindow->GetHWND(), DepthFormat::Depth32Float,
                                         &beforePlayer));
    EXPECT_TRUE(beforePlayer.myResource->GetDesc() == DepthBuffer().myResource->GetDesc());
    EXPECT_EQ(RHI::GetDebugName(beforePlayer.myDepthStencilView.get()), "Z9DepthBufferBeforePlayer_DSV");
    EXPECT_EQ(beforePlayer.myViewport.myWidth, static_cast<float>(Width));

    // Depth 0.5 in the upper half of the main depth buffer, 1 below; then copied.
    const PipelineStateObject pso = MakeRectPSO();
    // NDC y from 0 to 1 covers the upper half of the target, which leaves the lower half at the
    // cleared depth of 1.
    const GPUBuffer top = MakeConstantBuffer("Top", {-1.0f, 0.0f, 1.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.ClearDepthStencil(DepthBuffer());
    list.SetRenderTarget(&BackBuffer(), &DepthBuffer());
    list.SetPSO(pso);
    list.SetConstantBuffer(top, 0, ShaderStageFlags::Vertex);
    list.Draw(4);
    // The copy is recorded after the draw in the same list, so it takes the depth that the draw
    // wrote.
    ASSERT_TRUE(list.CopyTexture(DepthBuffer(), beforePlayer));
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    // Index 1 is column 1 of the first row read back, and (Height - 1) * Width + 1 is the same
    // column in the last row: one lies in the drawn half, the other keeps the cleared 1.
    const std::vector<float> depth = ReadFloats(*beforePlayer.myResource, 0, true);
    EXPECT_FLOAT_EQ(depth[1], 0.5f);
    EXPECT_FLOAT_EQ(depth[(Height - 1) * Width + 1], 1.0f);

    Texture stencil;
    ASSERT_TRUE(
        Rhi().CreateDepthStencil("WithStencil", ourWindow->GetHWND(), DepthFormat::Depth32FloatStencil8, &stencil));
    // With a stencil, the desc uses the typeless 32-bit-depth plus 8-bit-stencil format instead of
    // a plain depth format.
    EXPECT_EQ(stencil.myResource->GetDesc().myFormat, DxgiFormat::R32G8X24_Typeless);
    Texture invalid;
    try
    {
        // A DepthFormat value that matches no format makes the call throw std::runtime_error
        // instead of returning false; reaching the next line means nothing was thrown.
        Rhi().CreateDepthStencil("Invalid", ourWindow->GetHWND(), static_cast<DepthFormat>(2), &invalid);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Invalid DepthFormat!");
    }
}

TEST_F(TextureTest, ACubeShadowMapIsOneSixFaceDepthTextureClearedWhole)
{
    Texture cube;
    // The final true requests a cube: one texture of six array layers bound as
    // GL_TEXTURE_CUBE_MAP, whose resource name ends in "_SM".
    ASSERT_TRUE(Rhi().CreateShadowMap("PointLight", 256.0f, &cube, true));
    const RhiTextureDesc& desc = cube.myResource->GetDesc();
    EXPECT_EQ(desc.myWidth, 256u);
    EXPECT_EQ(desc.myArraySize, 6u);
    EXPECT_TRUE(desc.myIsCube);
    EXPECT_EQ(cube.myResource->GetGLTarget(), static_cast<std::uint32_t>(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(RHI::GetDebugName(cube.myResource.get()), "PointLight_SM");
    EXPECT_EQ(RHI::GetDebugName(cube.myDepthStencilView.get()), "PointLight_DSV");
    EXPECT_EQ(RHI::GetDebugName(cube.myShaderResourceView.get()), "PointLight_SRV");
    EXPECT_EQ(cube.myViewport.myWidth, 256.0f);

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Shadows CommandList", &list);
    // A single ClearDepthStencil on the cube must reach all six faces; each face is read as its
    // own slice at row 255, column 7, which is in the last row of the 256-wide face.
    list.ClearDepthStencil(cube);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    for (int face = 0; face < 6; ++face)
        EXPECT_FLOAT_EQ(ReadFloats(*cube.myResource, face, true)[255 * 256 + 7], 1.0f) << "face " << face;

    Texture flat;
    ASSERT_TRUE(Rhi().CreateShadowMap("SpotLight", 128.0f, &flat, false));
    // Without the cube flag, the same call makes a single-layer GL_TEXTURE_2D.
    EXPECT_EQ(flat.myResource->GetDesc().myArraySize, 1u);
    EXPECT_EQ(flat.myResource->GetGLTarget(), static_cast<std::uint32_t>(GL_TEXTURE_2D));
    LogCapture log;
    Texture none;
    // A size of 0 fails and logs with the shadow-map wording, which differs from CreateTexture's
    // message.
    EXPECT_FALSE(Rhi().CreateShadowMap("NoLight", 0.0f, &none, false));
    EXPECT_TRUE(log.Contains("Failed to create Shadow Map Texture 'NoLight'!"));
}

TEST_F(TextureTest, AGBufferDrawWritesEverySixChannelsAndAClearZeroesThem)
{
    GBuffer gbuffer;
    ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", Width, Height, &gbuffer));
    EXPECT_EQ(gbuffer.myName, "GBuffer");
    EXPECT_EQ(gbuffer.myViewport.myWidth, static_cast<float>(Width));
    const char* names[6] = {"Albedo", "PixelNormal", "Material", "Effects", "VertexNormal", "WorldPosition"};
    for (int i = 0; i < 6; ++i)
    {
        // Each channel's texture and render-target view are named "GBuffer_" + channel + "_T2D" or
        // "_RTV", in the order of names.
        EXPECT_EQ(RHI::GetDebugName(gbuffer.myChannels[i].myTexture.get()),
                  std::string("GBuffer_") + names[i] + "_T2D");
        EXPECT_EQ(RHI::GetDebugName(gbuffer.myChannels[i].myRenderTargetView.get()),
                  std::string("GBuffer_") + names[i] + "_RTV");
    }
    // World positions get 32-bit floats: in a half float the spacing between 1024 and 2048 is 1,
    // so the shader's -1234.5 would come back 0.5 off, far outside the 1e-3 tolerance.
    EXPECT_EQ(gbuffer.myChannels[5].myTexture->GetDesc().myFormat, DxgiFormat::R32G32B32A32_Float);
    // llvmpipe draws to SNORM textures, so the normals keep their own format and SNORM's range.
    EXPECT_EQ(gbuffer.myChannels[1].myTexture->GetDesc().myFormat, DxgiFormat::R16G16B16A16_Snorm);
    EXPECT_EQ(gbuffer.myChannels[4].myTexture->GetDesc().myFormat, DxgiFormat::R16G16B16A16_Snorm);
    // The GL-side check proves that the SNORM request reached GL storage and was not replaced.
    EXPECT_EQ(InternalFormat(*gbuffer.myChannels[1].myTexture), GL_RGBA16_SNORM);

    const std::array<std::array<float, 2>, 6> values = DrawSignedTargets(gbuffer);
    for (int i = 0; i < 6; ++i)
    {
        // The 1e-3 tolerance absorbs fixed-point rounding in the SNORM normals, where one step of
        // 16-bit SNORM is about 3e-5.
        EXPECT_NEAR(values[i][0], SignedTargetValues[i][0], 1e-3f) << names[i];
        EXPECT_NEAR(values[i][1], SignedTargetValues[i][1], 1e-3f) << names[i];
    }

    GraphicsCommandList clear;
    Rhi().CreateGraphicsCommandList("Main Command List", &clear);
    // ClearGBuffer must set every channel to 0, alpha included; counting the non-zero floats over
    // each whole texture catches any channel the clear skipped.
    clear.ClearGBuffer(gbuffer);
    clear.Finish();
    Rhi().ExecuteCommandList(&clear);
    for (int i = 0; i < 6; ++i)
    {
        const std::vector<float> texels = ReadFloats(*gbuffer.myChannels[i].myTexture, 0, false);
        int nonZero = 0;
        for (float value : texels)
            nonZero += value != 0.0f ? 1 : 0;
        EXPECT_EQ(nonZero, 0) << names[i];
    }
}

TEST_F(TextureTest, AResizeKeepsTheRecordItsViewsAndTheirNames)
{
    Texture target;
    ASSERT_TRUE(Rhi().CreateTexture("Bloom", 32.0f, 16.0f, DxgiFormat::R16G16B16A16_Float,
                                    RhiBind::ShaderResource | RhiBind::RenderTarget, &target,
                                    {0.0f, 0.0f, 1.0f, 1.0f}));
    // Holding the old pointer lets the test show that ResizeTexture put a new resource in the
    // record rather than changing the old one.
    const auto oldResource = target.myResource;
    ASSERT_TRUE(Rhi().ResizeTexture(16, 8, &target));
    EXPECT_NE(target.myResource, oldResource);
    EXPECT_EQ(target.myResource->GetDesc().myWidth, 16u);
    EXPECT_EQ(target.myResource->GetDesc().myHeight, 8u);
    // After the resize, the resource and both views keep their names, no depth-stencil view
    // appears, the viewport takes the new 16 × 8 size, and the clear colour (blue here) is kept.
    EXPECT_EQ(RHI::GetDebugName(target.myResource.get()), "T_Bloom");
    EXPECT_EQ(RHI::GetDebugName(target.myRenderTargetView.get()), "Bloom_RTV");
    EXPECT_EQ(RHI::GetDebugName(target.myShaderResourceView.get()), "Bloom_SRV");
    EXPECT_EQ(target.myDepthStencilView, nullptr);
    EXPECT_EQ(target.myViewport.myWidth, 16.0f);
    EXPECT_EQ(target.myClearColor[2], 1.0f);

    // A resized target draws at its new size.
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    // Clearing to the kept colour and reading back checks that the GL storage really is 16 × 8:
    // all 16 * 8 = 128 pixels must be Blue.
    list.ClearRenderTarget(target);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(Rhi(), target));
    EXPECT_EQ(image.GetWidth(), 16u);
    EXPECT_EQ(CountPixels(image, Blue), 16 * 8);

    GBuffer gbuffer;
    ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", 8, 8, &gbuffer));
    // Warnings pass the RHI category only when it is raised.
    ScopedVerbosity warnings(LogRhi, 3);
    LogCapture log;
    // A width or height of 0 is refused with one warning per call and leaves both the texture's
    // resource and the GBuffer's width unchanged, so three refusals give a count of 3.
    const auto kept = target.myResource;
    EXPECT_FALSE(Rhi().ResizeTexture(0, 8, &target));
    EXPECT_FALSE(Rhi().ResizeTexture(8, 0, &target));
    EXPECT_FALSE(Rhi().ResizeGBuffer(0, 8, &gbuffer));
    EXPECT_EQ(target.myResource, kept);
    EXPECT_EQ(gbuffer.myWidth, 8u);
    EXPECT_EQ(log.Count("Tried to Resize Buffer but aNewHeight or aNewWidth was 0 or less! Ignoring."), 3u);

    // A valid GBuffer resize rebuilds every channel at 24 × 12 with a shader-resource view and
    // keeps the original channel names.
    ASSERT_TRUE(Rhi().ResizeGBuffer(24, 12, &gbuffer));
    EXPECT_EQ(gbuffer.myWidth, 24u);
    EXPECT_EQ(gbuffer.myViewport.myHeight, 12.0f);
    for (const GBufferChannel& channel : gbuffer.myChannels)
    {
        EXPECT_EQ(channel.myTexture->GetDesc().myWidth, 24u);
        EXPECT_NE(channel.myShaderResourceView, nullptr);
    }
    EXPECT_EQ(RHI::GetDebugName(gbuffer.myChannels[1].myRenderTargetView.get()), "GBuffer_PixelNormal_RTV");
}

TEST_F(SnormFallbackTest, WithoutSnormTargetsTheNormalsAreHalfFloatsThatKeepTheirSignedValues)
{
    // The fallback warning was logged exactly once while the suite's RHI started.
    EXPECT_EQ(ourStartWarnings, 1u);
    ScopedVerbosity warnings(LogRhi, 3);
    LogCapture log;
    GBuffer gbuffer;
    ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", Width, Height, &gbuffer));
    GBuffer second;
    ASSERT_TRUE(Rhi().CreateGBuffer("Second", 8, 8, &second));
    EXPECT_EQ(log.Count(FallbackWarning), 0u) << "warned at start-up only";

    // These are the expected channel formats without SNORM targets: PixelNormal and VertexNormal
    // move to R16G16B16A16_Float.
    const std::uint32_t formats[6] = {DxgiFormat::R8G8B8A8_Unorm,     DxgiFormat::R16G16B16A16_Float,
                                      DxgiFormat::R8G8B8A8_Unorm,     DxgiFormat::R16G16B16A16_Float,
                                      DxgiFormat::R16G16B16A16_Float, DxgiFormat::R32G32B32A32_Float};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(gbuffer.myChannels[i].myTexture->GetDesc().myFormat, formats[i]) << ChannelNames[i];
        if (formats[i] == DxgiFormat::R16G16B16A16_Float)
        {
            // For the half-float channels, GL must report GL_RGBA16F, which confirms that the
            // fallback reached GL storage.
            EXPECT_EQ(InternalFormat(*gbuffer.myChannels[i].myTexture), GL_RGBA16F) << ChannelNames[i];
        }
        EXPECT_EQ(RHI::GetDebugName(gbuffer.myChannels[i].myRenderTargetView.get()),
                  std::string("GBuffer_") + ChannelNames[i] + "_RTV");
    }

    // The same draw as on a driver with SNORM targets gives the same values, negatives included.
    const std::array<std::array<float, 2>, 6> values = DrawSignedTargets(gbuffer);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(values[i][0], SignedTargetValues[i][0], 1e-3f) << ChannelNames[i];
        EXPECT_NEAR(values[i][1], SignedTargetValues[i][1], 1e-3f) << ChannelNames[i];
    }

    // A clear zeroes the fallback channels; a resize keeps their format.
    GraphicsCommandList clear;
    Rhi().CreateGraphicsCommandList("Main Command List", &clear);
    clear.ClearGBuffer(gbuffer);
    clear.Finish();
    Rhi().ExecuteCommandList(&clear);
    // Indices 1 and 4 are the two normal channels that use the fallback format.
    for (int i : {1, 4})
    {
        const std::vector<float> texels = ReadFloats(*gbuffer.myChannels[i].myTexture, 0, false);
        EXPECT_EQ(std::count(texels.begin(), texels.end(), 0.0f), static_cast<std::ptrdiff_t>(texels.size()))
            << ChannelNames[i];
    }
    // After a resize, the normals are recreated as half floats again, at the new width.
    ASSERT_TRUE(Rhi().ResizeGBuffer(24, 12, &gbuffer));
    for (int i : {1, 4})
    {
        EXPECT_EQ(gbuffer.myChannels[i].myTexture->GetDesc().myFormat, DxgiFormat::R16G16B16A16_Float);
        EXPECT_EQ(gbuffer.myChannels[i].myTexture->GetDesc().myWidth, 24u);
    }
}
