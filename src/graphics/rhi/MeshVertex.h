#pragma once
// The renderer's mesh vertex, byte for byte as the mesh input layout reads it (static and
// skinned meshes alike).

#include "foundation/Vector.h"

#include <cstddef>

struct MeshVertex
{
    CommonUtilities::Vector4<float> myPosition{0.0f, 0.0f, 0.0f, 1.0f}; // centimetres, w = 1
    CommonUtilities::Vector4<float> myColor;
    CommonUtilities::Vector4<unsigned int> myJointIds;
    CommonUtilities::Vector4<float> mySkinWeights;
    CommonUtilities::Vector2<float> myUV0;
    CommonUtilities::Vector2<float> myUV1;
    CommonUtilities::Vector3<float> myNormal;
    CommonUtilities::Vector3<float> myTangent;
};

static_assert(sizeof(MeshVertex) == 104, "MeshVertex must match the 104-byte mesh input layout.");
static_assert(offsetof(MeshVertex, myJointIds) == 32 && offsetof(MeshVertex, myUV0) == 64 &&
                  offsetof(MeshVertex, myNormal) == 80 && offsetof(MeshVertex, myTangent) == 92,
              "MeshVertex fields must sit where the mesh input layout expects them.");
