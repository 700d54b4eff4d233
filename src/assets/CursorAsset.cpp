/*
 * Turns a bitmap into an SDL colour cursor. ValidatePath accepts names like
 * CUR_<text>_<digits>_<digits>.bmp, and Load takes the hotspot from the name with ParseHotspot,
 * builds the cursor and owns it until it is replaced or the asset is destroyed.
 */
#include "assets/CursorAsset.h"

#include "foundation/AssetLogCategories.h"

#include <SDL.h>

#include <charconv>
#include <regex>
#include <string>

using Logger::LogLevel;

namespace
{
int ReadHotspotNumber(std::string_view aText)
{
    int value = 0;
    // from_chars reads only the leading number, so "12.bmp" gives 12; text with no leading number,
    // or one that overflows int, gives 0.
    const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}
} // namespace

CursorAsset::~CursorAsset()
{
    if (myResource)
        SDL_FreeCursor(myResource);
    myResource = nullptr;
}

bool CursorAsset::ValidatePath(const std::filesystem::path& aPath)
{
    static const std::regex nameRule(R"(^CUR_.*_\d+_\d+\.bmp$)", std::regex::ECMAScript);
    return std::regex_match(aPath.filename().string(), nameRule);
}

std::pair<int, int> CursorAsset::ParseHotspot(std::string_view aFileName)
{
    const std::size_t lastUnderscore = aFileName.rfind('_');
    if (lastUnderscore == std::string_view::npos)
        return {0, 0};
    const int y = ReadHotspotNumber(aFileName.substr(lastUnderscore + 1));
    // Searching back from lastUnderscore - 1 would wrap to npos here and find this same underscore
    // again.
    if (lastUnderscore == 0)
        return {0, y};
    const std::size_t previousUnderscore = aFileName.rfind('_', lastUnderscore - 1);
    if (previousUnderscore == std::string_view::npos)
        return {0, y};
    // For "CUR_Arrow_5_12.bmp" this reads "5", and the last part "12.bmp" gave 12, so the result
    // is {5, 12}.
    const int x = ReadHotspotNumber(aFileName.substr(previousUnderscore + 1, lastUnderscore - previousUnderscore - 1));
    return {x, y};
}

bool CursorAsset::Load(const std::filesystem::path& aPath)
{
    const std::string fileName = aPath.filename().string();
    const auto [x, y] = ParseHotspot(fileName);

    SDL_Surface* surface = SDL_LoadBMP(aPath.string().c_str());
    if (!surface)
    {
        LogAssetManager.Log(LogLevel::Error, "Failed to load .bmp file for Cursor '{}'! Reason: '{}'", fileName,
                            SDL_GetError());
        return false;
    }

    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, x, y);
    // The cursor keeps its own copy of the pixels.
    SDL_FreeSurface(surface);
    if (!cursor)
    {
        LogAssetManager.Log(LogLevel::Error, "Failed to create Cursor '{}' with hotspot '{}-{}'! Reason: '{}'",
                            fileName, x, y, SDL_GetError());
        return false;
    }
    // The old cursor is freed only after the new one exists, so a failed reload keeps the previous
    // cursor.
    if (myResource)
        SDL_FreeCursor(myResource);
    myResource = cursor;
    return true;
}
