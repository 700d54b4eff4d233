// The passes over the finished picture and the draws they use: sprites by layer under the text
// widgets, text placed in pixels from the top-left, dirty text copies rebuilding their own
// buffers, debug boxes over everything, and particle systems in submission order with each
// emitter culled by its sphere.

#include "graphics/render/MainListTestSupport.h"

#include "assets/DDSFile.h"
#include "graphics/TextGlyphCache.h"
#include "graphics/records/DebugDrawRecords.h"
#include "graphics/records/DebugLineVertices.h"
#include "graphics/records/FrameBufferData.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using MainListTest::Channel;
using MainListTest::Height;
using MainListTest::MainListSuite;
using MainListTest::MaxDifference;
using MainListTest::Rgb;
using MainListTest::Width;

// Colours in the 0xRRGGBB form that the tests compare against Rgb of a pixel.
constexpr std::uint32_t Red = 0xff0000;
constexpr std::uint32_t Green = 0x00ff00;
constexpr std::uint32_t Blue = 0x0000ff;

// Starts inverted, with left and top at the maximum and right and bottom at 0, so the first
// matching pixel sets all four bounds. While myCount is 0 the bounds mean nothing.
struct Box
{
    std::uint32_t myLeft = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t myTop = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t myRight = 0;
    std::uint32_t myBottom = 0;
    int myCount = 0;
};

// The pixels for which aTest holds.
template <typename Test>
Box BoundsOf(const PixelImage& anImage, Test&& aTest)
{
    // Scans row by row and widens the box to take in each matching pixel. The resulting bounds are
    // inclusive.
    Box box;
    for (std::uint32_t y = 0; y < anImage.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < anImage.GetWidth(); ++x)
            if (aTest(anImage.GetPixel(x, y)))
            {
                box.myLeft = std::min(box.myLeft, x);
                box.myTop = std::min(box.myTop, y);
                box.myRight = std::max(box.myRight, x);
                box.myBottom = std::max(box.myBottom, y);
                ++box.myCount;
            }
    return box;
}

class InterfacePass : public MainListSuite
{
protected:
    // Draw commands recorded since the list held aFrom commands.
    static std::size_t CountDraws(const GraphicsCommandList& aList, std::size_t aFrom)
    {
        std::size_t draws = 0;
        for (std::size_t i = aFrom; i < aList.GetCommands().size(); ++i)
            draws += aList.GetCommands()[i].myType == RhiCommandType::Draw ? 1 : 0;
        return draws;
    }

    void SetUp() override
    {
        // The base set-up runs first so the engine and camera exist before the picture is
        // prepared.
        MainListSuite::SetUp();
        // Every test starts from the frame's cleared back buffer.
        PrepareLitPicture(nullptr);
    }

    void RunUI(std::vector<Sprite2D>& someSprites, std::vector<TextWidget>& someTexts)
    {
        // The spans point into the caller's vectors, so RenderUI can reorder the sprites in place,
        // which the layer test checks. Both vectors must outlive Run.
        FrameRenderLists lists = CameraOnly();
        lists.mySprites = {someSprites.data(), someSprites.size()};
        lists.myTextWidgets = {someTexts.data(), someTexts.size()};
        Run([&lists](GraphicsCommandList& aList) { Engine().RenderUI(aList, lists); });
    }

    void RunDebugLines(const std::vector<DebugLine>& someLines, const std::vector<DebugShape>& someShapes)
    {
        Run([&](GraphicsCommandList& aList) {
            Engine().RenderDebugLines(aList, myCamera, someLines.data(), someLines.size(), someShapes.data(),
                                      someShapes.size(), 1.0f, 0.016f);
        });
    }

    // The back buffer cleared to aColor as the frame's first clear does it; the suite's clear
    // colour comes back when the guard goes.
    struct ClearColorGuard
    {
        // The old colour is saved before it is overwritten. PrepareLitPicture then repeats the
        // clear with the new colour. The destructor restores only the colour, not the picture.
        explicit ClearColorGuard(const std::array<float, 4>& aColor) : myOld(Engine().GetBackBuffer()->myClearColor)
        {
            Engine().GetBackBuffer()->myClearColor = aColor;
            PrepareLitPicture(nullptr);
        }
        ~ClearColorGuard() { Engine().GetBackBuffer()->myClearColor = myOld; }
        std::array<float, 4> myOld;
    };

