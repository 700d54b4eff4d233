#pragma once
// Drawing meshes with "Default_VS" the way the engine's draws do: the mesh vertex in stream 0,
// world matrices in stream 1, the frame, object and animation buffers at b0-b2.

#include "ShaderPixelSupport.h"

#include "graphics/rhi/MeshVertex.h"

#include <array>

namespace ShaderPixels
{
using Matrix = std::array<float, 16>; // row-major, row vectors

inline constexpr Matrix Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline Matrix Translation(float anX, float aY, float aZ)
{
    Matrix m = Identity;
    m[12] = anX;
    m[13] = aY;
    m[14] = aZ;
    return m;
}

inline Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                m[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return m;
}

inline std::array<float, 4> Transform(const std::array<float, 4>& aPoint, const Matrix& aMatrix)
{
    std::array<float, 4> out{};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
            out[c] += aPoint[k] * aMatrix[k * 4 + c];
    return out;
}

struct FrameConstants
{
    Matrix myView = Identity;
    Matrix myProjection = Identity;
    float myCameraPosition[3] = {0, 0, 0};
    float myUnused = 0;
    float myNear = 0;
    float myFar = 0;
    float myTotalTime = 0;
    float myDelta = 0;
    std::int32_t myClientSize[2] = {0, 0};
    std::int32_t myBackBufferSize[2] = {0, 0};
};
static_assert(sizeof(FrameConstants) == 176);

struct ObjectConstants
{
    Matrix myWorld = Identity;
    Matrix myNormal = Identity;
    std::int32_t myIsAnimated = 0;
    float myBoundsMin[3] = {0, 0, 0};
    float myBoundsMax[3] = {0, 0, 0};
    float myUnused = 0;
};
static_assert(sizeof(ObjectConstants) == 160);

// An orthographic camera at the origin looking along +z: x and y from −100 to 100 cm fill the
// target, depth = z / 1000.
inline FrameConstants OrthographicCamera()
{
    FrameConstants frame;
    frame.myProjection = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 1};
    frame.myFar = 1000.0f;
    frame.myBackBufferSize[0] = RhiTest::Width;
    frame.myBackBufferSize[1] = RhiTest::Height;
    return frame;
}

// The mesh input layout: 104-byte vertices in slot 0, four "INSTANCEXF" rows per instance in
// slot 1.
inline std::vector<InputElementDesc> MeshLayout()
{
    const std::uint32_t f4 = DxgiFormat::R32G32B32A32_Float;
    return {{"POSITION", 0, f4, 0, 0, 0},
            {"COLOR", 0, f4, 0, 0, 0},
            {"JOINTIDS", 0, DxgiFormat::R32G32B32A32_Uint, 0, 0, 0},
            {"SKINWEIGHTS", 0, f4, 0, 0, 0},
            {"TEXCOORD", 0, DxgiFormat::R32G32_Float, 0, 0, 0},
            {"TEXCOORD", 1, DxgiFormat::R32G32_Float, 0, 0, 0},
            {"NORMAL", 0, DxgiFormat::R32G32B32_Float, 0, 0, 0},
            {"TANGENT", 0, DxgiFormat::R32G32B32_Float, 0, 0, 0},
            {"INSTANCEXF", 0, f4, 1, 1, 1},
            {"INSTANCEXF", 1, f4, 1, 1, 1},
            {"INSTANCEXF", 2, f4, 1, 1, 1},
            {"INSTANCEXF", 3, f4, 1, 1, 1}};
}

inline MeshVertex Vertex(float anX, float aY, float aZ, float aU, float aV)
{
    MeshVertex vertex;
    vertex.myPosition = {anX, aY, aZ, 1.0f};
    vertex.myColor = {1, 1, 1, 1};
    vertex.myUV0 = {aU, aV};
    vertex.myNormal = {0, 0, -1};
    vertex.myTangent = {1, 0, 0};
    return vertex;
}

