// vimo_playthrough LEVEL... | --from-menu [LEVEL...]: plays the game's levels headless by their routes (the
// "Route" of Assets/Levels/<Level>.level.json) with a virtual gamepad, at a fixed step, and prints
// each step, the checkpoints, the deaths and "<Level>: finished in m:ss game time, N deaths".
// Exit code 0 when every level was played to its hand-over (and, from the menu, the game quit from
// the main menu), 1 when the play-through failed, 2 for arguments it cannot read.
//
// Runs from the game's working directory (build/bin, which holds Settings.json); the routes are
// those of the asset tree its "Assets/RootPath" names, the levels the game will load.

#include "PlaythroughDriver.h"
#include "RunFolder.h"

#include "app/Game.h"
#include "assets/AssetRegistry.h"
#include "foundation/LogManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifndef VIMO_ASSETS_DIR
#define VIMO_ASSETS_DIR "Assets"
#endif
#ifndef VIMO_PLAYTHROUGH_DIR
#define VIMO_PLAYTHROUGH_DIR "playthrough"
#endif

namespace
{
const char* Usage()
{
    return "usage: vimo_playthrough LEVEL... [--dt SECONDS] [--route FILE] [--minutes M] [--shots FOLDER]\n"
           "       vimo_playthrough --from-menu [Level1 [Level2 [Level3]]] [--dt SECONDS] [--minutes M,M,M] [--shots "
           "FOLDER]\n"
           "  LEVEL is Level1, Level2 or Level3, each played to the next one's hand-over; Level3 goes on\n"
           "  through the final pickup, the outro and the credits and quits from the main menu.\n"
           "  --from-menu starts with New Game in the main menu (all three levels unless named);\n"
           "  --route plays a route file of its own in the first level and ends with it;\n"
           "  --minutes fails a level that takes longer (game time); --shots: where the checkpoint\n"
           "  pictures go (build/playthrough).";
}

bool ParseFloat(const std::string& aText, float& anOut)
{
    char* end = nullptr;
    anOut = std::strtof(aText.c_str(), &end);
    return !aText.empty() && *end == '\0' && anOut > 0.0f;
}

// What the command line asks for.
struct Arguments
{
    Playthrough::Options myOptions;
    std::vector<std::string> myLevels;
    std::vector<float> myMinutes;
    std::filesystem::path myRouteFile;
};

// Prints why and returns false for an argument it cannot read.
bool Refuse(const char* aWhy)
{
    std::fprintf(stderr, "vimo_playthrough: %s\n%s\n", aWhy, Usage());
    return false;
}

// "M" or "M,M,M": a limit per level, the last one for the levels after it.
bool ParseMinutes(const std::string& aText, std::vector<float>& anOut)
{
    std::size_t start = 0;
    while (start <= aText.size())
    {
        const std::size_t comma = aText.find(',', start);
        float limit = 0.0f;
        if (!ParseFloat(aText.substr(start, comma - start), limit))
        {
            std::fprintf(stderr, "vimo_playthrough: --minutes: '%s' is not a number of minutes\n", aText.c_str());
            return false;
        }
        anOut.push_back(limit);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

bool ParseArguments(int anArgc, char** someArgv, Arguments& anOut)
{
    Playthrough::Options& options = anOut.myOptions;
    for (int index = 1; index < anArgc; ++index)
    {
        const std::string argument = someArgv[index];
        std::string text;
        const bool hasValue = index + 1 < anArgc;
        if (hasValue)
            text = someArgv[index + 1];
        if (argument == "--dt" || argument == "--route" || argument == "--shots" || argument == "--minutes")
        {
            if (!hasValue)
                return Refuse(argument == "--dt"      ? "--dt needs seconds above 0 and at most 0.1"
                              : argument == "--route" ? "--route needs a file"
                              : argument == "--shots" ? "--shots needs a folder"
                                                      : "--minutes needs M or M,M,M");
            ++index;
        }
        if (argument == "--from-menu")
            options.myFromMenu = true;
        else if (argument == "--dt")
        {
            if (!ParseFloat(text, options.myFrameTime) || options.myFrameTime > 0.1f)
                return Refuse("--dt needs seconds above 0 and at most 0.1");
        }
        else if (argument == "--route")
            anOut.myRouteFile = std::filesystem::absolute(text);
        else if (argument == "--shots")
            options.myShotFolder = std::filesystem::absolute(text);
        else if (argument == "--minutes")
        {
            if (!ParseMinutes(text, anOut.myMinutes))
                return false;
        }
        else if (argument == "Level1" || argument == "Level2" || argument == "Level3")
            anOut.myLevels.push_back(argument);
        else
        {
            std::fprintf(stderr, "vimo_playthrough: unknown argument '%s'\n%s\n", argument.c_str(), Usage());
            return false;
        }
    }
    return true;
}

// From the menu, New Game starts at Level1: the levels named must follow it in order.
bool CheckLevels(Arguments& someArguments)
{
    std::vector<std::string>& levels = someArguments.myLevels;
    if (someArguments.myOptions.myFromMenu)
    {
        const std::vector<std::string> all = {"Level1", "Level2", "Level3"};
        if (levels.empty())
            levels = all;
        if (!someArguments.myRouteFile.empty() || levels.size() > all.size() ||
            !std::equal(levels.begin(), levels.end(), all.begin()))
            return Refuse("--from-menu plays Level1 first, then the next levels in order, by their own routes");
    }
    if (levels.empty())
    {
        std::fprintf(stderr, "%s\n", Usage());
        return false;
    }
    return true;
}

// The asset tree the run folder's settings name, whose levels the game will load; settings that
// give no root, or one without levels, are the game's to report when it starts.
std::filesystem::path FindAssetTree()
{
    std::filesystem::path assets = VIMO_ASSETS_DIR;
    AssetRegistry* registry = AssetRegistry::Create();
    try
    {
        std::error_code error;
        if (registry->ReadRootPathSetting() && std::filesystem::is_directory(registry->GetRootPath() / "Levels", error))
            assets = registry->GetRootPath();
    }
    catch (const std::exception&)
    {
    }
    AssetRegistry::Destroy();
    return assets;
}

// Each level's plan from its source (the first from the route file, when one is given).
bool PlanLevels(const Arguments& someArguments, const std::filesystem::path& anAssets,
                Playthrough::Options& someOptions)
{
    const std::vector<std::string>& levels = someArguments.myLevels;
    const std::vector<float>& minutes = someArguments.myMinutes;
    const bool routeOnly = !someArguments.myRouteFile.empty();
    for (std::size_t index = 0; index < (routeOnly ? 1 : levels.size()); ++index)
    {
        Playthrough::LevelPlan plan;
        std::string error;
        const std::filesystem::path source =
            index == 0 && routeOnly ? someArguments.myRouteFile : anAssets / "Levels" / (levels[index] + ".level.json");
        if (!Playthrough::ReadLevelPlan(source, levels[index], plan, error))
        {
            std::fprintf(stderr, "vimo_playthrough: %s\n", error.c_str());
            return false;
        }
        if (!minutes.empty())
            plan.myMinuteLimit = minutes[std::min(index, minutes.size() - 1)];
        someOptions.myLevels.push_back(std::move(plan));
    }
    someOptions.myRouteOnly = routeOnly;
    return true;
}

// The game with the driver in its loop: 0 when the driver finished, 1 otherwise.
int Play(Playthrough::Options someOptions, int anArgc, char** someArgv)
{
    Playthrough::Driver driver(std::move(someOptions));
    Game::SetRunHooks(&driver);
    bool ran = false;
    bool started = false;
    // A Settings.json or run folder the game refuses ends its start-up in one line: the same here.
    try
    {
        started = Game::Initialize(someArgv, static_cast<std::uint64_t>(anArgc));
    }
    catch (const std::exception& anError)
    {
        std::fprintf(stderr, "vimo_playthrough: %s\n", anError.what());
    }
    if (started)
    {
        ran = Game::Get()->Run();
        Game::Shutdown();
    }
    Game::SetRunHooks(nullptr);
    Logger::LogManager::Get().Flush();
    if (!ran)
    {
        std::printf("FAILED: the game did not start\n");
        return 1;
    }
    if (driver.HasFailed() || !driver.HasFinished())
        return 1;
    std::printf("play-through finished\n");
    return 0;
}
} // namespace

int main(int anArgc, char** someArgv)
{
    Arguments arguments;
    arguments.myOptions.myShotFolder = VIMO_PLAYTHROUGH_DIR;
    if (!ParseArguments(anArgc, someArgv, arguments) || !CheckLevels(arguments))
        return 2;
    if (!ToolSupport::EnterRunFolder())
    {
        std::fprintf(stderr, "vimo_playthrough: no Settings.json here or in build/bin\n");
        return 2;
    }
    Playthrough::Options options = std::move(arguments.myOptions);
    if (!PlanLevels(arguments, FindAssetTree(), options))
        return 2;
    return Play(std::move(options), anArgc, someArgv);
}
