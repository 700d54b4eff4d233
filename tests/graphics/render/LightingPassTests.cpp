// The shadows list on the test scene: lights in batches of eight with their records, the light
// draws each batch's types need, shadow maps drawn only for lights in view, the static map
// redrawn only while its flag is false and copied into the dynamic map under the moving casters,
// the caster rules of the material domains, a point light's cube drawn face by face in one pass,
// and the lit picture against its golden.

#include "graphics/render/RenderTestSupport.h"

#include "graphics/LightBatch.h"
#include "graphics/LightReach.h"
#include "graphics/Material.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace RenderTest
{
namespace
{
// A light looking from aPosition at aTarget; the owner matrix its component would hand over.
LightInstance Directional(const Vector3<float>& aPosition, const Vector3<float>& aTarget, bool aCastShadows)
{
    LightInstance light;
    const Matrix4x4<float> owner = Matrix4x4<float>::CreateLookAt(aPosition, aTarget);
    light.InitDirectional(owner.GetForward(), aPosition, owner, {1.0f, 0.95f, 0.9f}, 1.5f, 1.0f, 2000.0f, 1200, 1200);
    if (aCastShadows)
        light.SetCastShadows(true);
    return light;
}

LightInstance Point(const Vector3<float>& aPosition, float aRange, float anIntensity, bool aCastShadows)
{
    LightInstance light;
    light.InitPoint(aPosition, {1.0f, 0.6f, 0.3f}, anIntensity, aRange);
    if (aCastShadows)
        light.SetCastShadows(true);
    return light;
}

LightInstance Spot(const Vector3<float>& aPosition, const Vector3<float>& aTarget, float anIntensity, bool aCastShadows)
{
    LightInstance light;
    const Matrix4x4<float> owner = Matrix4x4<float>::CreateLookAt(aPosition, aTarget);
    light.InitSpot(owner.GetForward(), aPosition, owner, {0.3f, 1.0f, 0.4f}, anIntensity, 0.35f, 0.45f, 1000.0f, 1.0f);
    if (aCastShadows)
        light.SetCastShadows(true);
    return light;
}

class LightingPassTest : public RenderSuite
{
protected:
    // One shadows list of aScene on the geometry buffer of its objects list; its commands.
    static std::vector<RhiCommand> RenderShadows(const TestScene& aScene)
    {
        return RecordAndRun(
            [&](GraphicsCommandList& aList) { Engine().RenderShadows(aList, aScene.GetLists(), 1.0f, 1.0f / 60.0f); },
            false);
    }

    // The eight records the last batch uploaded.
    static std::vector<LightBufferData> ReadLightRecords()
    {
        Rhi().ProcessResourceQueue();
        std::vector<LightBufferData> records(LightBatch::MaxLightCount);
        const GPUBuffer* buffer = Engine().GetConstantBuffer(4);
        EXPECT_NE(buffer, nullptr);
        if (buffer)
            glGetNamedBufferSubData(buffer->myBuffer->GetGLName(), 0, sizeof(LightBufferData) * records.size(),
                                    records.data());
        return records;
    }

    // Every layer of a depth map (one for 2-D maps, six faces for cubes).
    static std::vector<float> ReadDepthLayers(const Texture& aMap)
    {
        Rhi().ProcessResourceQueue();
        const RhiTextureDesc& desc = aMap.myResource->GetDesc();
        std::vector<float> depth(static_cast<std::size_t>(desc.myWidth) * desc.myHeight * desc.myArraySize);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage(aMap.myResource->GetGLName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                          static_cast<GLsizei>(depth.size() * sizeof(float)), depth.data());
        return depth;
    }

    // Fills every layer of a depth map with aDepth, as no pass would.
    static void FillDepth(const Texture& aMap, float aDepth)
    {
        Rhi().ProcessResourceQueue();
        const std::uint32_t packed = static_cast<std::uint32_t>(std::lround(aDepth * 16777215.0)) << 8;
        glClearTexImage(aMap.myResource->GetGLName(), 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &packed);
    }

    // The depth a 2-D map holds where aWorldPoint projects through the light's shadow matrix.
    static float DepthAt(const LightInstance& aLight, const std::vector<float>& someDepths,
                         const Vector3<float>& aWorldPoint)
    {
        const Vector4<float> projected = Vector4<float>(aWorldPoint, 1.0f) * aLight.GetData().myShadowMatrix;
        const float size = aLight.GetDynamicShadowMap()->GetSize().x;
        const auto column = static_cast<std::size_t>(projected.x / projected.w * size);
        const auto row = static_cast<std::size_t>(projected.y / projected.w * size);
        return someDepths.at(row * static_cast<std::size_t>(size) + column);
    }

    // Whether the spot light's map holds something at aWorldPoint: the depth there, turned back
    // into a distance from the light, is within 5 cm of the point's own.
    static bool Holds(const LightInstance& aSpot, const std::vector<float>& someDepths,
                      const Vector3<float>& aWorldPoint)
    {
        const float range = aSpot.GetData().myRange;
        const float depth = DepthAt(aSpot, someDepths, aWorldPoint);
        const float mapDistance = 1.0f / (1.0f - depth * (range - 1.0f) / range);
        const Vector4<float> inView = Vector4<float>(aWorldPoint, 1.0f) * aSpot.GetData().myView;
        return std::abs(mapDistance - inView.z) < 5.0f;
    }

    // The scene's floor and wall drawn light grey, so light and shadow show on them without
    // saturating the 8-bit golden.
    static void Whiten(TestScene& aScene)
    {
        const std::shared_ptr<Material> grey = MakeMaterial("M_TestGrey", 1, {0.3f, 0.3f, 0.3f, 1.0f});
        aScene.myMeshes[TestScene::Floor].SetMaterial(0, grey);
        aScene.myMeshes[TestScene::Wall].SetMaterial(0, grey);
    }

    static std::size_t CountDraws(const std::vector<RhiCommand>& someCommands, std::uint32_t aVertexCount)
    {
        std::size_t count = 0;
        for (const RhiCommand& command : someCommands)
            count += command.myType == RhiCommandType::Draw && command.myArgs[0] == aVertexCount ? 1 : 0;
        return count;
    }
};

TEST_F(LightingPassTest, NineLightsMakeTwoBatchesTheSecondUploadingOneRecordAndDrawingOnce)
{
    TestScene scene;
    for (int i = 0; i < 8; ++i)
        scene.myLights.push_back(Directional({0.0f, 500.0f, -100.0f + 10.0f * i}, {0.0f, 0.0f, 60.0f}, false));
    scene.myLights.push_back(Point({0.0f, 80.0f, 0.0f}, 400.0f, 1.0f, false));
    RenderObjects(scene);
    const std::vector<RhiCommand> commands = RenderShadows(scene);

    // Ambient, the first batch's directional draw, the second's point draw, effects.
    EXPECT_EQ(CountDraws(commands, 4), 4u);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 0u) << "no light casts shadows";
    const std::vector<LightBufferData> records = ReadLightRecords();
    EXPECT_EQ(std::memcmp(&records[0], &scene.myLights[8].GetData(), sizeof(LightBufferData)), 0);
    const Matrix4x4<float> identity;
    for (std::size_t i = 1; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].myLightType, 0) << "record " << i;
        EXPECT_EQ(records[i].myIntensity, 0.0f) << "record " << i;
        EXPECT_EQ(records[i].myPosition.x, 0.0f) << "record " << i;
        EXPECT_EQ(records[i].myProjection.myData, identity.myData) << "record " << i;
        EXPECT_EQ(records[i].myView.myData, identity.myData) << "record " << i;
        EXPECT_EQ(records[i].myShadowMatrix.myData, identity.myData) << "record " << i;
    }
}

