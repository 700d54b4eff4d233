// vimo_render_probe: renders a named test scene headless at a small size and writes what one whole
// frame leaves in its targets as PNGs: the back buffer, the six geometry-buffer channels,
// "HDRBuffer", "SSAOBuffer" and the lights' shadow maps (a cube map's first face), each encoded to
// be looked at; then whole frames once per output view of the debug render-pass selector,
// "view_00_all.png" to "view_10_bloom.png", to look at what the frame passes draw without the game.
// Usage: vimo_render_probe <scene> [output folder = render_probe] [width = 160] [height = 90]
//        [--tonemap=0..3] [--fxaa=0..2] [--bloom=0|1] [--fog=0|1] [--ssao=0|1]
//        vimo_render_probe --help
// The switches set the renderer's settings (defaults: Lottes, FXAA, bloom and SSAO on, fog off).
// Scenes: "test" (the render tests' scene: floor, wall, a deferred and a forward cube, the posed
// test dummy, the gym sky, one light of each type with shadows), lit as a level is: mid-grey
// surfaces under a dimmed sky, so the sun's shadow, the spot cone and the occlusion show.
// Runs from the game's working directory (build/bin, which holds Settings.json); started from
// elsewhere it uses the bin folder beside its own.

#include "DimmedSky.h"
#include "RunFolder.h"
#include "ScenePlacement.h"
#include "app/AssetTypeRegistration.h"
#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AssetRegistry.h"
#include "engine/VimoWindow.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Camera.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/records/AnimationBuffer.h"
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

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using SampleScene::LookAt;
using SampleScene::Place;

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

std::shared_ptr<Material> MakeMaterial(GraphicsEngine& anEngine, const char* aName, std::uint8_t aDomain,
                                       const Vector4<float>& aTint)
{
    MaterialDesc desc;
    desc.myName = aName;
    desc.myVertexShader = "Default_VS";
    desc.myPixelShader = aDomain == 0 ? "Forward_Default_Lit_PS" : "Deferred_Default_PS";
    desc.myDomain = aDomain;
    desc.myPrimitiveTopology = 4;
    desc.myBlendMode = aDomain == 0 ? 1 : 0;
    auto material = std::make_shared<Material>();
    if (!anEngine.CreateMaterial(desc, *material))
        return nullptr;
    material->SetParameter("Tint", aTint);
    material->SetTexture("AlbedoTexture", anEngine.GetDefaultAlbedoTexture());
    material->SetTexture("NormalTexture", anEngine.GetDefaultNormalTexture());
    material->SetTexture("MaterialTexture", anEngine.GetDefaultMaterialTexture());
    return material;
}

// Joint matrices of the clip's first frame: inverse bind × global, parents first.
void Pose(const Skeleton& aSkeleton, const AnimationClip& aClip, AnimationBuffer& anOut)
{
    std::vector<Matrix4x4<float>> globals(aSkeleton.myJoints.size());
    const AnimationClip::Frame& frame = aClip.myFrames.front();
    for (std::size_t i = 0; i < aSkeleton.myJoints.size() && i < anOut.myJointTransforms.size(); ++i)
    {
        const SkeletonJoint& joint = aSkeleton.myJoints[i];
        const Matrix4x4<float> bindGlobal = joint.myBindPoseInverse.GetInverse();
        const auto parent = static_cast<std::size_t>(joint.myParent);
        Matrix4x4<float> local = joint.myParent >= 0 ? bindGlobal * globals[parent].GetInverse() : bindGlobal;
        if (const auto found = frame.find(joint.myName); found != frame.end())
            local = Matrix4x4<float>::CreateFromTRS(found->second.myTranslation, found->second.myRotation,
                                                    found->second.myScale);
        globals[i] = joint.myParent >= 0 ? local * globals[parent] : local;
        anOut.myJointTransforms[i] = joint.myBindPoseInverse * globals[i];
    }
}

// The render tests' scene, in centimetres, y up.
struct Scene
{
    explicit Scene(float anAspect) : myCamera(90.0f, 10.0f, 5000.0f, anAspect) {}

    Camera myCamera;
    std::vector<MeshInstance> myMeshes;
    std::vector<AnimatedMeshInstance> myAnimatedMeshes;
    std::vector<LightInstance> myLights;
    std::vector<std::string> myLightNames;
};

