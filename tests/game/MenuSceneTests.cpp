/*
 * Drives the game's menu scenes frame by frame in a hidden window and checks them through their
 * interface state, pictures read back from the interface pass, and the audio system. The suite
 * setup builds an asset tree and the graphics engine once. Each test's SetUp hands the engine the
 * fixture's own timer, physics, render data, scene manager and options. Step runs input, then the
 * scene stack, then the global event queue. A click's event therefore reaches its listeners only
 * at the frame's end, and the push or pop it asks for lands in a later update, which is why most
 * clicks are followed by Steps(2). The input helpers feed synthetic SDL mouse, key and gamepad
 * events to the input system and step between press and release.
 */
#include "InterfaceReadBack.h"
#include "audio/AudioTestSupport.h"
#include "graphics/EngineTreeSupport.h"
#include "support/SdlEvents.h"

#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/LevelAsset.h"
#include "audio/AudioManager.h"
#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"
#include "engine/GameOptions.h"
#include "engine/InputSystem.h"
#include "foundation/Event.h"
#include "foundation/Timer.h"
#include "game/CreditsMenuScene.h"
#include "game/MainMenuScene.h"
#include "game/OptionsMenuScene.h"
#include "game/PauseMenuScene.h"
#include "game/RegisterGameScenes.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"
#include "physics/PhysicsEngine.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneManager.h"
#include "scene/SceneUIManager.h"
#include "support/EngineTestAccess.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"
#include "ui/UI_SliderKnob.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The window's size in pixels. PointAt flips its y against Height, so the points in the tests
// count from the bottom left.
constexpr unsigned Width = 640;
constexpr unsigned Height = 360;
// The default step, at 60 a second. Fifteen of these span the quarter-second fades, and the tests'
// twenty give them time to finish.
constexpr float MenuFrame = 1.0f / 60.0f;

// The game's menus on their generated levels, layouts and textures: a hidden window with the whole
// graphics start-up (the interface pass samples through its samplers), the menu scenes
// registered, the UI factory installed, and per test an engine with physics, a stepped timer,
// the render data, the scene manager, the game's options and the input system with "INPUT_UI".
class MenuSceneTest : public GraphicsTest::EngineTreeSuite
{
public:
    // Runs once for the suite. The assets are copied and written into the tree before Scan
    // registers their types. The graphics engine is created last, on the window's handle, and its
    // result is kept in ourIsReady so that each test fails at its start instead of here.
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartTree());
        // SDL's hint lets joystick events through while the hidden window has no focus. Without
        // it, the virtual gamepad's presses could be dropped.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The game-controller subsystem is needed by ConnectGamepad to attach a virtual pad.
        // TearDownTestSuite shuts it down again.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        ourTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        ourTree->CopySource("Materials/M_DefaultUIMaterial.json", "Materials/M_DefaultUIMaterial.json");
        ourTree->CopySource("Materials/M_Screen_Black.json", "Materials/M_Screen_Black.json");
        // A level's black screen, as the player's final sequence leaves it faded in below the outro.
        ourTree->WriteAsset("UI/UI_DarkLevel.json", R"({ "SceneName": "DarkLevel", "ReferenceSize": [1920, 1080],
            "Objects": [ { "Name": "DeathScreen", "Type": "Visual", "Position": [960, 540], "Size": [1920, 1080],
                           "DepthLayer": 90, "Visibility": true, "MasterMaterial": "M_Screen_Black" } ] })");
        ourTree->CopySource("UI", "UI", std::filesystem::copy_options::recursive);
        ourTree->CopySource("Input/INPUT_UI.jsonc", "Input/INPUT_UI.jsonc");
        // Generated levels are copied only when their file name contains "Menu" or "Slideshow". A
        // name such as "MainMenu.bl" passes; a level named without either word is left out.
        ourTree->CopyGenerated("Textures");
        ourTree->CopyGenerated("UI");
        ourTree->CopyGenerated("Levels", [](const std::filesystem::path& aFile) {
            const std::string name = aFile.filename().string();
            return name.find("Menu") != std::string::npos || name.find("Slideshow") != std::string::npos;
        });
        // Several asset types share the ".json" extension. Input maps use ".jsonc" and levels
        // ".bl".
        ourTree->Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<LevelAsset>(".bl");
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<UILayoutAsset>(".json");
            aRegistry.RegisterAssetType<ButtonSFXAsset>(".json");
            aRegistry.RegisterAssetType<InputMapAsset>(".jsonc");
        });
        ourWindow = std::make_shared<VimoWindow>();
        ourWindow->SetSize({Width, Height});
        ourIsReady = GraphicsEngine::Create()->Initialize(ourWindow->GetHWND());
    }
    // Undoes the suite setup in reverse order: the graphics engine first, then the window, then
    // SDL's controller subsystem, then the tree.
    static void TearDownTestSuite()
    {
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        ourWindow.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        EngineTreeSuite::TearDownTestSuite();
    }

