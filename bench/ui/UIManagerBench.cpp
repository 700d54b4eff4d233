// The UI manager's frame on a crowded menu: 200 buttons, 200 visuals and 20 running fades, each
// object submitting its sprite, the pointer picked against all of them and the navigation read.
// The goal is below 100 µs a frame.

#include "GraphicsBenchSupport.h"

#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/InputMapAsset.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/Timer.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/records/RenderData.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// Fill points the engine at timer, render data and scene objects that the caller owns, and makes
// that engine the shared instance. Withdraw clears the instance, so it must run before those
// objects are destroyed.
struct EngineTestAccess
{
    static void Fill(Engine& anEngine, Timer* aTimer, RenderData* aRenderData, SceneManager* aScenes)
    {
        anEngine.myTimer = aTimer;
        anEngine.myRenderData = aRenderData;
        anEngine.mySceneManager = aScenes;
        Engine::ourInstance = &anEngine;
    }
    static void Withdraw() { Engine::ourInstance = nullptr; }
};

namespace
{
constexpr int ButtonCount = 200;
constexpr int VisualCount = 200;
constexpr int FadeCount = 20;

// Example for i = 25: x = 40 + 5 * 90 = 490 and y = 40 + 2 * 100 = 240, so the button sits at
// (490, 240) and its visual just below it at (490, 280). Twenty buttons go in each row.
std::string CrowdedLayout()
{
    std::string objects;
    for (int i = 0; i < ButtonCount; ++i)
    {
        const int x = 40 + (i % 20) * 90;
        const int y = 40 + (i / 20) * 100;
        objects += R"({"Name": "Button)" + std::to_string(i) + R"(", "Type": "Button", "Position": [)" +
                   std::to_string(x) + ", " + std::to_string(y) +
                   R"(], "Size": [80, 40], "MasterMaterial": "M_DefaultUIMaterial",
                   "Neighbors": {"Right": "Button)" +
                   std::to_string(i + 1) + R"("},
                   "Functions": {"Hovered": {"ID": "CHANGE_TINT", "Data": [0.8, 0.8, 0.8, 1]},
                                 "Neutral": {"ID": "CHANGE_TINT", "Data": [1, 1, 1, 1]}}},)";
        objects += R"({"Name": "Visual)" + std::to_string(i) + R"(", "Type": "Visual", "Position": [)" +
                   std::to_string(x) + ", " + std::to_string(y + 40) +
                   R"(], "Size": [80, 20], "MasterMaterial": "M_DefaultUIMaterial"},)";
    }
    // Every object ends with a comma, so the last one is dropped to keep the "Objects" array valid
    // JSON.
    objects.pop_back();
    return R"({"SceneName": "Crowded", "ReferenceSize": [1920, 1080], "Objects": [)" + objects + "]}";
}

void BM_UIManagerUpdate(benchmark::State& aState)
{
    // Shaders, materials, textures and input maps are copied into the bench tree, and the layout
    // is written there, before the tree is scanned.
    GraphicsBench::BenchEngine bench("ui");
    bench.CopyEngineShaders();
    bench.CopySourceFiles("Materials");
    bench.CopyGenerated({"Textures"});
    bench.CopySourceFiles("Input");
    bench.WriteAsset("UI/UI_Crowded.json", CrowdedLayout());
    bench.OpenWindow(1280, 720);
    // Only the four asset types this frame loads are registered before the scan.
    AssetRegistry& registry = GraphicsBench::BenchEngine::ScanTree([](AssetRegistry& aRegistry) {
        aRegistry.RegisterAssetType<MaterialAsset>(".json");
        aRegistry.RegisterAssetType<UILayoutAsset>(".json");
        aRegistry.RegisterAssetType<ButtonSFXAsset>(".json");
        aRegistry.RegisterAssetType<InputMapAsset>(".jsonc");
    });
    if (!bench.StartEngine())
    {
        aState.SkipWithError("the graphics engine did not start");
        return;
    }
    Engine engine;
    Timer timer;
    RenderData renderData;
    SceneManager scenes;
    EngineTestAccess::Fill(engine, &timer, &renderData, &scenes);
    // Withdrawal is declared after the engine and its parts, so its destructor runs before theirs
    // on every return path, skips included. It destroys the input system and clears the engine
    // instance.
    struct Withdrawal
    {
        ~Withdrawal()
        {
            InputSystem::Destroy();
            EngineTestAccess::Withdraw();
        }
    } withdrawal;
    InputSystem* input = InputSystem::Create();
    // The UI input map is needed before the UIManager can read navigation, so the run is skipped
    // without it.
    if (!input->AddInputMap("UI", registry.GetAsset<InputMapAsset>("INPUT_UI")))
    {
        aState.SkipWithError("INPUT_UI did not load");
        return;
    }
    {
        // The inner scope ends the UIManager before Withdrawal tears down input and the engine
        // instance.
        UIManager ui;
        ui.SetLayout("UI_Crowded.json");
        // A count other than ButtonCount means the layout did not build as written, so the run is
        // skipped.
        if (!ui.BuildFromLayout() || ui.GetButtons().size() != ButtonCount)
        {
            aState.SkipWithError("the layout did not build");
            return;
        }
        for (int i = 0; i < FadeCount; ++i)
        {
            // Long enough never to end while measured.
            ui.FadeOutVisual("Visual" + std::to_string(i), 1.0e6f);
        }
        // Selecting a button first gives the navigation a current button to read from.
        ui.SelectButton("Button0");
        for (auto _ : aState)
        {
            // Each update gets a fixed 60 Hz step.
            ui.Update(1.0f / 60.0f);
            // The sprites submitted by an update are cleared outside the timing, so they do not
            // pile up from one iteration to the next and the clearing is not counted.
            aState.PauseTiming();
            renderData.Clear();
            aState.ResumeTiming();
        }
        // 400 objects: 200 buttons and 200 visuals.
        aState.counters["objects"] = ButtonCount + VisualCount;
    }
}
BENCHMARK(BM_UIManagerUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
