#pragma once
// A material read from an "M_" json file. For now only the type that particle emitters and text
// widgets hold and request by name: the reader, and the Material base it fills, come with the
// material asset work. The type is not registered, so requests for it find nothing and their
// callers take their no-material paths.

#include "assets/Asset.h"

class MaterialAsset : public Asset
{
public:
    MaterialAsset() = default;
    ~MaterialAsset() override;

    // The file name begins with "M_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Refuses every file with an Error naming it: there is no material reader in this build yet.
    bool Load(const std::filesystem::path& aPath) override;
};
