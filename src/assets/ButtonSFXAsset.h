#pragma once
// Which sound event each button of one scene plays in each state ("BNSFX_" + scene name json
// files, read by the scene's UI manager when it builds the buttons).

#include "assets/Asset.h"
#include "assets/ButtonState.h"
#include "foundation/StringHash.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Button name (exact) to its sounds: only the states the file gives, in state order, each once.
using ButtonSFXMap = std::unordered_map<std::string, std::vector<std::pair<eButtonState, std::string>>,
                                        CommonUtilities::Fnv1aHash, std::equal_to<>>;

struct JsonKeys;

class ButtonSFXAsset final : public Asset
{
public:
    // The file name begins with "BNSFX_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // On failure the asset keeps the map it had; a button without sounds is only skipped.
    bool Load(const std::filesystem::path& aPath) override;
    // The member names Load looks up, for the build's check of a file.
    static const JsonKeys& DeclaredKeys();

    // Null until a load succeeds.
    const ButtonSFXMap* GetMap() const { return myResource.get(); }

    std::unique_ptr<ButtonSFXMap> myResource;
};