    // A texture from the bytes of an RGBA8 ".dds" file as the content tool writes the interface's
    // textures: aWidth texels a row, rows top first, 4 bytes a texel.
    static std::shared_ptr<TextureAsset> MakeDdsTexture(const std::string& aName, std::uint32_t aWidth,
                                                        const std::vector<std::uint8_t>& someTexels)
    {
        DDS::WriteDesc desc;
        desc.myWidth = aWidth;
        // The height comes from the byte count. For example, 12 × 4 texels are 192 bytes, and 192
        // / 4 / 12 = 4 rows.
        desc.myHeight = static_cast<std::uint32_t>(someTexels.size() / 4 / aWidth);
        desc.myFormat = 28;
        desc.myClassic = true;
        std::vector<std::byte> pixels(someTexels.size());
        // DDS::Write takes std::byte, so each texel byte is converted one by one.
        std::transform(someTexels.begin(), someTexels.end(), pixels.begin(),
                       [](std::uint8_t v) { return std::byte(v); });
        const std::vector<std::byte> file = DDS::Write(desc, pixels);
        auto asset = std::make_shared<TextureAsset>();
        asset->myResource = std::make_unique<Texture>();
        // EXPECT rather than ASSERT because the helper returns a value. On failure the asset is
        // still returned, holding an unloaded texture.
        EXPECT_TRUE(Rhi().CreateTextureFromDDS(aName, file.data(), file.size(), asset->myResource.get()));
        return asset;
    }

    // Where the camera puts a world point on the back buffer, in pixels from the top-left.
    std::array<float, 2> Project(const Vector3<float>& aPoint)
    {
        const FrameBufferData frame = Engine().MakeFrameBufferData(myCamera, 0.0f, 0.0f);
        const Vector4<float> clip =
            Vector4<float>(aPoint.x, aPoint.y, aPoint.z, 1.0f) * frame.myView * frame.myProjection;
        // The row vector is multiplied by view then projection, and dividing by w gives
        // coordinates in −1 to 1. x maps to 0 to Width; y is flipped because pixel rows count
        // downward. An x/w of 0.4 lands 0.4 × Width / 2 to the right of the centre.
        return {(clip.x / clip.w * 0.5f + 0.5f) * float(Width), (0.5f - clip.y / clip.w * 0.5f) * float(Height)};
    }
};

TEST_F(InterfacePass, SpritesDrawLowerLayersFirstAndEveryTextAboveThem)
{
    // The text is submitted first and the higher layer before the lower one.
    std::vector<TextWidget> texts{MakeText("T_Over", "########", {50.0f, 35.0f}, {0.0f, 0.0f, 1.0f, 1.0f})};
    // Both sprites share a rectangle. The expected result is that RenderUI sorts by ascending
    // layer, draws green (layer 2) and then red (layer 5) over it, and draws the text last.
    std::vector<Sprite2D> sprites{MakeSprite("M_Red", {1, 0, 0, 1}, {80, 45}, {60, 60}, 5),
                                  MakeSprite("M_Green", {0, 1, 0, 1}, {80, 45}, {60, 60}, 2)};
    RunUI(sprites, texts);

    const PixelImage back = ReadBackBuffer();
    // After the run the vector's order is by layer, not by submission.
    EXPECT_EQ(sprites[0].GetLayer(), 2) << "the frame's sprite array is sorted in place";
    EXPECT_EQ(sprites[1].GetLayer(), 5);
    EXPECT_EQ(Rgb(back.GetPixel(80, 20)), Red) << "layer 5 covers layer 2";
    EXPECT_EQ(BoundsOf(back, [](std::uint32_t p) { return Channel(p, 1) > 0; }).myCount, 0)
        << "nothing of the green sprite shows";
    // Blue above 128 with red below 128 picks out text pixels, excluding the red sprite.
    const Box blue = BoundsOf(back, [](std::uint32_t p) { return Channel(p, 2) > 128 && Channel(p, 0) < 128; });
    EXPECT_GT(blue.myCount, 20) << "the text lies over the sprites";
}

