// Recording time of the main list's passes on the main thread, without replay: the post chain
// with fog, bloom, tone mapping and FXAA on (goal under 50 µs), the interface pass over 1,000
// sprites on random layers plus 50 text widgets (goal under 1 ms), the sprite sort included, and
// the interface pass over 50 text widgets alone as the game submits them: copies of widgets that
// are never drawn themselves, whose text changes every frame (goal 300 µs) or never (goal 50 µs),
// beside the same 50 widgets made new every frame, whose glyphs are all built from nothing.

#include "GraphicsBenchSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/Camera.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/TextWidget.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// An initialised engine at 1280 × 720 on the engine's shaders and generated content; made once.
class Engine
{
public:
    static Engine& Get()
    {
        static Engine engine;
        return engine;
    }

    bool IsReady() const { return myIsReady; }
    GraphicsEngine& Graphics() { return *GraphicsEngine::Get(); }
    Camera& GetCamera() { return *myCamera; }

private:
    Engine() : myEngine("mainlist")
    {
        myEngine.CopyEngineShaders();
        myEngine.CopySourceFiles("Materials");
        myEngine.CopyGenerated({"Textures", "Models", "Fonts"});
        GraphicsBench::BenchEngine::ScanTree([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<FontAsset>(".json");
        });
        myEngine.OpenWindow(1280u, 720u);
        myIsReady = myEngine.StartEngine();
        myCamera = std::make_unique<Camera>(90.0f, 10.0f, 10000.0f, 720.0f / 1280.0f);
    }

    // First member: it goes last, after the camera.
    GraphicsBench::BenchEngine myEngine;
    std::unique_ptr<Camera> myCamera;
    bool myIsReady = false;
};

// The engine's graphics, or null with the benchmark skipped when it did not initialise.
GraphicsEngine* ReadyGraphics(benchmark::State& aState)
{
    if (!Engine::Get().IsReady())
    {
        aState.SkipWithError("the engine did not initialise");
        return nullptr;
    }
    return &Engine::Get().Graphics();
}

void BM_PostChainEverythingOn(benchmark::State& aState)
{
    GraphicsEngine* ready = ReadyGraphics(aState);
    if (!ready)
        return;
    GraphicsEngine& graphics = *ready;
    graphics.myDistanceFog = 1;
    graphics.myBloom = 1;
    graphics.myToneMapper = GraphicsEngine::ToneMapper::Lottes;
    graphics.myFXAA = GraphicsEngine::FXAAMode::On;
    graphics.myDebugRenderPass = GraphicsEngine::DebugRenderPass::All;
    FrameRenderLists lists;
    lists.myCamera = &Engine::Get().GetCamera();
    GraphicsCommandList list;
    graphics.CreateGraphicsCommandList("Main Command List", list);
    for (auto _ : aState)
    {
        list.Reset();
        FrameRecorder::RecordMain(graphics, list, FrameRecording{lists, 1.0f, 0.016f, {}});
        benchmark::DoNotOptimize(list.GetCommandCount());
    }
    aState.counters["commands"] = static_cast<double>(list.GetCommandCount());
}
BENCHMARK(BM_PostChainEverythingOn)->Unit(benchmark::kMicrosecond);

