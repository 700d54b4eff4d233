#pragma once
// A skeletal animation clip ("A_" ".ba" files).

#include "assets/Asset.h"

#include <filesystem>
#include <memory>

struct AnimationClip;

class AnimationAsset : public Asset
{
public:
    AnimationAsset();
    ~AnimationAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;

    // Null until a load succeeds.
    std::unique_ptr<AnimationClip> myResource;
};
