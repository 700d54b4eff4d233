// Screen-space ambient occlusion on a real depth buffer: a floor seen from above and behind is
// open, the inner corner where a wall meets it is darker.

#include "MeshShaderSupport.h"

#include <cmath>
#include <random>

using namespace ShaderPixels;

namespace
{
// The same near and far values go into the projection matrix and into myFrame, so the matrix and
// the frame constants agree.
constexpr float Near = 10.0f;  // centimetres
constexpr float Far = 5000.0f; // centimetres

// The post-process constant buffer bound at slot 6. It holds 14 float4 kernel vectors (224 bytes)
// followed by a 64-byte matrix, 288 bytes in all, which the static_assert pins.
struct PostProcessConstants
{
    float myKernel[14][4];
    Matrix myTextureProjection;
};
static_assert(sizeof(PostProcessConstants) == 288);

// The engine's kernel: cube corners then axes, normalised and scaled by the default-seeded
// Mersenne Twister.
void FillKernel(PostProcessConstants& aConstants)
{
    const float vectors[14][3] = {{1, 1, 1},   {-1, -1, -1}, {-1, 1, 1}, {1, -1, -1}, {1, 1, -1},
                                  {-1, -1, 1}, {-1, 1, -1},  {1, -1, 1}, {-1, 0, 0},  {1, 0, 0},
                                  {0, -1, 0},  {0, 1, 0},    {0, 0, -1}, {0, 0, 1}};
    // A default-constructed mt19937 uses its fixed default seed, so every run produces the same
    // kernel.
    std::mt19937 engine;
    for (int i = 0; i < 14; ++i)
    {
        // The top 24 bits of each 32-bit draw, divided by 2^24, give a value in [0, 1), so scale
        // lies in [0.25, 1.0).
        const float scale = 0.25f + 0.75f * static_cast<float>((engine() >> 8) * (1.0 / 16777216.0));
        // Corners have length √3 and axes length 1, so dividing by the length makes each direction
        // a unit vector before it is scaled.
        const float length =
            std::sqrt(vectors[i][0] * vectors[i][0] + vectors[i][1] * vectors[i][1] + vectors[i][2] * vectors[i][2]);
        for (int c = 0; c < 3; ++c)
            aConstants.myKernel[i][c] = vectors[i][c] / length * scale;
        aConstants.myKernel[i][3] = 0.0f;
    }
}

class AmbientOcclusionShaderTest : public MeshShaderTest
{
protected:
    void SetUp() override
    {
        MeshShaderTest::SetUp();
        myWidth = static_cast<std::uint32_t>(RhiTest::Width);
        myHeight = static_cast<std::uint32_t>(RhiTest::Height);
        ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", myWidth, myHeight, &myGBuffer));
        // The occlusion target is half size in each axis; integer division rounds an odd size
        // down.
        myHalf = FloatTexture("HalfScreenBuffer", myWidth / 2, myHeight / 2);

        // A camera 2 m up and 3 m back, looking down 30° towards the origin.
        const float pitch = 0.5235988f;
        const float s = std::sin(pitch);
        const float c = std::cos(pitch);
        // Row-vector world matrix. Its rows are right (1,0,0), up (0,c,s), forward (0,−s,c) and
        // position (0,200,−300), so forward points 30° below the horizon.
        const Matrix world = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 200, -300, 1};
        // Rigid inverse: transposed rotation, −position × transposed rotation.
        Matrix view = {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1};
        // w = 0 keeps the still-zero translation row out of the product. Worked through: −position
        // (0,−200,300) becomes (0, −200c + 300s, 200s + 300c) ≈ (0, −23.2, 359.8), so the origin
        // sits about 360 cm in front of the camera and slightly below its axis.
        const auto moved = Transform({-world[12], -world[13], -world[14], 0}, view);
        view[12] = moved[0];
        view[13] = moved[1];
        view[14] = moved[2];
        const float aspect = static_cast<float>(myWidth) / static_cast<float>(myHeight);
        // A 90° vertical field of view gives focal = 1 / tan 45° = 1.
        const float focal = 1.0f / std::tan(0.5f * 1.5707964f);
        // Depth maps z = Near to 0 and z = Far to 1 after the divide by w = z. At z = Near:
        // (Far·Near − Near·Far) / (Far − Near) / Near = 0.
        const Matrix projection = {
            focal / aspect, 0, 0, 0, 0, focal, 0, 0, 0, 0, Far / (Far - Near), 1, 0, 0, -Near * Far / (Far - Near), 0};
        myFrame.myView = view;
        myFrame.myProjection = projection;
        myFrame.myCameraPosition[1] = 200.0f;
        myFrame.myCameraPosition[2] = -300.0f;
        myFrame.myNear = Near;
        myFrame.myFar = Far;
        myFrame.myBackBufferSize[0] = myFrame.myClientSize[0] = static_cast<std::int32_t>(myWidth);
        myFrame.myBackBufferSize[1] = myFrame.myClientSize[1] = static_cast<std::int32_t>(myHeight);
        // With row vectors a point goes through view first, then projection.
        myViewProjection = Multiply(view, projection);

        PostProcessConstants post;
        FillKernel(post);
        // Projection followed by a matrix that maps clip x from [−1, 1] to [0, 1] and flips y so
        // that the top of the screen is 0. PixelOf does the same mapping by hand.
        post.myTextureProjection = Multiply(projection, {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1});
        myPostProcess = Constants("PostProcess Buffer", &post, sizeof(post));
    }

