/*
 * Fills a skinned mesh's draw record and hands out its materials. SetModel takes the asset and
 * animation buffer and sizes the material slots from the model's submeshes; SetMaterial then fills
 * those slots by index.
 */
#include "graphics/AnimatedMeshInstance.h"

#include "graphics/AnimatedModel.h"
#include "graphics/assets/AnimatedModelAsset.h"

#include <cstdint>
#include <set>
#include <utility>

void AnimatedMeshInstance::SetModel(std::shared_ptr<AnimatedModelAsset> aModelAsset,
                                    std::shared_ptr<AnimationBuffer> anAnimationBuffer,
                                    const CommonUtilities::Matrix4x4<float>& aTransform)
{
    myModel = std::move(aModelAsset);
    myAnimationBuffer = std::move(anAnimationBuffer);
    myTransform = aTransform;

    // The set counts each material index once: submeshes with indices 0, 2 and 2 give two slots,
    // numbered 0 and 1.
    std::set<std::uint32_t> materialIndices;
    if (const AnimatedModel* model = GetModel())
    {
        for (const Submesh& submesh : model->GetMeshData().GetSubmeshes())
            materialIndices.insert(submesh.myMaterialIndex);
    }
    myMaterials.resize(materialIndices.size());
}

void AnimatedMeshInstance::SetMaterial(std::size_t anIndex, std::shared_ptr<Material> aMaterial)
{
    if (anIndex < myMaterials.size())
        myMaterials[anIndex] = std::move(aMaterial);
}

AnimatedModel* AnimatedMeshInstance::GetModel() const
{
    // Reaches the model through the asset's resource; a null asset gives null.
    return myModel ? myModel->myResource.get() : nullptr;
}

std::vector<Material*> AnimatedMeshInstance::GetMaterials() const
{
    std::vector<Material*> materials;
    materials.reserve(myMaterials.size());
    // The pointers share no ownership; they stay valid only while this instance keeps its
    // materials.
    for (const std::shared_ptr<Material>& material : myMaterials)
        materials.push_back(material.get());
    return materials;
}
