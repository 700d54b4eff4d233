#pragma once
// The UI suites' world: a hidden 1280 x 720 offscreen window with the RHI on it (the back buffer
// the layouts scale to), a temporary asset tree with the engine's shaders, the UI material, a few
// solid textures and the suite's button-sound files, scanned by the registry; per test an engine
// with a stepped timer, render data, a scene manager and the game options, the input system with
// "INPUT_UI", and the audio manager on a loopback device whose bank plays one tone per UI sound.

#include "audio/AudioTestSupport.h"
#include "graphics/EngineTreeSupport.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"

#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/DDSFile.h"
#include "assets/InputMapAsset.h"
#include "audio/AudioManager.h"
#include "engine/GameOptions.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/Event.h"
#include "foundation/Timer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "support/EngineTestAccess.h"
#include "ui/UIManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace UITest
{
inline constexpr unsigned Width = 1280;
inline constexpr unsigned Height = 720;
inline constexpr float Frame = 1.0f / 60.0f;

// Tones (Hz) of the test bank's UI sounds, far enough apart for the Goertzel filter.
inline constexpr double HoverTone = 440.0;
inline constexpr double PressTone = 880.0;
inline constexpr double OtherTone = 1320.0;

// A 4 x 4 RGBA8 texture of one colour.
inline std::string SolidDds(std::uint8_t aRed, std::uint8_t aGreen, std::uint8_t aBlue, std::uint8_t anAlpha = 255)
{
    DDS::WriteDesc desc;
    desc.myWidth = 4;
    desc.myHeight = 4;
    desc.myFormat = 28;
    desc.myClassic = true;
    std::vector<std::byte> pixels;
    for (int i = 0; i < 16; ++i)
    {
        for (std::uint8_t channel : {aRed, aGreen, aBlue, anAlpha})
            pixels.push_back(static_cast<std::byte>(channel));
    }
    const std::vector<std::byte> file = DDS::Write(desc, pixels);
    return std::string(reinterpret_cast<const char*>(file.data()), file.size());
}

class UISuite : public AudioTest::AudioFixture
{
public:
    static void SetUpTestSuite()
    {
        ourIsReady = false;
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(RhiTest::StartOffscreenVideo()) << SDL_GetError();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        ourTree = new GraphicsTest::EngineTree();
        ourTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        ourTree->CopySource("Materials/M_DefaultUIMaterial.json", "Materials/M_DefaultUIMaterial.json");
        ourTree->CopyGenerated("Textures", [](const std::filesystem::path& aFile) {
            return aFile.filename().string().starts_with("T_DefaultTexture_");
        });
        ourTree->WriteAsset("Textures/T_Off.dds", SolidDds(255, 0, 0));
        ourTree->WriteAsset("Textures/T_On.dds", SolidDds(0, 255, 0));
        ourTree->WriteAsset("Textures/T_Other.dds", SolidDds(0, 0, 255));
        ourTree->WriteAsset("UI/BNSFX_SoundTest.json", R"({ "SceneName": "SoundTest", "Buttons": [
            { "Name": "Play", "SFX": { "Hovered": "UI/Other", "Pressed": "UI/Other" } },
            { "Name": "Nobody", "SFX": { "Hovered": "UI/Other" } } ] })");
        ourTree->Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<UILayoutAsset>(".json");
            aRegistry.RegisterAssetType<ButtonSFXAsset>(".json");
        });
        ourWindow = std::make_shared<VimoWindow>();
        ourWindow->SetSize({Width, Height});
        ourDepthBuffer = new Texture();
        GraphicsEngine* graphics = GraphicsEngine::Create();
        auto rhi = std::make_unique<RHI>();
        ourIsReady = rhi->Initialize(ourWindow->GetHWND(), false, graphics->GetBackBuffer(), ourDepthBuffer);
        graphics->SetRHI(std::move(rhi), ourWindow->GetHWND());
    }
    static void TearDownTestSuite()
    {
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        delete ourDepthBuffer;
        ourDepthBuffer = nullptr;
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
        ourWindow.reset();
        delete ourTree;
        ourTree = nullptr;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        RhiTest::StopOffscreenVideo();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(ourIsReady) << "the suite's RHI did not initialise";
        ASSERT_EQ(GraphicsEngine::Get()->GetResolution().x, Width);
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        EngineTestAccess::SetSceneManager(myEngine.Get(), &myScenes);
        EngineTestAccess::SetGameOptions(myEngine.Get(), &myOptions);
        myInput = InputSystem::Create();
        ASSERT_NE(myInput, nullptr);
        myInput->SetWindow(ourWindow);
        auto map = std::make_shared<InputMapAsset>();
        map->myName = "INPUT_UI";
        ASSERT_TRUE(map->Load(GraphicsTest::SourceAssets / "Input" / "INPUT_UI.jsonc"));
        ASSERT_TRUE(myInput->AddInputMap("UI", map));
        // Some frames of no input: the mouse's resting place is the first position seen.
        DrainGlobalEvents();
    }
    void TearDown() override
    {
        myScenes.PopAll();
        myScenes.Update(0.0f);
        InputSystem::Destroy();
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index)
        {
            if (SDL_JoystickIsVirtual(index))
                SDL_JoystickDetachVirtual(index);
        }
        AudioManager::Shutdown();
        DrainGlobalEvents();
        AudioTest::AudioFixture::TearDown();
    }

    // The audio manager on the loopback mix, with "event:/UI/Hover", "event:/UI/Press",
    // "event:/UI/Other", "event:/UI/Intro" and "event:/UI/Outro" as tones, the four volume buses
    // and the global parameter "Panel".
    void StartAudio()
    {
        WriteSound("Hover.wav", AudioTest::SineWav(HoverTone, 0.3));
        WriteSound("Press.wav", AudioTest::SineWav(PressTone, 0.3));
        WriteSound("Other.wav", AudioTest::SineWav(OtherTone, 0.3));
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        auto event = [](const char* aName, const char* aFile) {
            return std::string(R"({ "path": "event:/UI/)") + aName + R"(", "bus": "bus:/UI", "sounds": [ { "file": ")" +
                   aFile + R"(" } ] })";
        };
        WriteBank(
            "Master.bank",
            Bank(
                R"({ "path": "bus:/UI" }, { "path": "bus:/SFX" }, { "path": "bus:/Music" }, { "path": "bus:/Ambience" })",
                R"({ "name": "Panel", "min": 0, "max": 10 })",
                event("Hover", "Hover.wav") + "," + event("Press", "Press.wav") + "," + event("Other", "Other.wav") +
                    "," + event("Intro", "Hover.wav") + "," + event("Outro", "Press.wav")));
        ASSERT_TRUE(AudioManager::GetInstance()->Init(myClock.Settings(), BankFolder().string()));
    }

    // A layout of the scene aScene from its objects (json array text), for a 1920 x 1080 reference.
    std::shared_ptr<UILayoutAsset> Layout(const std::string& someObjects, const std::string& aScene = "Test")
    {
        auto layout = std::make_shared<UILayoutAsset>();
        layout->myName = "UI_" + aScene;
        const std::filesystem::path path = myFolder.Write(
            "UI_" + aScene + ".json",
            R"({ "SceneName": ")" + aScene + R"(", "ReferenceSize": [1920, 1080], "Objects": )" + someObjects + "}");
        EXPECT_TRUE(layout->Load(path)) << someObjects;
        return layout;
    }

    // Built on aManager; the test fails when the build does.
    void Build(UIManager& aManager, const std::string& someObjects, const std::string& aScene = "Test")
    {
        aManager.SetLayout(Layout(someObjects, aScene));
        ASSERT_TRUE(aManager.BuildFromLayout());
    }

    // One frame as the engine runs it: SDL events to the input system, its latch, the timer,
    // then the UI.
    void Step(UIManager& aManager, float aDeltaTime = Frame)
    {
        SDL_PumpEvents();
        myInput->Update();
        Advance(aDeltaTime);
        aManager.Update(aDeltaTime);
    }
    // Moves the engine's clock on by aSeconds.
    void Advance(float aSeconds)
    {
        myTicks += static_cast<std::int64_t>(static_cast<double>(aSeconds) * 1e9);
        myTimer.UpdateAt(myTimer.GetStartTicks() + myTicks);
    }
    void Send(const SDL_Event& anEvent) { myInput->HandleSDLEvent(anEvent); }
    void Key(SDL_Scancode aKey, bool aDown) { Send(EngineTest::KeyEvent(aKey, aDown)); }
    // Window pixels from the top left, as SDL counts them.
    void MoveMouse(int anX, int aY)
    {
        myInput->WarpMouse({anX, aY});
        SDL_PumpEvents();
    }
    // Window pixels from the bottom left, as the UI counts them.
    void MoveMouseFromBottom(float anX, float aY)
    {
        MoveMouse(static_cast<int>(anX), static_cast<int>(static_cast<float>(Height) - aY));
    }

    // Connects a virtual gamepad; returns SDL's instance id.
    SDL_JoystickID ConnectGamepad()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            myInput->HandleSDLEvent(event);
        return instance;
    }

    static void DrainGlobalEvents() { CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents(); }

    // Every event of the global manager posted since the listener subscribed.
    struct Recorder
    {
        explicit Recorder(std::initializer_list<const char*> someNames)
        {
            for (const char* name : someNames)
                myListener.Subscribe(CommonUtilities::TStringHash<char>(name));
        }
        std::vector<CommonUtilities::Event> Take()
        {
            CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
            std::vector<CommonUtilities::Event> events;
            CommonUtilities::Event event;
            while (myListener.PollEvent(event))
                events.push_back(event);
            return events;
        }
        CommonUtilities::TEventListener myListener;
    };

    TestSupport::ScopedEngine myEngine;
    Timer myTimer;
    std::int64_t myTicks = 0;
    RenderData myRenderData;
    SceneManager myScenes;
    GameOptions myOptions;
    InputSystem* myInput = nullptr;

    static inline GraphicsTest::EngineTree* ourTree = nullptr;
    static inline std::shared_ptr<VimoWindow> ourWindow;
    static inline Texture* ourDepthBuffer = nullptr;
    static inline bool ourIsReady = false;
};
} // namespace UITest
