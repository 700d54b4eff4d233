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
#include <filesystem>
#include <string>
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
} // namespace

int main(int anArgc, char** someArgv)
{
    Playthrough::Options options;
    options.myShotFolder = VIMO_PLAYTHROUGH_DIR;
    std::vector<std::string> levels;
    std::vector<float> minutes;
    std::filesystem::path routeFile;
    std::filesystem::path assets = VIMO_ASSETS_DIR;
    for (int index = 1; index < anArgc; ++index)
    {
        const std::string argument = someArgv[index];
        const auto value = [&](std::string& anOut) {
            if (index + 1 >= anArgc)
                return false;
            anOut = someArgv[++index];
            return true;
        };
        std::string text;
        if (argument == "--from-menu")
            options.myFromMenu = true;
        else if (argument == "--dt")
        {
            if (!value(text) || !ParseFloat(text, options.myFrameTime) || options.myFrameTime > 0.1f)
            {
                std::fprintf(stderr, "vimo_playthrough: --dt needs seconds above 0 and at most 0.1\n%s\n", Usage());
                return 2;
            }
        }
        else if (argument == "--route")
        {
            if (!value(text))
            {
                std::fprintf(stderr, "vimo_playthrough: --route needs a file\n%s\n", Usage());
                return 2;
            }
            routeFile = std::filesystem::absolute(text);
        }
        else if (argument == "--shots")
        {
            if (!value(text))
            {
                std::fprintf(stderr, "vimo_playthrough: --shots needs a folder\n%s\n", Usage());
                return 2;
            }
            options.myShotFolder = std::filesystem::absolute(text);
        }
        else if (argument == "--minutes")
        {
            if (!value(text))
            {
                std::fprintf(stderr, "vimo_playthrough: --minutes needs M or M,M,M\n%s\n", Usage());
                return 2;
            }
            std::size_t start = 0;
            while (start <= text.size())
            {
                const std::size_t comma = text.find(',', start);
                float limit = 0.0f;
                if (!ParseFloat(text.substr(start, comma - start), limit))
                {
                    std::fprintf(stderr, "vimo_playthrough: --minutes: '%s' is not a number of minutes\n",
                                 text.c_str());
                    return 2;
                }
                minutes.push_back(limit);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
        else if (argument == "Level1" || argument == "Level2" || argument == "Level3")
            levels.push_back(argument);
        else
        {
            std::fprintf(stderr, "vimo_playthrough: unknown argument '%s'\n%s\n", argument.c_str(), Usage());
            return 2;
        }
    }
    if (options.myFromMenu)
    {
        // New Game starts at Level1; the levels named must follow it in order.
        const std::vector<std::string> all = {"Level1", "Level2", "Level3"};
        if (levels.empty())
            levels = all;
        if (!routeFile.empty() ||
            !std::equal(levels.begin(), levels.end(), all.begin(), all.begin() + std::min(levels.size(), all.size())) ||
            levels.size() > all.size())
        {
            std::fprintf(stderr,
                         "vimo_playthrough: --from-menu plays Level1 first, then the next levels in order, by their "
                         "own routes\n%s\n",
                         Usage());
            return 2;
        }
    }
    if (levels.empty())
    {
        std::fprintf(stderr, "%s\n", Usage());
        return 2;
    }
    if (!routeFile.empty())
        routeFile = std::filesystem::absolute(routeFile);
    if (!ToolSupport::EnterRunFolder())
    {
        std::fprintf(stderr, "vimo_playthrough: no Settings.json here or in build/bin\n");
        return 2;
    }
    // The routes of the levels the game will load; settings that give no root are the game's to
    // report when it starts.
    {
        AssetRegistry* registry = AssetRegistry::Create();
        try
        {
            if (registry->ReadRootPathSetting())
                assets = registry->GetRootPath();
        }
        catch (const std::exception&)
        {
        }
        AssetRegistry::Destroy();
    }
    for (std::size_t index = 0; index < levels.size(); ++index)
    {
        Playthrough::LevelPlan plan;
        std::string error;
        const std::filesystem::path source =
            index == 0 && !routeFile.empty() ? routeFile : assets / "Levels" / (levels[index] + ".level.json");
        if (!Playthrough::ReadLevelPlan(source, levels[index], plan, error))
        {
            std::fprintf(stderr, "vimo_playthrough: %s\n", error.c_str());
            return 2;
        }
        if (!minutes.empty())
            plan.myMinuteLimit = minutes[std::min(index, minutes.size() - 1)];
        options.myLevels.push_back(std::move(plan));
    }
    options.myRouteOnly = !routeFile.empty();
    if (options.myRouteOnly)
        options.myLevels.resize(1);

    Playthrough::Driver driver(std::move(options));
    Game::SetRunHooks(&driver);
    bool ran = false;
    if (Game::Initialize(someArgv, static_cast<std::uint64_t>(anArgc)))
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
