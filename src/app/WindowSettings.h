#pragma once
// The "Window" section of Settings.json: how the game window starts.

#include <filesystem>
#include <string>

struct JsonKeys;
class RunSettingsFile;

struct WindowSettings
{
    bool myStartInFullscreen = false;
    std::string myTitle = "Drennick_Tolvane";
    unsigned myWidth = 1280; // pixels
    unsigned myHeight = 720; // pixels
    // The smallest side "DefaultSize" may give: the renderer's quarter-size frame targets need a
    // pixel each, which a side of 1 to 3 does not give them.
    static constexpr unsigned MinSide = 4; // pixels
    // The largest: twice a 4K display's width, so an 8K display's size fits, while a size whose back
    // buffer and frame targets could not be made, or only after a long stall, is a malformed value.
    static constexpr unsigned MaxSide = 8192; // pixels

    // Read as the asset root is (RunSettingsFile), the start-up's first look at the file. No file or
    // no "Window" leaves every default (the start-up names a missing file); what that reader
    // refuses, a key that no reader of the file looks up (FileKeys: this section's and the asset
    // root's), or a "Window" value of the wrong type or out of range throws std::runtime_error
    // naming the file, the line and column of the key and what is wrong, logging nothing, so the
    // start-up ends in one line instead of a window of another size than the file says.
    static WindowSettings Read(const std::filesystem::path& aPath);
    // The same of a file already read (RunSettingsFile::Read gave true): for a tool that goes on to
    // read more of it.
    static WindowSettings Read(const RunSettingsFile& aFile);

    // The keys this reader looks up in "Window" (assets/JsonKeys.h).
    static const JsonKeys& DeclaredKeys();
    // The whole file's: "Window" as above, "Assets" as AssetRegistry::SettingsKeys.
    static const JsonKeys& FileKeys();
};
