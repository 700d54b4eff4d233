#pragma once
// A skinned model: a model with its skeleton.

#include "assets/AnimationClip.h"
#include "graphics/Model.h"
#include "graphics/Skeleton.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

class AnimatedModel : public Model
{
public:
    AnimatedModel() = default;

    // Geometry without a skeleton: the model draws but cannot animate, which is logged.
    void Init(std::string_view aName, const MeshData& aMeshData, const ModelBounds& aBounds,
              const BoundingSphere& aSphere) override;

    // Copies the geometry and takes the skeleton over.
    void InitWithSkeleton(std::string_view aName, const MeshData& aMeshData, const ModelBounds& aBounds,
                          const BoundingSphere& aSphere, Skeleton&& aSkeleton)
    {
        Model::Init(aName, aMeshData, aBounds, aSphere);
        mySkeleton = std::move(aSkeleton);
    }

    const Skeleton& GetSkeleton() const { return mySkeleton; }

private:
    Skeleton mySkeleton;
    // Left empty by the loaders.
    std::unordered_map<std::string, AnimationClip> myClips;
};