TEST_F(LightingPassTest, TwoPointLightsDrawOnceWithThePointPassAndAddUp)
{
    TestScene scene;
    Whiten(scene);
    RenderObjects(scene);
    RenderShadows(scene);
    const std::vector<Float4> ambient = ReadFloats(*Engine().GetHDRBuffer());

    scene.myLights.push_back(Point({-60.0f, 60.0f, 0.0f}, 300.0f, 2.0f, false));
    scene.myLights.push_back(Point({60.0f, 60.0f, 0.0f}, 300.0f, 2.0f, false));
    RenderObjects(scene);
    const std::vector<RhiCommand> commands = RenderShadows(scene);
    EXPECT_EQ(CountDraws(commands, 4), 3u) << "ambient, one point-light draw, effects";
    const std::vector<Float4> lit = ReadFloats(*Engine().GetHDRBuffer());
    // The floor in front of the dummy, between the two lights.
    const std::size_t floor = static_cast<std::size_t>(Height - 20) * Width + Width / 2 + 20;

    EXPECT_GT(lit[floor].x, ambient[floor].x + 0.1f) << "the point lights add onto the ambient light";
}

TEST_F(LightingPassTest, APointLightOutsideTheViewIsUploadedButItsMapsAndFlagAreLeftAlone)
{
    TestScene scene;
    // Behind the camera, its range ending before the near plane.
    scene.myLights.push_back(Point({0.0f, 160.0f, -700.0f}, 300.0f, 1.0f, true));
    const LightInstance& bulb = scene.myLights.back();
    ASSERT_NE(bulb.GetDynamicShadowMap(), nullptr);
    FillDepth(*bulb.GetDynamicShadowMap(), 0.5f);
    RenderObjects(scene);
    const std::vector<RhiCommand> commands = RenderShadows(scene);

    EXPECT_FALSE(bulb.GetStaticShadowMapValid());
    EXPECT_EQ(CountCommands(commands, RhiCommandType::CopyTexture), 0u);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::ClearDepthStencil), 0u);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 0u);
    EXPECT_EQ(CountDraws(commands, 4), 3u) << "its record still gets the point-light draw";
    for (const float depth : ReadDepthLayers(*bulb.GetDynamicShadowMap()))
        ASSERT_NEAR(depth, 0.5f, 1e-4f);
    EXPECT_EQ(std::memcmp(&ReadLightRecords()[0], &bulb.GetData(), sizeof(LightBufferData)), 0);
}

