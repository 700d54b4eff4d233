/*
 * Drives GraphicsCommandList end to end: it records state, constant-buffer updates and draws, runs
 * the list through the RHI and reads the back buffer to check which pixels each draw coloured.
 * Most tests draw axis-aligned rectangles with the rectangle pipeline, whose vertex stage takes
 * the corners from constant-buffer register 0 and whose pixel stage takes a colour from register
 * 1. Recording follows one order: create the list, set render target and PSO, bind buffers, update
 * and draw, then Finish and ExecuteCommandList; Reset starts a fresh recording in the same list.
 * The tests pin late-written reserved updates, reused lists, bindings across lists and updates
 * that outrun the upload ring.
 */
#include "RhiTestSupport.h"

#include "graphics/rhi/RhiBuffer.h"

#include <cstring>
#include <optional>
#include <vector>

using namespace RhiTest;

namespace
{
class CommandListTest : public RhiSuite
{
protected:
    // Three bands, left to right, red, green and blue; the right quarter stays clear.
    static constexpr float ourBands[3][4] = {
        {-1.0f, -1.0f, -0.5f, 1.0f}, {-0.5f, -1.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.5f, 1.0f}};
    // Colours of the three bands in order; ExpectThreeBands reads them back as Red, Green and
    // Blue.
    static constexpr float ourBandColors[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

    // Sets the back buffer, the rectangle pipeline and its two constant buffers.
    void BindRect(GraphicsCommandList& aList, const PipelineStateObject& aPSO, const GPUBuffer& aRect,
                  const GPUBuffer& aColor)
    {
        // The back buffer is bound with no depth target.
        aList.SetRenderTarget(&BackBuffer(), nullptr);
        aList.SetPSO(aPSO);
        aList.SetConstantBuffer(aRect, 0, ShaderStageFlags::Vertex);
        aList.SetConstantBuffer(aColor, 1, ShaderStageFlags::Pixel);
    }
    // Records one rectangle of one colour onto the back buffer.
    void RecordRect(GraphicsCommandList& aList, const PipelineStateObject& aPSO, const GPUBuffer& aRect,
                    const GPUBuffer& aColor)
    {
        BindRect(aList, aPSO, aRect, aColor);
        aList.Draw(4);
    }
    // Records the three bands with their colours reserved, each band's draw after aGrowUpdates
    // updates that grow the list's memory, then writes the colours, finishes and runs the list.
    void RecordBandsWithColoursWrittenLast(GraphicsCommandList& aList, const PipelineStateObject& aPSO,
                                           const GPUBuffer& aRect, const GPUBuffer& aColor, int aGrowUpdates)
    {
        BindRect(aList, aPSO, aRect, aColor);
        // Offsets rather than pointers: the bytes are reached through GetUpdateBytes only after
        // every later update is recorded, including those that grow the list's memory.
        std::optional<std::size_t> reserved[3];
        for (int i = 0; i < 3; ++i)
        {
            // Reserves room for one colour update placed before this band's draw, its bytes left
            // unwritten until after recording.
            reserved[i] = aList.ReserveBufferUpdate(aColor, sizeof(ourBandColors[i]));
            ASSERT_TRUE(reserved[i]);
            for (int grow = 0; grow < aGrowUpdates; ++grow) // the band last: it is what the draw sees
                ASSERT_TRUE(aList.UpdateBuffer(aRect, ourBands[(i + 1) % 3], sizeof(ourBands[i])));
            ASSERT_TRUE(aList.UpdateBuffer(aRect, ourBands[i], sizeof(ourBands[i])));
            aList.Draw(4);
        }
        // The colours are written only now, after all three draws are recorded, yet each must
        // still reach the draw it was reserved before.
        for (int i = 0; i < 3; ++i)
            std::memcpy(aList.GetUpdateBytes(*reserved[i]), ourBandColors[i], sizeof(ourBandColors[i]));
        aList.Finish();
        Rhi().ExecuteCommandList(&aList);
    }
    // Samples the middle row at the centre of each quarter of the width: Width / 8 falls in the
    // first band (NDC x -1 to -0.5), and 7 * Width / 8 in the right quarter no band covers.
    void ExpectThreeBands()
    {
        const PixelImage image = ReadBackBuffer();
        EXPECT_EQ(image.GetPixel(Width / 8, Height / 2), Red);
        EXPECT_EQ(image.GetPixel(3 * Width / 8, Height / 2), Green);
        EXPECT_EQ(image.GetPixel(5 * Width / 8, Height / 2), Blue);
        EXPECT_EQ(image.GetPixel(7 * Width / 8, Height / 2), Black);
    }
};
} // namespace

TEST_F(CommandListTest, AClearedBackBufferReadsBackInItsClearColour)
{
    ClearBackBuffer({1.0f, 0.0f, 0.0f, 1.0f});
    const PixelImage image = ReadBackBuffer();
    // The read-back image must be exactly Width × Height, and every one of those pixels the clear
    // colour.
    ASSERT_EQ(image.GetWidth(), static_cast<std::uint32_t>(Width));
    ASSERT_EQ(image.GetHeight(), static_cast<std::uint32_t>(Height));
    EXPECT_EQ(CountPixels(image, Red), Width * Height);
}

TEST_F(CommandListTest, ADrawOverTheUpperHalfOfNdcFillsTheFirstHalfOfTheRows)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    const PipelineStateObject pso = MakeRectPSO();
    // Corners are given as left, bottom, right, top in NDC, so y 0 to 1 is the upper half.
    const GPUBuffer rect = MakeConstantBuffer("Rect", {-1.0f, 0.0f, 1.0f, 1.0f});
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});

    GraphicsCommandList list;
    ASSERT_TRUE(Rhi().CreateGraphicsCommandList("Main Command List", &list));
    RecordRect(list, pso, rect, green);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    const PixelImage image = ReadBackBuffer();
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
    {
        // Image rows count from the top, so the upper half of NDC is rows 0 to Height / 2 - 1;
        // both edge columns are checked since the rectangle spans x -1 to 1.
        const std::uint32_t expected = y < static_cast<std::uint32_t>(Height / 2) ? Green : Black;
        EXPECT_EQ(image.GetPixel(0, y), expected) << "row " << y;
        EXPECT_EQ(image.GetPixel(Width - 1, y), expected) << "row " << y;
    }
}

