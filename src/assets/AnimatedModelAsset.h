#pragma once
// A skinned model ("SK_" ".bm" files): geometry, bounds and skeleton.

#include "assets/Asset.h"

#include <filesystem>
#include <memory>

class AnimatedModel;

class AnimatedModelAsset : public Asset
{
public:
    AnimatedModelAsset();
    ~AnimatedModelAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;

    // Null until a load succeeds.
    std::unique_ptr<AnimatedModel> myResource;
};
