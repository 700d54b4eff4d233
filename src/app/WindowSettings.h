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

    // Strict JSON. A file that is missing, not a regular file, unreadable or does not parse leaves
    // every default, silently (the asset root's reader, which reads the same file, names what is
    // wrong once); a value of the wrong type keeps its default with a warning naming the file and
    // the key.
    static WindowSettings Read(const std::filesystem::path& aPath);
};