TEST_F(CommandListTest, EachDrawSeesTheConstantsUpdatedBeforeIt)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    const PipelineStateObject pso = MakeRectPSO();
    GPUBuffer rect;
    GPUBuffer color;
    // Created empty; every value they hold reaches them through the list's updates.
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Rect", 16, rect));
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Color", 16, color));

    // One buffer each for position and colour, updated between the bands' draws.
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    BindRect(list, pso, rect, color);
    for (int i = 0; i < 3; ++i)
    {
        // Both updates precede the draw, so draw i must see band i's corners and colour rather
        // than the last values written to the buffers.
        ASSERT_TRUE(list.UpdateBuffer(rect, ourBands[i], sizeof(ourBands[i])));
        ASSERT_TRUE(list.UpdateBuffer(color, ourBandColors[i], sizeof(ourBandColors[i])));
        list.Draw(4);
    }
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    ExpectThreeBands();
}

// Updates whose bytes are written after the rest of the list is recorded (and after later
// recordings have grown the list's memory) reach their draws as if copied at once.
TEST_F(CommandListTest, ReservedUpdatesWrittenAfterRecordingReachTheirDraws)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    const PipelineStateObject pso = MakeRectPSO();
    GPUBuffer rect;
    GPUBuffer color;
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Rect", 16, rect));
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Color", 16, color));

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    // 64 growing updates per band make the list's memory grow between reserving each colour and
    // writing it.
    RecordBandsWithColoursWrittenLast(list, pso, rect, color, 64);
    ASSERT_FALSE(HasFatalFailure());

    ExpectThreeBands();

    // Refused as UpdateBuffer refuses, with its message, recording nothing.
    GraphicsCommandList refused;
    Rhi().CreateGraphicsCommandList("Refused", &refused);
    LogCapture log;
    // 32 bytes exceeds the 16-byte Color buffer; the refusal logs UpdateBuffer's message and
    // leaves the list with no commands.
    EXPECT_FALSE(refused.ReserveBufferUpdate(color, 32));
    EXPECT_TRUE(log.Contains("Failed to update Buffer 'Color'. Data provided is larger than the Buffer capacity!"));
    EXPECT_EQ(refused.GetCommandCount(), 0u);
}

