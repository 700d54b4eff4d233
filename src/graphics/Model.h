#pragma once
// A drawable model: its name, geometry and bounds. The renderer makes the GPU buffers of the
// geometry when the model is first drawn.

#include "foundation/Vector.h"
#include "graphics/MeshData.h"

#include <array>
#include <atomic>
#include <mutex>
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
    // Shared through its asset, never copied: its buffers are made once for all who draw it.
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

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
        myIsPrepared.store(false, std::memory_order_release);
    }

    const std::string& GetName() const { return myName; }
    const MeshData& GetMeshData() const { return myMeshData; }
    MeshData& GetMeshData() { return myMeshData; }
    const ModelBounds& GetBounds() const { return myBounds; }
    const BoundingSphere& GetBoundingSphere() const { return myBoundingSphere; }

protected:
    friend class GraphicsEngine;

    std::string myName;
    MeshData myMeshData;
    ModelBounds myBounds;
    BoundingSphere myBoundingSphere;
    // Set once both GPU buffers exist; render threads read it without the lock.
    std::atomic<bool> myIsPrepared{false};
    // Held while the buffers are made, so two render threads make them once.
    std::mutex myPrepareMutex;
};