void BM_InterfaceSpritesAndText(benchmark::State& aState)
{
    GraphicsEngine* ready = ReadyGraphics(aState);
    if (!ready)
        return;
    GraphicsEngine& graphics = *ready;
    AssetRegistry& registry = *AssetRegistry::Get();
    std::shared_ptr<MaterialAsset> spriteMaterial = registry.GetAsset<MaterialAsset>("M_DefaultUIMaterial");
    std::shared_ptr<MaterialAsset> textMaterial = registry.GetAsset<MaterialAsset>("M_CascadiaCode");
    std::shared_ptr<FontAsset> font = registry.GetAsset<FontAsset>("F_CascadiaCode");

    // What the interface components would submit: sprites on random layers, clean text widgets.
    std::mt19937 random(5489u);
    std::vector<Sprite2D> submitted(1000);
    GraphicsCommandList list;
    graphics.CreateGraphicsCommandList("Main Command List", list);
    for (Sprite2D& sprite : submitted)
    {
        sprite.Init({float(random() % 1280), float(random() % 720)}, {32.0f, 32.0f}, {0.5f, 0.5f}, 0.0f, {0, 0}, {1, 1},
                    static_cast<std::int32_t>(random() % 10), true);
        sprite.SetMaterial(spriteMaterial);
        graphics.DrawSprite(sprite, list);
    }
    std::vector<TextWidget> texts;
    for (int i = 0; i < 50; ++i)
    {
        TextWidget& text = texts.emplace_back("T_Bench" + std::to_string(i));
        text.SetFont(font);
        text.SetMaterial(textMaterial);
        text.SetSize({400.0f, 100.0f});
        text.SetPosition({10.0f, 14.0f * float(i)});
        text.SetText("Score 12345  Time 01:23");
        // Argument 0: clean widgets whose copies share their buffers; 1: every copy is dirty and
        // rebuilds its glyph mesh and buffers, as copies of never-drawn submitters do.
        if (aState.range(0) == 0)
            graphics.DrawTextWidget(text, list);
    }

    std::vector<Sprite2D> frameSprites;
    std::vector<TextWidget> frameTexts;
    for (auto _ : aState)
    {
        aState.PauseTiming();
        frameSprites = submitted;
        frameTexts = texts;
        aState.ResumeTiming();
        FrameRenderLists lists;
        lists.mySprites = {frameSprites.data(), frameSprites.size()};
        lists.myTextWidgets = {frameTexts.data(), frameTexts.size()};
        list.Reset();
        graphics.RenderUI(list, lists);
        benchmark::DoNotOptimize(list.GetCommandCount());
    }
    aState.counters["commands"] = static_cast<double>(list.GetCommandCount());
}
BENCHMARK(BM_InterfaceSpritesAndText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A score line that differs from frame to frame and from widget to widget, 23 characters.
std::string ScoreLine(std::uint32_t aFrame, int aWidget)
{
    const std::uint32_t seconds = aFrame / 60 + static_cast<std::uint32_t>(aWidget);
    return fmt::format("Score {:05}  Time {:02}:{:02}", (aFrame * 37 + static_cast<std::uint32_t>(aWidget)) % 100000,
                       seconds / 60 % 100, seconds % 60);
}

enum class TextFrames
{
    Unchanged, // the widgets keep their text
    Changing,  // every widget's text changes every frame
    MadeAnew,  // every frame the widgets are made anew (nothing earlier to reuse)
};

// 50 widgets of 23 characters in the debug font, 14 pixels apart, as the interface submits them:
// the frame's list holds copies; the widgets themselves are never drawn.
void BM_InterfaceText(benchmark::State& aState, TextFrames aFrames)
{
    GraphicsEngine* ready = ReadyGraphics(aState);
    if (!ready)
        return;
    GraphicsEngine& graphics = *ready;
    AssetRegistry& registry = *AssetRegistry::Get();
    const std::shared_ptr<MaterialAsset> material = registry.GetAsset<MaterialAsset>("M_CascadiaCode");
    const std::shared_ptr<FontAsset> font = registry.GetAsset<FontAsset>("F_CascadiaCode");
    constexpr int count = 50;
    auto makeWidgets = [&](std::uint32_t aFrame) {
        std::vector<TextWidget> widgets;
        widgets.reserve(count);
        for (int i = 0; i < count; ++i)
        {
            TextWidget& text = widgets.emplace_back("T_Bench" + std::to_string(i));
            text.SetFont(font);
            text.SetMaterial(material);
            text.SetSize({400.0f, 100.0f});
            text.SetPosition({10.0f, 14.0f * float(i)});
            text.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
            text.SetText(ScoreLine(aFrame, i));
        }
        return widgets;
    };
    std::vector<TextWidget> widgets = makeWidgets(0);
    GraphicsCommandList list;
    graphics.CreateGraphicsCommandList("Main Command List", list);
    std::vector<TextWidget> frameTexts;
    std::uint32_t frame = 0;
    std::size_t indices = 0;
    for (auto _ : aState)
    {
        aState.PauseTiming();
        ++frame;
        if (aFrames == TextFrames::Changing)
        {
            for (int i = 0; i < count; ++i)
                widgets[static_cast<std::size_t>(i)].SetText(ScoreLine(frame, i));
        }
        else if (aFrames == TextFrames::MadeAnew)
            widgets = makeWidgets(frame);
        frameTexts = widgets;
        aState.ResumeTiming();
        FrameRenderLists lists;
        lists.myTextWidgets = {frameTexts.data(), frameTexts.size()};
        list.Reset();
        graphics.RenderUI(list, lists);
        benchmark::DoNotOptimize(list.GetCommandCount());
    }
    for (TextWidget& text : frameTexts)
        indices += text.GetIndexBuffer().myByteSize / sizeof(std::uint32_t);
    aState.counters["draws"] = static_cast<double>(GraphicsBench::CountDraws(list));
    aState.counters["indices"] = static_cast<double>(indices);
}
BENCHMARK_CAPTURE(BM_InterfaceText, Unchanged, TextFrames::Unchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InterfaceText, Changing, TextFrames::Changing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InterfaceText, MadeAnew, TextFrames::MadeAnew)->Unit(benchmark::kMicrosecond);
} // namespace