bool BuildTestScene(GraphicsEngine& anEngine, AssetRegistry& aRegistry, Scene& aScene)
{
    const auto cube = aRegistry.GetAsset<StaticModelAsset>("SM_Cube");
    const auto dummy = aRegistry.GetAsset<AnimatedModelAsset>("SK_TestDummy");
    const auto sway = aRegistry.GetAsset<AnimationAsset>("A_TestDummy_Sway");
    if (!cube || !dummy || !dummy->myResource || !sway || !sway->myResource || sway->myResource->myFrames.empty())
    {
        std::fprintf(stderr, "vimo_render_probe: could not load SM_Cube, SK_TestDummy or A_TestDummy_Sway\n");
        return false;
    }
    aScene.myCamera.SetTransform(LookAt({0.0f, 120.0f, -200.0f}, {0.0f, 40.0f, 60.0f}));
    // Albedo about 0.5, as painted surfaces are.
    const auto grey = MakeMaterial(anEngine, "M_ProbeDeferredGrey", 1, {0.5f, 0.5f, 0.5f, 1.0f});
    const auto red = MakeMaterial(anEngine, "M_ProbeDeferredRed", 1, {0.6f, 0.06f, 0.06f, 1.0f});
    const auto blue = MakeMaterial(anEngine, "M_ProbeForwardBlue", 0, {0.06f, 0.12f, 0.6f, 1.0f});
    auto add = [&](const std::shared_ptr<Material>& aMaterial, const Matrix4x4<float>& aWorld) {
        MeshInstance& instance = aScene.myMeshes.emplace_back();
        instance.SetModel(cube, aWorld);
        if (!instance.GetMaterialList().empty())
            instance.SetMaterial(0, aMaterial);
    };
    add(grey, Place({0.0f, -5.0f, 100.0f}, {800.0f, 10.0f, 600.0f}));
    add(grey, Place({0.0f, 100.0f, 200.0f}, {800.0f, 200.0f, 10.0f}));
    add(red, Place({-110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f}));
    add(blue, Place({110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f}));

    auto pose = std::make_shared<AnimationBuffer>();
    Pose(dummy->myResource->GetSkeleton(), *sway->myResource, *pose);
    aScene.myAnimatedMeshes.emplace_back().SetModel(dummy, pose, Place({0.0f, 0.0f, 60.0f}, {1.0f, 1.0f, 1.0f}));
    const auto gym = aRegistry.GetAsset<TextureAsset>("T_CubemapGym_C");
    std::shared_ptr<TextureAsset> sky =
        gym ? ToolSupport::DimmedSky(anEngine, *gym, ToolSupport::LitSceneSkyScale) : nullptr;
    if (!sky)
    {
        std::fprintf(stderr, "vimo_render_probe: could not dim the sky T_CubemapGym_C\n");
        return false;
    }
    anEngine.SetEnvironmentCubemap(std::move(sky));

    // The sun from the front left, so the shadows fall to the right of what casts them, in view.
    const Matrix4x4<float> sunWorld = LookAt({-400.0f, 500.0f, -150.0f}, {50.0f, 0.0f, 120.0f});
    LightInstance& sun = aScene.myLights.emplace_back();
    sun.InitDirectional(sunWorld.GetRow(2).XYZ(), sunWorld.GetTranslation(), sunWorld, {1.0f, 0.95f, 0.9f}, 1.2f, 1.0f,
                        2000.0f, 1200, 1200);
    sun.SetCastShadows(true);
    aScene.myLightNames.push_back("directional");
    LightInstance& point = aScene.myLights.emplace_back();
    point.InitPoint({-180.0f, 90.0f, 0.0f}, {1.0f, 0.6f, 0.3f}, 1.0f, 400.0f);
    point.SetCastShadows(true);
    aScene.myLightNames.push_back("point");
    const Matrix4x4<float> spotWorld = LookAt({150.0f, 220.0f, -60.0f}, {110.0f, 0.0f, 40.0f});
    LightInstance& spot = aScene.myLights.emplace_back();
    spot.InitSpot(spotWorld.GetRow(2).XYZ(), spotWorld.GetTranslation(), spotWorld, {0.4f, 0.7f, 1.0f}, 4.0f, 0.35f,
                  0.5f, 600.0f, 1.0f);
    spot.SetCastShadows(true);
    aScene.myLightNames.push_back("spot");
    return true;
}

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
            std::fprintf(stderr, "usage: vimo_render_probe: unknown switch %s (--tonemap=0..3, --fxaa=0..2, "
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
        registry->ScanAssetFolder();
    }
    catch (const std::exception& anError)
    {
        std::fprintf(stderr, "vimo_render_probe: the asset folder could not be scanned: %s\n", anError.what());
        result = 1;
    }
    {
        VimoWindow window;
        window.SetSize({width, height});
        GraphicsEngine* engine = GraphicsEngine::Create();
        Scene scene(static_cast<float>(height) / static_cast<float>(width));
        if (result == 0 && !engine->Initialize(window.GetHWND()))
        {
            std::fprintf(stderr, "vimo_render_probe: the graphics engine could not be initialised\n");
            result = 1;
        }
        if (result == 0 && !BuildTestScene(*engine, *registry, scene))
            result = 1;
        engine->myToneMapper = static_cast<GraphicsEngine::ToneMapper>(toneMapper);
        engine->myFXAA = static_cast<GraphicsEngine::FXAAMode>(fxaa);
        engine->myBloom = bloom;
        engine->myDistanceFog = fog;
        engine->mySSAO = ssao;
        // The levels' fog: none at the camera, all at the far plane.
        engine->SetDistanceFog({0.6f, 0.65f, 0.7f}, 1.0f, 0.0f, 1.0f);
        if (result == 0)
        {
            FrameRenderLists lists;
            lists.myCamera = &scene.myCamera;
            lists.myMeshInstances = {scene.myMeshes.data(), scene.myMeshes.size()};
            lists.myAnimatedMeshInstances = {scene.myAnimatedMeshes.data(), scene.myAnimatedMeshes.size()};
            lists.myLights = {scene.myLights.data(), scene.myLights.size()};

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
            for (std::size_t i = 0; i < scene.myLights.size(); ++i)
            {
                const LightInstance& light = scene.myLights[i];
                written &= WriteEncoded(rhi, light.GetStaticShadowMap().get(),
                                        output / ("shadow_" + scene.myLightNames[i] + "_static.png"), &Depth,
                                        &IsWrittenDepth, count);
                written &= WriteEncoded(rhi, light.GetDynamicShadowMap().get(),
                                        output / ("shadow_" + scene.myLightNames[i] + "_dynamic.png"), &Depth,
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
        scene = Scene(1.0f);
        GraphicsEngine::Destroy();
    }
    AssetRegistry::Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    return result;
}
