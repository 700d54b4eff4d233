// The passes over the finished picture and the draws they use: sprites by layer under the text
// widgets, text placed in pixels from the top-left, dirty text copies rebuilding their own
// buffers, debug lines and boxes over everything, and particle systems in submission order with
// each emitter culled by its sphere.

#include "MainListPassTestSupport.h"

#include "graphics/DebugDrawRecords.h"
#include "graphics/DebugLineVertices.h"
#include "graphics/FrameBufferData.h"
#include "graphics/Material.h"
#include "graphics/MaterialDesc.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleEmitterSettings.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Sprite2D.h"
#include "graphics/TextWidget.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using MainListTest::MainListSuite;
using MainListTest::Rgba;

// Rgb() drops the low byte of a pixel, so these three are compared with pixels packed as
// 0xRRGGBBAA. Red, for example, is 0xff0000ff >> 8.
constexpr std::uint32_t Red = 0xff0000;
constexpr std::uint32_t Green = 0x00ff00;
constexpr std::uint32_t Blue = 0x0000ff;

// The colour without its alpha, which blending may leave short of 255.
std::uint32_t Rgb(std::uint32_t aRgba)
{
    // Shifting right by 8 bits removes the low alpha byte. A red pixel blended to 0xff0000f0 still
    // gives 0xff0000.
    return aRgba >> 8;
}