protected:
    // The engine is given pointers to members of the fixture, so they must outlive every scene the
    // test runs. myNow starts at the timer's start ticks so that Advance moves the timer forward
    // from its own origin.
    void SetUp() override
    {
        ASSERT_TRUE(ourIsReady);
        ASSERT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        EngineTestAccess::SetSceneManager(myEngine.Get(), &myScenes);
        EngineTestAccess::SetGameOptions(myEngine.Get(), &myOptions);
        myNow = myTimer.GetStartTicks();
        SceneUIManager::InstallFactory(&UIManager::Create);
        // The UI factory is installed before the scenes are registered and created, since creating
        // a menu builds its UI manager through that factory.
        RegisterGameScenes(myScenes);
        myInput = InputSystem::Create();
        ASSERT_NE(myInput, nullptr);
        myInput->SetWindow(ourWindow);
        // Binds the "UI" map from the INPUT_UI asset copied in the suite setup. The keys, mouse
        // and gamepad all go through this one map.
        ASSERT_TRUE(myInput->AddInputMap("UI", AssetRegistry::Get()->GetAsset<InputMapAsset>("INPUT_UI")));
        Advance(1.0f); // the navigation's first step waits 0.2 s from the engine's start
    }
    // PopAll, then Update(0), applies the pops, so the scenes are destroyed while the input and
    // audio systems they use still exist. Virtual joysticks are detached from the highest index
    // down, so that a detach, which can shift the indices after it, never makes the loop skip one.
    // The last dispatch empties the global queue so no event leaks into the next test.
    void TearDown() override
    {
        myScenes.PopAll();
        myScenes.Update(0.0f);
        InputSystem::Destroy();
        AudioManager::Shutdown();
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index)
        {
            if (SDL_JoystickIsVirtual(index))
                SDL_JoystickDetachVirtual(index);
        }
        SceneUIManager::InstallFactory(nullptr);
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }

    // Converts seconds to nanosecond ticks, rounding to the nearest. For example, 1/60 s gives
    // 16666666.67 + 0.5, which truncates to 16666667.
    void Advance(float aSeconds)
    {
        myNow += static_cast<std::int64_t>(static_cast<double>(aSeconds) * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
    }
    // One engine frame: input, the scene stack, then the global events, as the engine runs them.
    void Step(float aDeltaTime = MenuFrame)
    {
        // Clears the render data first, so that a read-back after the step shows only this frame's
        // submissions.
        myRenderData.Clear();
        SDL_PumpEvents();
        myInput->Update();
        Advance(aDeltaTime);
        myScenes.Update(aDeltaTime);
        // Events posted during this frame's update are delivered here, after every scene has
        // updated. Their effects show from the next frame.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }
    void Steps(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
            Step();
    }
    Scene* Top() const { return myScenes.GetScene(myScenes.GetStackSize() - 1); }
    UIManager& TopUI() const { return *UIManager::Of(Top()); }
    // Gives the name of the top scene's selected button, or "" when its selected index is negative
    // (nothing selected).
    std::string Selected() const
    {
        const UIManager& ui = TopUI();
        return ui.GetSelectedIndex() < 0 ? ""
                                         : ui.GetButtons()[static_cast<std::size_t>(ui.GetSelectedIndex())]->GetName();
    }
    // The pointer on a point in back-buffer pixels from the bottom left.
    void PointAt(float anX, float aY)
    {
        // Converts the bottom-up y to SDL's top-down y, then truncates both to whole pixels. For
        // example, (5, 5) warps to (5, 355).
        myInput->WarpMouse({static_cast<int>(anX), static_cast<int>(static_cast<float>(Height) - aY)});
        SDL_PumpEvents();
    }
    void PointAt(const UI_Object2D& anObject)
    {
        // Aims at the middle of the object's screen rectangle, which has the same bottom-up origin
        // as PointAt.
        const CommonUtilities::Vector4<float> rect = anObject.GetScreenRect();
        PointAt((rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f);
    }
    void Click()
    {
        // Press and release fall in separate frames. The slideshow tests rely on the release frame
        // being the one that acts.
        myInput->HandleSDLEvent(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, true));
        Step();
        myInput->HandleSDLEvent(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, false));
        Step();
    }
    void TapKey(SDL_Scancode aKey)
    {
        myInput->HandleSDLEvent(EngineTest::KeyEvent(aKey, true));
        Step();
        myInput->HandleSDLEvent(EngineTest::KeyEvent(aKey, false));
        Step();
    }
    // The audio manager on a loopback device with the main-menu music, the slideshows' sounds and
    // the "Scene" and "Panel" parameters.
    void StartAudio()
    {
        // A two-second 330 Hz sine serves as the sound of every event.
        mySounds.Write("Generated/Audio/Tune.wav", AudioTest::SineWav(330.0, 2.0));
        mySounds.Write("Audio/Desktop/Master.strings.bank", R"({ "bankFormat": 1 })");
        // Builds one looping event entry on the given bus, playing Tune.wav.
        auto event = [](const char* aPath, const char* aBus) {
            return std::string(R"({ "path": ")") + aPath + R"(", "bus": ")" + aBus +
                   R"(", "loop": true, "sounds": [ { "file": "Tune.wav" } ] })";
        };
        // The bank's sound folder is relative to Audio/Desktop, so it resolves to Generated/Audio
        // in the same temporary folder, where the tune was written.
        mySounds.Write("Audio/Desktop/Master.bank",
                       R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio",
                            "buses": [ { "path": "bus:/Music" }, { "path": "bus:/UI" } ],
                            "parameters": [ { "name": "Scene", "min": 0, "max": 10 }, { "name": "Panel", "min": 0, "max": 10 } ],
                            "events": [ )" +
                           event("event:/Music/MainMenu", "bus:/Music") + "," + event("event:/UI/Intro", "bus:/UI") +
                           "," + event("event:/UI/Outro", "bus:/UI") + "," +
                           event("event:/Ambience/Ambience", "bus:/Music") + "] }");
        // The audio manager is initialised on the test clock's settings. Tests that need sound
        // call this under ASSERT_NO_FATAL_FAILURE, so a failed start ends the test.
        ASSERT_TRUE(
            AudioManager::GetInstance()->Init(myClock.Settings(), (mySounds.Path() / "Audio" / "Desktop").string()));
    }
    static float Parameter(const char* aName)
    {
        // -1 lies outside both parameters' declared 0..10 range. Only the current value is
        // returned; the final value is read and dropped.
        float value = -1.0f;
        float final = -1.0f;
        SoundEngine::Get()->GetStudioSystem()->GetParameterByName(aName, &value, &final);
        return value;
    }
    static float SceneParameter() { return Parameter("Scene"); }
    // A virtual gamepad, made the active device by a press of its d-pad.
    SDL_JoystickID ConnectGamepad()
    {
        // Attaches a virtual game controller with 6 axes, 15 buttons and no hats. A negative index
        // means SDL refused, and the reason is logged.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        const SDL_JoystickID pad = SDL_JoystickGetDeviceInstanceID(index);
        SDL_Event event;
        // Drains SDL's queue into the input system, so the device-added event is handled before
        // the pad's first press.
        while (SDL_PollEvent(&event))
            myInput->HandleSDLEvent(event);
        // A d-pad press and release, handed straight to the input system with no step in between,
        // make the pad the active device without moving the selection in a frame.
        myInput->HandleSDLEvent(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
        myInput->HandleSDLEvent(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false));
        return pad;
    }
    // One push of the left stick (SDL's y grows downwards), then back to the centre.
    void Stick(SDL_JoystickID aPad, SDL_GameControllerAxis anAxis, std::int16_t aValue)
    {
        myInput->HandleSDLEvent(EngineTest::GamepadAxisEvent(aPad, anAxis, aValue));
        Step();
        myInput->HandleSDLEvent(EngineTest::GamepadAxisEvent(aPad, anAxis, 0));
        Step();
    }
    void PressSouth(SDL_JoystickID aPad)
    {
        // SDL's A button is the south face button. It confirms the selection on the release frame,
        // as Click does.
        myInput->HandleSDLEvent(EngineTest::GamepadButtonEvent(aPad, SDL_CONTROLLER_BUTTON_A, true));
        Step();
        myInput->HandleSDLEvent(EngineTest::GamepadButtonEvent(aPad, SDL_CONTROLLER_BUTTON_A, false));
        Step();
    }
    template <typename T>
    T* PushMenu()
    {
        // The static_cast is sound because the pushed scene was made as a T just above. One step
        // lets the scene run its first update.
        auto* scene = static_cast<T*>(myScenes.Push(std::make_unique<T>()));
        Step();
        return scene;
    }
    PixelImage DrawUI() { return InterfaceReadBack::Draw(myRenderData); }

    // Collects log lines for the tests that count load failures.
    TestSupport::LogCapture myLog;
    PhysicsEngine myPhysics;
    Timer myTimer;
    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    SceneManager myScenes;
    GameOptions myOptions;
    InputSystem* myInput = nullptr;
    std::int64_t myNow = 0;

    TestSupport::TempFolder mySounds;
    AudioTest::Clock myClock;

    // Shared with the input system through SetWindow, and kept for the whole suite because the
    // graphics engine was initialised on its handle.
    static inline std::shared_ptr<VimoWindow> ourWindow;
};
} // namespace

