// "Default_VS" with the default materials' pixel shaders: where meshes land, how their normals
// turn, how skinning moves them, and what the deferred material writes into the GBuffer.

#include "MeshShaderSupport.h"

#include <cmath>

using namespace ShaderPixels;

namespace
{
constexpr std::uint32_t Size = 32;

std::size_t At(std::uint32_t anX, std::uint32_t aY)
{
    return static_cast<std::size_t>(aY) * Size + anX;
}

// The pixel whose centre the orthographic camera puts at world (x, y).
std::pair<std::uint32_t, std::uint32_t> PixelOf(float anX, float aY)
{
    return {static_cast<std::uint32_t>((anX / 100.0f + 1.0f) * 0.5f * Size),
            static_cast<std::uint32_t>((1.0f - aY / 100.0f) * 0.5f * Size)};
}

struct MaterialConstants
{
    float myTint[4];
    float myEmissionTint[3];
    float myEmissionStrength;
};

class DefaultMeshShaderTest : public MeshShaderTest
{
protected:
    void SetUp() override
    {
        MeshShaderTest::SetUp();
        ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", Size, Size, &myGBuffer));
        myPSO = MakePSO("Deferred_DefaultMaterial", "Default_VS", "Deferred_Default_PS", "",
                        PrimitiveTopology::TriangleList, BlendMode::Opaque, MeshLayout());
        const MaterialConstants material{{1, 1, 1, 1}, {0, 0, 0}, 0};
        myMaterial = Constants("Material Buffer", &material, sizeof(material));
    }

    // Clears the GBuffer and draws into it.
    void Draw(const Mesh& aMesh, const std::vector<Matrix>& someWorlds, const ObjectConstants* anObject = nullptr,
              const std::vector<Matrix>* someJoints = nullptr, const std::vector<const Texture*>& someTextures = {},
              const GPUBuffer* aMaterial = nullptr)
    {
        GraphicsCommandList list;
        BeginList(list);
        list.ClearGBuffer(myGBuffer);
        list.SetGBufferRenderTargets(&myGBuffer, nullptr);
        list.SetPSO(myPSO);
        list.SetConstantBuffer(aMaterial ? *aMaterial : myMaterial, 3,
                               ShaderStageFlags::Vertex | ShaderStageFlags::Pixel);
        for (unsigned i = 0; i < someTextures.size(); ++i)
            list.SetTexture(someTextures[i], i, ShaderStageFlags::Vertex | ShaderStageFlags::Pixel);
        RecordMesh(list, aMesh, someWorlds, OrthographicCamera(), anObject, someJoints);
        Execute(list);
    }

