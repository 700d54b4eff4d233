/*
 * Draws through the RHI with small GLSL pipelines and checks the pixels read back from the back
 * buffer or from render-target textures. A fixture class builds a mesh pipeline from a rasterizer
 * description and a green triangle, then draws that triangle on a freshly cleared back buffer and
 * returns how many pixels came out green. The other tests use the suite's rectangle pipeline,
 * whose corners come from the constant buffer at b0. Each test records a command list, executes it
 * and only then reads pixels back, so every check sees finished work. The cases cover winding and
 * culling, six GBuffer targets written at once and read from consecutive texture registers,
 * per-register samplers, and draws with nowhere to write.
 */
#include "RhiTestSupport.h"

#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/Sampler.h"

#include <vector>

using namespace RhiTest;

namespace
{
// Takes TEXCOORD1 at location 2 although the mesh input layout only supplies POSITION and COLOR,
// so the triangle stays pure green only while that unfed input reads as zero.
const char* const MeshVertexShader = R"(#version 450
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec2 inUV1;
layout(location = 0) out vec4 outColor;
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    gl_Position = vec4(inPosition.xy, 0.5, 1.0);
    // Nothing feeds TEXCOORD1: it must read as zero and leave the colour alone.
    outColor = inColor + vec4(inUV1, 0.0, 0.0);
}
)";

const char* const VertexColorPixelShader = R"(#version 450
layout(location = 0) in vec4 inColor;
layout(location = 0) out vec4 outColor;
void main() { outColor = inColor; }
)";

const char* const SixTargetsPixelShader = R"(#version 450
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
void main()
{
    out0 = vec4(1, 0, 0, 1);
    out1 = vec4(0, 1, 0, 1);
    out2 = vec4(0, 0, 1, 1);
    out3 = vec4(1, 1, 0, 1);
    out4 = vec4(0, 1, 1, 1);
    out5 = vec4(1, 0, 1, 1);
}
)";

// Reads the GBuffer channel named by b1.x from t0..t5.
const char* const ReadChannelPixelShader = R"(#version 450
layout(binding = 1, std140) uniform ChannelBuffer { vec4 myChannel; };
layout(binding = 0) uniform sampler2D Channel0;
layout(binding = 1) uniform sampler2D Channel1;
layout(binding = 2) uniform sampler2D Channel2;
layout(binding = 3) uniform sampler2D Channel3;
layout(binding = 4) uniform sampler2D Channel4;
layout(binding = 5) uniform sampler2D Channel5;
layout(location = 0) out vec4 outColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    int channel = int(myChannel.x);
    vec4 colors[6] = vec4[6](texelFetch(Channel0, texel, 0), texelFetch(Channel1, texel, 0), texelFetch(Channel2, texel, 0),
                             texelFetch(Channel3, texel, 0), texelFetch(Channel4, texel, 0), texelFetch(Channel5, texel, 0));
    outColor = colors[channel];
}
)";

const char* const SampleAtPixelShader = R"(#version 450
layout(binding = 0) uniform sampler2D Picture;
layout(location = 0) out vec4 outColor;
void main() { outColor = texture(Picture, vec2(0.4, 0.5)); }
)";

class PipelineStateTest : public RhiSuite
{
protected:
    // A mesh-vertex PSO with POSITION and COLOR from the vertex buffer.
    PipelineStateObject MakeMeshPSO(const RasterizerStateDesc& aRasterizer)
    {
        PipelineStateObject pso;
        pso.myName = "MeshPSO";
        // Each input entry pairs a semantic and its index with the shader's layout location:
        // TEXCOORD index 1 goes to location 2, which is inUV1.
        pso.myVertexShader = MakeShader("MeshVS", RhiShaderStage::Vertex, MeshVertexShader,
                                        {{"POSITION", 0, 0}, {"COLOR", 0, 1}, {"TEXCOORD", 1, 2}});
        pso.myPixelShader = MakeShader("VertexColorPS", RhiShaderStage::Pixel, VertexColorPixelShader);
        // The layout gives only POSITION and COLOR, each as four 32-bit floats from slot 0. EXPECT
        // rather than ASSERT lets a failed layout be reported while the PSO is still returned.
        EXPECT_TRUE(Rhi().CreateInputLayout("Mesh_IL",
                                            {{"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0},
                                             {"COLOR", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0}},
                                            pso.myInputLayout));
        pso.myRasterizerState = Rhi().CreateRasterizerState("Mesh_RS", aRasterizer);
        pso.myTopology = 4;
        return pso;
    }

    // Builds a three-vertex buffer from corners given in NDC, each at z 0 and w 1 and coloured
    // opaque green, so that DrawTriangle can count the pixels it covers.
    GPUBuffer MakeTriangle(const std::array<std::array<float, 2>, 3>& someCorners)
    {
        std::vector<MeshVertex> vertices(3);
        for (int i = 0; i < 3; ++i)
        {
            vertices[i].myPosition = {someCorners[i][0], someCorners[i][1], 0.0f, 1.0f};
            vertices[i].myColor = {0.0f, 1.0f, 0.0f, 1.0f};
        }
        GPUBuffer buffer;
        EXPECT_TRUE(Rhi().CreateVertexBuffer("Triangle_VX", vertices, buffer));
        return buffer;
    }

    // Clears to transparent black first, so every green pixel counted afterwards comes from this
    // draw alone. The count is taken only after the list has been executed.
    int DrawTriangle(const PipelineStateObject& aPSO, const GPUBuffer& aTriangle)
    {
        ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(aPSO);
        list.SetVertexBuffer(aTriangle);
        list.Draw(3);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        return CountPixels(ReadBackBuffer(), Green);
    }
};
} // namespace