// Left and top start at the largest value and right and bottom start at 0, so the first matching
// pixel sets all four edges. The edges are inclusive. While myCount is 0, left exceeds right and
// the edges mean nothing, so callers check the count first.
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
    Box box;
    // Every pixel is visited row by row, and each one that passes aTest widens the box and adds
    // one to the count.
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
    void SetUp() override
    {
        MainListSuite::SetUp();
        // Every test starts from the frame's cleared back buffer.
        PrepareLitPicture(nullptr);
    }

    // A sprite master made once: the engine's sprite shaders, alpha blended, no depth.
    static const Material& SpriteMaster()
    {
        // The function-local static creates the material on first use and keeps it for the whole
        // run, so every sprite's instance refers to the same master. If creation fails,
        // EXPECT_TRUE reports it in whichever test calls this first.
        static std::shared_ptr<Material> master = [] {
            MaterialDesc desc;
            desc.myName = "M_Test_Sprite";
            desc.myVertexShader = "Sprite_VS";
            desc.myGeometryShader = "Sprite_GS";
            desc.myPixelShader = "Sprite_PS";
            desc.myDomain = 3;
            desc.myPrimitiveTopology = static_cast<std::uint8_t>(PrimitiveTopology::PointList);
            desc.myBlendMode = static_cast<std::uint8_t>(BlendMode::Alpha);
            desc.myDepthStencilState = static_cast<std::uint8_t>(DepthStencilState::Disabled);
            desc.myRasterizerState = static_cast<std::uint8_t>(RasterizerState::FillSolidCullNone);
            auto material = std::make_shared<Material>();
            EXPECT_TRUE(Engine().CreateMaterial(desc, *material));
            return material;
        }();
        return *master;
    }
    static std::shared_ptr<TextureAsset> White()
    {
        // A 1×1 white texture, so the sprite's colour comes from the Tint parameter alone.
        static std::shared_ptr<TextureAsset> white = MakeTexture("T_TestWhite", 1, 1, {Rgba{1, 1, 1, 1}});
        return white;
    }

    // An opaque sprite of one colour, aSize pixels square, centred at aCentre.
    static Sprite2D MakeSprite(const std::string& aName, const Vector4<float>& aColor, float aCentreX, float aCentreY,
                               float aSize, std::int32_t aLayer)
    {
        Sprite2D sprite;
        sprite.Init({aCentreX, aCentreY}, {aSize, aSize}, {0.5f, 0.5f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, aLayer, true);
        // Each sprite gets a named instance of the shared master. The texture and tint are set on
        // that instance, not on the master, which lets two sprites differ in colour.
        EXPECT_TRUE(sprite.SetMaterialInstance(SpriteMaster(), aName));
        sprite.GetMaterialInstance()->SetTexture("AlbedoTexture", White());
        sprite.GetMaterialInstance()->SetParameter("Tint", aColor);
        return sprite;
    }

    static TextWidget MakeText(const std::string& aName, const std::string& aText, float anX, float aY,
                               const Vector4<float>& aColor)
    {
        TextWidget widget(aName);
        widget.SetFont(AssetRegistry::Get()->GetAsset<FontAsset>("F_CascadiaCode"));
        widget.SetMaterial(AssetRegistry::Get()->GetAsset<MaterialAsset>("M_CascadiaCode"));
        // The widget is sized to the whole back buffer, Width by Height pixels.
        widget.SetSize({float(Width), float(Height)});
        widget.SetColor(aColor);
        widget.SetPosition({anX, aY});
        widget.SetText(aText);
        return widget;
    }

    static void RunUI(std::vector<Sprite2D>& someSprites, std::vector<TextWidget>& someTexts)
    {
        FrameRenderLists lists = CameraOnly();
        // These spans point into the caller's vectors rather than into copies. That is how the
        // first test can see RenderUI sort the caller's sprite vector in place.
        lists.mySprites = {someSprites.data(), someSprites.size()};
        lists.myTextWidgets = {someTexts.data(), someTexts.size()};
        Run([&lists](GraphicsCommandList& aList) { Engine().RenderUI(aList, lists); });
    }

    static void RunDebugLines(const std::vector<DebugLine>& someLines, const std::vector<DebugShape>& someShapes)
    {
        Run([&](GraphicsCommandList& aList) {
            Engine().RenderDebugLines(aList, *ourCamera, someLines.data(), someLines.size(), someShapes.data(),
                                      someShapes.size(), 1.0f, 0.016f);
        });
    }

    // Where the camera puts a world point on the back buffer, in pixels from the top-left.
    static std::array<float, 2> Project(const Vector3<float>& aPoint)
    {
        // The frame data comes from the engine's own MakeFrameBufferData, so the projection here
        // matches the camera the passes draw with. Points are row vectors, multiplied by the view
        // first and then the projection.
        const FrameBufferData frame = Engine().MakeFrameBufferData(*ourCamera, 0.0f, 0.0f);
        const Vector4<float> clip = Vector4<float>(aPoint.x, aPoint.y, aPoint.z, 1.0f) * frame.myView * frame.myProjection;
        // Normalised device x in [-1, 1] maps to [0, Width]. y is flipped because pixel rows grow
        // downward. For example, y/w = 1 gives row 0 and y/w = 0 gives row Height/2.
        return {(clip.x / clip.w * 0.5f + 0.5f) * float(Width), (0.5f - clip.y / clip.w * 0.5f) * float(Height)};
    }
};

TEST_F(InterfacePass, SpritesDrawLowerLayersFirstAndEveryTextAboveThem)
{
    // The text is submitted first and the higher layer before the lower one.
    std::vector<TextWidget> texts{MakeText("T_Over", "########", 50.0f, 35.0f, {0.0f, 0.0f, 1.0f, 1.0f})};
    // Both sprites are 60 pixels square at the same centre, so each covers the same rows 15 to 75
    // and columns 50 to 110. Red is on layer 5 and submitted first; green is on layer 2. If
    // drawing goes lowest layer first, red hides green completely.
    std::vector<Sprite2D> sprites{MakeSprite("M_Red", {1, 0, 0, 1}, 80, 45, 60, 5),
                                  MakeSprite("M_Green", {0, 1, 0, 1}, 80, 45, 60, 2)};
    RunUI(sprites, texts);

    const PixelImage back = ReadBackBuffer();
    // The expected result is that the vector the caller passed now holds the sprites in ascending
    // layer order.
    EXPECT_EQ(sprites[0].GetLayer(), 2) << "the frame's sprite array is sorted in place";
    EXPECT_EQ(sprites[1].GetLayer(), 5);
    EXPECT_EQ(Rgb(back.GetPixel(80, 20)), Red) << "layer 5 covers layer 2";
    // Any green channel at all counts. The red sprite fully covers the green one and the text is
    // pure blue, so no pixel should have green.
    EXPECT_EQ(BoundsOf(back, [](std::uint32_t p) { return Channel(p, 1) > 0; }).myCount, 0)
        << "nothing of the green sprite shows";
    // The test requires strong blue and weak red. A pixel of the red sprite fails this test, so
    // only text drawn over the sprite can pass it.
    const Box blue = BoundsOf(back, [](std::uint32_t p) { return Channel(p, 2) > 128 && Channel(p, 0) < 128; });
    EXPECT_GT(blue.myCount, 20) << "the text lies over the sprites";
}

