#include "graphics/render/RenderTestSupport.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AssetRegistry.h"
#include "graphics/AnimatedModel.h"
#include "graphics/EngineTreeSupport.h"
#include "graphics/Material.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"
#include "graphics/rhi/WindowSuite.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace RenderTest
{
namespace
{
using GraphicsTest::SourceAssets;
const std::filesystem::path GoldenFolder = std::filesystem::path(VIMO_TEST_DATA_DIR) / "goldens";

struct SuiteState
{
    std::unique_ptr<GraphicsTest::EngineTree> myTree;
    std::shared_ptr<StaticModelAsset> myCube;
    std::shared_ptr<AnimatedModelAsset> myDummy;
    std::shared_ptr<AnimationAsset> mySway;
    std::map<std::string, std::shared_ptr<void>> mySlots;
    std::string myFailure;
};
SuiteState* ourState = nullptr;

void CopyFile(const std::filesystem::path& aSource, const std::filesystem::path& aDestination)
{
    std::filesystem::create_directories(aDestination.parent_path());
    std::filesystem::copy_file(aSource, aDestination, std::filesystem::copy_options::overwrite_existing);
}

// The tree the registry scans: the shader set and only the generated files the scene uses.
std::string BuildTree(GraphicsTest::EngineTree& aTree)
{
    const std::filesystem::path root = aTree.AssetRoot();
    const std::filesystem::path generated = SourceAssets / "Generated";
    if (!GraphicsTest::EngineTree::HasEngineShaders())
        return "the engine's shader set is not in Assets/Shaders";
    aTree.CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
    const std::set<std::string> textures = {"T_DefaultTexture_C", "T_DefaultTexture_N", "T_DefaultTexture_M",
                                            "T_NoMaterial_C",     "T_BlueNoise128",     "T_PerlinNoise256",
                                            "T_CubemapGym_C"};
    for (const std::string& name : textures)
    {
        const std::filesystem::path file = generated / "Textures" / (name + ".dds");
        if (!std::filesystem::exists(file))
            return file.string() + " is missing: build the content target first";
        CopyFile(file, root / "Textures" / file.filename());
    }
    for (const char* file : {"Models/SM_Cube.bm", "Characters/SK_TestDummy.bm", "Characters/A_TestDummy_Sway.ba",
                             "Fonts/F_CascadiaCode.json", "Fonts/T_CascadiaCode.dds", "Textures/T_VFX_SoftDot.dds"})
    {
        if (!std::filesystem::exists(generated / file))
            return (generated / file).string() + " is missing: build the content target first";
        CopyFile(generated / file, root / file);
    }
    CopyFile(SourceAssets / "Materials" / "M_CascadiaCode.json", root / "Materials" / "M_CascadiaCode.json");
    // Particles drawn opaque and without depth, so the order of the draws decides the pixel.
    aTree.WriteAsset("Materials/M_TestParticle.json", R"({"Name": "M_TestParticle", "PSO": {"Domain": 2,
        "PrimitiveTopology": "PointList", "BlendMode": "Opaque", "RasterizerState": "FillSolidCullNone",
        "DepthStencilState": "Disabled", "Shaders": {"VertexShader": "Particle_VS", "GeometryShader": "Particle_GS",
        "PixelShader": "Particle_PS"}}, "Textures": {"AlbedoTexture": "T_VFX_SoftDot"}})");
    return {};
}

// Joint matrices of one frame: inverse bind × global, parents first.
void Pose(const Skeleton& aSkeleton, const AnimationClip& aClip, std::size_t aFrame, AnimationBuffer& anOut)
{
    std::vector<Matrix4x4<float>> globals(aSkeleton.myJoints.size());
    const AnimationClip::Frame& frame = aClip.myFrames[aFrame % aClip.myFrames.size()];
    for (std::size_t i = 0; i < aSkeleton.myJoints.size() && i < anOut.myJointTransforms.size(); ++i)
    {
        const SkeletonJoint& joint = aSkeleton.myJoints[i];
        const Matrix4x4<float> bindGlobal = joint.myBindPoseInverse.GetInverse();
        Matrix4x4<float> local;
        if (const auto found = frame.find(joint.myName); found != frame.end())
            local = Matrix4x4<float>::CreateFromTRS(found->second.myTranslation, found->second.myRotation,
                                                    found->second.myScale);
        else
            local = joint.myParent >= 0 ? bindGlobal * globals[static_cast<std::size_t>(joint.myParent)].GetInverse()
                                        : bindGlobal;
        globals[i] = joint.myParent >= 0 ? local * globals[static_cast<std::size_t>(joint.myParent)] : local;
        anOut.myJointTransforms[i] = joint.myBindPoseInverse * globals[i];
    }
}
} // namespace

