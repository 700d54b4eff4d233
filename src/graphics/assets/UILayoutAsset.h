#pragma once
// A scene's UI layout ("UI_<scene>.json"): its objects with placement, sprite material, key
// binds, navigation neighbours and the functions each button state runs.

#include "assets/Asset.h"
#include "graphics/assets/UILayoutDesc.h"

#include <rapidjson/fwd.h>

#include <filesystem>
#include <memory>

struct JsonKeys;

class UILayoutAsset final : public Asset
{
public:
    UILayoutAsset();
    ~UILayoutAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    // A failed load keeps the layout of the last successful one.
    bool Load(const std::filesystem::path& aPath) override;
    // The member names Load looks up, for the build's check of a file.
    static const JsonKeys& DeclaredKeys();

    // Empty until a load succeeds.
    const UILayoutDesc* GetLayout() const { return myResource.get(); }

    // Appends the function of one button state of a layout object's json value.
    static void ReadFunction(const rapidjson::Value& anObject, UILayoutObjectDesc& aDesc, eButtonState aState);

private:
    std::unique_ptr<UILayoutDesc> myResource;
};