    GBuffer myGBuffer;
    PipelineStateObject myPSO;
    GPUBuffer myMaterial;
};

TEST_F(DefaultMeshShaderTest, ATintedNormalMappedSquareFillsTheSixGBufferChannels)
{
    auto albedo = Solid("Albedo", {200, 200, 200, 255});
    // A normal map texel tilted fully towards the tangent (+x).
    auto normal = Solid("Normal", {255, 128, 128, 255});
    // Metalness 0.2, roughness 0.4, ambient occlusion 0.8.
    auto material = Solid("Material", {51, 102, 204, 0});
    const MaterialConstants constants{{1.0f, 0.5f, 0.25f, 1.0f}, {0.0f, 1.0f, 0.5f}, 2.0f};
    const GPUBuffer materialBuffer = Constants("Material Buffer", &constants, sizeof(constants));
    Draw(MakeMesh(Square(50.0f), SquareIndices), {Translation(0, 0, 500)}, nullptr, nullptr,
         {albedo.get(), normal.get(), material.get(), nullptr}, &materialBuffer);

    const auto [x, y] = PixelOf(10.0f, -20.0f);
    const float grey = 200.0f / 255.0f;
    const struct
    {
        std::size_t myChannel;
        Float4 myExpected;
        float myTolerance;
    } channels[] = {
        {0, {grey, grey * 0.5f, grey * 0.25f, 1.0f}, 0.005f}, // albedo × tint
        {1, {1.0f, 0.0f, 0.0f, 0.0f}, 0.01f},                 // mapped normal
        {2, {0.8f, 0.4f, 0.2f, 1.0f}, 0.005f},                // AO, roughness, metal
        {3, {0.0f, 2.0f, 1.0f, 1.0f}, 0.001f},                // emission
        {4, {0.0f, 0.0f, -1.0f, 0.0f}, 0.001f},               // vertex normal
        {5, {(x + 0.5f) / Size * 200.0f - 100.0f, 100.0f - (y + 0.5f) / Size * 200.0f, 500.0f, 1.0f}, 0.01f},
    };
    for (const auto& channel : channels)
    {
        SCOPED_TRACE(testing::Message() << "channel " << channel.myChannel);
        const Float4 texel = ReadChannel(myGBuffer, channel.myChannel)[At(x, y)];
        EXPECT_NEAR(texel.x, channel.myExpected.x, channel.myTolerance);
        EXPECT_NEAR(texel.y, channel.myExpected.y, channel.myTolerance);
        EXPECT_NEAR(texel.z, channel.myExpected.z, channel.myTolerance);
        EXPECT_NEAR(texel.w, channel.myExpected.w, channel.myTolerance);
    }
    // Outside the square nothing was drawn: the world position's w stays 0.
    const auto [outX, outY] = PixelOf(-80.0f, 80.0f);
    EXPECT_EQ(ReadChannel(myGBuffer, 5)[At(outX, outY)].w, 0.0f);
}

TEST_F(DefaultMeshShaderTest, InstancesLandWhereTheCPUProductPutsThemAndNormalsStayPerpendicularUnderScale)
{
    // Instance A: a 10 cm square scaled by 2 and moved to (40, −40, 500).
    Matrix first = Identity;
    first[0] = first[5] = first[10] = 2.0f;
    first[12] = 40.0f;
    first[13] = -40.0f;
    first[14] = 500.0f;
    // Instance B: a slanted square (z = x, normal (1, 0, −1)/√2) stretched 3 times along z, at
    // (−50, 50, 500): its normal must turn to (3, 0, −1)/√10.
    std::vector<MeshVertex> slanted = Square(10.0f);
    for (MeshVertex& vertex : slanted)
    {
        vertex.myPosition.z = vertex.myPosition.x;
        vertex.myNormal = {1.0f / std::sqrt(2.0f), 0.0f, -1.0f / std::sqrt(2.0f)};
        vertex.myTangent = {1.0f / std::sqrt(2.0f), 0.0f, 1.0f / std::sqrt(2.0f)};
    }
    Matrix second = Identity;
    second[10] = 3.0f;
    second[12] = -50.0f;
    second[13] = 50.0f;
    second[14] = 500.0f;

    // One vertex set for both: the second instance's square is the slanted one, so draw twice.
    Draw(MakeMesh(Square(10.0f), SquareIndices), {first});
    const std::vector<Float4> positions = ReadChannel(myGBuffer, 5);
    const auto centre = Transform({0, 0, 0, 1}, first);
    const auto [cx, cy] = PixelOf(centre[0], centre[1]);
    EXPECT_EQ(positions[At(cx, cy)].w, 1.0f);
    EXPECT_NEAR(positions[At(cx, cy)].z, 500.0f, 0.01f);
    // Covered exactly where pixel centres lie within ±20 cm of the centre (6.25 cm apart: 7 × 7).
    int covered = 0;
    for (std::uint32_t py = 0; py < Size; ++py)
    {
        for (std::uint32_t px = 0; px < Size; ++px)
        {
            const float wx = (px + 0.5f) / Size * 200.0f - 100.0f;
            const float wy = 100.0f - (py + 0.5f) / Size * 200.0f;
            const bool inside = std::abs(wx - 40.0f) < 20.0f && std::abs(wy + 40.0f) < 20.0f;
            EXPECT_EQ(positions[At(px, py)].w, inside ? 1.0f : 0.0f) << px << ", " << py;
            covered += inside ? 1 : 0;
        }
    }
    EXPECT_EQ(covered, 49);

    Draw(MakeMesh(slanted, SquareIndices), {second, first});
    const std::vector<Float4> normals = ReadChannel(myGBuffer, 4);
    const auto [sx, sy] = PixelOf(-50.0f, 50.0f);
    EXPECT_NEAR(normals[At(sx, sy)].x, 3.0f / std::sqrt(10.0f), 0.01f);
    EXPECT_NEAR(normals[At(sx, sy)].y, 0.0f, 0.01f);
    EXPECT_NEAR(normals[At(sx, sy)].z, -1.0f / std::sqrt(10.0f), 0.01f);
    // Both instances of one draw: the first matrix's copy of the slanted square is there too.
    EXPECT_NEAR(normals[At(cx, cy)].x, 1.0f / std::sqrt(2.0f), 0.01f);
}

TEST_F(DefaultMeshShaderTest, ABentJointMovesItsVerticesOnlyWhenTheObjectIsAnimated)
{
    // The top edge follows joint 1, the bottom edge joint 0.
    std::vector<MeshVertex> square = Square(20.0f);
    for (MeshVertex& vertex : square)
    {
        const bool top = vertex.myPosition.y > 0.0f;
        vertex.myJointIds = {top ? 1u : 0u, 0u, 0u, 0u};
        vertex.mySkinWeights = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    const Mesh mesh = MakeMesh(square, SquareIndices);
    const std::vector<Matrix> joints = {Identity, Translation(50.0f, 0.0f, 0.0f)};
    ObjectConstants object;
    object.myIsAnimated = 1;

    // Where only the bent top edge reaches: right of the square, near its top.
    const auto [bx, by] = PixelOf(55.0f, 15.0f);
    Draw(mesh, {Translation(0, 0, 500)}, &object, &joints);
    EXPECT_EQ(ReadChannel(myGBuffer, 5)[At(bx, by)].w, 1.0f);
    // The bottom edge did not move: its left end is still covered.
    const auto [lx, ly] = PixelOf(-10.0f, -17.0f);
    EXPECT_EQ(ReadChannel(myGBuffer, 5)[At(lx, ly)].w, 1.0f);

    object.myIsAnimated = 0;
    Draw(mesh, {Translation(0, 0, 500)}, &object, &joints);
    EXPECT_EQ(ReadChannel(myGBuffer, 5)[At(bx, by)].w, 0.0f);
}
} // namespace