TestScene::TestScene() : myCamera(90.0f, 10.0f, 5000.0f, static_cast<float>(Height) / static_cast<float>(Width))
{
    myCamera.SetTransform(LookAt({0.0f, 120.0f, -200.0f}, {0.0f, 40.0f, 60.0f}));
    myDeferredMaterial = RenderSuite::MakeMaterial("M_TestDeferredRed", 1, {1.0f, 0.1f, 0.1f, 1.0f});
    myForwardMaterial = RenderSuite::MakeMaterial("M_TestForwardBlue", 0, {0.1f, 0.2f, 1.0f, 1.0f});
    myMeshes.push_back(RenderSuite::MakeCube(nullptr, Place({0.0f, -5.0f, 100.0f}, {800.0f, 10.0f, 600.0f})));
    myMeshes.push_back(RenderSuite::MakeCube(nullptr, Place({0.0f, 100.0f, 200.0f}, {800.0f, 200.0f, 10.0f})));
    myMeshes.push_back(
        RenderSuite::MakeCube(myDeferredMaterial, Place({-110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f})));
    myMeshes.push_back(
        RenderSuite::MakeCube(myForwardMaterial, Place({110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f})));

    myPose = std::make_shared<AnimationBuffer>();
    AnimatedMeshInstance dummy;
    dummy.SetModel(RenderSuite::DummyModel(), myPose, Place({0.0f, 0.0f, 60.0f}, {1.0f, 1.0f, 1.0f}));
    myAnimatedMeshes.push_back(dummy);
    SetPoseFrame(0);
    if (GraphicsEngine* engine = GraphicsEngine::Get())
        engine->SetEnvironmentCubemap(AssetRegistry::Get()->GetAsset<TextureAsset>("T_CubemapGym_C"));
}

FrameRenderLists TestScene::GetLists() const
{
    FrameRenderLists lists;
    lists.myCamera = const_cast<Camera*>(&myCamera);
    lists.myMeshInstances = {myMeshes.data(), myMeshes.size()};
    lists.myAnimatedMeshInstances = {myAnimatedMeshes.data(), myAnimatedMeshes.size()};
    lists.myLights = {myLights.data(), myLights.size()};
    return lists;
}

void TestScene::SetPoseFrame(std::size_t anIndex)
{
    const std::shared_ptr<AnimatedModelAsset> model = RenderSuite::DummyModel();
    Pose(model->myResource->GetSkeleton(), RenderSuite::SwayClip(), anIndex, *myPose);
}

void RenderSuite::SetUpTestSuite()
{
    ourState = new SuiteState();
    ASSERT_TRUE(RhiTest::StartOffscreenVideo()) << SDL_GetError();
    ourState->myTree = std::make_unique<GraphicsTest::EngineTree>();
    ourState->myFailure = BuildTree(*ourState->myTree);
    if (!ourState->myFailure.empty())
        return;
    ourState->myTree->Scan([](AssetRegistry& aRegistry) {
        aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
        aRegistry.RegisterAssetType<AnimationAsset>(".ba");
        aRegistry.RegisterAssetType<MaterialAsset>(".json");
        aRegistry.RegisterAssetType<FontAsset>(".json");
    });
    AssetRegistry* registry = AssetRegistry::Get();
    VimoWindow& window = ourState->myTree->OpenWindow(Width, Height);
    GraphicsEngine* engine = GraphicsEngine::Create();
    if (!engine->Initialize(window.GetHWND()))
    {
        ourState->myFailure = "GraphicsEngine::Initialize failed";
        return;
    }
    ourState->myCube = registry->GetAsset<StaticModelAsset>("SM_Cube");
    ourState->myDummy = registry->GetAsset<AnimatedModelAsset>("SK_TestDummy");
    ourState->mySway = registry->GetAsset<AnimationAsset>("A_TestDummy_Sway");
    if (!ourState->myCube || !ourState->myDummy || !ourState->myDummy->myResource || !ourState->mySway ||
        !ourState->mySway->myResource || ourState->mySway->myResource->myFrames.empty())
        ourState->myFailure = "the scene's models or clip did not load";
}

void RenderSuite::TearDownTestSuite()
{
    if (!ourState)
        return;
    ourState->mySlots.clear();
    ourState->myCube.reset();
    ourState->myDummy.reset();
    ourState->mySway.reset();
    // The engine and the registry go with the tree, before SDL video.
    ourState->myTree.reset();
    delete ourState;
    ourState = nullptr;
    RhiTest::StopOffscreenVideo();
}