// A cube floats 70 cm over the floor under a spot light: front faces are culled in shadow maps, so
// its bottom, 1 m up, is what a map holds of it.
TEST_F(LightingPassTest, AStaticMapIsRedrawnOnlyAfterItsFlagWasCleared)
{
    TestScene scene;
    scene.myAnimatedMeshes.clear();
    scene.myMeshes.resize(TestScene::DeferredCube + 1);
    scene.myMeshes[TestScene::Floor].SetStatic(true);
    scene.myMeshes[TestScene::DeferredCube].SetTransform(Place({-110.0f, 130.0f, 40.0f}, {60.0f, 60.0f, 60.0f}));
    scene.myMeshes[TestScene::DeferredCube].SetStatic(true);
    scene.myLights.push_back(Spot({-60.0f, 400.0f, 0.0f}, {-60.0f, 0.0f, 40.0f}, 1.0f, true));
    const LightInstance& spot = scene.myLights.back();
    const Vector3<float> before(-110.0f, 100.0f, 40.0f); // the cube's bottom, then where it moves to
    const Vector3<float> after(-10.0f, 100.0f, 40.0f);
    RenderObjects(scene);

    std::vector<RhiCommand> commands = RenderShadows(scene);
    EXPECT_TRUE(spot.GetStaticShadowMapValid());
    EXPECT_EQ(CountCommands(commands, RhiCommandType::ClearDepthStencil), 1u);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::CopyTexture), 1u);
    std::vector<float> depth = ReadDepthLayers(*spot.GetDynamicShadowMap());
    EXPECT_TRUE(Holds(spot, depth, before)) << "the cube is in the copy";
    EXPECT_FALSE(Holds(spot, depth, after));

    // The static cube moves, but the flag stays true: the old static map is copied again.
    scene.myMeshes[TestScene::DeferredCube].SetTransform(Place({-10.0f, 130.0f, 40.0f}, {60.0f, 60.0f, 60.0f}));
    commands = RenderShadows(scene);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::ClearDepthStencil), 0u);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::CopyTexture), 1u);
    depth = ReadDepthLayers(*spot.GetDynamicShadowMap());
    EXPECT_TRUE(Holds(spot, depth, before));
    EXPECT_FALSE(Holds(spot, depth, after));

    // Its light component clears the flag: the map is drawn again, with the cube where it is now.
    spot.SetStaticShadowMapValid(false);
    commands = RenderShadows(scene);
    EXPECT_TRUE(spot.GetStaticShadowMapValid());
    EXPECT_EQ(CountCommands(commands, RhiCommandType::ClearDepthStencil), 1u);
    depth = ReadDepthLayers(*spot.GetDynamicShadowMap());
    EXPECT_FALSE(Holds(spot, depth, before));
    EXPECT_TRUE(Holds(spot, depth, after));
}