TEST_F(PipelineStateTest, ClockwiseTrianglesOnScreenAreFrontFacingAsInD3D)
{
    // Top-left, top-right, bottom-left: clockwise as seen on screen.
    const GPUBuffer clockwise = MakeTriangle({{{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}}});
    // The same corners with the second and third swapped, which reverses the winding.
    const GPUBuffer counterClockwise = MakeTriangle({{{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}}});
    const PipelineStateObject cullBack = MakeMeshPSO(RasterizerStateDesc());
    // Either triangle covers half the 64 by 48 target, about 1536 pixels. Asking for more than
    // 1024, a third, proves it was drawn while leaving room for edge pixels. With the default
    // description the counter-clockwise triangle is culled entirely.
    EXPECT_GT(DrawTriangle(cullBack, clockwise), Width * Height / 3);
    EXPECT_EQ(DrawTriangle(cullBack, counterClockwise), 0);

    RasterizerStateDesc counterClockwiseFront;
    // Marking counter-clockwise as front swaps the outcome: the clockwise triangle now draws
    // nothing and the counter-clockwise one covers half the screen.
    counterClockwiseFront.myFrontCounterClockwise = true;
    const PipelineStateObject flipped = MakeMeshPSO(counterClockwiseFront);
    EXPECT_EQ(DrawTriangle(flipped, clockwise), 0);
    EXPECT_GT(DrawTriangle(flipped, counterClockwise), Width * Height / 3);
}

TEST_F(PipelineStateTest, TheSixGBufferChannelsAreDrawnTogetherAndReadBackFromConsecutiveRegisters)
{
    GBuffer gbuffer;
    gbuffer.myWidth = Width;
    gbuffer.myHeight = Height;
    gbuffer.myViewport = Viewport{0.0f, 0.0f, static_cast<float>(Width), static_cast<float>(Height), 0.0f, 1.0f};
    std::vector<std::shared_ptr<Texture>> textures;
    // Every channel's texture, render-target view and shader-resource view refer to one 64 by 48
    // texture. The textures vector keeps them alive for the reads at the end.
    for (GBufferChannel& channel : gbuffer.myChannels)
    {
        textures.push_back(MakeTexture("Channel", Width, Height));
        channel.myTexture = textures.back()->myResource;
        channel.myRenderTargetView = textures.back()->myRenderTargetView;
        channel.myShaderResourceView = textures.back()->myShaderResourceView;
    }
    // One draw writes a different fixed colour to each of the six targets at once.
    PipelineStateObject write = MakeRectPSO("GBufferPSO", SixTargetsPixelShader);
    const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
    // The top half only: the clear must leave the rest at zero.
    const GPUBuffer top = MakeConstantBuffer("Top", {-1.0f, 0.0f, 1.0f, 1.0f});

    GraphicsCommandList fill;
    Rhi().CreateGraphicsCommandList("Main Command List", &fill);
    fill.SetGBufferRenderTargets(&gbuffer, nullptr);
    fill.SetPSO(write);
    fill.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
    fill.Draw(4);
    // The clear sits between the two draws. The full-screen draw fills every channel, the clear
    // resets them, and the second draw repaints only the top half. So the bottom rows read black
    // only if the clear took effect.
    fill.ClearGBuffer(gbuffer);
    fill.SetConstantBuffer(top, 0, ShaderStageFlags::Vertex);
    fill.Draw(4);
    fill.Finish();
    Rhi().ExecuteCommandList(&fill);

    // Colours are packed 0xRRGGBBAA like Red; out3's (1, 1, 0, 1) becomes 0xffff00ff. Pixel (1, 1)
    // lies in the repainted top half and (1, Height - 2) in the cleared bottom.
    const std::uint32_t expected[6] = {Red, Green, Blue, 0xffff00ff, 0x00ffffff, 0xff00ffff};
    for (int i = 0; i < 6; ++i)
    {
        PixelImage image;
        ASSERT_TRUE(image.ReadBack(Rhi(), *textures[i]));
        EXPECT_EQ(image.GetPixel(1, 1), expected[i]) << "channel " << i;
        EXPECT_EQ(image.GetPixel(1, Height - 2), Black) << "channel " << i;
    }

    // Bound from t2 on, channel 3 is t5.
    std::vector<RhiShaderTexture> pairs;
    // Shader texture Channel i is bound to texture register i with sampler 0.
    for (std::uint32_t i = 0; i < 6; ++i)
        pairs.push_back({"Channel" + std::to_string(i), i, 0});
    PipelineStateObject read = MakeRectPSO("ReadPSO");
    read.myPixelShader = MakeShader("ReadChannelPS", RhiShaderStage::Pixel, ReadChannelPixelShader, {}, pairs);
    // With myChannel.x at 5 the shader returns its fetch from binding 5. The GBuffer is bound from
    // register 2, so register 5 holds channel 3, and the pixel must be expected[3] rather than
    // channel 5's colour.
    const GPUBuffer channelFive = MakeConstantBuffer("ChannelFive", {5.0f, 0.0f, 0.0f, 0.0f});
    GraphicsCommandList show;
    Rhi().CreateGraphicsCommandList("Main Command List", &show);
    show.SetRenderTarget(&BackBuffer(), nullptr);
    show.SetPSO(read);
    show.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
    show.SetConstantBuffer(channelFive, 1, ShaderStageFlags::Pixel);
    // Binds the six channels' shader-resource views to consecutive registers starting at 2.
    show.SetGBufferShaderResources(gbuffer, 2, ShaderStageFlags::Pixel);
    show.Draw(4);
    show.Finish();
    Rhi().ExecuteCommandList(&show);
    EXPECT_EQ(ReadBackBuffer().GetPixel(1, 1), expected[3]);
}