TEST_F(InterfacePass, TextAtTenTenStartsNearTheTopLeft)
{
    std::vector<Sprite2D> sprites;
    std::vector<TextWidget> texts{MakeText("T_Corner", "H", 10.0f, 10.0f, {1.0f, 1.0f, 1.0f, 1.0f})};
    RunUI(sprites, texts);
    // Any pixel that is not black counts. Only the one glyph is drawn on the cleared frame, so
    // these bounds are the glyph's ink. The checks that follow allow a few pixels of bearing right
    // of x 10 and below y 10.
    const Box lit = BoundsOf(ReadBackBuffer(), [](std::uint32_t p) { return Rgb(p) != 0; });
    ASSERT_GT(lit.myCount, 10);
    EXPECT_GE(lit.myLeft, 10u);
    EXPECT_LE(lit.myLeft, 14u);
    EXPECT_GE(lit.myTop, 10u);
    EXPECT_LE(lit.myTop, 20u);
    EXPECT_LE(lit.myBottom, 34u);
    EXPECT_LE(lit.myRight, 22u);
}

TEST_F(InterfacePass, ADirtyCopyRebuildsItsOwnBuffersAndLeavesTheSubmittersAlone)
{
    TextWidget submitter = MakeText("T_Submitter", "abc", 10.0f, 10.0f, {1, 1, 1, 1});
    Run([&submitter](GraphicsCommandList& aList) { ASSERT_TRUE(Engine().DrawTextWidget(submitter, aList)); });
    ASSERT_FALSE(submitter.IsDirty());
    // The raw buffer handles are kept so later checks can tell whether a draw replaced them or
    // left them in place.
    const auto vertices = submitter.GetVertexBuffer().myBuffer;
    const auto indices = submitter.GetIndexBuffer().myBuffer;
    ASSERT_TRUE(vertices && indices);

    // SetText marks the widget dirty without rebuilding its mesh. Copying after that change gives
    // a copy that is dirty and still holds the old "abc" buffers.
    submitter.SetText("abcdef");
    TextWidget copy = submitter;
    EXPECT_EQ(copy.GetVertexBuffer().myBuffer, vertices) << "a copy shares the GPU buffers";
    EXPECT_EQ(copy.GetFont(), submitter.GetFont());
    EXPECT_EQ(copy.GetText(), "abcdef");
    EXPECT_TRUE(copy.IsDirty());

    // Drawing the dirty copy rebuilds its mesh into fresh buffers. The buffer names come from the
    // widget name it was copied with, plus _VX and _PX.
    Run([&copy](GraphicsCommandList& aList) { ASSERT_TRUE(Engine().DrawTextWidget(copy, aList)); });
    EXPECT_FALSE(copy.IsDirty());
    EXPECT_NE(copy.GetVertexBuffer().myBuffer, vertices);
    EXPECT_NE(copy.GetIndexBuffer().myBuffer, indices);
    // "abcdef" has 6 characters, so 6 × 6 = 36 indices. The submitter's "abc" gives 3 × 6 = 18.
    EXPECT_EQ(copy.GetIndices().size(), 36u) << "six indices per character";
    EXPECT_EQ(copy.GetVertexBuffer().myName, "T_Submitter_VX");
    EXPECT_EQ(copy.GetIndexBuffer().myName, "T_Submitter_PX");

    // The copy's rebuild wrote nothing back. The submitter is still dirty and still holds its old
    // handles and indices.
    EXPECT_TRUE(submitter.IsDirty());
    EXPECT_EQ(submitter.GetVertexBuffer().myBuffer, vertices);
    EXPECT_EQ(submitter.GetIndexBuffer().myBuffer, indices);
    EXPECT_EQ(submitter.GetIndices().size(), 18u) << "the submitter's own mesh is still the old one";
}

