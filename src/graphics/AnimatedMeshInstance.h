#pragma once
// The draw record of one skinned mesh: its model asset, world matrix, one material per distinct
// material index of the model's submeshes, and the joint matrices it is skinned with. Copies
// share the model, the materials and the animation buffer.

#include "foundation/Matrix4x4.h"

#include <cstddef>
#include <memory>
#include <vector>

class AnimatedModel;
class AnimatedModelAsset;
class Material;
struct AnimationBuffer;

class AnimatedMeshInstance
{
public:
    AnimatedMeshInstance() = default;

    // Sizes the material list to the number of distinct material indices of the model's
    // submeshes (new entries empty, surplus entries released). An asset without a model leaves
    // no material entries.
    void SetModel(std::shared_ptr<AnimatedModelAsset> aModelAsset, std::shared_ptr<AnimationBuffer> anAnimationBuffer,
                  const CommonUtilities::Matrix4x4<float>& aTransform);
    // An index outside the list is ignored.
    void SetMaterial(std::size_t anIndex, std::shared_ptr<Material> aMaterial);
    void SetTransform(const CommonUtilities::Matrix4x4<float>& aTransform) { myTransform = aTransform; }

    // Null without a model.
    AnimatedModel* GetModel() const;
    const std::shared_ptr<AnimatedModelAsset>& GetModelAsset() const { return myModel; }
    const CommonUtilities::Matrix4x4<float>& GetTransform() const { return myTransform; }
    const std::shared_ptr<AnimationBuffer>& GetAnimationBuffer() const { return myAnimationBuffer; }
    const std::vector<std::shared_ptr<Material>>& GetMaterialList() const { return myMaterials; }
    // Plain pointers in list order, null for empty entries.
    std::vector<Material*> GetMaterials() const;

private:
    std::shared_ptr<AnimatedModelAsset> myModel;
    CommonUtilities::Matrix4x4<float> myTransform;
    std::vector<std::shared_ptr<Material>> myMaterials;
    std::shared_ptr<AnimationBuffer> myAnimationBuffer;
};
