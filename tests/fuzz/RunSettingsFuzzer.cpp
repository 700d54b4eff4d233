// libFuzzer target: any text as the run folder's Settings.json ends in window settings the window
// can take (each side from 1 to the bound, the defaults otherwise) and an asset root or a refusal
// line (a file that does not parse or gives no root: the exception that ends the start-up, naming
// where or what), never a crash or another exception. The root is read, not walked: a fuzzed root
// may name any folder of the machine.
// Seeds: the Settings.json the content tool writes and the test command's own.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "app/WindowSettings.h"
#include "assets/AssetRegistry.h"
#include "foundation/GameLogCategories.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    LogJsonReader.myVerbosity = 0;
    LogGame.myVerbosity = 0;
    // The registry reads Settings.json from the working directory.
    std::filesystem::current_path(Fuzz::Folder());
    AssetRegistry::Create();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::filesystem::path path = Fuzz::WriteInput(aData, aSize, "Settings.json");
    const WindowSettings settings = WindowSettings::Read(path);
    if (settings.myWidth == 0 || settings.myHeight == 0 || settings.myWidth > WindowSettings::MaxSide ||
        settings.myHeight > WindowSettings::MaxSide)
        __builtin_trap();
    // A file that does not parse, gives a key twice or no string at "Assets/RootPath" ends the start-up: the
    // registry throws for the game's guard to log, naming the file and where it stopped or what is
    // wrong.
    try
    {
        if (AssetRegistry::Get()->ReadRootPathSetting() && AssetRegistry::Get()->GetRootPath().empty())
            __builtin_trap();
    }
    catch (const std::runtime_error& error)
    {
        const std::string_view what = error.what();
        if (what.find("Settings.json:") == std::string_view::npos &&
            what.find("Failed to get field 'Assets/RootPath' in file '") == std::string_view::npos)
            __builtin_trap();
    }
    return 0;
}