TEST_F(MenuSceneTest, EveryMenuLoadsItsLevelAndLayout)
{
    // The names under which RegisterGameScenes makes each menu scene.
    const char* const menus[] = {"MainMenu",        "OptionsMenu",    "PauseMenu",     "CreditsMenu",
                                 "LevelSelectMenu", "IntroSlideshow", "OutroSlideshow"};
    for (const char* name : menus)
    {
        SCOPED_TRACE(name);
        // Each scene is created without being pushed. Its level and layout must already be loaded:
        // a UI manager with buttons, and an object named "Camera".
        std::unique_ptr<Scene> scene = myScenes.CreateScene(name);
        ASSERT_NE(scene, nullptr);
        UIManager* ui = UIManager::Of(scene.get());
        ASSERT_NE(ui, nullptr);
        EXPECT_FALSE(ui->GetButtons().empty());
        const std::vector<GameObject*>& objects = scene->GetGameObjectManager()->GetGameObjects();
        EXPECT_TRUE(std::any_of(objects.begin(), objects.end(),
                                [](const GameObject* anObject) { return anObject->GetName() == "Camera"; }));
    }
    // A load that failed but still left buttons would show only in the log, so the log is checked
    // too.
    EXPECT_EQ(myLog.Count("Failed to load menu"), 0u);
    EXPECT_EQ(myLog.Count("Failed to create UI"), 0u);
}

TEST_F(MenuSceneTest, TheMainMenuOpensTheOptionsByClickAndTheyCloseByKeys)
{
    MainMenuScene* menu = PushMenu<MainMenuScene>();
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    // Hovering alone selects the button; the step after the warp lets the input system see the
    // pointer's new place.
    PointAt(*TopUI().GetButton("Options"));
    Step();
    EXPECT_EQ(Selected(), "Options");
    Click();
    Steps(2); // the event reaches the manager, then the push is applied
    ASSERT_EQ(myScenes.GetStackSize(), 2u);
    ASSERT_NE(dynamic_cast<OptionsMenuScene*>(Top()), nullptr);

    // Down the column to "Back" with the arrow key, then confirm.
    for (int press = 0; press < 20 && Selected() != "Back"; ++press)
        TapKey(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Selected(), "Back");
    TapKey(SDL_SCANCODE_RETURN);
    Steps(2);
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_EQ(Top(), menu);
    // The main menu's UI manager must be active again once the options above it were popped.
    EXPECT_TRUE(TopUI().IsActive());
}

