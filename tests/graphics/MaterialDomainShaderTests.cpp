// The material shaders of the sprite, particle and text domains, drawn as the engine's draws do
// and read back.

#include "MeshShaderSupport.h"

#include <cmath>

using namespace ShaderPixels;

namespace
{
// Side of the square float target in pixels; At and the expected pixel ranges below assume it.
constexpr std::uint32_t Size = 32;

std::size_t At(std::uint32_t anX, std::uint32_t aY)
{
    // Row-major, rows top first: (3, 2) gives 2 × 32 + 3 = 67.
    return static_cast<std::size_t>(aY) * Size + anX;
}

bool Drawn(const Float4& aTexel)
{
    // Begin clears the target to all zeros, so any texel a draw wrote with nonzero alpha counts as
    // drawn; a draw that outputs alpha 0 counts as not drawn.
    return aTexel.w != 0.0f;
}

void ExpectColor(const Float4& aTexel, const Float4& anExpected, const char* aWhat)
{
    // Each channel is allowed 1e-3 of slack; aWhat labels the failure.
    EXPECT_NEAR(aTexel.x, anExpected.x, 1e-3f) << aWhat;
    EXPECT_NEAR(aTexel.y, anExpected.y, 1e-3f) << aWhat;
    EXPECT_NEAR(aTexel.z, anExpected.z, 1e-3f) << aWhat;
    EXPECT_NEAR(aTexel.w, anExpected.w, 1e-3f) << aWhat;
}

// Fifteen floats in the order of the sprite input layout entries; the static_assert catches any
// padding that would shift the fields.
struct SpriteRecord
{
    float myPosition[2];
    float mySize[2];
    float myRotation;
    float myPivot[2];
    float myTextureMin[2];
    float myTextureMax[2];
    float myTint[4];
};
static_assert(sizeof(SpriteRecord) == 60);

// Twenty-one floats in the order of the particle input layout entries; any reordering must be made
// in both places.
struct ParticleRecord
{
    float myPosition[4];
    float myColor[4];
    float myVelocityDirection[3];
    float myVelocitySpeed;
    float myAge;
    float myLifeTime;
    float myAngle;
    float mySize[2];
    float myChannelMask[4];
};
static_assert(sizeof(ParticleRecord) == 84);

class MaterialDomainShaderTest : public MeshShaderTest
{
protected:
    void SetUp() override
    {
        MeshShaderTest::SetUp();
        // A Size × Size float target, so read-back gives exact shader outputs rather than bytes.
        myTarget = FloatTexture("Target", Size, Size);
        FrameConstants frame = OrthographicCamera();
        // The orthographic frame constants are told the back buffer is the 32 × 32 target.
        frame.myBackBufferSize[0] = frame.myBackBufferSize[1] = static_cast<std::int32_t>(Size);
        myFrame = Constants("Frame Buffer", &frame, sizeof(frame));
    }

    // Clears the target, binds b0 to every stage and t0 to the pixel stage.
    void Begin(GraphicsCommandList& aList, const Texture* aTexture)
    {
        // BeginList comes first, then the clear to zero, which must happen before any draw so that
        // Drawn can tell written texels from untouched ones.
        BeginList(aList);
        myTarget->myClearColor = {0, 0, 0, 0};
        aList.ClearRenderTarget(*myTarget);
        aList.SetRenderTarget(myTarget.get(), nullptr);
        aList.SetConstantBuffer(myFrame, 0,
                                ShaderStageFlags::Vertex | ShaderStageFlags::Geometry | ShaderStageFlags::Pixel);
        aList.SetTexture(aTexture, 0, ShaderStageFlags::Pixel);
    }

    template <typename T>
    GPUBuffer Vertices(const std::vector<T>& someRecords)
    {
        // Only allocates room for someRecords.size() records with stride sizeof(T); the records
        // themselves are written later through the list's UpdateBuffer.
        GPUBuffer buffer;
        EXPECT_TRUE(Rhi().CreateDynamicVertexBuffer("Records_VX", sizeof(T), static_cast<unsigned>(someRecords.size()),
                                                    buffer));
        return buffer;
    }

