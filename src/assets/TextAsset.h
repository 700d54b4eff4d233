#pragma once
// A plain text file read whole, with Windows line ends turned into '\n' (the gamepad mapping
// database "gamecontrollerdb" is one).

#include "assets/Asset.h"

#include <string>

class TextAsset final : public Asset
{
public:
    // Text files have no naming rule.
    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;

    const std::string& GetText() const { return myText; }

private:
    std::string myText;
};