TEST_F(MenuSceneTest, EachCheckboxShowsItsOptionWhenOpenedAfterAClickAndWhenOpenedAgain)
{
    myOptions.myVSync = true;
    myOptions.myFullscreen = false;
    myOptions.myCameraShake = true;
    // Each row ties a checkbox's button to the event it posts and, through a pointer to member, to
    // the option that event flips. This lets one loop set, flip and check all three.
    const struct
    {
        const char* myBox;
        const char* myEvent;
        bool GameOptions::*myOption;
    } boxes[] = {
        {"CheckboxVsyncDisabled", "TOGGLE_VSYNC", &GameOptions::myVSync},
        {"CheckboxFullscreenDisabled", "TOGGLE_FULLSCREEN", &GameOptions::myFullscreen},
        {"CheckboxCameraDisabled", "TOGGLE_CAMERA_SHAKE", &GameOptions::myCameraShake},
    };
    // The game's side of the toggles: each event flips its option (Game::Run does so).
    CommonUtilities::TEventListener game;
    for (const auto& box : boxes)
        game.Subscribe(CommonUtilities::TStringHash<char>(box.myEvent));
    // Drains every event the game's listener received and flips the matching option once per
    // event. A toggle posted twice would flip back, which the check after each click would catch.
    const auto applyToggles = [&] {
        CommonUtilities::Event event;
        while (game.PollEvent(event))
        {
            for (const auto& box : boxes)
            {
                if (event.myId == CommonUtilities::TStringHash<char>(box.myEvent))
                    myOptions.*box.myOption = !(myOptions.*box.myOption);
            }
        }
    };
    // The look of each box in a picture, read back: the frame always, and inside it the tick
    // exactly when the option is on.
    const auto expectLooks = [&](const char* aWhen) {
        SCOPED_TRACE(aWhen);
        // The pointer is parked in a corner so that no hover state changes how a box looks.
        PointAt(5.0f, 5.0f);
        Step();
        UIManager& ui = TopUI();
        const PixelImage picture = DrawUI();
        for (const auto& box : boxes)
        {
            SCOPED_TRACE(box.myBox);
            const CommonUtilities::Vector4<float> rect = ui.GetButton(box.myBox)->GetScreenRect();
            // The count at 0.25 is taken as the inside of the box. The count at 0 less the count
            // at 0.15 is taken as its frame.
            const int inside = InterfaceReadBack::BrightPixels(picture, rect, 0.25f);
            const int frame = InterfaceReadBack::BrightPixels(picture, rect, 0.0f) -
                              InterfaceReadBack::BrightPixels(picture, rect, 0.15f);
            EXPECT_GT(frame, 30) << "the box's frame";
            if (myOptions.*box.myOption)
                EXPECT_GT(inside, 8) << "the option is on: a tick in the box";
            else
                EXPECT_EQ(inside, 0) << "the option is off: the box is empty";
        }
    };

    PushMenu<OptionsMenuScene>();
    // The enabled options' boxes get the enabled texture, which draws the same empty box.
    UIManager& first = TopUI();
    auto albedo = [&first](const char* aButton) {
        const std::shared_ptr<TextureAsset> texture =
            first.GetButton(aButton)->GetSprite()->GetMaterialInstance()->GetTexture("AlbedoTexture");
        return texture ? texture->GetName() : std::string();
    };
    // VSync and camera shake start on and get the enabled texture; fullscreen starts off and gets
    // the disabled one. The next check shows both textures look alike until the tick is drawn.
    EXPECT_EQ(albedo("CheckboxVsyncDisabled"), "T_S_CheckboxEnabled");
    EXPECT_EQ(albedo("CheckboxFullscreenDisabled"), "T_S_CheckboxDisabled");
    EXPECT_EQ(albedo("CheckboxCameraDisabled"), "T_S_CheckboxEnabled");
    expectLooks("opened");

    // Each box is clicked once in turn. Its toggle is applied to the options before the next box,
    // so each option is checked to have flipped exactly once.
    for (const auto& box : boxes)
    {
        const bool before = myOptions.*box.myOption;
        PointAt(*TopUI().GetButton(box.myBox));
        Step();
        Click();
        Step(); // the toggle reaches the game and the menu's manager
        applyToggles();
        EXPECT_NE(myOptions.*box.myOption, before) << box.myBox << " posted its toggle once";
    }
    expectLooks("after a click on each");

    // The pop is applied before the second push, so the menu opened again is a new scene reading
    // the flipped options.
    myScenes.Pop();
    Step();
    PushMenu<OptionsMenuScene>();
    expectLooks("opened again");
}

