// The Vimo executable: runs the game once and turns the outcome into the exit code.

#include "app/Game.h"
#include "app/RunOptions.h"

#include "engine/Engine.h"
#include "foundation/Debugger.h"
#include "foundation/FoundationLogCategories.h"
#include "foundation/LogManager.h"
#include "foundation/Random.h"
#include "scene/SceneManager.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using Logger::LogLevel;

namespace
{
// aBadOption is set when a run option names something the started game lacks; nothing is run then.
bool GuardedMain(char** someArgv, int anArgc, const RunOptionHooks& someHooks, std::string& aBadOption)
{
    if (!Game::Initialize(someArgv, static_cast<std::uint64_t>(anArgc)))
    {
        LogMain.Log(LogLevel::Fatal, "Failed to initialize Game!");
        return false;
    }
    if (!someHooks.CheckScenes(*Engine::Get()->GetSceneManager(), aBadOption))
    {
        Game::Shutdown();
        return false;
    }
    const bool result = Game::Get()->Run();
    if (!Game::Shutdown())
    {
        LogMain.Log(LogLevel::Error, "Failed to shutdown Game!");
        return false;
    }
    return result;
}
} // namespace

int main(int anArgc, char** someArgv)
{
    RunOptions options;
    std::string error;
    if (!RunOptions::Parse(anArgc, someArgv, options, error))
    {
        std::fprintf(stderr, "Vimo: %s\nusage: %s\n", error.c_str(), RunOptions::Usage());
        return 2;
    }
    std::vector<ScriptedInput> inputs;
    if (!options.myInputFile.empty() && !ScriptedInput::ReadFile(options.myInputFile, inputs, error))
    {
        std::fprintf(stderr, "Vimo: --input %s\n", error.c_str());
        return 2;
    }
    // The screenshot folder is named from where the command ran, before the game works in its own.
    if (!options.myScreenshotFolder.empty())
        options.myScreenshotFolder = std::filesystem::absolute(options.myScreenshotFolder);
    // A fixed-step run repeats from its start: the main menu is built before the first frame.
    if (options.myFixedStep > 0.0f)
        CommonUtilities::SeedRandom(CommonUtilities::RepeatableRandomSeed);
    auto hooks = std::make_unique<RunOptionHooks>(std::move(options), std::move(inputs));
    Game::SetRunHooks(hooks.get());

    bool result = false;
    std::string badOption;
    if (CommonUtilities::IsDebuggerPresent())
        result = GuardedMain(someArgv, anArgc, *hooks, badOption);
    else
    {
        try
        {
            result = GuardedMain(someArgv, anArgc, *hooks, badOption);
        }
        catch (const std::exception& anException)
        {
            LogMain.Log(LogLevel::Fatal, "GuardedMain threw exception! Exception: {}", anException.what());
            result = false;
        }
    }
    Game::SetRunHooks(nullptr);
    if (!badOption.empty())
    {
        Logger::LogManager::Get().Flush();
        std::fprintf(stderr, "Vimo: %s\nusage: %s\n", badOption.c_str(), RunOptions::Usage());
        return 2;
    }
    if (hooks->HasFailed())
        result = false;
    hooks.reset();
    LogMain.Log(LogLevel::Log, "Main finished with result: {}", result ? "true" : "false");
    Logger::LogManager::Get().Flush();
    return result ? 0 : -1;
}
