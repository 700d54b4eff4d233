#pragma once
// Runs the game in-process, headless, from a temporary run folder: a Settings.json of the test's
// (320 × 180 unless told) whose asset root is the repository's Assets, or a mirror of it without
// some files. Frames are driven through GameRunHooks.

#include "support/TestSupport.h"

#include "app/EngineState.h"
#include "app/Game.h"
#include "app/GameRunHooks.h"
#include "foundation/Event.h"
#include "foundation/Random.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace AppTest
{
inline std::string SettingsJson(const std::string& aWindowSection, const std::filesystem::path& anAssetRoot)
{
    std::string text = "{\n";
    if (!aWindowSection.empty())
        text += "  \"Window\": " + aWindowSection + ",\n";
    text += "  \"Assets\": { \"RootPath\": \"" + anAssetRoot.generic_string() + "\" }\n}\n";
    return text;
}

inline const char* SmallWindow()
{
    return R"({ "StartInFullscreen": false, "Title": "Drennick_Tolvane", "DefaultSize": [320, 180] })";
}

// Frames until aLastFrame (the quit is pushed among its events), with callbacks around each.
class FrameScript : public GameRunHooks
{
public:
    std::uint64_t myLastFrame = 1;
    std::function<void(std::uint64_t)> myBefore;
    std::function<void(std::uint64_t)> myAfter;
    std::function<bool(std::uint64_t)> myRender;

    void BeforeFrame(std::uint64_t aFrame) override
    {
        if (myBefore)
            myBefore(aFrame);
        if (aFrame == myLastFrame)
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    bool ShouldRender(std::uint64_t aFrame) override { return myRender ? myRender(aFrame) : true; }
    void AfterFrame(std::uint64_t aFrame) override
    {
        if (myAfter)
            myAfter(aFrame);
    }
};

inline void PushKey(const char* aName, bool aDown)
{
    SDL_Event event{};
    event.type = aDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = aDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_GetScancodeFromName(aName);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

inline void PostGlobal(const char* anId, std::any aPayload = {})
{
    CommonUtilities::TGlobalEventManager::Get()->QueueEvent(CommonUtilities::TStringHash<char>(anId), aPayload);
}

class GameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // A test repeats: its random draws (particles, camera shake, idle variants) come from one seed.
        CommonUtilities::SeedRandom(CommonUtilities::RepeatableRandomSeed);
        Logger::LogManager::Get().Flush();
        myOldDirectory = std::filesystem::current_path();
        std::filesystem::current_path(myFolder.Path());
    }
    void TearDown() override
    {
        Game::SetRunHooks(nullptr);
        if (Game::Get())
            Game::Shutdown();
        EngineState::SetDisplayModeSource(nullptr);
        std::filesystem::current_path(myOldDirectory);
    }

    static std::filesystem::path RepositoryAssets() { return std::filesystem::path(VIMO_ASSETS_DIR); }

    void WriteSettings(const std::string& aWindowSection, const std::filesystem::path& aRoot = RepositoryAssets())
    {
        myFolder.Write("Settings.json", SettingsJson(aWindowSection, aRoot));
    }

    // A copy of the asset tree made of links to its files, without the files named.
    std::filesystem::path MirrorAssetsWithout(const std::set<std::string>& someFileNames)
    {
        const std::filesystem::path source = RepositoryAssets();
        const std::filesystem::path target = myFolder.Path() / "Assets";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source))
        {
            const std::filesystem::path relative = std::filesystem::relative(entry.path(), source);
            if (entry.is_directory())
                std::filesystem::create_directories(target / relative);
            else if (!someFileNames.count(entry.path().filename().string()))
                std::filesystem::create_symlink(entry.path(), target / relative);
        }
        return target;
    }

    bool StartGame(const std::string& aWindowSection = SmallWindow())
    {
        WriteSettings(aWindowSection);
        return Game::Initialize(nullptr, 0);
    }

    // Runs frames 1 … aLastFrame (fewer when the game ends first); returns the frames run.
    std::uint64_t RunFrames(FrameScript& aScript)
    {
        Game::SetRunHooks(&aScript);
        const std::uint64_t before = Game::Get()->GetFrameCount();
        EXPECT_TRUE(Game::Get()->Run());
        Game::SetRunHooks(nullptr);
        return Game::Get()->GetFrameCount() - before;
    }

    TestSupport::TempFolder myFolder;
    std::filesystem::path myOldDirectory;
};
} // namespace AppTest
