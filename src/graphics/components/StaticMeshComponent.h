#pragma once
// Puts one static model into every frame in which its object is updated, at the object's world
// matrix. Main thread.

#include "graphics/MeshInstance.h"
#include "scene/Component.h"

#include <memory>

class Material;
class StaticModelAsset;

class StaticMeshComponent : public Component
{
public:
    StaticMeshComponent() = default;
    ~StaticMeshComponent() override;

    void Update(float aDeltaTime) override;

    // Sizes the material list to the model's material slots.
    void SetModel(std::shared_ptr<StaticModelAsset> aModel);
    // An index outside the list is reported by the instance and changes nothing.
    void SetMaterial(int aIndex, std::shared_ptr<Material> aMaterial);
    // Static meshes are drawn into the static shadow maps.
    void SetStatic(bool aStatic);
    MeshInstance& GetModel() { return myMeshInstance; }

private:
    MeshInstance myMeshInstance;
};