TEST_F(InterfacePass, TextAtTenTenStartsNearTheTopLeft)
{
    std::vector<Sprite2D> sprites;
    std::vector<TextWidget> texts{MakeText("T_Corner", "H", {10.0f, 10.0f}, {1.0f, 1.0f, 1.0f, 1.0f})};
    RunUI(sprites, texts);
    // Any pixel that is not black belongs to the glyph, because the set-up left the cleared
    // picture.
    const Box lit = BoundsOf(ReadBackBuffer(), [](std::uint32_t p) { return Rgb(p) != 0; });
    ASSERT_GT(lit.myCount, 10);
    // The glyph may start a few pixels right of and below (10, 10), within the glyph's bearing,
    // but never left of or above it.
    EXPECT_GE(lit.myLeft, 10u);
    EXPECT_LE(lit.myLeft, 14u);
    EXPECT_GE(lit.myTop, 10u);
    EXPECT_LE(lit.myTop, 20u);
    EXPECT_LE(lit.myBottom, 34u);
    EXPECT_LE(lit.myRight, 22u);
}

TEST_F(InterfacePass, ADirtyCopyRebuildsItsOwnBuffersAndLeavesTheSubmittersAlone)
{
    TextWidget submitter = MakeText("T_Submitter", "abc", {10.0f, 10.0f}, {1, 1, 1, 1});
    // The first draw builds the mesh and its buffers and clears the dirty flag.
    Run([&submitter](GraphicsCommandList& aList) { ASSERT_TRUE(Engine().DrawTextWidget(submitter, aList)); });
    ASSERT_FALSE(submitter.IsDirty());
    const auto vertices = submitter.GetVertexBuffer().myBuffer;
    const auto indices = submitter.GetIndexBuffer().myBuffer;
    ASSERT_TRUE(vertices && indices);

    submitter.SetText("abcdef");
    // The copy is taken after SetText, so it carries both the dirty flag and the submitter's
    // buffer handles.
    TextWidget copy = submitter;
    EXPECT_EQ(copy.GetVertexBuffer().myBuffer, vertices) << "a copy shares the GPU buffers";
    EXPECT_EQ(copy.GetFont(), submitter.GetFont());
    EXPECT_EQ(copy.GetText(), "abcdef");
    EXPECT_TRUE(copy.IsDirty());

    // Drawing the dirty copy gives the copy new buffers and leaves the submitter's buffers as they
    // were. The new buffers are named after the submitter, with the _VX and _PX suffixes.
    Run([&copy](GraphicsCommandList& aList) { ASSERT_TRUE(Engine().DrawTextWidget(copy, aList)); });
    EXPECT_FALSE(copy.IsDirty());
    EXPECT_NE(copy.GetVertexBuffer().myBuffer, vertices);
    EXPECT_NE(copy.GetIndexBuffer().myBuffer, indices);
    // 6 characters × 6 indices = 36. The submitter's "abc" keeps 3 × 6 = 18.
    EXPECT_EQ(copy.GetIndexBuffer().myByteSize, 36u * sizeof(std::uint32_t)) << "six indices per character";
    EXPECT_EQ(copy.GetVertexBuffer().myName, "T_Submitter_VX");
    EXPECT_EQ(copy.GetIndexBuffer().myName, "T_Submitter_PX");

    // Only the copy was drawn, so the submitter stays dirty.
    EXPECT_TRUE(submitter.IsDirty());
    EXPECT_EQ(submitter.GetVertexBuffer().myBuffer, vertices);
    EXPECT_EQ(submitter.GetIndexBuffer().myBuffer, indices);
    EXPECT_EQ(submitter.GetIndexBuffer().myByteSize, 18u * sizeof(std::uint32_t))
        << "the submitter's own mesh is still the old one";
}