TEST_F(MenuSceneTest, AReleasedVolumeKnobSetsItsVolume)
{
    // Volumes are read back as whole percents, so 0.3 becomes 30 and the knob starts at 0.30.
    AudioManager::GetInstance()->SetVolume(VolumeType::Music, 0.3f);
    const std::int32_t before = AudioManager::GetInstance()->GetVolume(VolumeType::Music);
    PushMenu<OptionsMenuScene>();
    auto* knob = dynamic_cast<UI_SliderKnob*>(TopUI().GetButton("MusicKnob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_NEAR(knob->GetValue(), before * 0.01f, 1e-6f);

    PointAt(*knob);
    Step();
    ASSERT_EQ(Selected(), "MusicKnob");
    // The press is handed in with no step, so the knob is grabbed on the next frame while the
    // pointer is still on it.
    myInput->HandleSDLEvent(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, true));
    Step();
    ASSERT_TRUE(knob->IsGrabbed());
    const CommonUtilities::Vector4<float> track = knob->GetTrack();
    // To the bar's right end: the knob stays under the pointer, so it stays selected.
    PointAt(track.z, track.y);
    Step();
    Step();
    EXPECT_NEAR(knob->GetValue(), 1.0f, 1e-6f);
    EXPECT_EQ(AudioManager::GetInstance()->GetVolume(VolumeType::Music), before) << "only the release stores it";
    myInput->HandleSDLEvent(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, false));
    // Only the release stores the knob's value, so the music volume jumps from its old value
    // straight to 100.
    Step();
    EXPECT_EQ(AudioManager::GetInstance()->GetVolume(VolumeType::Music), 100);
}

TEST_F(MenuSceneTest, MainMenuFromTheCreditsLeavesOneMainMenu)
{
    // Main menu, then Credits by click, then Back by click. The stack must hold one main menu
    // again, not a second one pushed over the first.
    PushMenu<MainMenuScene>();
    PointAt(*TopUI().GetButton("Credits"));
    Step();
    Click();
    Steps(2);
    ASSERT_EQ(myScenes.GetStackSize(), 2u);
    ASSERT_NE(dynamic_cast<CreditsMenuScene*>(Top()), nullptr);
    PointAt(*TopUI().GetButton("Back"));
    Step();
    Click();
    Steps(2);
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_NE(dynamic_cast<MainMenuScene*>(Top()), nullptr);
}