// A square facing the camera (−z), from −aHalf to aHalf in x and y at depth aZ, wound clockwise
// on screen; uv (0, 0) at its top-left.
inline std::vector<MeshVertex> Square(float aHalf, float aZ = 0.0f)
{
    return {Vertex(-aHalf, aHalf, aZ, 0, 0), Vertex(aHalf, aHalf, aZ, 1, 0), Vertex(-aHalf, -aHalf, aZ, 0, 1),
            Vertex(aHalf, -aHalf, aZ, 1, 1)};
}
inline const std::vector<std::uint32_t> SquareIndices = {0, 1, 2, 2, 1, 3};

class MeshShaderTest : public ShaderPixelTest
{
protected:
    struct Mesh
    {
        GPUBuffer myVertices;
        GPUBuffer myIndices;
        unsigned myIndexCount = 0;
    };

    Mesh MakeMesh(const std::vector<MeshVertex>& someVertices, const std::vector<std::uint32_t>& someIndices)
    {
        Mesh mesh;
        EXPECT_TRUE(Rhi().CreateVertexBuffer("Mesh_VX", someVertices, mesh.myVertices));
        EXPECT_TRUE(Rhi().CreateIndexBuffer("Mesh_IX", someIndices, mesh.myIndices));
        mesh.myIndexCount = static_cast<unsigned>(someIndices.size());
        return mesh;
    }

    // Records the mesh with one instance per world matrix, the constants at b0-b2 for every
    // stage and the textures at t0 up; the caller sets the targets and the pipeline state.
    void RecordMesh(GraphicsCommandList& aList, const Mesh& aMesh, const std::vector<Matrix>& someWorlds,
                    const FrameConstants& aFrame, const ObjectConstants* anObject = nullptr,
                    const std::vector<Matrix>* someJoints = nullptr)
    {
        const std::uint32_t all = ShaderStageFlags::Vertex | ShaderStageFlags::Geometry | ShaderStageFlags::Pixel;
        GPUBuffer instances;
        ASSERT_TRUE(Rhi().CreateDynamicVertexBuffer("InstanceBuffer_VX", 64, static_cast<unsigned>(someWorlds.size()),
                                                    instances));
        aList.UpdateBuffer(instances, someWorlds.data(), someWorlds.size() * sizeof(Matrix));
        myBuffers.push_back(Constants("Frame Buffer", &aFrame, sizeof(aFrame)));
        aList.SetConstantBuffer(myBuffers.back(), 0, all);
        if (anObject)
        {
            myBuffers.push_back(Constants("Object Buffer", anObject, sizeof(*anObject)));
            aList.SetConstantBuffer(myBuffers.back(), 1, all);
        }
        if (someJoints)
        {
            std::vector<Matrix> joints(128, Identity);
            std::copy(someJoints->begin(), someJoints->end(), joints.begin());
            myBuffers.push_back(Constants("Animation Buffer", joints.data(), joints.size() * sizeof(Matrix)));
            aList.SetConstantBuffer(myBuffers.back(), 2, ShaderStageFlags::Vertex);
        }
        aList.SetVertexBuffers(aMesh.myVertices, instances);
        aList.SetIndexBuffer(aMesh.myIndices);
        aList.DrawIndexedInstanced(aMesh.myIndexCount, 0, static_cast<unsigned>(someWorlds.size()));
    }

    // A 4 × 4 RGBA8 texture of one colour.
    std::shared_ptr<Texture> Solid(const char* aName, std::array<std::uint8_t, 4> aColor)
    {
        std::vector<RhiSubresourceData> data(1);
        for (int i = 0; i < 16; ++i)
            for (std::uint8_t channel : aColor)
                data[0].myBytes.push_back(std::byte{channel});
        return MakeTexture(aName, 4, 4, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, std::move(data));
    }

    std::vector<GPUBuffer> myBuffers;
};
} // namespace ShaderPixels