// The game's way: the frame's list holds copies of a widget that is never drawn itself, so every
// copy arrives dirty. The glyphs are built again only when what they are built from changed, into
// the same arrays; whatever changed, the picture and the glyphs are those of a widget built anew.
TEST_F(InterfacePass, CopiesReuseTheGlyphsUntilTheirTextColourOrWidthChangesAndDrawAsAFreshBuild)
{
    TextWidget submitter = MakeText("T_Score", "Score 00100", {10.0f, 10.0f}, {1, 1, 1, 1});
    struct Step
    {
        const char* myWhat;
        std::function<void(TextWidget&)> myChange;
        bool myRebuilds;
    };
    // Moving only changes the matrix, which is compared with a fresh build below, so it needs no
    // rebuild. Text, colour and size changes rebuild the glyphs. Forty '#' characters outgrow the
    // earlier arrays.
    const std::vector<Step> steps{
        {"the first frame", [](TextWidget&) {}, true},
        {"nothing changed", [](TextWidget&) {}, false},
        {"moved",
         [](TextWidget& aWidget) {
             aWidget.SetPosition({30.0f, 40.0f});
         },
         false},
        {"new digits", [](TextWidget& aWidget) { aWidget.SetText("Score 00105"); }, true},
        {"longer than the buffers' room", [](TextWidget& aWidget) { aWidget.SetText(std::string(40, '#')); }, true},
        {"new colour",
         [](TextWidget& aWidget) {
             aWidget.SetColor({1.0f, 0.5f, 0.0f, 1.0f});
         },
         true},
        {"narrower, so it wraps",
         [](TextWidget& aWidget) {
             aWidget.SetSize({60.0f, 90.0f});
         },
         true},
        {"the first text again", [](TextWidget& aWidget) { aWidget.SetText("Score 00100"); }, true},
        {"nothing changed again", [](TextWidget&) {}, false},
    };
    // One frame of the interface over aWidget alone: the updates of its glyph vertex buffer.
    auto frame = [this](TextWidget& aWidget) {
        FrameRenderLists lists = CameraOnly();
        lists.myTextWidgets = {&aWidget, 1};
        // Each frame records and runs one RenderUI over this single widget.
        const std::vector<RhiCommand> commands =
            RecordAndRun([&lists](GraphicsCommandList& aList) { Engine().RenderUI(aList, lists); });
        EXPECT_FALSE(aWidget.IsDirty());
        // The glyph upload is told apart from other buffer updates by its myArgs[1] being equal to
        // the widget's vertex buffer byte size.
        return std::count_if(commands.begin(), commands.end(), [&aWidget](const RhiCommand& aCommand) {
            return aCommand.myType == RhiCommandType::UpdateBuffer &&
                   aCommand.myArgs[1] == aWidget.GetVertexBuffer().myByteSize;
        });
    };
    // Holds the previous step's vertex storage. When the new vertex count fits in the old
    // capacity, the data pointer must not change. With capacity 0 on the first step, the check is
    // skipped unless there are no vertices.
    const MeshVertex* arrays = nullptr;
    std::size_t capacity = 0;
    for (const Step& step : steps)
    {
        step.myChange(submitter);
        // A copy of the submitter is taken after each change, so every drawn widget arrives dirty.
        TextWidget copy = submitter;
        EXPECT_EQ(frame(copy), step.myRebuilds ? 1 : 0) << step.myWhat;
        const PixelImage drawn = ReadBackBuffer();
        const TextGlyphCache& glyphs = copy.GetGlyphCache();
        if (glyphs.myVertices.size() <= capacity)
        {
            EXPECT_EQ(glyphs.myVertices.data(), arrays) << step.myWhat << ": the arrays are reused";
        }
        arrays = glyphs.myVertices.data();
        capacity = glyphs.myVertices.capacity();

        // A new widget with the submitter's text, position, colour and size must draw the same
        // pixels and hold the same arrays as the copy.
        TextWidget fresh = MakeText("T_Fresh", submitter.GetText(), submitter.GetPosition(), submitter.GetColor());
        fresh.SetSize(submitter.GetSize());
        frame(fresh);
        EXPECT_EQ(MaxDifference(drawn, ReadBackBuffer()), 0) << step.myWhat;
        // BuildMesh fills the fresh widget's CPU-side vertices and indices for the comparisons
        // that follow.
        ASSERT_TRUE(fresh.BuildMesh());
        ASSERT_EQ(glyphs.myVertices.size(), fresh.GetVertices().size()) << step.myWhat;
        // The vertices are compared byte for byte, so positions, colours and texture coordinates
        // must all match exactly.
        EXPECT_EQ(std::memcmp(glyphs.myVertices.data(), fresh.GetVertices().data(),
                              fresh.GetVertices().size() * sizeof(MeshVertex)),
                  0)
            << step.myWhat;
        EXPECT_EQ(glyphs.myIndices, fresh.GetIndices()) << step.myWhat;
        // Equal matrices show that a move without a rebuild still places the text where a fresh
        // build would.
        EXPECT_EQ(copy.GetMatrix(), fresh.GetMatrix()) << step.myWhat;
        EXPECT_EQ(copy.GetIndexBuffer().myByteSize, fresh.GetIndices().size() * sizeof(std::uint32_t)) << step.myWhat;
    }
    EXPECT_TRUE(submitter.IsDirty()) << "the widget itself was never drawn";
}

