#pragma once
// A json settings file for health bars. Nothing reads health-bar settings yet, so the asset only
// checks that its file parses; it exists so that the type and its extension are registered.

#include "assets/Asset.h"

class HealthBarSettingsAsset final : public Asset
{
public:
    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
};
