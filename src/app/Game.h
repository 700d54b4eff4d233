#pragma once
// The game: its window from Settings.json, the engine, everything that belongs to this game rather
// than to the engine (cursor, input map, script types, factories, scenes), the first two scenes,
// the frame loop and the mirror of the player's options.

#include "engine/GameOptions.h"
#include "foundation/Event.h"

#include <cstdint>
#include <memory>
#include <string>

class GameRunHooks;
class VimoWindow;

class Game
{
public:
    // What the build tells SDL and the system about the application.
    struct AppMetadata
    {
        std::string myName;    // "Drennick_Tolvane"
        std::string myVersion; // the build date, "Mmm dd yyyy"
        std::string myIdentifier;
        std::string myType; // "game"
        std::string myUrl;
        std::string myCreator;
    };

    // Start-up; the arguments are accepted and not read. False, with no game, when SDL or the
    // engine cannot start or a game exists already.
    static bool Initialize(char** someArgv, std::uint64_t anArgc);
    // Null before start-up and after shutdown.
    static Game* Get() { return ourInstance; }
    // Takes the engine and SDL down; false without a game.
    static bool Shutdown();

    // The frame loop until a quit event or an empty scene stack; true.
    bool Run();

    // Null for none; not owned. Applies to the next Run.
    static void SetRunHooks(GameRunHooks* someHooks) { ourRunHooks = someHooks; }
    static const AppMetadata& GetAppMetadata();

    bool GetCameraShake() const { return myOptions.myCameraShake; }
    bool IsFullscreen() const { return myOptions.myFullscreen; }
    bool IsVSync() const { return myOptions.myVSync; }
    float GetCameraSensitivity() const { return myOptions.myCameraSensitivity; }
    const GameOptions& GetOptions() const { return myOptions; }
    const std::shared_ptr<VimoWindow>& GetWindow() const { return myWindow; }
    // Frames run so far by Run.
    std::uint64_t GetFrameCount() const { return myFrameCount; }

    ~Game();

private:
    explicit Game(std::shared_ptr<VimoWindow> aWindow);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void HandleOptionEvent(const CommonUtilities::Event& anEvent);

    std::shared_ptr<VimoWindow> myWindow;
    bool myShouldQuit = false;
    GameOptions myOptions;
    CommonUtilities::TEventListener myListener;
    std::uint64_t myFrameCount = 0;

    static inline Game* ourInstance = nullptr;
    static inline GameRunHooks* ourRunHooks = nullptr;
};