TEST_F(InterfacePass, ATextWidgetWithNothingToDrawReturnsFalseAndDrawsNothing)
{
    TextWidget empty = MakeText("T_Empty", "", {10.0f, 10.0f}, {1, 1, 1, 1});
    // Made from a name only, with no font set.
    TextWidget noFont("T_NoFont");
    noFont.SetText("abc");
    bool drawn = true;
    Run([&](GraphicsCommandList& aList) {
        // The || evaluates the second draw only when the first returns false, which is the outcome
        // both are expected to have.
        drawn = Engine().DrawTextWidget(empty, aList) || Engine().DrawTextWidget(noFont, aList);
    });
    EXPECT_FALSE(drawn);
    // A failed build leaves the widget dirty.
    EXPECT_TRUE(empty.IsDirty()) << "tried again at its next draw";
    EXPECT_EQ(BoundsOf(ReadBackBuffer(), [](std::uint32_t p) { return Rgb(p) != 0; }).myCount, 0);
}

TEST_F(InterfacePass, ABoxDrawsWhereTheCameraSeesItsCornersOverTheInterface)
{
    std::vector<TextWidget> texts;
    // Covers the whole back buffer in red, so any green pixel comes from the box.
    std::vector<Sprite2D> sprites{MakeSprite("M_Cover", {1, 0, 0, 1}, {80, 45}, {200, 200}, 0)};
    RunUI(sprites, texts);

    DebugShape shape;
    // Scales by 20 × 10 × 10 and translates to (50, 0, 100); the translation sits in the last row,
    // matching the row-vector multiply in Project.
    shape.myTransform = Matrix4x4<float>({20, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 50, 0, 100, 1});
    shape.myColor = {0.0f, 1.0f, 0.0f, 1.0f};
    RunDebugLines({}, {shape});

    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // The expected bounds come from projecting the shape's own line vertices. The 1.5-pixel
    // tolerance allows for rasterisation.
    for (const LineVertex& vertex : MakeDebugShapeVertices(shape))
    {
        const auto pixel = Project({vertex.myPosition.x, vertex.myPosition.y, vertex.myPosition.z});
        left = std::min(left, pixel[0]);
        right = std::max(right, pixel[0]);
        top = std::min(top, pixel[1]);
        bottom = std::max(bottom, pixel[1]);
    }
    const Box green = BoundsOf(ReadBackBuffer(), [](std::uint32_t p) { return Rgb(p) == Green; });
    ASSERT_GT(green.myCount, 0) << "the box is drawn over the red sprite";
    EXPECT_NEAR(float(green.myLeft), left, 1.5f);
    EXPECT_NEAR(float(green.myRight), right, 1.5f);
    EXPECT_NEAR(float(green.myTop), top, 1.5f);
    EXPECT_NEAR(float(green.myBottom), bottom, 1.5f);
    // A pixel outside the box stays red.
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(5, 5)), Red) << "only the edges are drawn";
}

TEST_F(InterfacePass, AllLinesGoInOneDrawAndAnOddLastVertexDrawsNothingMore)
{
    // The line runs from x −30 to 30 at y 0 and z 100, so it should fall on row 45, the centre
    // row.
    const std::vector<DebugLine> lines{{{-30, 0, 100}, {30, 0, 100}, {1, 1, 1, 1}, 1.0f}};
    RunDebugLines(lines, {});
    const PixelImage one = ReadBackBuffer();
    const Box lit = BoundsOf(one, [](std::uint32_t p) { return Rgb(p) != 0; });
    ASSERT_GT(lit.myCount, 0);
    EXPECT_NEAR(float(lit.myTop), 45.0f, 1.0f);
    EXPECT_NEAR(float(lit.myBottom), 45.0f, 1.0f);

    // Clears again, then rebuilds the same vertices and adds a red fifth vertex with a width of 5.
    PrepareLitPicture(nullptr);
    std::vector<LineVertex> vertices;
    AppendDebugLineVertices(lines.data(), lines.size(), vertices);
    vertices.push_back({{0, 30, 100, 1}, {1, 0, 0, 1}, 5.0f});
    Run([&](GraphicsCommandList& aList) {
        // Drawn directly, so the frame buffer has to be uploaded to the vertex and geometry
        // stages, which RenderDebugLines otherwise does itself.
        Engine().UploadFrameBuffer(aList, Engine().MakeFrameBufferData(myCamera, 0, 0),
                                   ShaderStageFlags::Vertex | ShaderStageFlags::Geometry);
        aList.SetRenderTarget(Engine().GetBackBuffer(), nullptr);
        const std::size_t before = aList.GetCommandCount();
        Engine().DrawDebugLineVertices(vertices.data(), 0, aList);
        EXPECT_EQ(aList.GetCommandCount(), before) << "0 vertices record nothing";
        // Three vertices make one full line plus a lone vertex. The picture must be identical to
        // the one-line picture.
        Engine().DrawDebugLineVertices(vertices.data(), 3, aList);
    });
    EXPECT_EQ(MaxDifference(ReadBackBuffer(), one), 0);
}

