#pragma once
// A drawable model: its name, geometry and bounds. The renderer makes the GPU buffers of the
// geometry when the model is first drawn.

#include "foundation/Vector.h"
#include "graphics/MeshData.h"

#include <array>
#include <string>
#include <string_view>

// Two corner points as the build step wrote them (centimetres, model space).
struct ModelBounds
{
    std::array<float, 6> myValues{};
};

struct BoundingSphere
{
    CommonUtilities::Vector3<float> myCenter; // model space, centimetres
    float myRadius = 0.0f;
};

class Model
{
public:
    Model() = default;
    virtual ~Model() = default;

    // Copies the geometry (the GPU buffer records share their objects with the source's).
    virtual void Init(std::string_view aName, const MeshData& aMeshData, const ModelBounds& aBounds,
                      const BoundingSphere& aSphere)
    {
        myName.assign(aName);
        myBounds = aBounds;
        myBoundingSphere = aSphere;
        if (&aMeshData != &myMeshData)
        {
            myMeshData.mySubmeshes = aMeshData.mySubmeshes;
            myMeshData.myVertices = aMeshData.myVertices;
            myMeshData.myIndices = aMeshData.myIndices;
            myMeshData.myVertexBuffer = aMeshData.myVertexBuffer;
            myMeshData.myIndexBuffer = aMeshData.myIndexBuffer;
        }
    }

    const std::string& GetName() const { return myName; }
    const MeshData& GetMeshData() const { return myMeshData; }
    MeshData& GetMeshData() { return myMeshData; }
    const ModelBounds& GetBounds() const { return myBounds; }
    const BoundingSphere& GetBoundingSphere() const { return myBoundingSphere; }

protected:
    std::string myName;
    MeshData myMeshData;
    ModelBounds myBounds;
    BoundingSphere myBoundingSphere;
};
