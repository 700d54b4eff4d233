/*
 * Everything a World keeps behind its pointer: the script, the engine services it starts, the
 * course and the objects found in it, and the frames recorded so far. The destructor calls Stop,
 * so an Impl destroyed at any point, after a failed start too, goes through it.
 */
#pragma once
// The player world's state, shared by its driver (PlayerWorld.cpp) and its course (PlayerWorldCourse.cpp).

#include "PlayerRig.h"
#include "PlayerWorld.h"

#include <SDL.h>

#include "assets/PlayerSettingsAsset.h"
#include "engine/Engine.h"
#include "engine/GameOptions.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/Event.h"
#include "foundation/Timer.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/records/RenderData.h"
#include "physics/PhysicsEngine.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/SceneManager.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace PlayerWorld
{
struct World::Impl
{
    ~Impl() { Stop(); }
    void Stop();
    bool StartServices(std::string& anError);
    void BuildCourse();
    void BuildWatcher(Scene& aScene, const Vector3f& aTarget);
    void Send(const ScriptInput& anInput);
    void Record();

    Script myScript;
    bool myVideoStarted = false;
    bool myAudioStarted = false;
    bool myRegistryMade = false;
    std::shared_ptr<VimoWindow> myWindow;
    InputSystem* myInput = nullptr;
    GraphicsEngine* myGraphics = nullptr;
    RenderData myRenderData;
    PhysicsEngine myPhysics;
    Timer myTimer;
    GameObjectFactoryRegistry myFactories;
    GameOptions myOptions;
    std::unique_ptr<SceneManager> myScenes;
    Engine myEngine;
    std::filesystem::path myBankFolder;
    double myAudioClock = 100.0; // seconds, the loopback's own clock
    SDL_Joystick* myPad = nullptr;
    SDL_JoystickID myPadInstance = -1;
    std::shared_ptr<PlayerSettingsAsset> mySettingsAsset;
    PlayerSettings mySettings;
    // The settings BuildCourse sizes the lanes from, kept apart from mySettings so that a script's
    // changes reach the player and leave the course as the game's settings make it.
    PlayerSettings myCourseSettings;
    // Must be set before BuildCourse, which dereferences it without a check.
    PlayerRig::CheckpointScene* myScene = nullptr;
    GameObject* myPlayer = nullptr;
    GameObject* myCameraObject = nullptr;
    // Set by BuildWatcher only when the script starts at "Watcher" and the factory made a
    // "PatrollingWatcher" with an enemy controller; null otherwise.
    EnemyControllerComponent* myWatcher = nullptr;
    Course myCourse;
    std::int64_t myNow = 0;
    std::size_t myNextInput = 0;
    std::vector<Frame> myFrames;
    std::vector<float> myMix;
    CommonUtilities::TEventListener myGlobalEvents;
};
} // namespace PlayerWorld
