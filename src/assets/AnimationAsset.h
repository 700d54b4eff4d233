#pragma once
// A skeletal animation clip ("A_" ".ba" files).

#include "assets/Asset.h"

#include <filesystem>
#include <iosfwd>
#include <memory>

struct AnimationClip;

class AnimationAsset : public Asset
{
public:
    AnimationAsset();
    ~AnimationAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
    // Load on bytes that are already open; aPath names the file in messages.
    bool LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath);

    // Null until a load succeeds.
    std::unique_ptr<AnimationClip> myResource;
};