    // A square of the given corners (clockwise seen from its front) with its normal.
    static std::vector<MeshVertex> Quad(const std::array<std::array<float, 3>, 4>& someCorners,
                                        std::array<float, 3> aNormal)
    {
        std::vector<MeshVertex> vertices;
        for (const auto& corner : someCorners)
        {
            MeshVertex vertex = Vertex(corner[0], corner[1], corner[2], 0, 0);
            vertex.myNormal = {aNormal[0], aNormal[1], aNormal[2]};
            vertices.push_back(vertex);
        }
        return vertices;
    }

    // Draws the scene into the GBuffer and depth buffer, then SSAO at half size; returns it.
    std::vector<Float4> Occlusion(const std::vector<MeshVertex>& someVertices,
                                  const std::vector<std::uint32_t>& someIndices)
    {
        const PipelineStateObject geometry = MakePSO("Deferred_DefaultMaterial", "Default_VS", "Deferred_Default_PS",
                                                     "", PrimitiveTopology::TriangleList, BlendMode::Opaque,
                                                     MeshLayout(), RasterizerState::FillSolidCullNone);
        const PipelineStateObject ssao =
            MakePSO("SSAO_PSO", "FullTexture_VS", "SSAO_PS", "", PrimitiveTopology::TriangleStrip, BlendMode::Additive,
                    {}, RasterizerState::FillSolidCullBack, DepthStencilState::ReadOnly);
        GraphicsCommandList list;
        BeginList(list);
        list.ClearGBuffer(myGBuffer);
        list.ClearDepthStencil(DepthBuffer());
        list.ClearRenderTarget(*myHalf);
        list.SetGBufferRenderTargets(&myGBuffer, &DepthBuffer());
        list.SetPSO(geometry);
        RecordMesh(list, MakeMesh(someVertices, someIndices), {Identity}, myFrame);
        // The targets are unbound before the GBuffer is bound for reading, so no texture is both a
        // render target and a shader resource at once.
        list.SetRenderTarget(nullptr, nullptr);
        list.SetGBufferShaderResources(myGBuffer, 0, ShaderStageFlags::Pixel);
        list.SetRenderTarget(myHalf.get(), nullptr);
        list.SetPSO(ssao);
        list.SetConstantBuffer(myPostProcess, 6, ShaderStageFlags::Pixel);
        list.SetTexture(nullptr, 6, ShaderStageFlags::Pixel);
        list.SetTexture(&DepthBuffer(), 7, ShaderStageFlags::Pixel);
        // Four vertices of a triangle strip make the full-target quad.
        list.Draw(4);
        Execute(list);
        return ReadFloats(*myHalf);
    }

    // The half-size pixel that shows a world point.
    std::size_t PixelOf(float anX, float aY, float aZ) const
    {
        const auto clip = Transform({anX, aY, aZ, 1.0f}, myViewProjection);
        // Clip space to [0, 1]: the origin projects to clip (0, −23.2, ·, 359.8), giving u = 0.5
        // and v = (1 + 0.0645) / 2 ≈ 0.532, just below the centre.
        const float u = (clip[0] / clip[3] + 1.0f) * 0.5f;
        const float v = (1.0f - clip[1] / clip[3]) * 0.5f;
        const auto x = static_cast<std::size_t>(u * (myWidth / 2));
        const auto y = static_cast<std::size_t>(v * (myHeight / 2));
        // Row-major index into the half-size readback.
        return y * (myWidth / 2) + x;
    }

    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    GBuffer myGBuffer;
    std::shared_ptr<Texture> myHalf;
    FrameConstants myFrame;
    Matrix myViewProjection = Identity;
    GPUBuffer myPostProcess;
};

TEST_F(AmbientOcclusionShaderTest, AnOpenFloorIsUnoccludedAndAnInnerCornerIsDarker)
{
    // A floor 8 m square at y = 0.
    const std::vector<MeshVertex> floor =
        Quad({{{-400, 0, 400}, {400, 0, 400}, {-400, 0, -400}, {400, 0, -400}}}, {0, 1, 0});
    const std::vector<Float4> open = Occlusion(floor, SquareIndices);
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, {-60.0f, 50.0f}, {50.0f, -80.0f}})
    {
        const Float4 texel = open[PixelOf(x, 0.0f, z)];
        EXPECT_GT(texel.x, 0.9f) << "floor at " << x << ", " << z;
        EXPECT_NEAR(texel.w, 1.0f, 1e-6f);
    }

    // The same floor with a wall rising along z = 100, facing the camera.
    std::vector<MeshVertex> corner = floor;
    const std::vector<MeshVertex> wall =
        Quad({{{-400, 400, 100}, {400, 400, 100}, {-400, 0, 100}, {400, 0, 100}}}, {0, 0, -1});
    corner.insert(corner.end(), wall.begin(), wall.end());
    std::vector<std::uint32_t> indices = SquareIndices;
    // The wall's indices are shifted by 4 because its vertices follow the floor's four in the
    // combined list.
    for (std::uint32_t index : SquareIndices)
        indices.push_back(index + 4);
    const std::vector<Float4> occluded = Occlusion(corner, indices);
    // z = −80 is 180 cm from the wall at z = 100, and z = 92 is 8 cm in front of it. The corner
    // must be at least 0.15 darker than the open floor.
    const float openFloor = occluded[PixelOf(0.0f, 0.0f, -80.0f)].x;
    const float inCorner = occluded[PixelOf(0.0f, 0.0f, 92.0f)].x;
    EXPECT_GT(openFloor, 0.9f) << "far enough from the wall the floor stays open";
    EXPECT_LT(inCorner, openFloor - 0.15f) << "where the wall meets the floor";
}
} // namespace
