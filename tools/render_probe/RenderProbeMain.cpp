// vimo_render_probe: renders a named test scene headless at a small size and writes what one whole
// frame leaves in its targets as PNGs: the back buffer, the six geometry-buffer channels,
// "HDRBuffer", "SSAOBuffer" and the lights' shadow maps (a cube map's first face), each encoded to
// be looked at; then whole frames once per output view of the debug render-pass selector,
// "view_00_all.png" to "view_10_bloom.png", to look at what the frame passes draw without the game.
// Usage: vimo_render_probe <scene> [output folder = render_probe] [width = 160] [height = 90]
//        [--tonemap=0..3] [--fxaa=0..2] [--bloom=0|1] [--fog=0|1] [--ssao=0|1]
//        vimo_render_probe --help
// The switches set the renderer's settings (defaults: Lottes, FXAA, bloom and SSAO on, fog off).
// Scenes: "test" (SampleScene::Scene, the one the render tests check, lit as they light it and as a
// level is: mid-grey surfaces under a dimmed sky, a sun, a point light and a spot, each casting
// shadows, so the sun's shadow, the spot cone and the occlusion show).
// Runs from the game's working directory (build/bin, which holds Settings.json); started from
// elsewhere it uses the bin folder beside its own.

#include "RunFolder.h"
#include "SampleScene.h"
#include "app/AssetTypeRegistration.h"
#include "app/WindowSettings.h"
#include "assets/AssetRegistry.h"
#include "engine/VimoWindow.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

using CommonUtilities::Vector3;

namespace
{
bool ParseSize(std::string_view aText, unsigned& anOut)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
    if (error != std::errc() || end != aText.data() + aText.size() || value < 8 || value > 4096)
        return false;
    anOut = value;
    return true;
}

// The shadow maps' file names, in the order of the lit scene's lights.
constexpr const char* LightNames[] = {"directional", "point", "spot"};

// "--name=value" with a value from 0 to aMax; false for anything else.
bool ParseSwitch(std::string_view anArgument, std::string_view aName, unsigned aMax, std::uint8_t& anOut)
{
    const std::string prefix = "--" + std::string(aName) + "=";
    if (!anArgument.starts_with(prefix))
        return false;
    unsigned value = 0;
    const std::string_view text = anArgument.substr(prefix.size());
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > aMax)
        return false;
    anOut = static_cast<std::uint8_t>(value);
    return true;
}

// The file names of the eleven output views. View 6 is captioned "Directional Shadows", but the
// debug views see only the GBuffer: it shows the Lambert term of light from straight above times
// the material's occlusion, and is named for that.
constexpr const char* ViewNames[] = {"all",
                                     "albedo",
                                     "roughness",
                                     "metalness",
                                     "ao_textures",
                                     "ao_screen_space",
                                     "lambert_up_occlusion",
                                     "tangent_normals",
                                     "world_normals",
                                     "luminance",
                                     "bloom"};

bool Save(const PixelImage& anImage, const std::filesystem::path& aPath, int& aCount)
{
    if (!anImage.WritePng(aPath))
    {
        std::fprintf(stderr, "vimo_render_probe: could not write %s\n", aPath.c_str());
        return false;
    }
    ++aCount;
    return true;
}

// An 8-bit target as it reads back.
bool Write(RHI& anRhi, const Texture* aTexture, const std::filesystem::path& aPath, int& aCount)
{
    PixelImage image;
    if (!aTexture || !aTexture->myResource || !image.ReadBack(anRhi, *aTexture))
    {
        std::fprintf(stderr, "vimo_render_probe: could not read the target for %s\n", aPath.c_str());
        return false;
    }
    return Save(image, aPath, aCount);
}

using Encoder = Vector3<float> (*)(const float* aTexel, const std::array<float, 6>& aRange);