TEST_F(LightingPassTest, AMovingInstanceIsDrawnOverTheCopyEveryFrameAndNeverIntoTheStaticMap)
{
    TestScene scene;
    scene.myMeshes.resize(TestScene::DeferredCube + 1);
    scene.myMeshes[TestScene::Floor].SetStatic(true);
    scene.myMeshes[TestScene::DeferredCube].SetTransform(Place({-110.0f, 130.0f, 40.0f}, {60.0f, 60.0f, 60.0f}));
    scene.myLights.push_back(Spot({-60.0f, 400.0f, 0.0f}, {-60.0f, 0.0f, 40.0f}, 1.0f, true));
    const LightInstance& spot = scene.myLights.back();
    const Vector3<float> before(-110.0f, 100.0f, 40.0f);
    const Vector3<float> after(-10.0f, 100.0f, 40.0f);
    RenderObjects(scene);

    RenderShadows(scene);
    std::vector<float> depth = ReadDepthLayers(*spot.GetDynamicShadowMap());
    EXPECT_TRUE(Holds(spot, depth, before));
    EXPECT_FALSE(Holds(spot, ReadDepthLayers(*spot.GetStaticShadowMap()), before))
        << "the static map holds the static floor only";

    scene.myMeshes[TestScene::DeferredCube].SetTransform(Place({-10.0f, 130.0f, 40.0f}, {60.0f, 60.0f, 60.0f}));
    const std::vector<RhiCommand> commands = RenderShadows(scene);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::ClearDepthStencil), 0u) << "the flag was never cleared";
    depth = ReadDepthLayers(*spot.GetDynamicShadowMap());
    EXPECT_FALSE(Holds(spot, depth, before)) << "last frame's cube is gone";
    EXPECT_TRUE(Holds(spot, depth, after)) << "the cube is drawn where it is now";
    // The animated dummy moves too: it stands in the cone and is drawn over the copy.
    EXPECT_GT(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 1u);
}

TEST_F(LightingPassTest, ForwardInstancesCastNoShadowAndEmptyEntriesDo)
{
    TestScene scene;
    scene.myAnimatedMeshes.clear();
    scene.myMeshes.clear();
    // Left: one empty material entry. Right: forward only. Middle: deferred.
    scene.myMeshes.push_back(MakeCube(nullptr, Place({-110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f})));
    scene.myMeshes.push_back(MakeCube(scene.myForwardMaterial, Place({110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f})));
    scene.myMeshes.push_back(MakeCube(scene.myDeferredMaterial, Place({0.0f, 20.0f, 40.0f}, {40.0f, 40.0f, 40.0f})));
    scene.myLights.push_back(Directional({0.0f, 600.0f, -20.0f}, {0.0f, 0.0f, 40.0f}, true));
    const LightInstance& sun = scene.myLights.back();
    RenderObjects(scene);
    const std::vector<RhiCommand> commands = RenderShadows(scene);

    // None is static: each caster is drawn onto the dynamic map, one indexed draw per submesh.
    const std::size_t submeshes = CubeModel()->myResource->GetMeshData().mySubmeshes.size();
    EXPECT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 2u * submeshes);
    const std::vector<float> depth = ReadDepthLayers(*sun.GetDynamicShadowMap());
    EXPECT_LT(DepthAt(sun, depth, {-110.0f, 60.0f, 40.0f}), 1.0f) << "an empty entry casts";
    EXPECT_LT(DepthAt(sun, depth, {0.0f, 40.0f, 40.0f}), 1.0f) << "a deferred material casts";
    EXPECT_EQ(DepthAt(sun, depth, {110.0f, 60.0f, 40.0f}), 1.0f) << "a forward material does not";
}

TEST_F(LightingPassTest, AnInstanceCastsOncePerDeferredEntry)
{
    // "SM_Cube"'s geometry as two submeshes with material indices 0 and 1: two material entries.
    auto twoSlots = std::make_shared<StaticModelAsset>();
    twoSlots->myResource = std::make_unique<Model>();
    const Model& cube = *CubeModel()->myResource;
    std::vector<Submesh> submeshes(2);
    const auto indexCount = static_cast<std::uint32_t>(cube.GetMeshData().GetIndices().size());
    submeshes[0].myIndexCount = indexCount / 2;
    submeshes[1].myStartIndex = indexCount / 2;
    submeshes[1].myIndexCount = indexCount - indexCount / 2;
    submeshes[1].myMaterialIndex = 1;
    MeshData data;
    std::vector<MeshVertex> vertices = cube.GetMeshData().GetVertices();
    std::vector<std::uint32_t> indices = cube.GetMeshData().GetIndices();
    data.SetGeometry(std::move(submeshes), std::move(vertices), std::move(indices));
    twoSlots->myResource->Init("SM_TwoSlotCube", data, cube.GetBounds(), cube.GetBoundingSphere());

    TestScene scene;
    scene.myAnimatedMeshes.clear();
    scene.myLights.push_back(Directional({0.0f, 600.0f, -20.0f}, {0.0f, 0.0f, 40.0f}, true));
    RenderObjects(scene);
    const struct
    {
        std::shared_ptr<Material> myFirst;
        std::shared_ptr<Material> mySecond;
        std::size_t myCasts;
    } cases[] = {{scene.myDeferredMaterial, scene.myDeferredMaterial, 2},
                 {scene.myForwardMaterial, scene.myDeferredMaterial, 1},
                 {scene.myForwardMaterial, scene.myForwardMaterial, 0},
                 {nullptr, scene.myForwardMaterial, 1}};
    for (const auto& row : cases)
    {
        MeshInstance instance;
        instance.SetModel(twoSlots, Place({0.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f}));
        instance.SetMaterial(0, row.myFirst);
        instance.SetMaterial(1, row.mySecond);
        scene.myMeshes = {instance};
        // Not static: every cast is drawn onto the dynamic map, each with both submeshes.
        EXPECT_EQ(CountCommands(RenderShadows(scene), RhiCommandType::DrawIndexedInstanced), 2 * row.myCasts)
            << row.myCasts << " casts";
    }
}

