#pragma once
// Deferred static meshes that share a model and equal material descriptions, drawn by one
// instanced draw per submesh. Built by the geometry pass each frame and dropped after it.

#include "foundation/Matrix4x4.h"

#include <memory>
#include <vector>

class Material;
class StaticModelAsset;

struct InstanceBatch
{
    std::shared_ptr<StaticModelAsset> myModelAsset;
    // The first instance's list; later instances only add their world matrices.
    std::vector<std::shared_ptr<Material>> myMaterials;
    std::vector<CommonUtilities::Matrix4x4<float>> myTransforms;
};