// A list recorded again keeps its memory, and the bytes of the larger recording before are
// still in it: each draw must see only the bytes its own recording wrote.
TEST_F(CommandListTest, ARecordingOnAReusedListDrawsOnlyItsOwnBytes)
{
    const PipelineStateObject pso = MakeRectPSO();
    GPUBuffer rect;
    GPUBuffer color;
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Rect", 16, rect));
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Color", 16, color));
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    // First recording: every band white, after many updates that grow the list's memory.
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    BindRect(list, pso, rect, color);
    for (int i = 0; i < 3; ++i)
    {
        // 200 white colour updates per band make this recording much larger than the second one.
        for (int grow = 0; grow < 200; ++grow)
            ASSERT_TRUE(list.UpdateBuffer(color, white, sizeof(white)));
        ASSERT_TRUE(list.UpdateBuffer(rect, ourBands[i], sizeof(ourBands[i])));
        list.Draw(4);
    }
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    // 0xffffffff is white: the first recording drew before the list is reused.
    EXPECT_EQ(ReadBackBuffer().GetPixel(Width / 8, Height / 2), 0xffffffffu);

    // Second recording, smaller, its colours written after the draws are recorded.
    list.Reset();
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    // No growing updates this time; if a draw read leftover white from the first recording instead
    // of its reserved colour, a band would read back white.
    RecordBandsWithColoursWrittenLast(list, pso, rect, color, 0);
    ASSERT_FALSE(HasFatalFailure());

    ExpectThreeBands();
}

TEST_F(CommandListTest, UpdateBufferRefusesWhatDoesNotFitOrHasNoBufferAndRecordsNothing)
{
    GPUBuffer small;
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Small", 48, small));
    GPUBuffer never;
    never.myName = "Never";
    std::vector<std::uint32_t> indices{0, 1, 2};
    GPUBuffer immutable;
    ASSERT_TRUE(Rhi().CreateIndexBuffer("Indices", indices, immutable));
    const std::array<std::byte, 64> bytes{};

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    LogCapture log;
    // 64 bytes exceed the 48-byte buffer.
    EXPECT_FALSE(list.UpdateBuffer(small, bytes.data(), 64));
    // never has a name but no GL buffer.
    EXPECT_FALSE(list.UpdateBuffer(never, bytes.data(), 16));
    // The index buffer cannot be mapped, so its update is refused with the map message.
    EXPECT_FALSE(list.UpdateBuffer(immutable, bytes.data(), 4));
    EXPECT_TRUE(list.UpdateBuffer(small, bytes.data(), 48));
    // A zero-byte update is accepted and recorded: the two accepted calls give the count of 2, the
    // three refused ones add nothing.
    EXPECT_TRUE(list.UpdateBuffer(small, bytes.data(), 0));
    EXPECT_TRUE(log.Contains("Failed to update Buffer 'Small'. Data provided is larger than the Buffer capacity!"));
    EXPECT_TRUE(log.Contains("Failed to update Buffer 'Never'. Buffer is null or invalid!"));
    EXPECT_TRUE(log.Contains("Failed to update Buffer 'Indices'! Failed to map Buffer."));
    EXPECT_EQ(list.GetCommandCount(), 2u);
}