TEST_F(LightingPassTest, WithNoCasterTheStaticMapIsClearedOnceAndCopiedEveryFrame)
{
    TestScene scene;
    scene.myAnimatedMeshes.clear();
    scene.myMeshes.clear();
    scene.myLights.push_back(Spot({0.0f, 400.0f, 0.0f}, {0.0f, 0.0f, 40.0f}, 1.0f, true));
    const LightInstance& spot = scene.myLights.back();
    RenderObjects(scene);
    for (int frame = 0; frame < 2; ++frame)
    {
        FillDepth(*spot.GetDynamicShadowMap(), 0.5f);
        const std::vector<RhiCommand> commands = RenderShadows(scene);
        EXPECT_EQ(CountCommands(commands, RhiCommandType::ClearDepthStencil), frame == 0 ? 1u : 0u)
            << "frame " << frame;
        EXPECT_EQ(CountCommands(commands, RhiCommandType::CopyTexture), 1u) << "frame " << frame;
        for (const float depth : ReadDepthLayers(*spot.GetDynamicShadowMap()))
            ASSERT_EQ(depth, 1.0f) << "frame " << frame;
    }
}

TEST_F(LightingPassTest, APointLightsCubeMapHoldsEachCasterOnItsFaceTheWaySamplingReadsItAndIsCopiedWhole)
{
    TestScene scene;
    scene.myAnimatedMeshes.clear();
    scene.myMeshes.clear();
    const Vector3<float> centre(0.0f, 100.0f, 60.0f);
    // One static cube 20 cm wide along each axis, each at its own distance, in the cube map's face
    // order (+x, −x, +y, −y, +z, −z).
    const Vector3<float> axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const float distances[6] = {60.0f, 70.0f, 80.0f, 90.0f, 100.0f, 110.0f};
    for (std::size_t face = 0; face < 6; ++face)
    {
        scene.myMeshes.push_back(
            MakeCube(nullptr, Place(centre + axes[face] * distances[face], {20.0f, 20.0f, 20.0f})));
        scene.myMeshes.back().SetStatic(true);
    }
    // A small one up and towards +z in the +x face: sampling puts +y at the top row and +z at the
    // left column of that face.
    scene.myMeshes.push_back(
        MakeCube(nullptr, Place(centre + Vector3<float>(150.0f, 60.0f, 60.0f), {10.0f, 10.0f, 10.0f})));
    scene.myLights.push_back(Point(centre, 300.0f, 1.0f, true));
    const LightInstance& bulb = scene.myLights.back();
    RenderObjects(scene);
    const std::vector<RhiCommand> commands = RenderShadows(scene);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::CopyTexture), 1u);
    EXPECT_TRUE(bulb.GetStaticShadowMapValid());

    const std::vector<float> depth = ReadDepthLayers(*bulb.GetDynamicShadowMap());
    const auto edge = static_cast<std::size_t>(LightInstance::PointShadowMapSize);
    ASSERT_EQ(depth.size(), 6 * edge * edge);
    const auto at = [&](std::size_t aFace, std::size_t aColumn, std::size_t aRow) {
        return depth[aFace * edge * edge + aRow * edge + aColumn];
    };
    for (std::size_t face = 0; face < 6; ++face)
    {
        // Front faces are culled in shadow maps: the map holds the cube's far side, 10 cm further.
        const float expected = (300.0f / 299.0f) * (1.0f - 1.0f / (distances[face] + 10.0f));
        EXPECT_NEAR(at(face, edge / 2, edge / 2), expected, 2e-4f) << "face " << face;
        EXPECT_EQ(at(face, 0, 0), 1.0f) << "face " << face << ": its corner sees nothing";
    }
    // The small cube: direction (150, 60, 60) meets the +x face at s = t = (1 − 60/150) / 2.
    const auto quarter = static_cast<std::size_t>(0.3f * static_cast<float>(edge));
    EXPECT_LT(at(0, quarter, quarter), 1.0f);
    EXPECT_EQ(at(0, edge - quarter, quarter), 1.0f) << "not mirrored left to right";
    EXPECT_EQ(at(0, quarter, edge - quarter), 1.0f) << "not upside down";
}