TEST_F(PipelineStateTest, EachTextureUnitSamplesWithTheSamplerOfItsOwnRegister)
{
    // Two texels, black then white; sampled at u = 0.4.
    std::vector<RhiSubresourceData> texels(1);
    // Four RGBA bytes per texel: texel 0 is opaque black and texel 1 opaque white.
    texels[0].myBytes = {std::byte{0},   std::byte{0},   std::byte{0},   std::byte{255},
                         std::byte{255}, std::byte{255}, std::byte{255}, std::byte{255}};
    const auto picture = MakeTexture("Picture", 2, 1, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, texels);
    SamplerDesc pointDesc;
    pointDesc.myName = "PointClamp";
    pointDesc.myFilter = 0x00;
    pointDesc.myAddressMode = 3;
    // Copied so that the two samplers differ only in name and filter.
    SamplerDesc linearDesc = pointDesc;
    linearDesc.myName = "LinearClamp";
    linearDesc.myFilter = 0x15;
    Sampler point;
    Sampler linear;
    ASSERT_TRUE(Rhi().CreateSamplerState(pointDesc, point));
    ASSERT_TRUE(Rhi().CreateSamplerState(linearDesc, linear));

    // The shader pairs t3 with s2; s0 holds the other sampler.
    PipelineStateObject pso = MakeRectPSO("SamplePSO");
    // The shader's Picture is read from texture register 3 through sampler register 2.
    pso.myPixelShader = MakeShader("SamplePS", RhiShaderStage::Pixel, SampleAtPixelShader, {}, {{"Picture", 3, 2}});
    const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
    // Binds aAtS0 to s0, nothing to s1 and aAtS2 to s2 in one SetSamplers call starting at slot 0.
    // It returns the top byte of the centre pixel, which is red in the 0xRRGGBBAA packing.
    const auto sampleWith = [&](const Sampler& aAtS2, const Sampler& aAtS0) {
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
        list.SetTexture(picture.get(), 3, ShaderStageFlags::Pixel);
        const Sampler* samplers[3] = {&aAtS0, nullptr, &aAtS2};
        list.SetSamplers(samplers, 3, 0, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        return ReadBackBuffer().GetPixel(Width / 2, Height / 2) >> 24;
    };
    // At u = 0.4 across two texels the nearest texel is texel 0. So the point sampler in s2 gives
    // red 0 even though the other sampler sits in s0.
    EXPECT_EQ(sampleWith(point, linear), 0u);
    // Linear filtering weights the white texel by 0.4 × 2 − 0.5 = 0.3, which gives about 0.3 × 255
    // ≈ 77, inside the 60 to 95 bounds. The value is blended only if s2 and not s0 is used.
    const std::uint32_t blended = sampleWith(linear, point);
    EXPECT_GT(blended, 60u);
    EXPECT_LT(blended, 95u);
}

TEST_F(PipelineStateTest, ATargetlessOrViewportlessDrawChangesNothing)
{
    ClearBackBuffer({0.0f, 0.0f, 1.0f, 1.0f});
    const PipelineStateObject pso = MakeRectPSO();
    const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    // No render target bound at all, then an empty pair: nothing to draw to.
    list.SetPSO(pso);
    list.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(green, 1, ShaderStageFlags::Pixel);
    // Draws with no render target bound since the list began.
    list.Draw(4);
    // A null target and null depth: the second draw also has nothing to write.
    list.SetRenderTarget(nullptr, nullptr);
    list.Draw(4);
    // An empty GBuffer with the back buffer's depth: the depth's viewport, no colour written.
    list.SetGBufferRenderTargets(nullptr, &DepthBuffer());
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    // All 3072 pixels must still hold the blue from the clear.
    EXPECT_EQ(CountPixels(ReadBackBuffer(), Blue), Width * Height);
}