TEST_F(CommandListTest, AConstantBufferOrTextureBoundInOneListReadsAsZeroInTheNext)
{
    const PipelineStateObject colorPSO = MakeRectPSO();
    const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});

    GraphicsCommandList first;
    Rhi().CreateGraphicsCommandList("First", &first);
    // Fills the whole back buffer green, the state the next list must not inherit.
    RecordRect(first, colorPSO, full, green);
    first.Finish();
    Rhi().ExecuteCommandList(&first);
    ASSERT_EQ(CountPixels(ReadBackBuffer(), Green), Width * Height);

    // Same program, rectangle bound again, colour register left empty: zeros, not the old green.
    GraphicsCommandList second;
    Rhi().CreateGraphicsCommandList("Second", &second);
    second.SetRenderTarget(&BackBuffer(), nullptr);
    second.SetPSO(colorPSO);
    // Register 1 is left unbound in this list; the pixel stage must read zeros, giving black, not
    // the green bound in the first list.
    second.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
    second.Draw(4);
    second.Finish();
    Rhi().ExecuteCommandList(&second);
    EXPECT_EQ(CountPixels(ReadBackBuffer(), Black), Width * Height);

    // A texture likewise.
    PipelineStateObject texturePSO = MakeRectPSO("TexturePSO", TexturePixelShader);
    // The pixel shader declares Texture0 at slot 0, which SetTexture fills in the third list.
    texturePSO.myPixelShader =
        MakeShader("TexturePS", RhiShaderStage::Pixel, TexturePixelShader, {}, {{"Texture0", 0, 0}});
    std::vector<RhiSubresourceData> white(1);
    // One 1×1 texel of four 0xff bytes, which reads back as 0xffffffff.
    white[0].myBytes.assign(4, std::byte{0xff});
    const auto texture = MakeTexture("White", 1, 1, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, white);
    GraphicsCommandList third;
    Rhi().CreateGraphicsCommandList("Third", &third);
    third.SetRenderTarget(&BackBuffer(), nullptr);
    third.SetPSO(texturePSO);
    third.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
    third.SetTexture(texture.get(), 0, ShaderStageFlags::Pixel);
    third.Draw(4);
    third.Finish();
    Rhi().ExecuteCommandList(&third);
    ASSERT_EQ(CountPixels(ReadBackBuffer(), 0xffffffff), Width * Height);

    GraphicsCommandList fourth;
    Rhi().CreateGraphicsCommandList("Fourth", &fourth);
    fourth.SetRenderTarget(&BackBuffer(), nullptr);
    fourth.SetPSO(texturePSO);
    fourth.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
    // Same PSO without SetTexture: slot 0 must sample as zero rather than the white texture bound
    // in the third list.
    fourth.Draw(4);
    fourth.Finish();
    Rhi().ExecuteCommandList(&fourth);
    EXPECT_EQ(CountPixels(ReadBackBuffer(), Black), Width * Height);
}

TEST_F(CommandListTest, OverrideMaskPixelShaderSwapsInOnlyTheOverridesPixelStage)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    const PipelineStateObject pso = MakeRectPSO();
    const PipelineStateObject blue = MakeRectPSO("BluePSO", BluePixelShader);
    PipelineStateObject overrideOnlyPixel;
    overrideOnlyPixel.myName = "Override";
    // Only the pixel shader is set on the override; the flag passed below selects just that stage,
    // so its other fields are not used.
    overrideOnlyPixel.myPixelShader = blue.myPixelShader;
    const GPUBuffer left = MakeConstantBuffer("Left", {-1.0f, -1.0f, 0.0f, 1.0f});
    const GPUBuffer right = MakeConstantBuffer("Right", {0.0f, -1.0f, 1.0f, 1.0f});
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    // Vertex stage and states come from the bound PSO (the rectangle lands where b0 says, with no
    // culling); the pixel stage from the override.
    list.SetPSOOverride(overrideOnlyPixel, PSOOverrideFlags::PixelShader);
    RecordRect(list, pso, left, green);
    list.ClearPSOOverride();
    RecordRect(list, pso, right, green);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    const PixelImage image = ReadBackBuffer();
    // The left half, drawn under the override, reads blue; the right half, drawn after clearing
    // it, reads the green from register 1.
    EXPECT_EQ(image.GetPixel(Width / 4, Height / 2), Blue);
    EXPECT_EQ(image.GetPixel(3 * Width / 4, Height / 2), Green);
}