TEST_F(MenuSceneTest, AGamepadWalksTheMainMenuIntoTheLevelSelectAndBack)
{
    MainMenuScene* menu = PushMenu<MainMenuScene>();
    // The pointer is parked in a corner before the pad connects, so a hover does not decide the
    // selection.
    PointAt(5.0f, 5.0f);
    Step();
    const SDL_JoystickID pad = ConnectGamepad();
    Step();
    ASSERT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);
    EXPECT_EQ(Selected(), "NewGame") << "the first button at once";
    Stick(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(Selected(), "LevelSelect");
    PressSouth(pad);
    Steps(2);
    ASSERT_EQ(myScenes.GetStackSize(), 2u);
    // The level select opens with "Level1" selected. Three pushes down reach its "Back", which
    // returns to the same main menu object.
    EXPECT_EQ(Selected(), "Level1");
    for (int push = 0; push < 3; ++push)
        Stick(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    ASSERT_EQ(Selected(), "Back");
    PressSouth(pad);
    Steps(2);
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_EQ(Top(), menu);
}

TEST_F(MenuSceneTest, TheIntroSlideshowShowsItsThreePanelsAndReturns)
{
    MainMenuScene* menu = PushMenu<MainMenuScene>();
    // Pushed by its registered name, over the main menu that it returns to at its end.
    Scene* show = myScenes.Push("IntroSlideshow");
    ASSERT_NE(show, nullptr);
    Step();
    ASSERT_EQ(Top(), show);
    UIManager& ui = TopUI();
    EXPECT_TRUE(ui.GetVisual("Intro_0")->IsVisible()) << "the first panel from the start";
    EXPECT_TRUE(ui.GetVisual("Intro_0_Text")->IsVisible()) << "with its words";
    // The window's centre, on the full-screen "Next" button, so every click below presses it.
    PointAt(320.0f, 180.0f);
    Step();
    ASSERT_EQ(Selected(), "Next");
    // Panels 1 and 2 each appear at their press, and the words of the panel before are hidden at
    // once. The press after the last panel ends the show.
    for (int panel = 1; panel < 3; ++panel)
    {
        SCOPED_TRACE(panel);
        const std::string name = "Intro_" + std::to_string(panel);
        EXPECT_FALSE(ui.GetVisual(name)->IsVisible());
        EXPECT_FALSE(ui.GetVisual(name + "_Text")->IsVisible());
        Click();
        EXPECT_TRUE(ui.GetVisual(name)->IsVisible());
        EXPECT_TRUE(ui.GetVisual(name + "_Text")->IsVisible());
        EXPECT_FALSE(ui.GetVisual("Intro_" + std::to_string(panel - 1) + "_Text")->IsVisible())
            << "the words before go as the panel comes";
        // Twenty steps of 1/60 s cover the quarter-second fade before the next press.
        Steps(20); // the quarter-second fade
    }
    Click();
    Step();
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_EQ(Top(), menu);
}

// Each slideshow opens on its first panel with its words and the hint in its first frame; while a
// press cross-fades to the next panel, no pixel of the words before shows through it.
TEST_F(MenuSceneTest, ASlideshowOpensOnItsFirstPanelAndNoPanelsWordsShowThroughTheNext)
{
    struct Show
    {
        const char* myScene;
        const char* myPrefix;
    };
    // The hint's box spans 30–70 % across and 4–14 % up, about (192, 14) to (448, 50). The words'
    // band spans the full width, from 108 to 252 px up.
    const CommonUtilities::Vector4<float> hint{Width * 0.3f, Height * 0.04f, Width * 0.7f, Height * 0.14f};
    const CommonUtilities::Vector4<float> words{0.0f, Height * 0.3f, static_cast<float>(Width), Height * 0.7f};
    const auto brightness = [](const InterfaceReadBack::Colour& aColour) {
        return aColour.myR + aColour.myG + aColour.myB;
    };
    for (const Show& show : {Show{"IntroSlideshow", "Intro"}, Show{"OutroSlideshow", "Outro"}})
    {
        SCOPED_TRACE(show.myScene);
        ASSERT_NE(myScenes.Push(show.myScene), nullptr);
        Step();
        const PixelImage first = DrawUI();
        // Reads one pixel left of the words, at (64, 180). Its blue channel tells the panel's
        // ground from a black screen.
        EXPECT_GT(InterfaceReadBack::At(first, Width / 10, Height / 2).myB, 30) << "the panel's ground, not black";
        EXPECT_GT(InterfaceReadBack::BrightPixels(first, words, 0.0f), 300) << "the first panel's words";
        EXPECT_GT(InterfaceReadBack::BrightPixels(first, hint, 0.0f), 40) << "the hint";

        // Centring the pointer selects "Next" before the first click.
        PointAt(Width * 0.5f, Height * 0.5f);
        Step();
        for (int next = 1; next < 3; ++next)
        {
            SCOPED_TRACE(next);
            const PixelImage before = DrawUI();
            // The release that starts the fade comes after the frame's interface was submitted:
            // the cross-fade shows from the frame after it.
            Click();
            std::vector<PixelImage> fading;
            for (int frame = 0; frame < 15; ++frame) // the quarter-second cross-fade
            {
                Step();
                fading.push_back(DrawUI());
            }
            // Five more steps let the fade settle before the picture of the new panel is taken.
            Steps(5);
            const PixelImage after = DrawUI();
            ASSERT_TRUE(TopUI().GetVisual(std::string(show.myPrefix) + "_" + std::to_string(next))->IsVisible());
            // Where the words before were and the next panel shows its plain ground.
            int oldWordsOnly = 0;
            std::vector<int> showingThrough(fading.size(), 0);
            for (int y = static_cast<int>(words.y); y < static_cast<int>(words.w); ++y)
            {
                for (int x = 0; x < static_cast<int>(Width); ++x)
                {
                    // A pixel is counted only where the old words were bright (summed channels at
                    // least 600) and the new panel is dark (at most 240). A fading frame shows
                    // through where such a pixel sums above 330. For example, (200, 200, 200)
                    // before and (60, 60, 60) after is counted, and a fading (120, 120, 100) shows
                    // through.
                    if (brightness(InterfaceReadBack::At(before, x, y)) < 3 * 200 ||
                        brightness(InterfaceReadBack::At(after, x, y)) > 3 * 80)
                        continue;
                    ++oldWordsOnly;
                    for (std::size_t frame = 0; frame < fading.size(); ++frame)
                        showingThrough[frame] +=
                            brightness(InterfaceReadBack::At(fading[frame], x, y)) > 3 * 110 ? 1 : 0;
                }
            }
            // Over 200 such pixels are required, so that an all-zero result is not just the two
            // panels looking alike.
            ASSERT_GT(oldWordsOnly, 200) << "the two panels say different things";
            for (std::size_t frame = 0; frame < fading.size(); ++frame)
                EXPECT_EQ(showingThrough[frame], 0) << "frame " << frame << " of the cross-fade";
        }
        // The show is emptied from the stack and the pops applied before the next show is pushed.
        myScenes.PopAll();
        Step();
    }
}

TEST_F(MenuSceneTest, ASlideshowPanelCoversTheOneBeforeItAndEveryPanelSaysToPress)
{
    Scene* show = myScenes.Push("IntroSlideshow");
    ASSERT_NE(show, nullptr);
    Step();
    UIManager& ui = TopUI();
    // The hint's line at the bottom centre of the full-screen "Next" button.
    const CommonUtilities::Vector4<float> hint{Width * 0.3f, Height * 0.04f, Width * 0.7f, Height * 0.14f};
    const PixelImage waiting = DrawUI();
    EXPECT_GT(InterfaceReadBack::BrightPixels(waiting, hint, 0.0f), 40) << "before the first press";

    PointAt(Width * 0.5f, Height * 0.5f);
    Step();
    ASSERT_EQ(Selected(), "Next");
    Click();
    Steps(20); // the quarter-second fade
    UI_Object2D& first = *ui.GetVisual("Intro_0");
    UI_Object2D& second = *ui.GetVisual("Intro_1");
    ASSERT_TRUE(first.IsVisible());
    ASSERT_TRUE(second.IsVisible());
    // After the fade, the second panel is fully opaque and stands over the first.
    ASSERT_FLOAT_EQ(second.GetTint().w, 1.0f);
    const CommonUtilities::Vector4<float> screen{0.0f, 0.0f, static_cast<float>(Width), static_cast<float>(Height)};
    const PixelImage both = DrawUI();
    EXPECT_GT(InterfaceReadBack::BrightPixels(both, hint, 0.0f), 40) << "the hint over the panel";

    // The second panel alone (nothing but black under it) looks the same: nothing of the first shows.
    first.SetVisible(false, true);
    Step();
    const PixelImage secondAlone = DrawUI();
    // With a tolerance of 2, no pixel may differ between both panels and the second alone.
    EXPECT_EQ(InterfaceReadBack::DifferingPixels(both, secondAlone, screen, 2), 0);
    // And the two panels do differ, so the first would show if it could.
    first.SetVisible(true, true);
    second.SetVisible(false, true);
    Step();
    const PixelImage firstAlone = DrawUI();
    // With a tolerance of 40, over 1000 pixels differ between the two panels alone. This shows
    // that the equality above would fail if the first panel showed through.
    EXPECT_GT(InterfaceReadBack::DifferingPixels(firstAlone, secondAlone, screen, 40), 1000);
}

TEST_F(MenuSceneTest, TheOutroShowsOverTheBlackScreenOfTheLevelBelowIt)
{
    // A level with only the full-screen black visual at depth 90 from the layout written in the
    // suite setup.
    struct DarkLevel : Scene
    {
        DarkLevel() : Scene(false) { LoadUILayout("DarkLevel"); }
    };
    myScenes.Push(std::make_unique<DarkLevel>());
    Step();
    // Where the panel shows its plain ground: left of its words, below its band.
    const auto ground = [](const PixelImage& anImage) {
        return InterfaceReadBack::At(anImage, Width / 10, Height / 2);
    };
    // Before the outro, the ground pixel at (64, 180) is the level's black.
    EXPECT_EQ(ground(DrawUI()).myB, 0) << "the level's black screen";
    ASSERT_NE(myScenes.Push("OutroSlideshow"), nullptr);
    Step();
    const CommonUtilities::Vector4<float> hint{Width * 0.3f, Height * 0.04f, Width * 0.7f, Height * 0.14f};
    const PixelImage panel = DrawUI();
    // The outro must draw over a level below it in its first frame, at the same pixel.
    EXPECT_GT(ground(panel).myB, 30) << "the first panel over the black screen, in the outro's first frame";
    EXPECT_GT(InterfaceReadBack::BrightPixels(panel, hint, 0.0f), 40) << "the hint over the panel";
}

TEST_F(MenuSceneTest, TheOutroKeepsTheLevelBelowRunningAndEndsInTheCredits)
{
    // Counts its own updates, to show whether the stack below the outro keeps running.
    struct CountingLevel : Scene
    {
        CountingLevel() : Scene(false) {}
        bool OnUpdate(float) override
        {
            ++myUpdates;
            return false;
        }
        int myUpdates = 0;
    };
    auto* level = static_cast<CountingLevel*>(myScenes.Push(std::make_unique<CountingLevel>()));
    Step();
    ASSERT_NE(myScenes.Push("OutroSlideshow"), nullptr);
    Step();
    ASSERT_EQ(myScenes.GetStackSize(), 2u);
    const int before = level->myUpdates;
    Steps(5);
    // Five steps with the outro on top give the level below five updates.
    EXPECT_EQ(level->myUpdates, before + 5);

    PointAt(320.0f, 180.0f);
    // Three presses, each followed by 20 steps for its fade, walk the outro's three panels. The
    // last hands over to the credits, and the level stays at the bottom.
    for (int press = 0; press < 3; ++press)
    {
        Click();
        Steps(20);
    }
    ASSERT_EQ(myScenes.GetStackSize(), 2u);
    EXPECT_EQ(myScenes.GetScene(0), level);
    EXPECT_NE(dynamic_cast<CreditsMenuScene*>(Top()), nullptr);
}

TEST_F(MenuSceneTest, TheMainMenuSetsItsSceneAndKeepsItsMusicWhenTheOptionsClose)
{
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    AudioManager& audio = *AudioManager::GetInstance();
    PushMenu<MainMenuScene>();
    // The handle of the main menu's music, kept to check that the same instance still plays after
    // the options close.
    const SoundEventHandle music = audio.GetMusicHandle(MusicTrack::MainMenu);
    EXPECT_TRUE(SoundEngine::IsPlaying(music));
    EXPECT_EQ(SceneParameter(), 0.0f);

    // Sets the "Scene" parameter by hand, so the check after the pop proves the main menu sets it
    // again.
    audio.SetGlobalParameter("Scene", 3.0f);
    myScenes.Push("OptionsMenu");
    Step();
    ASSERT_EQ(myScenes.GetStackSize(), 2u);
    myScenes.Pop();
    Step();
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_EQ(SceneParameter(), 0.0f) << "set again when the main menu is on top again";
    EXPECT_TRUE(SoundEngine::IsPlaying(audio.GetMusicHandle(MusicTrack::MainMenu)));
    // The same handle id means the track went on playing and was not restarted.
    EXPECT_EQ(audio.GetMusicHandle(MusicTrack::MainMenu).myId, music.myId) << "the track that plays goes on";
}

TEST_F(MenuSceneTest, TheMainMenuOnTopAgainDrawsAndSoundsAsItsOwnNotAsTheLevelLeft)
{
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    AudioManager& audio = *AudioManager::GetInstance();
    GraphicsEngine& graphics = *GraphicsEngine::Get();
    // Gives the environment cube map's name, or "none" when no cube map is set.
    const auto cubemapName = [&graphics] {
        return graphics.GetEnvironmentCubemap() ? graphics.GetEnvironmentCubemap()->GetName() : std::string("none");
    };
    PushMenu<MainMenuScene>();
    ASSERT_EQ(cubemapName(), MenuScene::SkyCubemap) << "the menus' own sky";
    ASSERT_EQ(graphics.myDistanceFog, 0);

    // A level over the menu sets its fog, cube map and ambience whenever it is on top.
    struct Level : Scene
    {
        Level() : Scene(false) {}
        void OnActivate(bool) override
        {
            GraphicsEngine::Get()->SetEnvironmentCubemap(AssetRegistry::Get()->GetAsset<TextureAsset>("T_UI_Knob"));
            GraphicsEngine::Get()->SetDistanceFog({0.1f, 0.2f, 0.1f}, 1.0f, 0.0f, 1.0f);
            GraphicsEngine::Get()->myDistanceFog = 1;
            AudioManager::GetInstance()->PlayAmbience(AmbienceTrack::Ambience);
        }
    };
    myScenes.Push(std::make_unique<Level>());
    Step();
    ASSERT_EQ(cubemapName(), "T_UI_Knob");
    ASSERT_EQ(graphics.myDistanceFog, 1);
    ASSERT_TRUE(SoundEngine::IsPlaying(audio.GetAmbienceHandle(AmbienceTrack::Ambience)));

    // The credits over the level (as after the outro) on the menus' sky, without the level's fog.
    PushMenu<CreditsMenuScene>();
    EXPECT_EQ(cubemapName(), MenuScene::SkyCubemap) << "the level's cube map under the credits";
    EXPECT_EQ(graphics.myDistanceFog, 0) << "the level's fog under the credits";
    myScenes.Pop();
    Step();
    ASSERT_EQ(cubemapName(), "T_UI_Knob") << "the level on top again";

    // The pause menu over the level, and the options over the pause menu, on a plain backdrop: no
    // sky (light text needs the dark) and not the level's.
    PushMenu<PauseMenuScene>();
    EXPECT_EQ(cubemapName(), "none") << "the pause menu";
    EXPECT_EQ(graphics.myDistanceFog, 0) << "the level's fog under the pause menu";
    PushMenu<OptionsMenuScene>();
    EXPECT_EQ(cubemapName(), "none") << "the options over the pause menu";
    myScenes.Pop();
    Step();
    myScenes.Pop();
    Step();
    ASSERT_EQ(cubemapName(), "T_UI_Knob") << "the level on top again after the pause menu";

    // Popping the level back to the main menu must restore the menus' sky and the main menu's
    // sound.
    myScenes.Pop();
    Step();
    ASSERT_NE(dynamic_cast<MainMenuScene*>(Top()), nullptr);
    EXPECT_EQ(cubemapName(), MenuScene::SkyCubemap) << "the level's cube map";
    EXPECT_EQ(graphics.myDistanceFog, 0) << "the level's fog";
    EXPECT_EQ(audio.GetCurrentAmbience(), -1) << "the level's ambience";
    // Only the audio manager and the timer run here, not the scenes, for at most 120 frames or
    // until the level's ambience stops playing.
    for (int frame = 0; frame < 120 && SoundEngine::IsPlaying(audio.GetAmbienceHandle(AmbienceTrack::Ambience));
         ++frame)
    {
        AudioManager::Update();
        Advance(MenuFrame);
    }
    EXPECT_FALSE(SoundEngine::IsPlaying(audio.GetAmbienceHandle(AmbienceTrack::Ambience)));
    EXPECT_TRUE(SoundEngine::IsPlaying(audio.GetMusicHandle(MusicTrack::MainMenu)));
}

TEST_F(MenuSceneTest, EachSlideshowStartsItsOwnSound)
{
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    AudioManager& audio = *AudioManager::GetInstance();
    EXPECT_FALSE(SoundEngine::IsPlaying(audio.GetSoundHandle(SoundEffect::Intro)));
    // Each opens on its first panel, so on its first line, whatever panel the show before ended on.
    audio.SetGlobalParameter("Panel", 2.0f);
    // CreateScene alone, with no push, is enough to start each show's own sound.
    std::unique_ptr<Scene> intro = myScenes.CreateScene("IntroSlideshow");
    EXPECT_TRUE(SoundEngine::IsPlaying(audio.GetSoundHandle(SoundEffect::Intro)));
    EXPECT_EQ(Parameter("Panel"), 0.0f);
    EXPECT_FALSE(SoundEngine::IsPlaying(audio.GetSoundHandle(SoundEffect::Outro)));
    audio.SetGlobalParameter("Panel", 2.0f);
    std::unique_ptr<Scene> outro = myScenes.CreateScene("OutroSlideshow");
    EXPECT_TRUE(SoundEngine::IsPlaying(audio.GetSoundHandle(SoundEffect::Outro)));
    EXPECT_EQ(Parameter("Panel"), 0.0f);
}

TEST_F(MenuSceneTest, ThePauseMenuResumesByKeysAndLeavesForTheMainMenuByClick)
{
    // An empty scene stands in for the level under the pause menu.
    Scene* level = myScenes.Push(std::make_unique<Scene>(false));
    Step();
    ASSERT_NE(myScenes.Push("PauseMenu"), nullptr);
    Step();
    ASSERT_EQ(myScenes.GetStackSize(), 2u);
    // The pointer is parked in a corner, so that only the keys move the selection.
    PointAt(5.0f, 5.0f);
    Step();
    TapKey(SDL_SCANCODE_DOWN); // nothing selected: the first button
    ASSERT_EQ(Selected(), "Resume");
    TapKey(SDL_SCANCODE_RETURN);
    Steps(2);
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_EQ(Top(), level);

    ASSERT_NE(myScenes.Push("PauseMenu"), nullptr);
    Step();
    PointAt(*TopUI().GetButton("MainMenu"));
    Step();
    Click();
    Steps(2);
    // Leaving by "MainMenu" replaces both the pause menu and the level under it with a single main
    // menu.
    ASSERT_EQ(myScenes.GetStackSize(), 1u) << "the pause menu and the level gave way to one main menu";
    EXPECT_NE(dynamic_cast<MainMenuScene*>(Top()), nullptr);
}