TEST_F(LightingPassTest, RecordedOnAWorkerTheListDrawsWhatTheMainThreadsDid)
{
    TestScene scene;
    Whiten(scene);
    scene.myLights.push_back(Point({-110.0f, 90.0f, 150.0f}, 800.0f, 3.0f, true));
    scene.myLights.push_back(Spot({60.0f, 300.0f, -60.0f}, {40.0f, 0.0f, 60.0f}, 20.0f, true));
    RenderObjects(scene);
    RenderShadows(scene);
    const std::vector<Float4> onMain = ReadFloats(*Engine().GetHDRBuffer());

    // The next frame, as the engine runs it: the worker records with no GL call (its own instance
    // buffer is made through the creation queue), the main thread replays.
    RenderObjects(scene);
    GraphicsCommandList list;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Shadows CommandList", list));
    Engine().PrepareCommandList(list);
    std::thread worker([&] {
        Engine().RenderShadows(list, scene.GetLists(), 1.0f, 1.0f / 60.0f);
        list.Finish();
    });
    worker.join();
    Engine().ExecuteCommandList(list);
    const std::vector<Float4> onWorker = ReadFloats(*Engine().GetHDRBuffer());
    ASSERT_EQ(onWorker.size(), onMain.size());
    std::size_t different = 0;
    for (std::size_t i = 0; i < onMain.size(); ++i)
        different +=
            std::abs(onWorker[i].x - onMain[i].x) > 1e-4f || std::abs(onWorker[i].y - onMain[i].y) > 1e-4f ? 1 : 0;
    EXPECT_EQ(different, 0u);
    EXPECT_GT(onWorker[static_cast<std::size_t>(Height - 20) * Width + Width / 2].y, 0.0f);
}

TEST_F(LightingPassTest, EffectsAddEmissionAfterTheAmbientOrTheLastBatchAndTheFullScreenBufferIsCleared)
{
    TestScene scene;
    // The red cube glows green; nothing else emits.
    const std::shared_ptr<Material> glowing = MakeMaterial("M_TestGlowing", 1, {1.0f, 0.1f, 0.1f, 1.0f});
    ASSERT_TRUE(glowing->SetParameter("EmissionTint", Vector3<float>(0.0f, 1.0f, 0.0f)));
    ASSERT_TRUE(glowing->SetParameter("EmissionStrength", 2.0f));
    RenderObjects(scene);
    RenderShadows(scene);
    const std::vector<Float4> plain = ReadFloats(*Engine().GetHDRBuffer());
    scene.myMeshes[TestScene::DeferredCube].SetMaterial(0, glowing);

    Texture& fullScreen = *Engine().GetRenderTarget(RenderTargetSlot::FullScreen);
    for (const bool withLights : {false, true})
    {
        if (withLights)
            scene.myLights.push_back(Point({-110.0f, 90.0f, -60.0f}, 400.0f, 1.0f, false));
        RenderObjects(scene);
        // Something for the pass to clear.
        Rhi().ProcessResourceQueue();
        const float junk[4] = {5.0f, 6.0f, 7.0f, 8.0f};
        glClearTexImage(fullScreen.myResource->GetGLName(), 0, GL_RGBA, GL_FLOAT, junk);
        const std::vector<RhiCommand> commands = RenderShadows(scene);
        EXPECT_EQ(CountDraws(commands, 4), withLights ? 3u : 2u);
        const std::vector<Float4> glowingPicture = ReadFloats(*Engine().GetHDRBuffer());
        // The cube's centre on screen, left of the middle.
        std::size_t glowingPixels = 0;
        for (std::size_t i = 0; i < plain.size(); ++i)
            glowingPixels += glowingPicture[i].y > plain[i].y + 1.5f ? 1 : 0;
        EXPECT_GT(glowingPixels, 100u) << (withLights ? "after the last batch" : "right after the ambient light");
        for (const Float4& texel : ReadFloats(fullScreen))
        {
            ASSERT_EQ(texel.x, fullScreen.myClearColor[0]);
            ASSERT_EQ(texel.w, fullScreen.myClearColor[3]);
        }
    }
}