// A float target through anEncoder, opaque. aRange is what the encoder scales by: per channel
// lowest then highest over the texels aCounted takes (all of them without one).
bool WriteEncoded(RHI& anRhi, const Texture* aTexture, const std::filesystem::path& aPath, Encoder anEncoder,
                  bool (*aCounted)(const float* aTexel), int& aCount)
{
    std::vector<float> texels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!aTexture || !aTexture->myResource || !PixelImage::ReadBackFloats(anRhi, *aTexture, texels, width, height))
    {
        std::fprintf(stderr, "vimo_render_probe: could not read the target for %s\n", aPath.c_str());
        return false;
    }
    std::array<float, 6> range{1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < texels.size(); i += 4)
    {
        if (aCounted && !aCounted(&texels[i]))
            continue;
        for (std::size_t c = 0; c < 3; ++c)
        {
            range[c] = std::min(range[c], texels[i + c]);
            range[c + 3] = std::max(range[c + 3], texels[i + c]);
        }
    }
    PixelImage image(width, height);
    const auto byte = [](float aValue) {
        return static_cast<std::uint32_t>(std::clamp(std::isfinite(aValue) ? aValue : 0.0f, 0.0f, 1.0f) * 255.0f +
                                          0.5f);
    };
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const Vector3<float> colour = anEncoder(&texels[(static_cast<std::size_t>(y) * width + x) * 4], range);
            image.SetPixel(x, y, byte(colour.x) << 24 | byte(colour.y) << 16 | byte(colour.z) << 8 | 0xFFu);
        }
    }
    return Save(image, aPath, aCount);
}

Vector3<float> AsIs(const float* aTexel, const std::array<float, 6>&)
{
    return {aTexel[0], aTexel[1], aTexel[2]};
}

// Unit vectors from [-1, 1].
Vector3<float> Normal(const float* aTexel, const std::array<float, 6>&)
{
    return {aTexel[0] * 0.5f + 0.5f, aTexel[1] * 0.5f + 0.5f, aTexel[2] * 0.5f + 0.5f};
}

// Positions over the box of the surfaces drawn (w > 0); empty pixels black.
bool IsSurface(const float* aTexel)
{
    return aTexel[3] > 0.0f;
}
Vector3<float> Position(const float* aTexel, const std::array<float, 6>& aRange)
{
    if (!IsSurface(aTexel))
        return {};
    const auto scale = [&aRange, aTexel](std::size_t c) {
        const float size = aRange[c + 3] - aRange[c];
        return size > 0.0f ? (aTexel[c] - aRange[c]) / size : 0.5f;
    };
    return {scale(0), scale(1), scale(2)};
}

// Linear light at a fixed exposure of 1 through the ACES fit, then gamma 2.2: the same scene always
// maps to the same bytes, and light above 1 keeps its shape.
Vector3<float> ToneMapped(const float* aTexel, const std::array<float, 6>&)
{
    const auto curve = [](float aValue) {
        const float x = std::max(aValue, 0.0f);
        const float mapped = std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f);
        return std::pow(mapped, 1.0f / 2.2f);
    };
    return {curve(aTexel[0]), curve(aTexel[1]), curve(aTexel[2])};
}

// Depth stretched from the nearest to the farthest written depth; unwritten (1) white.
bool IsWrittenDepth(const float* aTexel)
{
    return aTexel[0] < 1.0f;
}
Vector3<float> Depth(const float* aTexel, const std::array<float, 6>& aRange)
{
    const float size = aRange[3] - aRange[0];
    const float value = !IsWrittenDepth(aTexel) ? 1.0f : size > 0.0f ? (aTexel[0] - aRange[0]) / size : 0.0f;
    return {value, value, value};
}

void PrintUsage(std::FILE* aStream)
{
    std::fprintf(aStream,
                 "usage: vimo_render_probe <scene> [output folder = render_probe] [width = 160] [height = 90]\n"
                 "                         [--tonemap=0..3] [--fxaa=0..2] [--bloom=0|1] [--fog=0|1] [--ssao=0|1]\n"
                 "       vimo_render_probe --help\n"
                 "  scenes: test\n"
                 "  --tonemap  0 none (clamped), 1 ACES, 2 Unreal, 3 Lottes (default)\n"
                 "  --fxaa 1 on (default), 0 or 2 off; --bloom, --fog, --ssao 1 on, 0 off (fog off by default)\n"
                 "Writes back_buffer.png, the GBuffer channels, hdr.png, ssao.png and the shadow maps of one\n"
                 "frame, then view_00_all.png ... view_10_bloom.png, one whole frame per debug view.\n");
}
} // namespace