TEST_F(InterfacePass, ATextWidgetWithNothingToDrawReturnsFalseAndDrawsNothing)
{
    TextWidget empty = MakeText("T_Empty", "", 10.0f, 10.0f, {1, 1, 1, 1});
    TextWidget noFont("T_NoFont");
    noFont.SetText("abc");
    bool drawn = true;
    Run([&](GraphicsCommandList& aList) {
        // Because || short-circuits, the no-font widget is drawn only if the empty widget returns
        // false. That is the case this test expects, so both calls run.
        drawn = Engine().DrawTextWidget(empty, aList) || Engine().DrawTextWidget(noFont, aList);
    });
    EXPECT_FALSE(drawn);
    // A draw that fails leaves the empty widget dirty.
    EXPECT_TRUE(empty.IsDirty()) << "tried again at its next draw";
    EXPECT_EQ(BoundsOf(ReadBackBuffer(), [](std::uint32_t p) { return Rgb(p) != 0; }).myCount, 0);
}

TEST_F(InterfacePass, ABoxDrawsWhereTheCameraSeesItsCornersOverTheInterface)
{
    std::vector<TextWidget> texts;
    // The 200-pixel sprite centred on (80, 45) covers the whole frame. Any green pixel found later
    // must therefore be the box, drawn over the interface.
    std::vector<Sprite2D> sprites{MakeSprite("M_Cover", {1, 0, 0, 1}, 80, 45, 200, 0)};
    RunUI(sprites, texts);

    DebugShape shape;
    // The matrix is row-major with the translation in the last row. It scales by 20, 10, 10 and
    // places the box at (50, 0, 100), right of the camera axis.
    shape.myTransform = Matrix4x4<float>({20, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 50, 0, 100, 1});
    shape.myColor = {0.0f, 1.0f, 0.0f, 1.0f};
    RunDebugLines({}, {shape});

    // The expected edges are the min and max pixel positions of the shape's line vertices after
    // projection. The drawn green pixels must match them within 1.5 pixels of rasterisation.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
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
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(5, 5)), Red) << "only the edges are drawn";
}

TEST_F(InterfacePass, AllLinesGoInOneDrawAndAnOddLastVertexDrawsNothingMore)
{
    // A horizontal line at y 0, 100 units in front of the camera, runs through the centre of the
    // frame. It should therefore light only around row 45.
    const std::vector<DebugLine> lines{{{-30, 0, 100}, {30, 0, 100}, {1, 1, 1, 1}, 1.0f}};
    RunDebugLines(lines, {});
    const PixelImage one = ReadBackBuffer();
    const Box lit = BoundsOf(one, [](std::uint32_t p) { return Rgb(p) != 0; });
    ASSERT_GT(lit.myCount, 0);
    EXPECT_NEAR(float(lit.myTop), 45.0f, 1.0f);
    EXPECT_NEAR(float(lit.myBottom), 45.0f, 1.0f);

    // The frame is cleared again so the second picture can be compared with the first pixel for
    // pixel.
    PrepareLitPicture(nullptr);
    std::vector<LineVertex> vertices;
    AppendDebugLineVertices(lines.data(), lines.size(), vertices);
    // One extra vertex is added after the line's own vertices. The unchanged picture expected
    // below relies on the line taking two vertices, so a draw of three leaves this one unpaired.
    vertices.push_back({{0, 30, 100, 1}, {1, 0, 0, 1}, 5.0f});
    Run([&](GraphicsCommandList& aList) {
        // This path bypasses RenderDebugLines. The camera constants and the render target must
        // therefore be set here before calling DrawDebugLineVertices.
        Engine().UploadFrameBuffer(aList, Engine().MakeFrameBufferData(*ourCamera, 0, 0),
                                   ShaderStageFlags::Vertex | ShaderStageFlags::Geometry);
        aList.SetRenderTarget(Engine().GetBackBuffer(), nullptr);
        // The command count before and after a zero-vertex draw shows whether anything was
        // recorded.
        const std::size_t before = aList.GetCommandCount();
        Engine().DrawDebugLineVertices(vertices.data(), 0, aList);
        EXPECT_EQ(aList.GetCommandCount(), before) << "0 vertices record nothing";
        Engine().DrawDebugLineVertices(vertices.data(), 3, aList);
    });
    // A maximum difference of 0 means the odd vertex changed no pixel compared with the line drawn
    // alone.
    EXPECT_EQ(MaxDifference(ReadBackBuffer(), one), 0);
}