// The full-screen light draws are depth tested against the objects list's depth buffer, so they
// shade only where something was drawn: with that depth cleared after the objects list, every
// light pass leaves "HDRBuffer" as the skybox left it, although the geometry buffer still holds
// the lit surfaces.
TEST_F(LightingPassTest, TheLightPassesShadeOnlyWhereTheObjectsListDrewDepth)
{
    TestScene scene;
    scene.myLights.push_back(Directional({-400.0f, 600.0f, -500.0f}, {0.0f, 0.0f, 100.0f}, true));
    scene.myLights.push_back(Point({-110.0f, 90.0f, -60.0f}, 400.0f, 1.0f, true));
    scene.myLights.push_back(Spot({-300.0f, 250.0f, -200.0f}, {0.0f, 0.0f, 100.0f}, 25.0f, true));
    const std::shared_ptr<Material> glowing = MakeMaterial("M_TestGlowingEverywhere", 1, {0.5f, 0.5f, 0.5f, 1.0f});
    ASSERT_TRUE(glowing->SetParameter("EmissionTint", Vector3<float>(0.0f, 1.0f, 0.0f)));
    ASSERT_TRUE(glowing->SetParameter("EmissionStrength", 1.0f));
    scene.myMeshes[TestScene::Floor].SetMaterial(0, glowing);

    RenderObjects(scene);
    const std::vector<Float4> sky = ReadFloats(*Engine().GetHDRBuffer());
    RenderShadows(scene);
    const std::vector<Float4> lit = ReadFloats(*Engine().GetHDRBuffer());
    std::size_t shaded = 0;
    for (std::size_t i = 0; i < sky.size(); ++i)
        shaded += std::memcmp(&sky[i], &lit[i], sizeof(Float4)) != 0 ? 1 : 0;
    ASSERT_GT(shaded, sky.size() / 4) << "the scene's surfaces are lit";

    RenderObjects(scene);
    Rhi().ProcessResourceQueue();
    const float far = 1.0f;
    glClearTexImage(Engine().GetDepthBuffer()->myResource->GetGLName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT, &far);
    const std::vector<RhiCommand> commands = RenderShadows(scene);
    EXPECT_EQ(CountDraws(commands, 4), 5u) << "ambient, three light types, effects";
    const std::vector<Float4> unshaded = ReadFloats(*Engine().GetHDRBuffer());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < sky.size(); ++i)
        changed += std::memcmp(&sky[i], &unshaded[i], sizeof(Float4)) != 0 ? 1 : 0;
    EXPECT_EQ(changed, 0u);
}

// A point or spot light draw lies at the depth of the farthest point its batch's lights reach and
// shades only what is nearer: with the scene's depth pushed just behind that reach, neither adds
// anything, although the geometry buffer holds surfaces well inside both lights' ranges.
TEST_F(LightingPassTest, PointAndSpotDrawsLeaveOutPixelsBehindTheirLightsReach)
{
    TestScene scene;
    const LightInstance point = Point({-110.0f, 90.0f, -60.0f}, 400.0f, 3.0f, true);
    const LightInstance spot = Spot({-300.0f, 250.0f, -150.0f}, {0.0f, 0.0f, 100.0f}, 25.0f, true);
    const Matrix4x4<float> view = scene.myCamera.GetTransform().GetInverse();
    LightBatch batch;
    batch.AddLight(point);
    batch.AddLight(spot);
    // Behind the deeper reach by more than the light draws' depth bias (their rasterizer state's
    // 500 steps of 2^-24 near depth 1, about 3e-5), which moves their quad that much deeper.
    const float behindBoth =
        std::max(GetLightReachDepth(batch, LightType::Point, view, scene.myCamera.GetProjection()),
                 GetLightReachDepth(batch, LightType::Spot, view, scene.myCamera.GetProjection())) +
        1e-4f;
    ASSERT_LT(behindBoth, 1.0f);

    auto render = [&](bool aPushedBack) {
        RenderObjects(scene);
        if (aPushedBack)
        {
            Rhi().ProcessResourceQueue();
            glClearTexImage(Engine().GetDepthBuffer()->myResource->GetGLName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                            &behindBoth);
        }
        RenderShadows(scene);
        return ReadFloats(*Engine().GetHDRBuffer());
    };
    scene.myLights.clear();
    const std::vector<Float4> unlit = render(false);
    scene.myLights = {point, spot};
    const std::vector<Float4> lit = render(false);
    std::size_t litPixels = 0;
    for (std::size_t i = 0; i < unlit.size(); ++i)
        litPixels += lit[i].x > unlit[i].x + 0.01f ? 1 : 0;
    ASSERT_GT(litPixels, unlit.size() / 20) << "the lights reach the scene";

    const std::vector<Float4> behind = render(true);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < unlit.size(); ++i)
        changed += std::memcmp(&unlit[i], &behind[i], sizeof(Float4)) != 0 ? 1 : 0;
    EXPECT_EQ(changed, 0u);
}