TEST_F(InterfacePass, LinesWhoseBufferCannotBeMadeAreSkippedWithAnError)
{
    // More than 4 GiB of vertices: the buffer is refused before any vertex is read.
    const std::vector<LineVertex> two(2);
    TestSupport::LogCapture log;
    Run([&](GraphicsCommandList& aList) {
        const std::size_t before = aList.GetCommandCount();
        // 0x08000000 is the 134217728 in the expected message. Only two vertices exist, so the
        // call must refuse before reading any of them.
        Engine().DrawDebugLineVertices(two.data(), 0x08000000u, aList);
        EXPECT_EQ(CountDraws(aList, before), 0u);
    });
    EXPECT_TRUE(log.Contains("Could not make 'Lines_VX' for 134217728 debug line vertices"));
}

// What a menu's button corners and title plate are: texels of alpha 0 stored as (0, 0, 0, 0). The
// colours under them stay exactly as they were, half-covering texels mix, opaque texels replace.
// Alpha blending writes the texel's alpha into the back buffer (0 under a clear texel); the picture
// as a window and a screenshot show it keeps only the colours, every pixel opaque.
TEST_F(InterfacePass, ASpriteCoversThePictureByItsTexelsAlphaAndTheShownPictureStaysOpaque)
{
    // (0.1, 0.12, 0.2) × 255 rounds to 26, 31 and 51, which gives 0x1a1f33ff below.
    const ClearColorGuard clear({0.1f, 0.12f, 0.2f, 1.0f});
    const PixelImage before = ReadBackBuffer();
    ASSERT_EQ(before.GetPixel(40, 40), 0x1a1f33ffu) << "the clear";

    struct Column
    {
        const char* myName;
        std::array<std::uint8_t, 4> myTexel;
        std::uint32_t myLeft; // back-buffer pixels; 16 pixels inside the column's 32
    };
    // Transparent, half-covering and opaque texels, one kind per column.
    const std::array<Column, 3> columns{
        {{"transparent", {0, 0, 0, 0}, 40}, {"half", {40, 200, 120, 128}, 72}, {"opaque", {200, 120, 40, 255}, 104}}};
    // 12 x 4 texels, four columns of texels each; drawn 96 x 32 pixels: 8 pixels a texel, so the
    // checked pixels filter texels of one column only.
    std::vector<std::uint8_t> texels;
    // Each row repeats the three columns, each four texels wide, giving 12 texels per row.
    for (int row = 0; row < 4; ++row)
        for (const Column& column : columns)
            for (int i = 0; i < 4; ++i)
                texels.insert(texels.end(), column.myTexel.begin(), column.myTexel.end());
    const std::shared_ptr<TextureAsset> texture = MakeDdsTexture("T_TestHalfClear", 12, texels);

    std::vector<TextWidget> texts;
    // Centred at (80, 45), the 96 × 32 sprite spans x 32 to 128 and y 29 to 61. The columns start
    // at 32, 64 and 96, and the checks use x 40, 72 and 104 across 16 pixels, for y 37 to 53.
    std::vector<Sprite2D> sprites{MakeSprite("M_HalfClear", {1, 1, 1, 1}, {80, 45}, {96, 32}, 0)};
    sprites[0].GetMaterialInstance()->SetTexture("AlbedoTexture", texture);
    RunUI(sprites, texts);
    const PixelImage after = ReadBackBuffer();
    PixelImage shown;
    ASSERT_TRUE(shown.ReadBackAsShown(Rhi(), *Engine().GetBackBuffer()));

    for (const Column& column : columns)
    {
        const float alpha = float(column.myTexel[3]) / 255.0f;
        int wrongColour = 0;
        int wrongAlpha = 0;
        int wrongShown = 0;
        for (std::uint32_t y = 37; y < 53; ++y)
            for (std::uint32_t x = column.myLeft; x < column.myLeft + 16; ++x)
            {
                const std::uint32_t under = before.GetPixel(x, y);
                const std::uint32_t pixel = after.GetPixel(x, y);
                for (int channel = 0; channel < 3; ++channel)
                {
                    // The standard over-mix. For the half column, red is 40 × 0.502 + 26 × 0.498,
                    // about 33.
                    const float expected =
                        float(column.myTexel[channel]) * alpha + float(Channel(under, channel)) * (1.0f - alpha);
                    // A transparent texel must leave the colour exactly as it was. The others
                    // allow 2 steps of rounding.
                    wrongColour += std::abs(float(Channel(pixel, channel)) - expected) > (alpha == 0.0f ? 0.0f : 2.0f);
                }
                // The back buffer's alpha must equal the texel's alpha, so it is 0 under a
                // transparent texel.
                wrongAlpha += Channel(pixel, 3) != column.myTexel[3];
                // The shown picture must be the back buffer's colour with alpha forced to 255.
                wrongShown += shown.GetPixel(x, y) != ((pixel & 0xffffff00u) | 0xffu);
            }
        EXPECT_EQ(wrongColour, 0) << "the " << column.myName << " column: pixel at " << column.myLeft << ", 37 is "
                                  << std::hex << after.GetPixel(column.myLeft, 37) << " over "
                                  << before.GetPixel(column.myLeft, 37);
        EXPECT_EQ(wrongAlpha, 0) << "the " << column.myName << " column: the back buffer keeps the texel's alpha";
        EXPECT_EQ(wrongShown, 0) << "the " << column.myName << " column as shown: its colours, opaque";
    }
    // These x values lie outside the sprite's span of 32 to 128.
    for (std::uint32_t x : {0u, 20u, 140u, 159u})
    {
        EXPECT_EQ(after.GetPixel(x, 45), before.GetPixel(x, 45)) << "outside the sprite, x " << x;
        EXPECT_EQ(shown.GetPixel(x, 45), before.GetPixel(x, 45)) << "outside the sprite, x " << x;
    }
}