void RenderSuite::SetUp()
{
    ASSERT_NE(ourState, nullptr);
    ASSERT_TRUE(ourState->myFailure.empty()) << ourState->myFailure;
    GraphicsEngine& engine = Engine();
    engine.myDebugRenderPass = GraphicsEngine::DebugRenderPass::All;
    engine.myToneMapper = GraphicsEngine::ToneMapper::Lottes;
    engine.myFXAA = GraphicsEngine::FXAAMode::On;
    engine.myBloom = 1;
    engine.mySSAO = 1;
    engine.myDistanceFog = 0;
}

RHI& RenderSuite::Rhi()
{
    return *Engine().GetRHI();
}

std::shared_ptr<StaticModelAsset> RenderSuite::CubeModel()
{
    return ourState->myCube;
}

std::shared_ptr<AnimatedModelAsset> RenderSuite::DummyModel()
{
    return ourState->myDummy;
}

std::shared_ptr<void>& RenderSuite::SuiteSlot(const std::string& aKey)
{
    return ourState->mySlots[aKey];
}

const AnimationClip& RenderSuite::SwayClip()
{
    return *ourState->mySway->myResource;
}

std::shared_ptr<Material> RenderSuite::MakeMaterial(std::string_view aName, std::uint8_t aDomain,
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
    EXPECT_TRUE(Engine().CreateMaterial(desc, *material)) << aName;
    EXPECT_TRUE(material->SetParameter("Tint", aTint)) << aName;
    material->SetTexture("AlbedoTexture", Engine().GetDefaultAlbedoTexture());
    material->SetTexture("NormalTexture", Engine().GetDefaultNormalTexture());
    material->SetTexture("MaterialTexture", Engine().GetDefaultMaterialTexture());
    return material;
}

MeshInstance RenderSuite::MakeCube(const std::shared_ptr<Material>& aMaterial, const Matrix4x4<float>& aWorld)
{
    MeshInstance instance;
    instance.SetModel(CubeModel(), aWorld);
    if (!instance.GetMaterialList().empty())
        instance.SetMaterial(0, aMaterial);
    return instance;
}

void RenderSuite::RunList(const std::function<void(GraphicsCommandList&)>& aRecord, bool aPrepareFrame,
                          std::string_view aName)
{
    GraphicsCommandList list;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList(aName, list));
    if (aPrepareFrame)
        Engine().PrepareFrameCommandList(list);
    else
        Engine().PrepareCommandList(list);
    aRecord(list);
    list.Finish();
    Engine().ExecuteCommandList(list);
}

std::vector<RhiCommand> RenderSuite::RecordAndRun(const std::function<void(GraphicsCommandList&)>& aRecord,
                                                  bool aPrepareFrame)
{
    std::vector<RhiCommand> commands;
    RunList(
        [&](GraphicsCommandList& aList) {
            const std::size_t first = aList.GetCommandCount();
            aRecord(aList);
            commands.assign(aList.GetCommands().begin() + static_cast<std::ptrdiff_t>(first), aList.GetCommands().end());
        },
        aPrepareFrame);
    return commands;
}

void RenderSuite::RenderFrame(FrameRenderLists& someLists, const FrameDebugLines& someLines, float aTotalTime,
                              float aDeltaTime)
{
    GraphicsCommandList main;
    GraphicsCommandList objects;
    GraphicsCommandList shadows;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Main Command List", main));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Objects CommandList", objects));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Shadows CommandList", shadows));
    const FrameCommandLists lists{main, objects, shadows};
    FrameRecorder::Prepare(Engine(), lists);
    FrameRecorder::RecordScene(Engine(), lists, FrameRecording{someLists, aTotalTime, aDeltaTime, someLines}, nullptr);
    FrameRecorder::Execute(Engine(), lists, true);
}

void RenderSuite::RenderObjects(const TestScene& aScene, float aTotalTime, float aDeltaTime)
{
    const FrameRenderLists lists = aScene.GetLists();
    RunList([&](GraphicsCommandList& aList) { Engine().RenderObjects(aList, lists, aTotalTime, aDeltaTime); });
}

std::size_t RenderSuite::CountCommands(const std::vector<RhiCommand>& someCommands, RhiCommandType aType)
{
    return static_cast<std::size_t>(std::count_if(someCommands.begin(), someCommands.end(),
                                                  [aType](const RhiCommand& aCommand) { return aCommand.myType == aType; }));
}

PixelImage RenderSuite::Read(const Texture& aTexture)
{
    PixelImage image;
    EXPECT_TRUE(image.ReadBack(Rhi(), aTexture));
    return image;
}