// A surface with nothing between it and the light is lit whatever angle the light meets it at
// and wherever it falls on the map: across the cube's face edges and at grazing angles, where a
// filtered map sees the receiver's own surface in front of it.
TEST_F(LightingPassTest, AnUnoccludedSurfaceIsFullyLitAtGrazingAngles)
{
    struct Case
    {
        const char* myName;
        LightInstance myLight;
    };
    const std::vector<Case> cases = {
        {"point light 45 cm off the wall", Point({0.0f, 100.0f, 150.0f}, 800.0f, 3.0f, true)},
        {"point light 10 cm off the wall's left end", Point({-300.0f, 30.0f, 185.0f}, 800.0f, 3.0f, true)},
        {"point light 8 cm over the floor", Point({60.0f, 8.0f, 20.0f}, 800.0f, 3.0f, true)},
        {"spot light along the wall", Spot({-390.0f, 150.0f, 170.0f}, {300.0f, 60.0f, 195.0f}, 25.0f, true)},
        {"sun low along the floor", Directional({-700.0f, 60.0f, 120.0f}, {700.0f, 0.0f, 100.0f}, true)},
    };
    for (const Case& lightCase : cases)
    {
        SCOPED_TRACE(lightCase.myName);
        // Only the floor and the wall: no caster stands between the light and either.
        TestScene scene;
        Whiten(scene);
        scene.myMeshes.resize(TestScene::Wall + 1);
        scene.myAnimatedMeshes.clear();
        LightInstance unshadowed = lightCase.myLight;
        unshadowed.SetCastShadows(false);
        scene.myLights = {unshadowed};
        RenderObjects(scene);
        RenderShadows(scene);
        const std::vector<Float4> expected = ReadFloats(*Engine().GetHDRBuffer());

        scene.myLights = {lightCase.myLight};
        RenderObjects(scene);
        RenderShadows(scene);
        const std::vector<Float4> shadowed = ReadFloats(*Engine().GetHDRBuffer());

        std::size_t darkened = 0;
        std::size_t firstDarkened = expected.size();
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const float tolerance = 0.005f * expected[i].x + 1e-5f;
            if (shadowed[i].x < expected[i].x - tolerance)
            {
                ++darkened;
                firstDarkened = std::min(firstDarkened, i);
            }
        }
        EXPECT_EQ(darkened, 0u) << "first at x " << firstDarkened % Width << ", y " << firstDarkened / Width << ": "
                                << shadowed[firstDarkened % expected.size()].x << " instead of "
                                << expected[firstDarkened % expected.size()].x;
    }
}

TEST_F(LightingPassTest, TheLitSceneShowsEachLightsShadow)
{
    TestScene scene;
    Whiten(scene);
    // Sun from above and behind the camera's left, shadowing the red cube onto the floor.
    scene.myLights.push_back(Directional({-250.0f, 600.0f, -200.0f}, {0.0f, 0.0f, 60.0f}, true));
    // A point light between the red cube and the wall: the cube's shadow stretches towards the
    // camera over the floor.
    scene.myLights.push_back(Point({-110.0f, 90.0f, 150.0f}, 800.0f, 3.0f, true));
    // A green spot cone on the floor on the right.
    scene.myLights.push_back(Spot({200.0f, 250.0f, -60.0f}, {190.0f, 0.0f, 60.0f}, 25.0f, true));
    RenderObjects(scene);
    RenderShadows(scene);
    ExpectMatchesGolden(Read(*Engine().GetHDRBuffer()), "LightingPass_HDRBuffer", FloatTolerance);
}
} // namespace
} // namespace RenderTest