TEST_F(CommandListTest, DrawIndexedInstancedDrawsEveryInstance)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    // 36 indices: six copies of one unit quad (so every index is drawn and all land alike).
    std::vector<MeshVertex> vertices(4);
    vertices[0].myPosition = {0.0f, -1.0f, 0.0f, 1.0f};
    vertices[1].myPosition = {1.0f, -1.0f, 0.0f, 1.0f};
    vertices[2].myPosition = {0.0f, 1.0f, 0.0f, 1.0f};
    vertices[3].myPosition = {1.0f, 1.0f, 0.0f, 1.0f};
    std::vector<std::uint32_t> indices;
    for (int copy = 0; copy < 6; ++copy)
        indices.insert(indices.end(), {0, 1, 2, 2, 1, 3});
    GPUBuffer vertexBuffer;
    GPUBuffer indexBuffer;
    ASSERT_TRUE(Rhi().CreateVertexBuffer("Quad_VX", vertices, vertexBuffer));
    ASSERT_TRUE(Rhi().CreateIndexBuffer("Quad_PX", indices, indexBuffer));
    ASSERT_EQ(indices.size(), 36u);

    PipelineStateObject pso;
    pso.myName = "InstancedPSO";
    pso.myVertexShader = MakeShader("InstancedVS", RhiShaderStage::Vertex, InstancedVertexShader, {{"POSITION", 0, 0}});
    pso.myPixelShader = MakeShader("ColorPS", RhiShaderStage::Pixel, ColorPixelShader);
    ASSERT_TRUE(Rhi().CreateInputLayout("Mesh_IL", {{"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0}},
                                        pso.myInputLayout));
    RasterizerStateDesc noCull;
    noCull.myCullMode = 1;
    pso.myRasterizerState = Rhi().CreateRasterizerState("NoCull", noCull);
    pso.myTopology = 4;
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.SetRenderTarget(&BackBuffer(), nullptr);
    list.SetPSO(pso);
    list.SetConstantBuffer(green, 1, ShaderStageFlags::Pixel);
    list.SetVertexBuffer(vertexBuffer);
    list.SetIndexBuffer(indexBuffer);
    // 36 indices from index 0, 10 instances; exactly ten lit columns are expected below, so no
    // instance may be dropped or drawn twice.
    list.DrawIndexedInstanced(36, 0, 10);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    // Columns are 4 pixels wide: ten lit, six dark.
    const PixelImage image = ReadBackBuffer();
    // Samples the middle pixel of each 4-pixel column: columns 0 to 9 lit, 10 to 15 black.
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(image.GetPixel(column * 4 + 2, Height / 2), column < 10 ? Green : Black) << "column " << column;
}

TEST_F(CommandListTest, AListNeverFinishedResetsToEmpty)
{
    ClearBackBuffer({0.0f, 0.0f, 1.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    // The red clear is recorded and then dropped by Reset; had Reset kept it, the execute below
    // would turn the image red.
    BackBuffer().myClearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    list.ClearRenderTarget(BackBuffer());
    // A frame with no camera: nothing finishes the list; the next frame resets it.
    list.Reset();
    EXPECT_EQ(list.GetCommandCount(), 0u);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    // Still the blue from ClearBackBuffer, since the finished list holds no commands.
    EXPECT_EQ(CountPixels(ReadBackBuffer(), Blue), Width * Height);
}

TEST_F(CommandListTest, CopyTextureCopiesOnlyBetweenEqualDescriptions)
{
    const auto source = MakeTexture("Source", 8, 8);
    const auto sameSize = MakeTexture("SameSize", 8, 8);
    const auto otherSize = MakeTexture("OtherSize", 8, 4);
    source->myClearColor = {0.0f, 1.0f, 0.0f, 1.0f};
    // The source's viewport offset and clear colour differ from sameSize's, to show below which
    // fields a copy carries.
    source->myViewport.myTopLeftX = 2.0f;
    sameSize->myClearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    otherSize->myClearColor = {1.0f, 0.0f, 0.0f, 1.0f};

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.ClearRenderTarget(*source);
    list.ClearRenderTarget(*sameSize);
    list.ClearRenderTarget(*otherSize);
    // 8×8 to 8×4 is refused and records nothing, so otherSize keeps its red clear over 8 × 4 = 32
    // pixels.
    EXPECT_FALSE(list.CopyTexture(*source, *otherSize));
    EXPECT_TRUE(list.CopyTexture(*source, *sameSize));
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    PixelImage copied;
    // All 64 pixels of the 8×8 copy read green, and the copy also carries the source's viewport
    // offset and green clear colour into sameSize.
    ASSERT_TRUE(copied.ReadBack(Rhi(), *sameSize));
    EXPECT_EQ(CountPixels(copied, Green), 64);
    EXPECT_EQ(sameSize->myViewport.myTopLeftX, 2.0f);
    EXPECT_EQ(sameSize->myClearColor[1], 1.0f);
    PixelImage untouched;
    ASSERT_TRUE(untouched.ReadBack(Rhi(), *otherSize));
    EXPECT_EQ(CountPixels(untouched, Red), 32);
    // otherSize's description is untouched by the refused copy: red clear colour and a zero
    // viewport offset.
    EXPECT_EQ(otherSize->myClearColor[0], 1.0f);
    EXPECT_EQ(otherSize->myViewport.myTopLeftX, 0.0f);
}

TEST_F(CommandListTest, EveryDrawKeepsItsOwnBytesWhenUpdatesOutrunTheUploadRing)
{
    // 300 updates of two 4 KiB buffers go once round the 1 MiB upload ring and more: each draw
    // fills one pixel with a colour that encodes its number.
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    const PipelineStateObject pso = MakeRectPSO();
    GPUBuffer rect;
    GPUBuffer color;
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Rect", 4096, rect));
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Color", 4096, color));
    // 300 draws × 2 buffers × 4096 bytes is 2400 KiB of updates.
    constexpr int drawCount = 300;
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.SetRenderTarget(&BackBuffer(), nullptr);
    list.SetPSO(pso);
    list.SetConstantBuffer(rect, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(color, 1, ShaderStageFlags::Pixel);
    for (int i = 0; i < drawCount; ++i)
    {
        // Draw i covers one pixel, column i % Width and row i / Width counted from the top; a
        // pixel is 2 / Width of NDC wide and 2 / Height tall.
        const float x = -1.0f + 2.0f * static_cast<float>(i % Width) / Width;
        const float top = 1.0f - 2.0f * static_cast<float>(i / Width) / Height;
        const float rectValues[4] = {x, top - 2.0f / Height, x + 2.0f / Width, top};
        // Red holds the low 8 bits of i, green the rest; i = 257 gives red 1/255 and green 1/255,
        // read back as 0x010100ff.
        const float colorValues[4] = {static_cast<float>(i & 0xff) / 255.0f, static_cast<float>(i >> 8) / 255.0f, 0.0f,
                                      1.0f};
        ASSERT_TRUE(list.UpdateBuffer(rect, rectValues, sizeof(rectValues)));
        ASSERT_TRUE(list.UpdateBuffer(color, colorValues, sizeof(colorValues)));
        list.Draw(4);
    }
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    const PixelImage image = ReadBackBuffer();
    int wrong = 0;
    for (int i = 0; i < drawCount; ++i)
    {
        // GetPixel packs red in the top byte, then green, blue and alpha, as this expected value
        // assumes.
        const std::uint32_t expected = (std::uint32_t(i & 0xff) << 24) | (std::uint32_t(i >> 8) << 16) | 0xff;
        wrong += image.GetPixel(i % Width, i / Width) == expected ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
    // The bottom-right pixel lies past draw 299 and must stay the clear black.
    EXPECT_EQ(image.GetPixel(Width - 1, Height - 1), Black);
}
