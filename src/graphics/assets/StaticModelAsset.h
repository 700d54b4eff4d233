#pragma once
// A non-skinned model ("SM_" ".bm" files): geometry and bounds. A skinned file under this prefix
// loads as static; its skeleton is ignored.

#include "assets/Asset.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <vector>

class Model;

class StaticModelAsset : public Asset
{
public:
    StaticModelAsset();
    ~StaticModelAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
    // Load on bytes that are already open; aPath names the file in messages.
    bool LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath);

    // Null until a load succeeds.
    std::unique_ptr<Model> myResource;
    // The file's named byte arrays in file order, names dropped; nothing reads them yet.
    std::vector<std::vector<std::uint8_t>> myDataBlocks;
};