// Glyphs are white with their coverage in alpha: every pixel of a text lies between the colour
// under it and the text's colour, and the picture as shown stays opaque.
TEST_F(InterfacePass, TextMixesItsColourOverThePictureByCoverage)
{
    const ClearColorGuard clear({0.1f, 0.12f, 0.2f, 1.0f});
    // The corner is taken as the untouched background.
    const std::uint32_t under = ReadBackBuffer().GetPixel(0, 0);
    // 0.8 × 255 = 204 (0xcc) and 0.2 × 255 = 51 (0x33).
    constexpr std::uint32_t textColor = 0xffcc33ffu; // (1, 0.8, 0.2, 1)
    std::vector<Sprite2D> sprites;
    std::vector<TextWidget> texts{MakeText("T_Mixed", "#@W", {40.0f, 30.0f}, {1.0f, 0.8f, 0.2f, 1.0f})};
    RunUI(sprites, texts);
    PixelImage shown;
    ASSERT_TRUE(shown.ReadBackAsShown(Rhi(), *Engine().GetBackBuffer()));

    int full = 0;
    int partial = 0;
    int outOfRange = 0;
    for (std::uint32_t y = 0; y < Height; ++y)
        for (std::uint32_t x = 0; x < Width; ++x)
        {
            const std::uint32_t pixel = shown.GetPixel(x, y);
            // Each shown pixel is either background, full text colour, or an edge. An edge must
            // lie between the two colours in every channel, with 1 step of slack, and must be
            // opaque.
            if (pixel == under)
                continue;
            if (pixel == textColor)
            {
                ++full;
                continue;
            }
            ++partial;
            for (int channel = 0; channel < 3; ++channel)
            {
                const int low = std::min<int>(Channel(under, channel), Channel(textColor, channel));
                const int high = std::max<int>(Channel(under, channel), Channel(textColor, channel));
                outOfRange += Channel(pixel, channel) + 1 < low || Channel(pixel, channel) > high + 1;
            }
            outOfRange += Channel(pixel, 3) != 0xff;
        }
    EXPECT_GT(full, 10) << "glyph cores show the text's colour";
    EXPECT_GT(partial, 10) << "glyph edges are smoothed";
    EXPECT_EQ(outOfRange, 0) << "an edge darker or brighter than the mix, or a hole in the picture";
}

