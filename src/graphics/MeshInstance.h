#pragma once
// The draw record of one static mesh: its model asset, world matrix, one material per distinct
// material index of the model's submeshes, and whether it is drawn into the static shadow maps.

#include "foundation/Matrix4x4.h"

#include <cstddef>
#include <memory>
#include <vector>

class Material;
class Model;
class StaticModelAsset;

class MeshInstance
{
public:
    MeshInstance() = default;

    // Takes the asset and world matrix and sizes the material list to the number of distinct
    // material indices of the model's submeshes: surplus slots go from the end, new slots are
    // empty, the others keep their materials. An empty asset, or one without a model, leaves the
    // instance with no model and no material slots.
    void SetModel(std::shared_ptr<StaticModelAsset> aModelAsset, const CommonUtilities::Matrix4x4<float>& aTransform);
    // An index outside the list logs an error and changes nothing.
    void SetMaterial(std::size_t anIndex, std::shared_ptr<Material> aMaterial);

    // The world matrix; the mesh components call it every frame.
    void SetTransform(const CommonUtilities::Matrix4x4<float>& aTransform) { myTransform = aTransform; }

    bool IsStatic() const { return myIsStatic; }
    void SetStatic(bool anIsStatic) { myIsStatic = anIsStatic; }

    const std::shared_ptr<StaticModelAsset>& GetModelAsset() const { return myModel; }
    const CommonUtilities::Matrix4x4<float>& GetTransform() const { return myTransform; }
    const std::vector<std::shared_ptr<Material>>& GetMaterialList() const { return myMaterials; }
    // Null without a model.
    Model* GetModel() const;
    // Plain pointers in list order, null for empty entries.
    std::vector<Material*> GetMaterials() const;

private:
    std::shared_ptr<StaticModelAsset> myModel;
    CommonUtilities::Matrix4x4<float> myTransform;
    // Slot k draws the submeshes whose material index is k; an empty slot or an index past the
    // list draws with the default material.
    std::vector<std::shared_ptr<Material>> myMaterials;
    bool myIsStatic = false;
};