PixelImage RenderSuite::ReadGBufferChannel(std::size_t aChannel)
{
    const GBuffer& gbuffer = *Engine().GetGBuffer();
    Texture channel;
    channel.myResource = gbuffer.myChannels[aChannel].myTexture;
    channel.myViewport = gbuffer.myViewport;
    return Read(channel);
}

std::vector<Float4> RenderSuite::ReadFloats(const Texture& aTexture)
{
    Rhi().ProcessResourceQueue();
    const RhiTextureDesc& desc = aTexture.myResource->GetDesc();
    std::vector<Float4> texels(static_cast<std::size_t>(desc.myWidth) * desc.myHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(aTexture.myResource->GetGLName(), 0, GL_RGBA, GL_FLOAT,
                      static_cast<GLsizei>(texels.size() * sizeof(Float4)), texels.data());
    return texels;
}

std::vector<Float4> RenderSuite::ReadGBufferFloats(std::size_t aChannel)
{
    const GBuffer& gbuffer = *Engine().GetGBuffer();
    Texture channel;
    channel.myResource = gbuffer.myChannels[aChannel].myTexture;
    return ReadFloats(channel);
}

std::vector<float> RenderSuite::ReadDepth(const Texture& aTexture)
{
    Rhi().ProcessResourceQueue();
    const RhiTextureDesc& desc = aTexture.myResource->GetDesc();
    std::vector<float> depth(static_cast<std::size_t>(desc.myWidth) * desc.myHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(aTexture.myResource->GetGLName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                      static_cast<GLsizei>(depth.size() * sizeof(float)), depth.data());
    return depth;
}

void RenderSuite::ExpectMatchesGolden(const PixelImage& anImage, std::string_view aName, const Tolerance& aTolerance)
{
    const std::filesystem::path path = GoldenFolder / (std::string(aName) + ".png");
    const char* update = std::getenv("VIMO_UPDATE_GOLDENS");
    if (update && std::string_view(update) == "1")
    {
        std::filesystem::create_directories(GoldenFolder);
        EXPECT_TRUE(anImage.WritePng(path)) << path;
        return;
    }
    PixelImage golden;
    ASSERT_TRUE(golden.ReadPng(path)) << path << " is missing; write it with VIMO_UPDATE_GOLDENS=1 "
                                      << "build/tests/render_tests --gtest_filter=<this test> and look at it";
    ASSERT_EQ(golden.GetWidth(), anImage.GetWidth()) << aName;
    ASSERT_EQ(golden.GetHeight(), anImage.GetHeight()) << aName;
    std::size_t off = 0;
    int worst = 0;
    const auto& expected = golden.GetPixels();
    const auto& actual = anImage.GetPixels();
    for (std::size_t pixel = 0; pixel * 4 < actual.size(); ++pixel)
    {
        int largest = 0;
        for (std::size_t channel = 0; channel < 4; ++channel)
            largest = std::max(largest, std::abs(int(expected[pixel * 4 + channel]) - int(actual[pixel * 4 + channel])));
        worst = std::max(worst, largest);
        off += largest > aTolerance.myChannel ? 1 : 0;
    }
    const double allowed = aTolerance.myFractionOff * static_cast<double>(actual.size() / 4);
    if (static_cast<double>(off) <= allowed)
        return;
    const std::filesystem::path actualPath = std::filesystem::temp_directory_path() / (std::string(aName) + "_actual.png");
    const std::filesystem::path diffPath = std::filesystem::temp_directory_path() / (std::string(aName) + "_diff.png");
    anImage.WritePng(actualPath);
    DifferenceImage(golden, anImage).WritePng(diffPath);
    ADD_FAILURE() << aName << ": " << off << " pixels differ by more than " << aTolerance.myChannel << " (largest "
                  << worst << "); the picture was written to " << actualPath << ", its difference from the golden to "
                  << diffPath;
}

PixelImage RenderSuite::DifferenceImage(const PixelImage& aGolden, const PixelImage& anImage)
{
    // Eight times the difference per colour channel, so a step of 1 in 255 is still seen; opaque.
    constexpr int Amplification = 8;
    PixelImage difference(anImage.GetWidth(), anImage.GetHeight());
    const auto& expected = aGolden.GetPixels();
    const auto& actual = anImage.GetPixels();
    auto& out = difference.GetPixels();
    for (std::size_t index = 0; index < out.size() && index < actual.size() && index < expected.size(); ++index)
    {
        const bool isAlpha = index % 4 == 3;
        const int amplified = std::abs(int(expected[index]) - int(actual[index])) * Amplification;
        out[index] = isAlpha ? 255 : static_cast<std::uint8_t>(std::min(amplified, 255));
    }
    return difference;
}
} // namespace RenderTest