    std::shared_ptr<Texture> myTarget;
    GPUBuffer myFrame;
};

TEST_F(MaterialDomainShaderTest, ASpriteQuadLiesWhereItsSizeAndPivotSayWithItsTextureUpright)
{
    // 2 × 2 texels: red, green on the top row; blue, white below.
    std::vector<RhiSubresourceData> data(1);
    // RGBA8 bytes, four per texel, rows top first: red, green / blue, white.
    for (const std::uint8_t channel : {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255})
        data[0].myBytes.push_back(std::byte{channel});
    auto texture = MakeTexture("Quadrants", 2, 2, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, std::move(data));
    // Material alpha 0.5 at b3, times sprite tint alpha 0.5, gives the 0.25 alpha expected below.
    const float tint[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    const GPUBuffer material = Constants("Material Buffer", tint, sizeof(tint));
    const std::vector<InputElementDesc> layout = {{"POSITION", 0, DxgiFormat::R32G32_Float, 0, 0, 0},
                                                  {"SIZE", 0, DxgiFormat::R32G32_Float, 0, 0, 0},
                                                  {"ROTATION", 0, DxgiFormat::R32_Float, 0, 0, 0},
                                                  {"PIVOT", 0, DxgiFormat::R32G32_Float, 0, 0, 0},
                                                  {"TEXTURERECT", 0, DxgiFormat::R32G32_Float, 0, 0, 0},
                                                  {"TEXTURERECT", 1, DxgiFormat::R32G32_Float, 0, 0, 0},
                                                  {"SPRITETINT", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0}};
    const PipelineStateObject pso = MakePSO("SpriteMaterial", "Sprite_VS", "Sprite_PS", "Sprite_GS",
                                            PrimitiveTopology::PointList, BlendMode::Opaque, layout);

    // Each call records and executes its own list and returns the whole target, so the two sprites
    // below never overlap in one image.
    const auto draw = [&](const SpriteRecord& aSprite) {
        const std::vector<SpriteRecord> records = {aSprite};
        GPUBuffer buffer = Vertices(records);
        GraphicsCommandList list;
        Begin(list, texture.get());
        list.SetPSO(pso);
        list.SetConstantBuffer(material, 3, ShaderStageFlags::Pixel);
        list.UpdateBuffer(buffer, records.data(), sizeof(SpriteRecord));
        list.SetVertexBuffer(buffer);
        list.Draw(1);
        Execute(list);
        return ReadFloats(*myTarget);
    };

    // Pivot at the bottom-left, placed at the centre: a quarter of the width (8 pixels) and half
    // the height (16) up and to the right of it.
    std::vector<Float4> pixels =
        draw({{0.0f, 0.0f}, {0.25f, 0.5f}, 0.0f, {0.0f, 0.0f}, {0, 0}, {1, 1}, {1, 1, 1, 0.5f}});
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            // Position (0, 0) lands at pixel (16, 16); the size is 0.25 × 32 = 8 pixels wide and
            // 0.5 × 32 = 16 high. With the bottom-left pivot, x spans 16..23 and rows 0..15 above
            // the centre.
            const bool inside = x >= 16 && x < 24 && y < 16;
            EXPECT_EQ(Drawn(pixels[At(x, y)]), inside) << x << ", " << y;
        }
    }
    // The top texture row (red, green) at the top of the quad shows the texture is not flipped;
    // every corner's alpha is 0.5 × 0.5.
    ExpectColor(pixels[At(16, 0)], {1, 0, 0, 0.25f}, "top-left texel, tint × material alpha");
    ExpectColor(pixels[At(23, 0)], {0, 1, 0, 0.25f}, "top-right");
    ExpectColor(pixels[At(16, 15)], {0, 0, 1, 0.25f}, "bottom-left");
    ExpectColor(pixels[At(23, 15)], {1, 1, 1, 0.25f}, "bottom-right");

    // Centred pivot, turned a quarter: 16 wide and 8 high about the centre.
    pixels = draw({{0.0f, 0.0f}, {0.25f, 0.5f}, 1.5707964f, {0.5f, 0.5f}, {0, 0}, {1, 1}, {1, 1, 1, 1}});
    // These two probes lie inside the turned quad; (16, 10) is above it and (6, 16) is left of it.
    EXPECT_TRUE(Drawn(pixels[At(9, 16)]));
    EXPECT_TRUE(Drawn(pixels[At(22, 13)]));
    EXPECT_FALSE(Drawn(pixels[At(16, 10)]));
    EXPECT_FALSE(Drawn(pixels[At(6, 16)]));
}