class ParticlePass : public MainListSuite
{
protected:
    void RunParticles(const std::vector<std::shared_ptr<ParticleSystem>>& someSystems)
    {
        FrameRenderLists lists = CameraOnly();
        lists.myParticleSystems = {someSystems.data(), someSystems.size()};
        // Particles go through the forward pass with no lit picture.
        RunForwardPass(nullptr, lists);
    }
    // Everything inside except what the near plane z = aNear cuts off.
    static FrustumPlanes NearPlaneOnly(float aNear)
    {
        FrustumPlanes planes;
        // Every plane first gets a far-off value. Index 4 is then replaced by the near plane.
        planes.fill(Vector4<float>(1.0f, 0.0f, 0.0f, -1e6f));
        planes[4] = Vector4<float>(0.0f, 0.0f, 1.0f, aNear);
        return planes;
    }
};

TEST_F(ParticlePass, SystemsDrawInSubmissionOrderWhateverTheirDistance)
{
    // The far system is three times as large, so at three times the distance it covers about the
    // same pixels.
    const auto nearRed = MakeParticles({1, 0, 0, 1}, {0, 0, 100}, 1, 20.0f);
    const auto farGreen = MakeParticles({0, 1, 0, 1}, {0, 0, 300}, 1, 60.0f);
    RunParticles({nearRed, farGreen});
    // The last-submitted system wins at the centre, so systems are not sorted by depth.
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(80, 45)), Green) << "the far system, submitted last, is on top";
    RunParticles({farGreen, nearRed});
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(80, 45)), Red);
}

TEST_F(ParticlePass, AnEmitterOutsideTheFrustumIsSkippedAndOneTouchingAPlaneIsDrawn)
{
    // Sphere centres behind the plane z = 10 by more than, and exactly by, their radius 4.
    const auto outside = MakeParticles({1, 0, 0, 1}, {0, 0, 100}, 1, 20.0f, {0, 0, 5, 4});
    const auto touching = MakeParticles({0, 0, 1, 1}, {0, 0, 100}, 1, 20.0f, {0, 0, 6, 4});
    auto draw = [this](const ParticleSystem& aSystem) {
        PrepareLitPicture(nullptr);
        Run([&aSystem, this](GraphicsCommandList& aList) {
            Engine().UploadFrameBuffer(aList, Engine().MakeFrameBufferData(myCamera, 0, 0),
                                       ShaderStageFlags::Vertex | ShaderStageFlags::Geometry | ShaderStageFlags::Pixel);
            aList.SetRenderTarget(Engine().GetBackBuffer(), nullptr);
            // Called with its own frustum instead of the camera's, so only the near plane can
            // cull.
            Engine().DrawParticleSystem(aSystem, NearPlaneOnly(10.0f), aList);
        });
        return Rgb(ReadBackBuffer().GetPixel(80, 45));
    };
    EXPECT_EQ(draw(*outside), 0u);
    EXPECT_EQ(draw(*touching), Blue);
}

TEST_F(ParticlePass, AnArrayThatOutgrowsItsBufferGetsABufferOfItsSize)
{
    const auto system = MakeParticles({1, 0, 0, 1}, {0, 0, 100}, 1, 20.0f);
    RunParticles({system});
    ParticleEmitter& emitter = *system->GetEmitters()[0];
    // One particle gives a buffer of exactly one Particle.
    ASSERT_EQ(emitter.GetVertexBuffer().myByteSize, sizeof(Particle));

    // A re-run Init grows the array; the second particle lies 40 cm to the right.
    emitter.GetParticles().resize(2);
    PlaceParticle(*system, 0, {0, 0, 100}, {1, 0, 0, 1});
    PlaceParticle(*system, 1, {40, 0, 100}, {0, 1, 0, 1});
    TestSupport::LogCapture log;
    RunParticles({system});
    EXPECT_FALSE(log.Contains("larger than the Buffer capacity"));
    EXPECT_EQ(emitter.GetVertexBuffer().myByteSize, 2 * sizeof(Particle));
    // 90 degrees across: at 100 cm the half width is 100 cm, so 40 cm right is 0.4 × 80 pixels.
    constexpr std::uint32_t right = 112;
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(80, 45)), Red);
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(right, 45)), Green);

    // Shrunk again: the bigger buffer stays and only the particles the array holds are drawn.
    emitter.GetParticles().resize(1);
    RunParticles({system});
    // The larger buffer is kept. Only the one remaining particle is drawn, so pixel 112 goes
    // black.
    EXPECT_EQ(emitter.GetVertexBuffer().myByteSize, 2 * sizeof(Particle));
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(right, 45)), 0u);
}
} // namespace