int main(int argc, char** argv)
{
    // Settings switches may stand anywhere after the scene; the rest are positional.
    std::uint8_t toneMapper = 3;
    std::uint8_t fxaa = 1;
    std::uint8_t bloom = 1;
    std::uint8_t fog = 0;
    std::uint8_t ssao = 1;
    std::vector<char*> positional;
    for (int i = 0; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            PrintUsage(stdout);
            return 0;
        }
        if (!argument.starts_with("--"))
        {
            positional.push_back(argv[i]);
            continue;
        }
        if (!ParseSwitch(argument, "tonemap", 3, toneMapper) && !ParseSwitch(argument, "fxaa", 2, fxaa) &&
            !ParseSwitch(argument, "bloom", 1, bloom) && !ParseSwitch(argument, "fog", 1, fog) &&
            !ParseSwitch(argument, "ssao", 1, ssao))
        {
            std::fprintf(stderr,
                         "usage: vimo_render_probe: unknown switch %s (--tonemap=0..3, --fxaa=0..2, "
                         "--bloom=0|1, --fog=0|1, --ssao=0|1)\n",
                         argv[i]);
            return 2;
        }
    }
    argc = static_cast<int>(positional.size());
    argv = positional.data();
    if (argc < 2 || argc > 5 || std::string_view(argv[1]) != "test")
    {
        PrintUsage(stderr);
        return 2;
    }
    const std::filesystem::path output = std::filesystem::absolute(argc > 2 ? argv[2] : "render_probe");
    unsigned width = 160;
    unsigned height = 90;
    if ((argc > 3 && !ParseSize(argv[3], width)) || (argc > 4 && !ParseSize(argv[4], height)))
    {
        std::fprintf(stderr, "usage: vimo_render_probe: width and height are whole pixels from 8 to 4096\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(output, error);
    if (error)
    {
        std::fprintf(stderr, "vimo_render_probe: could not make the folder %s: %s\n", output.c_str(),
                     error.message().c_str());
        return 1;
    }
    if (!ToolSupport::EnterRunFolder())
    {
        std::fprintf(stderr, "vimo_render_probe: no Settings.json here or in the bin folder beside the tool\n");
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "vimo_render_probe: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }

    int result = 0;
    AssetRegistry* registry = AssetRegistry::Create();
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    try
    {
        // Settings.json as the game reads it before anything: a file the game refuses, refused alike.
        WindowSettings::Read(std::filesystem::current_path() / "Settings.json");
        registry->ScanAssetFolder();
    }
    catch (const std::exception& anError)
    {
        std::fprintf(stderr, "vimo_render_probe: the run folder or its asset folder could not be read: %s\n",
                     anError.what());
        result = 1;
    }
    {
        VimoWindow window;
        window.SetSize({width, height});
        GraphicsEngine* engine = GraphicsEngine::Create();
        std::unique_ptr<SampleScene::Scene> scene;
        if (result == 0 && !engine->Initialize(window.GetHWND()))
        {
            std::fprintf(stderr, "vimo_render_probe: the graphics engine could not be initialised\n");
            result = 1;
        }
        SampleScene::SceneAssets assets;
        if (result == 0)
        {
            if (const std::string failure = assets.Load(*registry); !failure.empty())
            {
                std::fprintf(stderr, "vimo_render_probe: the test scene could not be built: %s\n", failure.c_str());
                result = 1;
            }
        }
        if (result == 0)
        {
            scene = std::make_unique<SampleScene::Scene>(*engine, assets,
                                                         static_cast<float>(height) / static_cast<float>(width));
            if (!scene->LightAsALevel(*engine))
            {
                std::fprintf(stderr, "vimo_render_probe: could not light the test scene (its grey material or the "
                                     "dimmed sky T_CubemapSample_C)\n");
                result = 1;
            }
        }
        engine->myToneMapper = static_cast<GraphicsEngine::ToneMapper>(toneMapper);
        engine->myFXAA = static_cast<GraphicsEngine::FXAAMode>(fxaa);
        engine->myBloom = bloom;
        engine->myDistanceFog = fog;
        engine->mySSAO = ssao;
        // The levels' fog: none at the camera, all at the far plane.
        engine->SetDistanceFog({0.6f, 0.65f, 0.7f}, 1.0f, 0.0f, 1.0f);
        if (result == 0)
        {
            FrameRenderLists lists = scene->GetLists();

            // One whole frame as the engine's render makes it.
            auto frame = [&](std::uint8_t aView) {
                engine->myDebugRenderPass = static_cast<GraphicsEngine::DebugRenderPass>(aView);
                GraphicsCommandList objects;
                GraphicsCommandList shadows;
                GraphicsCommandList main;
                engine->CreateGraphicsCommandList("Objects CommandList", objects);
                engine->CreateGraphicsCommandList("Shadows CommandList", shadows);
                engine->CreateGraphicsCommandList("Main Command List", main);
                const FrameCommandLists frameLists{main, objects, shadows};
                FrameRecorder::Prepare(*engine, frameLists);
                FrameRecorder::RecordScene(*engine, frameLists, FrameRecording{lists, 1.0f, 1.0f / 60.0f, {}}, nullptr);
                FrameRecorder::Execute(*engine, frameLists, true);
            };
            // The second frame has the first one's bloom history, as every frame of a running game.
            frame(0);
            frame(0);

            RHI& rhi = *engine->GetRHI();
            int count = 0;
            bool written = Write(rhi, engine->GetBackBuffer(), output / "back_buffer.png", count);
            // The normal output view tone-maps back into "HDRBuffer"; a debug view leaves it as the
            // post chain made it (lit, fogged, bloomed, linear), with the same GBuffer, occlusion
            // and shadow maps.
            frame(1);
            const struct
            {
                const char* myName;
                Encoder myEncoder;
                bool (*myCounted)(const float*);
            } channels[GBuffer::ChannelCount] = {
                {"albedo", &AsIs, nullptr},          {"pixel_normal", &Normal, nullptr},
                {"material", &AsIs, nullptr},        {"effects", &AsIs, nullptr},
                {"vertex_normal", &Normal, nullptr}, {"world_position", &Position, &IsSurface},
            };
            for (std::size_t i = 0; i < GBuffer::ChannelCount; ++i)
            {
                Texture channel;
                channel.myResource = engine->GetGBuffer()->myChannels[i].myTexture;
                written &= WriteEncoded(rhi, &channel,
                                        output / ("gbuffer_" + std::to_string(i) + "_" + channels[i].myName + ".png"),
                                        channels[i].myEncoder, channels[i].myCounted, count);
            }
            written &= WriteEncoded(rhi, engine->GetHDRBuffer(), output / "hdr.png", &ToneMapped, nullptr, count);
            written &= WriteEncoded(rhi, engine->GetRenderTarget(RenderTargetSlot::SSAO), output / "ssao.png", &AsIs,
                                    nullptr, count);
            for (std::size_t i = 0; i < scene->myLights.size() && i < std::size(LightNames); ++i)
            {
                const LightInstance& light = scene->myLights[i];
                written &= WriteEncoded(rhi, light.GetStaticShadowMap().get(),
                                        output / (std::string("shadow_") + LightNames[i] + "_static.png"), &Depth,
                                        &IsWrittenDepth, count);
                written &= WriteEncoded(rhi, light.GetDynamicShadowMap().get(),
                                        output / (std::string("shadow_") + LightNames[i] + "_dynamic.png"), &Depth,
                                        &IsWrittenDepth, count);
            }

            // Whole frames, one per view.
            for (std::uint8_t view = 0; view < GraphicsEngine::DebugRenderPassCount; ++view)
            {
                frame(view);
                char name[64];
                std::snprintf(name, sizeof(name), "view_%02u_%s.png", static_cast<unsigned>(view), ViewNames[view]);
                written &= Write(rhi, engine->GetBackBuffer(), output / name, count);
            }
            std::printf("vimo_render_probe: wrote %d pictures of %ux%u to %s\n", count, width, height, output.c_str());
            result = written ? 0 : 1;
        }
        scene.reset();
        assets = {};
        GraphicsEngine::Destroy();
    }
    AssetRegistry::Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    return result;
}