class ParticlePass : public MainListSuite
{
protected:
    // A system of one burst emitter of aCount particles, each alive, aSize cm wide, at z 100.
    static std::shared_ptr<ParticleSystem> MakeSystem(const Vector4<float>& aColor, float aZ, std::int32_t aCount = 1,
                                                      const Vector4<float>& aSphere = {0, 0, 100, 50})
    {
        // A burst emitter spawns SpawnAmount particles when it is added. MakeSystem then
        // overwrites each one through Place, so positions, colours and ages are fixed: particle i
        // sits i × 40 along x.
        auto settings = std::make_shared<ParticleEmitterSettings>();
        settings->Type = ParticleEmitterSettings::Burst;
        settings->SpawnAmount = aCount;
        settings->MaterialName = "M_Test_Particle";
        settings->BoundingSphere.X = aSphere.x;
        settings->BoundingSphere.Y = aSphere.y;
        settings->BoundingSphere.Z = aSphere.z;
        settings->BoundingSphere.Radius = aSphere.w;
        auto system = std::make_shared<ParticleSystem>();
        EXPECT_TRUE(system->AddEmitter(settings));
        // The loop runs over however many particles the emitter holds after AddEmitter, not over
        // aCount.
        for (std::size_t i = 0; i < system->GetEmitters()[0]->GetParticles().size(); ++i)
            Place(*system, i, {float(i) * 40.0f, 0.0f, aZ}, aColor);
        return system;
    }
    static void Place(ParticleSystem& aSystem, std::size_t anIndex, const Vector3<float>& aPosition,
                      const Vector4<float>& aColor)
    {
        Particle& particle = aSystem.GetEmitters()[0]->GetParticles()[anIndex];
        // Resetting to a default Particle first clears whatever spawning set, before the chosen
        // fields are written.
        particle = Particle();
        particle.myPosition = {aPosition.x, aPosition.y, aPosition.z, 1.0f};
        particle.myColor = aColor;
        // An age of 1 within a lifetime of 10 keeps the particle alive when it is drawn.
        particle.myLifeTime = 10.0f;
        particle.myAge = 1.0f;
        // Size grows in proportion to depth: 20 at z 100 and 60 at z 300. Particles at different
        // depths therefore cover about the same pixels, so one can cover the other at the centre
        // pixel.
        particle.mySize = {20.0f * aPosition.z / 100.0f, 20.0f * aPosition.z / 100.0f};
    }
    static void RunParticles(const std::vector<std::shared_ptr<ParticleSystem>>& someSystems)
    {
        FrameRenderLists lists = CameraOnly();
        lists.myParticleSystems = {someSystems.data(), someSystems.size()};
        RunForwardPass(nullptr, lists);
    }
    // Everything inside except what the near plane z = aNear cuts off.
    static FrustumPlanes NearPlaneOnly(float aNear)
    {
        FrustumPlanes planes;
        // Every entry starts as the same plane, offset by 1e6, so that entry culls nothing near
        // the test scene.
        planes.fill(Vector4<float>(1.0f, 0.0f, 0.0f, -1e6f));
        // Entry 4 becomes the plane z = aNear. The culling test below uses its fourth component as
        // aNear.
        planes[4] = Vector4<float>(0.0f, 0.0f, 1.0f, aNear);
        return planes;
    }
};

