/*
 * Builds, once per suite, a temporary asset tree copied from VIMO_ASSETS_DIR plus one extra opaque
 * particle material, a registry scanned over that tree, a 160 × 90 window and an initialised
 * graphics engine. All of these live in static members that every test of the suite shares. If any
 * of the three required source files is missing, setup returns early, ourIsReady stays false and
 * every test's SetUp fails with a message. The helpers let a test build a float picture, run it
 * through PrepareLitPicture or RunForwardPass, and read targets back as bytes or floats.
 */
#pragma once
// An initialised graphics engine at 160 × 90 on the offscreen window, with the engine's shaders,
// the generated textures, models, fonts and materials, and helpers to fill "HDRBuffer" with a
// known picture, run the main list's passes and read targets back.

#include "assets/AssetRegistry.h"
#include "assets/AssetTestSupport.h"
#include "engine/VimoWindow.h"
#include "graphics/Camera.h"
#include "graphics/FontAsset.h"
#include "graphics/FrameRenderLists.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/MaterialAsset.h"
#include "graphics/ShaderAsset.h"
#include "graphics/StaticModelAsset.h"
#include "graphics/TextureAsset.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MainListTest
{
// Four 32-bit floats (16 bytes), laid out like one R32G32B32A32_Float texel and like the GL_RGBA /
// GL_FLOAT read-back in ReadFloats, so vectors of it upload and download without conversion.
struct Rgba
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

class MainListSuite : public ::testing::Test
{
public:
    static constexpr unsigned Width = 160;
    static constexpr unsigned Height = 90;

    static void SetUpTestSuite()
    {
        // The final 0 means neither variable is overwritten if the environment already sets it, so
        // a caller can still choose another video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        ourTree = new AssetTests::TempTree();
        const std::filesystem::path source = VIMO_ASSETS_DIR;
        // Checks for one shader, the debug font atlas and the cube model before copying anything;
        // returning here skips engine creation, and SetUp then fails every test.
        if (!std::filesystem::exists(source / "Shaders" / "Shaders" / "Default_VS.hlsl") ||
            !std::filesystem::exists(source / "Generated" / "Fonts" / "T_CascadiaCode.dds") ||
            !std::filesystem::exists(source / "Generated" / "Models" / "SM_Cube.bm"))
            return;
        std::filesystem::copy(source / "Shaders", ourTree->AssetRoot() / "Shaders",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(source / "Generated" / "Textures", ourTree->AssetRoot() / "Textures");
        std::filesystem::copy(source / "Generated" / "Fonts", ourTree->AssetRoot() / "Fonts");
        std::filesystem::create_directories(ourTree->AssetRoot() / "Models");
        // Only the cube model is copied, so its target folder is created by hand first.
        std::filesystem::copy(source / "Generated" / "Models" / "SM_Cube.bm", ourTree->AssetRoot() / "Models" / "SM_Cube.bm");
        std::filesystem::copy(source / "Materials", ourTree->AssetRoot() / "Materials");
        // Particles drawn opaque and without depth, so the order of the draws decides the pixel.
        ourTree->WriteAsset("Materials/M_Test_Particle.json", R"({"Name": "M_Test_Particle", "PSO": {"Domain": 2,
            "PrimitiveTopology": "PointList", "BlendMode": "Opaque", "RasterizerState": "FillSolidCullNone",
            "DepthStencilState": "Disabled", "Shaders": {"VertexShader": "Particle_VS", "GeometryShader": "Particle_GS",
            "PixelShader": "Particle_PS"}}, "Textures": {"AlbedoTexture": "T_VFX_SoftDot"}})");
        // The current directory is moved to run/bin next, so this relative root path is resolved
        // from there, two levels up.
        ourTree->Write("run/bin/Settings.json", R"({ "Assets": { "RootPath": "../../Assets" } })");
        std::filesystem::current_path(ourTree->Dir() / "run" / "bin");
        ShaderAsset::SetCacheFolder(ourTree->Dir() / "run" / "bin" / "ShaderCache_Retail");

        AssetRegistry* registry = AssetRegistry::Create();
        registry->AddIgnoredExtension(".hlsli");
        registry->RegisterAssetType<StaticModelAsset>(".bm");
        registry->RegisterAssetType<TextureAsset>(".dds");
        registry->RegisterAssetType<ShaderAsset>(".hlsl");
        registry->RegisterAssetType<MaterialAsset>(".json");
        registry->RegisterAssetType<FontAsset>(".json");
        registry->ScanAssetFolder();

        ourWindow = new VimoWindow();
        ourWindow->SetSize({Width, Height});
        // Only a successful Initialize marks the suite ready, and the camera is created only then,
        // so ourCamera stays null whenever ourIsReady is false.
        ourIsReady = GraphicsEngine::Create()->Initialize(ourWindow->GetHWND());
        if (ourIsReady)
            ourCamera = new Camera(90.0f, 10.0f, 10000.0f, static_cast<float>(Height) / static_cast<float>(Width));
    }
    // Releases in reverse dependency order: camera, engine, registry, shader cache folder, window,
    // temporary tree. Each Destroy is guarded because SetUpTestSuite may have stopped before
    // creating the engine or registry.
    static void TearDownTestSuite()
    {
        delete ourCamera;
        ourCamera = nullptr;
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
        ShaderAsset::SetCacheFolder({});
        delete ourWindow;
        ourWindow = nullptr;
        delete ourTree;
        ourTree = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // SDL_WasInit(0) returns the mask of every subsystem still running, so SDL_Quit runs only
        // when nothing else keeps SDL alive.
        if (SDL_WasInit(0) == 0)
            SDL_Quit();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(ourIsReady) << "no initialised engine: shaders or generated content missing";
        GraphicsEngine& engine = Engine();
        // These engine switches persist between tests because the engine is shared, so each test
        // starts with the debug pass, tone mapper, FXAA, bloom and fog off and turns on only what
        // it checks.
        engine.myDebugRenderPass = 0;
        engine.myToneMapper = 0;
        engine.myFXAA = 0;
        engine.myBloom = 0;
        engine.myDistanceFog = 0;
        // The camera is shared too; resetting it to the identity undoes any move an earlier test
        // made.
        ourCamera->SetTransform(CommonUtilities::Matrix4x4<float>());
    }

    static GraphicsEngine& Engine() { return *GraphicsEngine::Get(); }
    static RHI& Rhi() { return *Engine().GetRHI(); }

    // The frame's record with the suite's camera (at the origin, looking along +z) and no items.
    static FrameRenderLists CameraOnly()
    {
        FrameRenderLists lists;
        lists.myCamera = ourCamera;
        return lists;
    }

    // Records on a list that starts as the engine's frame list does, then executes it.
    static void Run(const std::function<void(GraphicsCommandList&)>& aRecord, bool aClearFrame = false)
    {
        GraphicsCommandList list;
        ASSERT_TRUE(Engine().CreateGraphicsCommandList("Main Command List", list));
        if (aClearFrame)
            Engine().PrepareFrameCommandList(list);
        else
            Engine().PrepareCommandList(list);
        aRecord(list);
        list.Finish();
        Engine().ExecuteCommandList(list);
    }

    // A float texture of the given texels, rows top first.
    static std::shared_ptr<TextureAsset> MakeTexture(const std::string& aName, unsigned aWidth, unsigned aHeight,
                                                     const std::vector<Rgba>& someTexels)
    {
        auto asset = std::make_shared<TextureAsset>();
        asset->myResource = std::make_unique<Texture>();
        // CreateTexture takes its size as floats, hence the casts. someTexels must hold aWidth ×
        // aHeight entries, since the upload size is count × 16 bytes.
        EXPECT_TRUE(Rhi().CreateTexture(aName, static_cast<float>(aWidth), static_cast<float>(aHeight),
                                        DxgiFormat::R32G32B32A32_Float, RhiBind::ShaderResource,
                                        asset->myResource.get()));
        EXPECT_TRUE(Rhi().UploadTexture(*asset->myResource, someTexels.data(), someTexels.size() * sizeof(Rgba)));
        return asset;
    }
    static std::shared_ptr<TextureAsset> MakePicture(const std::function<Rgba(unsigned, unsigned)>& aTexel)
    {
        // Row-major, y × Width + x; the size_t cast keeps the product out of unsigned arithmetic.
        std::vector<Rgba> texels(static_cast<std::size_t>(Width) * Height);
        for (unsigned y = 0; y < Height; ++y)
            for (unsigned x = 0; x < Width; ++x)
                texels[static_cast<std::size_t>(y) * Width + x] = aTexel(x, y);
        return MakeTexture("T_TestPicture", Width, Height, texels);
    }

    // Stands in for the object and lighting lists: the frame's clears, then aPicture as the lit
    // "HDRBuffer".
    static void PrepareLitPicture(const TextureAsset* aPicture)
    {
        Run(
            [aPicture](GraphicsCommandList& aList) {
                // A null picture still gets the frame's clears, because Run is called with
                // aClearFrame = true; only the copy into HDRBuffer is skipped.
                if (!aPicture)
                    return;
                aList.SetRenderTarget(Engine().GetHDRBuffer(), nullptr);
                aList.SetPSO(*Engine().GetPSO(PsoSlot::Resample));
                aList.SetTexture(aPicture->myResource.get(), 0, ShaderStageFlags::Pixel);
                // Four vertices, no vertex buffer bound, through the Resample pipeline with the
                // picture at pixel slot t0.
                aList.Draw(4);
            },
            true);
    }

    // One frame of the main list's first pass over aPicture (none: a cleared frame).
    static void RunForwardPass(const TextureAsset* aPicture, const FrameRenderLists& someLists = CameraOnly())
    {
        // Two separate lists run in order: the clear-and-copy list, then the pass itself, so the
        // pass always sees the picture already in HDRBuffer.
        PrepareLitPicture(aPicture);
        Run([&someLists](GraphicsCommandList& aList) { Engine().RenderEverythingElseTemp(aList, someLists, 1.0f, 0.016f); });
    }

    static PixelImage Read(const Texture& aTexture)
    {
        PixelImage image;
        EXPECT_TRUE(image.ReadBack(Rhi(), aTexture));
        return image;
    }
    static PixelImage ReadBackBuffer() { return Read(*Engine().GetBackBuffer()); }

    // Mip 0 of a colour texture as floats, rows top first.
    static std::vector<Rgba> ReadFloats(const Texture& aTexture)
    {
        // Processes the RHI's queued resource work before GL reads the texture.
        Rhi().ProcessResourceQueue();
        const auto width = static_cast<std::uint32_t>(aTexture.myViewport.myWidth);
        const auto height = static_cast<std::uint32_t>(aTexture.myViewport.myHeight);
        std::vector<Rgba> texels(static_cast<std::size_t>(width) * height);
        // Rows packed with no padding. glGetTextureImage is also given the buffer size, so it
        // cannot write past texels.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage(aTexture.myResource->GetGLName(), 0, GL_RGBA, GL_FLOAT,
                          static_cast<GLsizei>(texels.size() * sizeof(Rgba)), texels.data());
        return texels;
    }

    // The largest difference of any channel of any pixel; images of other sizes differ by 256.
    static int MaxDifference(const PixelImage& aFirst, const PixelImage& aSecond)
    {
        // 256 is one more than the largest possible byte difference (255), so a size mismatch
        // always exceeds any tolerance a test passes.
        if (aFirst.GetWidth() != aSecond.GetWidth() || aFirst.GetHeight() != aSecond.GetHeight())
            return 256;
        int most = 0;
        for (std::size_t i = 0; i < aFirst.GetPixels().size(); ++i)
            most = std::max(most, std::abs(int(aFirst.GetPixels()[i]) - int(aSecond.GetPixels()[i])));
        return most;
    }

    // Channel 0 is the most significant byte; for 0x11223344, index 1 shifts by 16 and yields
    // 0x22.
    static std::uint8_t Channel(std::uint32_t aRgba, int anIndex) { return (aRgba >> (24 - 8 * anIndex)) & 0xff; }

    // Static inline, so there is one copy per suite shared by every test, set in SetUpTestSuite
    // and cleared in TearDownTestSuite.
    static inline AssetTests::TempTree* ourTree = nullptr;
    static inline VimoWindow* ourWindow = nullptr;
    static inline Camera* ourCamera = nullptr;
    static inline bool ourIsReady = false;
};
} // namespace MainListTest
