// libFuzzer target: any text as the run folder's Settings.json ends in window settings the window
// can take (each side within the bounds) or a refusal naming the file's line and column, and an
// asset root or a refusal line (a file that does not parse or gives no root: the exception that ends
// the start-up, naming where or what), never a crash or another exception. Both read the file one
// way: what one refuses as json the other refuses in the same words, and what one takes the other
// does not refuse as json. The root is read, not walked: a fuzzed root may name any folder of the
// machine.
// Seeds: the Settings.json the content tool writes and the test command's own.

#include "FuzzFile.h"
#include "FuzzMemoryStream.h"

#include "app/WindowSettings.h"
#include "assets/AssetRegistry.h"
#include "foundation/GameLogCategories.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace
{
// The file's own refusals, which every reader of it says alike; a reader's own start otherwise.
constexpr std::string_view FileRefusal = "Unable to set viable asset path! Failed to parse '";
constexpr std::string_view TwiceRefusal = "Unable to set viable asset path! '";

bool IsFileRefusal(std::string_view aWhat)
{
    return aWhat.rfind(FileRefusal, 0) == 0 || aWhat.rfind(TwiceRefusal, 0) == 0;
}
} // namespace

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
    std::string windowRefusal;
    try
    {
        const WindowSettings settings = WindowSettings::Read(path);
        if (settings.myWidth < WindowSettings::MinSide || settings.myHeight < WindowSettings::MinSide ||
            settings.myWidth > WindowSettings::MaxSide || settings.myHeight > WindowSettings::MaxSide)
            __builtin_trap();
    }
    catch (const std::runtime_error& error)
    {
        windowRefusal = error.what();
        if (windowRefusal.find("Settings.json:") == std::string::npos)
            __builtin_trap();
    }
    // A file that does not parse, gives a key twice or no string at "Assets/RootPath" ends the
    // start-up: the registry throws for the game's guard to log, naming the file and where it
    // stopped or what is wrong.
    std::string rootRefusal;
    try
    {
        if (AssetRegistry::Get()->ReadRootPathSetting() && AssetRegistry::Get()->GetRootPath().empty())
            __builtin_trap();
    }
    catch (const std::runtime_error& error)
    {
        rootRefusal = error.what();
        if (rootRefusal.find("Settings.json:") == std::string::npos &&
            rootRefusal.find("Failed to get field 'Assets/RootPath' in file '") == std::string::npos)
            __builtin_trap();
    }
    const bool windowRefusesTheFile = IsFileRefusal(windowRefusal);
    if (windowRefusesTheFile != IsFileRefusal(rootRefusal) || (windowRefusesTheFile && windowRefusal != rootRefusal))
        __builtin_trap();
    return 0;
}
