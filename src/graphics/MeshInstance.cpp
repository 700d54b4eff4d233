/*
 * Keeps a static mesh's model asset, world matrix and material slots in step. SetModel sizes the
 * slots from the model's submeshes, SetMaterial fills them by index, and the getters hand out the
 * model and plain material pointers.
 */
#include "graphics/MeshInstance.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/Material.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"

#include <set>
#include <string>
#include <utility>

void MeshInstance::SetModel(std::shared_ptr<StaticModelAsset> aModelAsset,
                            const CommonUtilities::Matrix4x4<float>& aTransform)
{
    myTransform = aTransform;
    if (!aModelAsset || !aModelAsset->myResource)
    {
        myModel.reset();
        myMaterials.clear();
        return;
    }
    myModel = std::move(aModelAsset);

    // A set counts each material index once: submeshes with indices 0, 2 and 2 give a set {0, 2}
    // and so two slots, not three.
    std::set<std::uint32_t> materialIndices;
    for (const Submesh& submesh : myModel->myResource->GetMeshData().GetSubmeshes())
        materialIndices.insert(submesh.myMaterialIndex);
    myMaterials.resize(materialIndices.size());
}

void MeshInstance::SetMaterial(std::size_t anIndex, std::shared_ptr<Material> aMaterial)
{
    if (anIndex < myMaterials.size())
    {
        myMaterials[anIndex] = std::move(aMaterial);
        return;
    }
    // The log puts empty text where the material or the model is null, so a missing one still lets
    // the message name the other.
    LogGraphicsEngine.Log(Logger::LogLevel::Error, "Setting {} Material for {} : Index {} out of range (size {})",
                          aMaterial ? aMaterial->GetName() : std::string(),
                          myModel ? myModel->GetPath() : std::string(), anIndex, myMaterials.size());
}

Model* MeshInstance::GetModel() const
{
    return myModel ? myModel->myResource.get() : nullptr;
}

std::vector<Material*> MeshInstance::GetMaterials() const
{
    std::vector<Material*> materials;
    materials.reserve(myMaterials.size());
    for (const std::shared_ptr<Material>& material : myMaterials)
        materials.push_back(material.get());
    return materials;
}
