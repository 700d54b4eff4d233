#pragma once
// A skinned model ("SK_" ".bm" files): geometry, bounds and skeleton.

#include "assets/Asset.h"

#include <filesystem>
#include <iosfwd>
#include <memory>

class AnimatedModel;

class AnimatedModelAsset : public Asset
{
public:
    AnimatedModelAsset();
    ~AnimatedModelAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
    // Load on bytes that are already open; aPath names the file in messages.
    bool LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath);

    // Null until a load succeeds.
    std::unique_ptr<AnimatedModel> myResource;
};
