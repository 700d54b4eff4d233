#pragma once
// A mouse cursor from a bitmap named "CUR_<name>_<x>_<y>.bmp"; x and y are the hotspot in pixels.

#include "assets/Asset.h"

#include <filesystem>
#include <string_view>
#include <utility>

struct SDL_Cursor;

class CursorAsset : public Asset
{
public:
    CursorAsset() = default;
    ~CursorAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;

    SDL_Cursor* GetCursor() const { return myResource; }

    // The hotspot a file name carries: the numbers after the last two underscores. A number
    // without digits, or one that does not fit an int, is 0.
    static std::pair<int, int> ParseHotspot(std::string_view aFileName);

private:
    SDL_Cursor* myResource = nullptr;
};