TEST_F(MaterialDomainShaderTest, OnlyLivingParticlesBecomeQuadsColouredByTheirMaskAndTexture)
{
    // Same field order and widths as ParticleRecord.
    const std::vector<InputElementDesc> layout = {{"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0},
                                                  {"COLOR", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0},
                                                  {"VELOCITYDIR", 0, DxgiFormat::R32G32B32_Float, 0, 0, 0},
                                                  {"VELOCITYSPEED", 0, DxgiFormat::R32_Float, 0, 0, 0},
                                                  {"CURRENTLIFETIME", 0, DxgiFormat::R32_Float, 0, 0, 0},
                                                  {"MAXLIFETIME", 0, DxgiFormat::R32_Float, 0, 0, 0},
                                                  {"ANGLE", 0, DxgiFormat::R32_Float, 0, 0, 0},
                                                  {"SIZE", 0, DxgiFormat::R32G32_Float, 0, 0, 0},
                                                  {"CHANNELMASK", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0}};
    const PipelineStateObject pso =
        MakePSO("ParticleMaterial", "Particle_VS", "Particle_PS", "Particle_GS", PrimitiveTopology::PointList,
                BlendMode::Opaque, layout, RasterizerState::FillSolidCullNone);
    // A white texture, so the texture factor is 1 and only colour × mask shows.
    auto white = Solid("White", {255, 255, 255, 255});
    // Particles live in world space: the system's matrix in b1 must not move them again.
    ObjectConstants object;
    // If this translation were applied, the particles would move to z = 1000; the expected pixels
    // assume z = 500 from the records alone.
    object.myWorld = Translation(0.0f, 0.0f, 500.0f);
    const GPUBuffer objectBuffer = Constants("Object Buffer", &object, sizeof(object));

    const auto particle = [](float anX, float anAge, float aLifeTime) {
        // Colour (1, 0.5, 0.25, 1) times channel mask (1, 1, 0, 1) gives the expected (1, 0.5, 0,
        // 1); every particle is 25 × 25 and turned by 0.3.
        return ParticleRecord{
            {anX, 0, 500, 1}, {1.0f, 0.5f, 0.25f, 1.0f}, {0, 0, 0}, 0, anAge, aLifeTime, 0.3f, {25, 25}, {1, 1, 0, 1}};
    };
    // Waiting, living, dead (age = lifetime), living at the last moment.
    const std::vector<ParticleRecord> particles = {particle(-60, -0.5f, 2), particle(-20, 1, 2), particle(20, 2, 2),
                                                   particle(60, 1.999f, 2)};
    GPUBuffer buffer = Vertices(particles);
    GraphicsCommandList list;
    Begin(list, white.get());
    list.SetPSO(pso);
    list.SetConstantBuffer(objectBuffer, 1, ShaderStageFlags::Vertex);
    list.UpdateBuffer(buffer, particles.data(), particles.size() * sizeof(ParticleRecord));
    list.SetVertexBuffer(buffer);
    list.Draw(static_cast<unsigned>(particles.size()));
    Execute(list);
    const std::vector<Float4> pixels = ReadFloats(*myTarget);

    // Every particle sits at y = 0, which maps to the middle row, 32 / 2 = 16.
    const std::uint32_t row = Size / 2;
    // Centres at x = −60, −20, 20, 60 cm: pixels 6, 12, 19, 25.
    EXPECT_FALSE(Drawn(pixels[At(6, row)])) << "a waiting particle draws nothing";
    ExpectColor(pixels[At(12, row)], {1.0f, 0.5f, 0.0f, 1.0f}, "colour × mask × texture");
    EXPECT_FALSE(Drawn(pixels[At(19, row)])) << "a dead particle draws nothing";
    EXPECT_TRUE(Drawn(pixels[At(25, row)]));
    // Counts over the whole target, so a stray quad from the waiting or dead particle would push
    // the total past the upper bound; the range leaves room for how edges of the turned squares
    // rasterise.
    int drawn = 0;
    for (const Float4& texel : pixels)
        drawn += Drawn(texel) ? 1 : 0;
    // Two turned 25 cm squares (4 pixels across) cover about 2 × 16 pixels.
    EXPECT_GT(drawn, 20);
    EXPECT_LT(drawn, 44);
}

TEST_F(MaterialDomainShaderTest, AGlyphMeshGoesFromPixelsToTheScreenThroughTheObjectMatrix)
{
    // The empty name means no geometry shader; glyphs are ordinary indexed triangles in the mesh
    // layout.
    const PipelineStateObject pso = MakePSO("TextMaterial", "Text_VS", "Text_PS", "", PrimitiveTopology::TriangleList,
                                            BlendMode::Opaque, MeshLayout());
    // A white atlas with alpha 128, so the output is the vertex colour with alpha 128 / 255.
    auto atlas = Solid("Atlas", {255, 255, 255, 128});
    ObjectConstants object;
    // The engine's pixel-to-device matrix for a 32 × 32 target.
    object.myWorld = {2.0f / Size, 0, 0, 0, 0, -2.0f / Size, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    const GPUBuffer objectBuffer = Constants("Object Buffer", &object, sizeof(object));
    // The four corners sit at pixels (8, 4), (16, 4), (8, 12) and (16, 12), so coverage is exactly
    // x 8..15 and rows 4..11.
    std::vector<MeshVertex> glyph = {Vertex(8, 4, 0, 0, 0), Vertex(16, 4, 0, 1, 0), Vertex(8, 12, 0, 0, 1),
                                     Vertex(16, 12, 0, 1, 1)};
    for (MeshVertex& vertex : glyph)
        vertex.myColor = {0.0f, 1.0f, 0.0f, 1.0f};
    const Mesh mesh = MakeMesh(glyph, SquareIndices);

    GraphicsCommandList list;
    Begin(list, atlas.get());
    list.SetPSO(pso);
    // Bound to both the vertex and pixel stages at b1.
    list.SetConstantBuffer(objectBuffer, 1, ShaderStageFlags::Vertex | ShaderStageFlags::Pixel);
    list.SetVertexBuffer(mesh.myVertices);
    list.SetIndexBuffer(mesh.myIndices);
    list.DrawIndexed(mesh.myIndexCount, 0);
    Execute(list);
    const std::vector<Float4> pixels = ReadFloats(*myTarget);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const bool inside = x >= 8 && x < 16 && y >= 4 && y < 12;
            // ASSERT stops the scan at the first wrong pixel rather than reporting up to 1024
            // failures.
            ASSERT_EQ(Drawn(pixels[At(x, y)]), inside) << x << ", " << y;
            if (inside)
                ExpectColor(pixels[At(x, y)], {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}, "vertex colour through the atlas");
        }
    }
}
} // namespace