TEST_F(ParticlePass, SystemsDrawInSubmissionOrderWhateverTheirDistance)
{
    const auto nearRed = MakeSystem({1, 0, 0, 1}, 100.0f);
    const auto farGreen = MakeSystem({0, 1, 0, 1}, 300.0f);
    // The red system is near and the green one far, at the same screen size. The expected green
    // result means the later submission wins, with no depth sort and no depth rejection between
    // the systems.
    RunParticles({nearRed, farGreen});
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(80, 45)), Green) << "the far system, submitted last, is on top";
    RunParticles({farGreen, nearRed});
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(80, 45)), Red);
}

TEST_F(ParticlePass, AnEmitterOutsideTheFrustumIsSkippedAndOneTouchingAPlaneIsDrawn)
{
    // Sphere centres behind the plane z = 10 by more than, and exactly by, their radius 4.
    const auto outside = MakeSystem({1, 0, 0, 1}, 100.0f, 1, {0, 0, 5, 4});
    // With the plane z = 10, a centre at z 5 lies 5 behind it, more than the radius 4. A centre at
    // z 6 lies exactly 4 behind it. The drawn result expected for the second case means touching
    // counts as inside.
    const auto touching = MakeSystem({0, 0, 1, 1}, 100.0f, 1, {0, 0, 6, 4});
    auto draw = [](const ParticleSystem& aSystem) {
        PrepareLitPicture(nullptr);
        Run([&aSystem](GraphicsCommandList& aList) {
            Engine().UploadFrameBuffer(aList, Engine().MakeFrameBufferData(*ourCamera, 0, 0),
                                       ShaderStageFlags::Vertex | ShaderStageFlags::Geometry | ShaderStageFlags::Pixel);
            aList.SetRenderTarget(Engine().GetBackBuffer(), nullptr);
            // The frustum is passed in explicitly, so NearPlaneOnly replaces the camera's frustum
            // for this draw.
            Engine().DrawParticleSystem(aSystem, NearPlaneOnly(10.0f), aList);
        });
        // Both particles themselves sit at z 100 on the axis. Only the bounding sphere differs, so
        // the centre pixel shows whether the emitter was culled.
        return Rgb(ReadBackBuffer().GetPixel(80, 45));
    };
    EXPECT_EQ(draw(*outside), 0u);
    EXPECT_EQ(draw(*touching), Blue);
}

TEST_F(ParticlePass, AnArrayThatOutgrowsItsBufferGetsABufferOfItsSize)
{
    const auto system = MakeSystem({1, 0, 0, 1}, 100.0f, 1);
    RunParticles({system});
    ParticleEmitter& emitter = *system->GetEmitters()[0];
    // The first run sizes the vertex buffer for exactly one particle.
    ASSERT_EQ(emitter.GetVertexBuffer().myByteSize, sizeof(Particle));

    // A re-run Init grows the array; the second particle lies 40 cm to the right.
    emitter.GetParticles().resize(2);
    Place(*system, 0, {0, 0, 100}, {1, 0, 0, 1});
    Place(*system, 1, {40, 0, 100}, {0, 1, 0, 1});
    TestSupport::LogCapture log;
    RunParticles({system});
    // No capacity warning is expected, because the buffer is recreated at two particles' size
    // before upload.
    EXPECT_FALSE(log.Contains("larger than the Buffer capacity"));
    EXPECT_EQ(emitter.GetVertexBuffer().myByteSize, 2 * sizeof(Particle));
    // 90 degrees across: at 100 cm the half width is 100 cm, so 40 cm right is 0.4 × 80 pixels.
    constexpr std::uint32_t right = 112;
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(80, 45)), Red);
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(right, 45)), Green);

    // Shrunk again: the bigger buffer stays and only the particles the array holds are drawn.
    emitter.GetParticles().resize(1);
    RunParticles({system});
    EXPECT_EQ(emitter.GetVertexBuffer().myByteSize, 2 * sizeof(Particle));
    EXPECT_EQ(Rgb(ReadBackBuffer().GetPixel(right, 45)), 0u);
}
} // namespace
