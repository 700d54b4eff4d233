#pragma once
// The "Window" section of Settings.json: how the game window starts.

#include <filesystem>
#include <string>

struct WindowSettings
{
    bool myStartInFullscreen = false;
    std::string myTitle = "Drennick_Tolvane";
    unsigned myWidth = 1280; // pixels
    unsigned myHeight = 720; // pixels
    // The largest side "DefaultSize" may give: twice a 4K display's width, so an 8K display's size
    // fits, while a size whose back buffer and frame targets could not be made, or only after a
    // long stall, is a malformed value.
    static constexpr unsigned MaxSide = 8192; // pixels

    // Read as the asset root is (RunSettingsFile). No file or no "Window" leaves every default (the
    // start-up names a missing file); what that reader refuses, or a "Window" value of the wrong
    // type or out of range, throws std::runtime_error naming the file, the line and column of the
    // key and what is wrong, logging nothing, so the start-up ends in one line instead of a window
    // of another size than the file says.
    static WindowSettings Read(const std::filesystem::path& aPath);
};
