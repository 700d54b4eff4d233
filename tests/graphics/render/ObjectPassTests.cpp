// The objects list on the test scene: the geometry buffer and its batches, culling, the depth
// copy before the player, the skybox, the frame constants and the ambient-occlusion chain.

#include "graphics/render/RenderTestSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/Material.h"
#include "graphics/Model.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using namespace RenderTest;

// Fixture for the objects-list tests. Its helpers record the list for a chosen set of meshes, pick
// out the batch draws, build a cube with two material slots, and turn float read-backs into golden
// images or single texels.
class ObjectPass : public RenderSuite
{
protected:
    // The objects list's instanced draws for a scene of the given meshes (no animated ones).
    std::vector<RhiCommand> RecordObjects(const std::vector<MeshInstance>& someMeshes)
    {
        // A fresh scene each call, so one recording never sees meshes left over from another.
        TestScene scene;
        scene.myMeshes = someMeshes;
        // Animated meshes are cleared so that every indexed instanced draw after the skybox
        // belongs to a static batch, and the counts stay predictable.
        scene.myAnimatedMeshes.clear();
        const FrameRenderLists lists = scene.GetLists();
        // The skybox draw goes first; the batches follow it.
        Engine().mySSAO = 0;
        // Both times are zero because nothing here depends on them. The returned commands are what
        // GeometryDraws filters.
        return RecordAndRun([&](GraphicsCommandList& aList) { Engine().RenderObjects(aList, lists, 0.0f, 0.0f); });
    }

    // Instance counts of the geometry draws, skybox left out.
    static std::vector<unsigned> GeometryDraws(const std::vector<RhiCommand>& someCommands)
    {
        // Collects argument 2 of each DrawIndexedInstanced command, which is its instance count,
        // in recording order.
        std::vector<unsigned> counts;
        for (const RhiCommand& command : someCommands)
        {
            if (command.myType == RhiCommandType::DrawIndexedInstanced)
                counts.push_back(command.myArgs[2]);
        }
        // The first indexed instanced draw is the skybox, so dropping it leaves only the batches.
        // The check guards erase(begin()), which would be undefined on an empty vector when
        // nothing at all was drawn.
        if (!counts.empty())
            counts.erase(counts.begin());
        return counts;
    }

    // "SM_Cube"'s geometry as two submeshes (material indices 0 and 1), so an instance has two
    // material entries.
    static std::shared_ptr<StaticModelAsset> TwoSlotCube()
    {
        // The asset is built on the first call and kept in the suite's slot; later calls cast the
        // same object back. Every two-slot instance in a test therefore shares one model object,
        // which matters for batching.
        std::shared_ptr<void>& slot = SuiteSlot("SM_TwoSlotCube");
        if (!slot)
        {
            auto made = std::make_shared<StaticModelAsset>();
            made->myResource = std::make_unique<Model>();
            const Model& cube = *CubeModel()->myResource;
            MeshData data;
            std::vector<Submesh> submeshes(2);
            // The cube's index list is split in two, with the second half taking the remainder so
            // that every index is covered once. For example, 36 indices give 18 and 18, and 35
            // would give 17 and 18.
            const auto indexCount = static_cast<std::uint32_t>(cube.GetMeshData().GetIndices().size());
            submeshes[0].myIndexCount = indexCount / 2;
            submeshes[1].myStartIndex = indexCount / 2;
            submeshes[1].myIndexCount = indexCount - indexCount / 2;
            // Only the second submesh names material index 1, so SetMaterial(0, ...) and
            // SetMaterial(1, ...) each feed one half of the cube.
            submeshes[1].myMaterialIndex = 1;
            std::vector<MeshVertex> vertices = cube.GetMeshData().GetVertices();
            std::vector<std::uint32_t> indices = cube.GetMeshData().GetIndices();
            data.SetGeometry(std::move(submeshes), std::move(vertices), std::move(indices));
            // The cube's own bounds and sphere are reused, so culling treats this model exactly
            // like "SM_Cube".
            made->myResource->Init("SM_TwoSlotCube", data, cube.GetBounds(), cube.GetBoundingSphere());
            slot = made;
        }
        return std::static_pointer_cast<StaticModelAsset>(slot);
    }

    // Either material may be nullptr, which leaves that entry empty, as the batching test does.
    static MeshInstance TwoSlotInstance(const std::shared_ptr<Material>& aFirst,
                                        const std::shared_ptr<Material>& aSecond, const Matrix4x4<float>& aWorld)
    {
        MeshInstance instance;
        instance.SetModel(TwoSlotCube(), aWorld);
        instance.SetMaterial(0, aFirst);
        instance.SetMaterial(1, aSecond);
        return instance;
    }

    // Applies value * aScale + aBias to r, g and b, leaving alpha alone. With 0.5 and 0.5 a normal
    // component of -1 becomes 0 and 1 becomes 1. With 0.0005 and 0.5 a position of -1000 becomes 0
    // and 1000 becomes 1.
    static std::vector<Float4> Encode(const std::vector<Float4>& someTexels, float aScale, float aBias)
    {
        std::vector<Float4> encoded = someTexels;
        for (Float4& texel : encoded)
        {
            texel.x = texel.x * aScale + aBias;
            texel.y = texel.y * aScale + aBias;
            texel.z = texel.z * aScale + aBias;
        }
        return encoded;
    }

    // Packs each texel as 0xRRGGBBAA with red in the top byte. Texels are read row by row, so
    // someTexels must hold at least aWidth * aHeight entries.
    static PixelImage ToImage(const std::vector<Float4>& someTexels, unsigned aWidth, unsigned aHeight)
    {
        PixelImage image(aWidth, aHeight);
        auto byte = [](float aValue) {
            // Clamps to 0..1 and then rounds to the nearest byte: 0.5 gives 127.5 + 0.5, which
            // truncates to 128, and 1.5 clamps to 255.
            return static_cast<std::uint32_t>(std::clamp(aValue, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        for (unsigned y = 0; y < aHeight; ++y)
        {
            for (unsigned x = 0; x < aWidth; ++x)
            {
                // The row is widened to size_t before the multiply, so the index is computed in 64
                // bits rather than in unsigned.
                const Float4& texel = someTexels[static_cast<std::size_t>(y) * aWidth + x];
                // Opaque, so the PNG shows every channel when looked at.
                image.SetPixel(x, y, byte(texel.x) << 24 | byte(texel.y) << 16 | byte(texel.z) << 8 | 0xffu);
            }
        }
        return image;
    }

    // Row-major lookup. aWidth defaults to the render width, so a narrower texture needs its own
    // width passed in.
    static Float4 At(const std::vector<Float4>& someTexels, unsigned anX, unsigned aY, unsigned aWidth = Width)
    {
        return someTexels[static_cast<std::size_t>(aY) * aWidth + anX];
    }
};

TEST_F(ObjectPass, GeometryBufferChannelsOfTheTestScene)
{
    // The default test scene, with its meshes and the animated dummy, is rendered once; every
    // channel below reads from that one frame.
    TestScene scene;
    RenderObjects(scene);
    // Normals from [-1, 1] and positions from ±1000 cm to the PNG's 0..1.
    const struct
    {
        std::size_t myChannel;
        const char* myName;
        float myScale;
        float myBias;
    } channels[] = {{0, "gbuffer_albedo", 1.0f, 0.0f},        {1, "gbuffer_pixel_normal", 0.5f, 0.5f},
                    {2, "gbuffer_material", 1.0f, 0.0f},      {3, "gbuffer_effects", 1.0f, 0.0f},
                    {4, "gbuffer_vertex_normal", 0.5f, 0.5f}, {5, "gbuffer_world_position", 0.0005f, 0.5f}};
    // Each geometry buffer channel is read back as floats, mapped into 0..1 by its scale and bias,
    // and compared with its own golden under FloatTolerance.
    for (const auto& channel : channels)
    {
        const PixelImage image =
            ToImage(Encode(ReadGBufferFloats(channel.myChannel), channel.myScale, channel.myBias), Width, Height);
        ExpectMatchesGolden(image, channel.myName, FloatTolerance);
    }
    // The scene itself, independent of the goldens: red cube left, floor normal up at the bottom.
    const std::vector<Float4> albedo = ReadGBufferFloats(0);
    // Channel 4 holds the vertex normals; two rows above the bottom edge the view lands on the
    // floor.
    const std::vector<Float4> normals = ReadGBufferFloats(4);
    EXPECT_NEAR(At(normals, Width / 2, Height - 2).y, 1.0f, 0.01f) << "the floor faces up";
    int red = 0;
    // Counts strongly red, weakly green albedo texels in the left half only. More than 100 of them
    // means the red cube was drawn there, without relying on any golden.
    for (unsigned x = 0; x < Width / 2; ++x)
        for (unsigned y = 0; y < Height; ++y)
            red += At(albedo, x, y).x > 0.5f && At(albedo, x, y).y < 0.2f ? 1 : 0;
    EXPECT_GT(red, 100) << "the deferred cube stands on the left";
}

TEST_F(ObjectPass, AnimatedMeshIsInTheDepthBufferButNotInTheDepthBeforePlayer)
{
    TestScene scene;
    RenderObjects(scene);
    const std::vector<float> depth = ReadDepth(*Engine().GetDepthBuffer());
    const std::vector<float> beforePlayer = ReadDepth(*Engine().GetDepthBufferBeforePlayer());
    ASSERT_EQ(depth.size(), beforePlayer.size());
    int playerOnly = 0;
    int nearerWithoutPlayer = 0;
    int equal = 0;
    for (std::size_t i = 0; i < depth.size(); ++i)
    {
        // A 1e-6 margin keeps rounding noise out of both counts; a texel counts as player-only
        // when the full depth buffer is strictly nearer than the copy.
        playerOnly += depth[i] < beforePlayer[i] - 1e-6f ? 1 : 0;
        nearerWithoutPlayer += beforePlayer[i] < depth[i] - 1e-6f ? 1 : 0;
        // Texels still at the cleared 1.0 are excluded, so "equal" counts only geometry that both
        // buffers hold.
        equal += depth[i] == beforePlayer[i] && depth[i] < 1.0f ? 1 : 0;
    }
    EXPECT_GT(playerOnly, 100) << "the dummy is drawn after the copy";
    EXPECT_EQ(nearerWithoutPlayer, 0) << "drawing more can only bring depth nearer";
    EXPECT_GT(equal, 1000) << "the floor and the wall are in both";
    // The dummy stands in the middle: its column differs, the floor's left edge does not.
    const std::size_t middle = static_cast<std::size_t>(Height / 2) * Width + Width / 2;
    EXPECT_LT(depth[middle], beforePlayer[middle]);
}

TEST_F(ObjectPass, PreparingTheFrameLeavesTheDepthBeforePlayerAsTheLastFrameLeftIt)
{
    TestScene scene;
    RenderObjects(scene);
    const std::vector<float> written = ReadDepth(*Engine().GetDepthBufferBeforePlayer());
    // Asserts first that the copy is not merely cleared, otherwise the comparison after the next
    // frame would prove nothing.
    ASSERT_LT(*std::min_element(written.begin(), written.end()), 0.999f) << "the copy wrote real depth";

    // An empty recording, so nothing is drawn. The copy must come through unchanged while the main
    // depth buffer is reset to 1.0.
    RunList([](GraphicsCommandList&) {});
    EXPECT_EQ(ReadDepth(*Engine().GetDepthBufferBeforePlayer()), written);
    const std::vector<float> cleared = ReadDepth(*Engine().GetDepthBuffer());
    EXPECT_EQ(*std::min_element(cleared.begin(), cleared.end()), 1.0f) << "while the depth buffer is cleared";
}

TEST_F(ObjectPass, WithNothingVisibleTheDepthCopyHoldsTheClearedDepth)
{
    TestScene scene;
    scene.myMeshes.clear();
    scene.myAnimatedMeshes.clear();
    // With no meshes at all, only the skybox can draw, and it does not touch either depth copy.
    RenderObjects(scene);
    const std::vector<float> beforePlayer = ReadDepth(*Engine().GetDepthBufferBeforePlayer());
    EXPECT_EQ(*std::min_element(beforePlayer.begin(), beforePlayer.end()), 1.0f);
    const std::vector<Float4> positions = ReadGBufferFloats(5);
    // Channel 5's w is 0 wherever no geometry wrote a position, which is how later tests tell real
    // surface texels apart.
    EXPECT_TRUE(std::all_of(positions.begin(), positions.end(), [](const Float4& aTexel) { return aTexel.w == 0.0f; }))
        << "the geometry buffer keeps its clear values";
}

TEST_F(ObjectPass, SkyboxFillsTheHDRBufferAroundTheCamera)
{
    TestScene scene;
    scene.myMeshes.clear();
    scene.myAnimatedMeshes.clear();
    RenderObjects(scene);
    const std::vector<Float4> hdr = ReadFloats(*Engine().GetHDRBuffer());
    // A texel counts as dark when r + g + b is below 1e-4, which is what an untouched clear colour
    // would give.
    const auto dark = std::count_if(hdr.begin(), hdr.end(),
                                    [](const Float4& aTexel) { return aTexel.x + aTexel.y + aTexel.z < 1e-4f; });
    EXPECT_EQ(dark, 0) << "every pixel sees the sky, none the clear colour";
    ExpectMatchesGolden(Read(*Engine().GetHDRBuffer()), "hdr_skybox", FloatTolerance);
    // Exact equality is expected: the skybox is placed at the camera's translation each frame, not
    // near it.
    const Vector3<float> camera = scene.myCamera.GetTransform().GetTranslation();
    const Vector3<float> sky = Engine().GetSkybox()->GetTransform().GetTranslation();
    EXPECT_EQ(sky.x, camera.x);
    EXPECT_EQ(sky.y, camera.y);
    EXPECT_EQ(sky.z, camera.z);

    // Turned half around, the camera sees another side of the cube.
    scene.myCamera.SetTransform(Matrix4x4<float>::CreateLookAt(camera, camera - Vector3<float>(0.0f, -120.0f, 390.0f)));
    // A second frame from the turned camera, compared texel by texel with the first.
    RenderObjects(scene);
    const std::vector<Float4> behind = ReadFloats(*Engine().GetHDRBuffer());
    float difference = 0.0f;
    for (std::size_t i = 0; i < hdr.size(); ++i)
        difference += std::fabs(hdr[i].x - behind[i].x) + std::fabs(hdr[i].y - behind[i].y);
    EXPECT_GT(difference / static_cast<float>(hdr.size()), 0.01f);
}

TEST_F(ObjectPass, BatchesJoinEqualModelsAndMaterialDescriptions)
{
    // The name and the second argument are what batching compares; the tint is left out of it. Red
    // and green therefore share one description, while "M_BatchOther" has its own.
    const auto red = MakeMaterial("M_BatchTint", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    const auto green = MakeMaterial("M_BatchTint", 1, {0.0f, 1.0f, 0.0f, 1.0f}); // same description
    const auto other = MakeMaterial("M_BatchOther", 1, {0.0f, 0.0f, 1.0f, 1.0f});
    const Matrix4x4<float> left = Place({-110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f});
    const Matrix4x4<float> right = Place({110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f});

    // Equal materials: one draw for both.
    EXPECT_EQ(GeometryDraws(RecordObjects({MakeCube(red, left), MakeCube(red, right)})), std::vector<unsigned>{2});

    // A different tint only: still one batch, in the nearer (first drawn) instance's colour.
    const Matrix4x4<float> nearer = Place({-110.0f, 30.0f, -40.0f}, {60.0f, 60.0f, 60.0f});
    // Green comes first in the list but red is nearer. One batch of two results, and the albedo
    // check below shows the batch took the nearer instance's material.
    EXPECT_EQ(GeometryDraws(RecordObjects({MakeCube(green, right), MakeCube(red, nearer)})), std::vector<unsigned>{2});
    const std::vector<Float4> albedo = ReadGBufferFloats(0);
    int green_ = 0;
    int red_ = 0;
    for (const Float4& texel : albedo)
    {
        green_ += texel.y > 0.5f && texel.x < 0.2f ? 1 : 0;
        red_ += texel.x > 0.5f && texel.y < 0.2f ? 1 : 0;
    }
    EXPECT_EQ(green_, 0);
    EXPECT_GT(red_, 300) << "both cubes in red";

    // Another description, another model, reversed order, an empty entry: separate batches.
    const Matrix4x4<float> far = Place({0.0f, 30.0f, 150.0f}, {60.0f, 60.0f, 60.0f});
    // Different descriptions on the same model give two batches of one instance each.
    EXPECT_EQ(GeometryDraws(RecordObjects({MakeCube(red, left), MakeCube(other, right)})),
              (std::vector<unsigned>{1, 1}));
    // The two-slot model differs from "SM_Cube", so its two submeshes draw apart from the cube's
    // single batch, giving three draws.
    EXPECT_EQ(GeometryDraws(RecordObjects({MakeCube(red, left), TwoSlotInstance(red, red, right)})).size(), 3u)
        << "one cube batch, two submeshes of the other model";
    // Each two-slot instance is listed once per entry (twice): joined, one batch of four draws
    // each submesh; apart, two batches of two.
    EXPECT_EQ(GeometryDraws(RecordObjects({TwoSlotInstance(red, other, left), TwoSlotInstance(red, other, far)})),
              (std::vector<unsigned>{4, 4}));
    // Swapping the slots changes each entry's description per submesh slot, so the instances no
    // longer join. Each instance still appears once per entry, giving 2 per draw.
    EXPECT_EQ(GeometryDraws(RecordObjects({TwoSlotInstance(red, other, left), TwoSlotInstance(other, red, far)})),
              (std::vector<unsigned>{2, 2, 2, 2}));
    // An empty first slot also keeps the instances apart, even though both share red in the other
    // slot.
    EXPECT_EQ(GeometryDraws(RecordObjects({TwoSlotInstance(red, nullptr, left), TwoSlotInstance(red, red, far)})),
              (std::vector<unsigned>{2, 2, 2, 2}));
}

// A level's worth of meshes: separate model objects under one name, separate materials with one
// description and repeated pointer pairs all meet in the batch of their equality class, and the
// batches cover every mesh exactly once.
TEST_F(ObjectPass, BatchesAtLevelScaleFollowNameAndDescriptionEquality)
{
    // redA and redB share a description despite different tints; "M_ScaleOther" is the only
    // distinct one.
    const auto redA = MakeMaterial("M_ScaleTint", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    const auto redB = MakeMaterial("M_ScaleTint", 1, {0.0f, 1.0f, 0.0f, 1.0f}); // same description
    const auto other = MakeMaterial("M_ScaleOther", 1, {0.0f, 0.0f, 1.0f, 1.0f});
    // A second model object named like "SM_Cube" and a third of another name.
    auto twin = std::make_shared<StaticModelAsset>();
    twin->myResource = std::make_unique<Model>();
    const Model& cube = *CubeModel()->myResource;
    // Same name and mesh data as "SM_Cube" but a separate object, so batching must compare names,
    // not pointers.
    twin->myResource->Init(cube.GetName(), cube.GetMeshData(), cube.GetBounds(), cube.GetBoundingSphere());
    auto renamed = std::make_shared<StaticModelAsset>();
    renamed->myResource = std::make_unique<Model>();
    renamed->myResource->Init("SM_ScaleRenamed", cube.GetMeshData(), cube.GetBounds(), cube.GetBoundingSphere());

    const std::shared_ptr<StaticModelAsset> models[] = {CubeModel(), twin, renamed};
    const std::shared_ptr<Material> materials[] = {redA, redB, other};
    std::vector<MeshInstance> meshes;
    std::map<std::pair<int, int>, unsigned> expected; // (same name, same description) -> meshes
    constexpr int Count = 600;
    for (int i = 0; i < Count; ++i)
    {
        // The model cycles 0, 1, 2. The material follows (i * 5 / 3) % 3, giving 0, 1, 0, 2, 0 for
        // i = 0..4, so the two choices are not in lockstep.
        const int model = (i * 7) % 3;
        const int material = (i * 5 / 3) % 3;
        MeshInstance& mesh = meshes.emplace_back();
        // A grid 25 wide at 10 cm steps, with 24 rows 8 cm apart, so z runs from -40 to 144. The
        // scale of 4 keeps the cubes small in view.
        mesh.SetModel(models[model], Place({-120.0f + static_cast<float>(i % 25) * 10.0f, 30.0f,
                                            -40.0f + static_cast<float>(i / 25) * 8.0f},
                                           {4.0f, 4.0f, 4.0f}));
        mesh.SetMaterial(0, materials[material]);
        // Models 0 and 1 share a name and materials 0 and 1 share a description, so the key
        // collapses them. That leaves four classes, each counting its meshes.
        ++expected[{model == 2 ? 1 : 0, material == 2 ? 1 : 0}];
    }
    std::vector<unsigned> draws = GeometryDraws(RecordObjects(meshes));
    std::vector<unsigned> classes;
    for (const auto& [key, count] : expected)
        classes.push_back(count);
    // Both sides are sorted because the batch order is not part of what is checked.
    std::sort(draws.begin(), draws.end());
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(draws, classes) << "one batch per equality class, every mesh in one";
}

TEST_F(ObjectPass, InstancesAreListedOncePerDeferredEntry)
{
    const auto deferred = MakeMaterial("M_SplitDeferred", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    // The second argument is 0 here and 1 for every deferred material in this file; this material
    // leaves the geometry buffer empty.
    const auto forward = MakeMaterial("M_SplitForward", 0, {0.0f, 0.0f, 1.0f, 1.0f});
    const Matrix4x4<float> world = Place({0.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f});
    // Two deferred entries: the instance joins its own batch twice, so each submesh draws it twice.
    EXPECT_EQ(GeometryDraws(RecordObjects({TwoSlotInstance(deferred, deferred, world)})),
              (std::vector<unsigned>{2, 2}));
    // A forward and a deferred entry: once here, with all its submeshes.
    EXPECT_EQ(GeometryDraws(RecordObjects({TwoSlotInstance(forward, deferred, world)})), (std::vector<unsigned>{1, 1}));
    // Forward only: nothing in the geometry buffer.
    EXPECT_TRUE(GeometryDraws(RecordObjects({MakeCube(forward, world)})).empty());
}

TEST_F(ObjectPass, CullingDropsWhatIsOutsideAndUsesTheScaledSphere)
{
    const auto red = MakeMaterial("M_Cull", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    TestScene scene;
    // The scene's camera position anchors the placements below, so they move with it.
    const Vector3<float> camera = scene.myCamera.GetTransform().GetTranslation();
    // Behind the camera: culled.
    EXPECT_TRUE(
        GeometryDraws(RecordObjects({MakeCube(red, Place(camera - Vector3<float>(0, 0, 200), {60, 60, 60}))})).empty());
    // Far to the left, outside the view; a sphere tripled by a scale along z alone reaches in.
    const Vector3<float> aside = camera + Vector3<float>(-900.0f, 0.0f, 200.0f);
    // 900 cm to the left at 200 cm ahead. At a scale of 60 the cube's sphere misses the view.
    EXPECT_TRUE(GeometryDraws(RecordObjects({MakeCube(red, Place(aside, {60, 60, 60}))})).empty());
    // Only z grows, to 1800, yet the instance is drawn. The sphere's radius follows the largest
    // axis scale, not the x or y extent.
    EXPECT_EQ(GeometryDraws(RecordObjects({MakeCube(red, Place(aside, {60, 60, 1800}))})), std::vector<unsigned>{1});
}

TEST_F(ObjectPass, FrameBufferCarriesTheCameraTimesAndSizesAtTheirOffsets)
{
    // A pixel shader that writes b0's fields into four texels.
    const char* source = R"(
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/FullScreen.hlsli"
float4 main(FullScreenToPixel input) : SV_Target
{
    const uint x = (uint)input.Position.x;
    if (x == 0) return float4(FB_CameraPosition, FB_NearPlane);
    if (x == 1) return float4(FB_FarPlane, FB_TotalTime, FB_DeltaTime, 0.0f);
    if (x == 2) return float4(FB_ClientResolution, FB_BackBufferResolution);
    return float4(mul(float4(FB_CameraPosition, 1.0f), FB_View).xyz, 1.0f);
}
)";
    Shader pixel;
    // The probe is compiled as if it sat with the engine's pixel shaders, so its relative includes
    // of FrameBuffer.hlsli and FullScreen.hlsli resolve from there.
    const std::string path =
        (std::filesystem::current_path() / ".." / ".." / "Assets" / "Shaders" / "Shaders" / "FrameBufferProbe_PS.hlsl")
            .string();
    ASSERT_TRUE(RHI::CompileShader("FrameBufferProbe_PS", ShaderType::Pixel, source, path, pixel));
    const std::shared_ptr<ShaderAsset> vertexAsset = AssetRegistry::Get()->GetAsset<ShaderAsset>("FullTexture_VS");
    ASSERT_TRUE(vertexAsset && vertexAsset->GetShader());
    const Shader* vertex = vertexAsset->GetShader();
    PipelineStateObjectDesc desc;
    desc.myName = "FrameBufferProbePSO";
    desc.myVertexShader = vertex->GetBytecode();
    desc.myVertexShaderSize = vertex->GetBytecodeSize();
    desc.myPixelShader = pixel.GetBytecode();
    desc.myPixelShaderSize = pixel.GetBytecodeSize();
    // Four vertices of a strip make the full-screen pair of triangles, matching the Draw(4) below.
    desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
    PipelineStateObject pso;
    ASSERT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
    Texture probe;
    // A 4 by 1 float target, one texel per branch of the shader, so each x selects one row of b0's
    // fields.
    ASSERT_TRUE(Rhi().CreateTexture("FrameBufferProbe", 4.0f, 1.0f, DxgiFormat::R32G32B32A32_Float,
                                    RhiBind::ShaderResource | RhiBind::RenderTarget, &probe));

    TestScene scene;
    const FrameRenderLists lists = scene.GetLists();
    RunList([&](GraphicsCommandList& aList) {
        // Distinct times are passed so the probe can find them in b0.
        Engine().RenderObjects(aList, lists, 12.5f, 0.25f);
        // The probe draws right after RenderObjects in the same list, relying on the frame
        // constants it bound still being in place.
        aList.SetRenderTarget(&probe, nullptr);
        aList.SetPSO(pso);
        aList.Draw(4);
    });
    const std::vector<Float4> texels = ReadFloats(probe);
    const Vector3<float> camera = scene.myCamera.GetTransform().GetTranslation();
    EXPECT_FLOAT_EQ(texels[0].x, camera.x);
    EXPECT_FLOAT_EQ(texels[0].y, camera.y);
    EXPECT_FLOAT_EQ(texels[0].z, camera.z);
    // The test scene's camera has a near plane of 10 and a far plane of 5000, both asserted here.
    EXPECT_FLOAT_EQ(texels[0].w, 10.0f) << "near";
    EXPECT_FLOAT_EQ(texels[1].x, 5000.0f) << "far";
    EXPECT_FLOAT_EQ(texels[1].y, 12.5f) << "total time";
    EXPECT_FLOAT_EQ(texels[1].z, 0.25f) << "delta";
    // The client size and the back buffer size are checked separately; the back buffer must equal
    // the test's Width and Height.
    EXPECT_FLOAT_EQ(texels[2].x, static_cast<float>(Engine().GetClientSize().x));
    EXPECT_FLOAT_EQ(texels[2].y, static_cast<float>(Engine().GetClientSize().y));
    EXPECT_FLOAT_EQ(texels[2].z, static_cast<float>(Width)) << "back buffer";
    EXPECT_FLOAT_EQ(texels[2].w, static_cast<float>(Height));
    // The view takes the camera to the origin.
    EXPECT_NEAR(texels[3].x, 0.0f, 1e-3f);
    EXPECT_NEAR(texels[3].y, 0.0f, 1e-3f);
    EXPECT_NEAR(texels[3].z, 0.0f, 1e-3f);
}

TEST_F(ObjectPass, AmbientOcclusionDarkensTheInnerCornerAndIsWhiteWhenOff)
{
    TestScene scene;
    // With ambient occlusion off, the chain must leave its target at the clear colour.
    Engine().mySSAO = 0;
    RenderObjects(scene);
    const std::vector<Float4> off = ReadFloats(*Engine().GetRenderTarget(RenderTargetSlot::SSAO));
    EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](const Float4& aTexel) {
        return aTexel.x == 1.0f && aTexel.y == 1.0f && aTexel.z == 1.0f && aTexel.w == 1.0f;
    })) << "off: the clear colour";
    // Both half-size buffers are used by the chain and must read x == 0 whether it ran or not.
    for (RenderTargetSlot half : {RenderTargetSlot::HalfScreen, RenderTargetSlot::HalfScreen2})
    {
        const std::vector<Float4> texels = ReadFloats(*Engine().GetRenderTarget(half));
        EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](const Float4& aTexel) { return aTexel.x == 0.0f; }));
    }
    ExpectMatchesGolden(Read(*Engine().GetRenderTarget(RenderTargetSlot::SSAO)), "ssao_off", FloatTolerance);

    // Same scene, occlusion on; the goldens and the regional averages below come from this frame.
    Engine().mySSAO = 1;
    RenderObjects(scene);
    const PixelImage on = Read(*Engine().GetRenderTarget(RenderTargetSlot::SSAO));
    ExpectMatchesGolden(on, "ssao_on", FloatTolerance);
    const std::vector<Float4> ssao = ReadFloats(*Engine().GetRenderTarget(RenderTargetSlot::SSAO));
    const std::vector<Float4> positions = ReadGBufferFloats(5);
    // The floor near the wall's foot against open floor near the camera, away from the objects.
    float corner = 0.0f;
    float open = 0.0f;
    int cornerCount = 0;
    int openCount = 0;
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const Float4& p = positions[i];
        // The cubes stand at 80..140 cm either side, the dummy in the middle, all beyond z = 10.
        if (p.w < 0.5f || std::fabs(p.y) > 1.0f)
            continue;
        // Floor 175 to 195 cm deep and more than 160 cm to either side: the foot of the wall,
        // clear of the cubes and the dummy.
        if (p.z > 175.0f && p.z < 195.0f && std::fabs(p.x) > 160.0f)
        {
            corner += ssao[i].x;
            ++cornerCount;
        }
        else if (p.z < -20.0f)
        {
            open += ssao[i].x;
            ++openCount;
        }
    }
    // Asserting the counts first keeps the averages from dividing by zero if the camera or the
    // scene changes.
    ASSERT_GT(cornerCount, 5);
    ASSERT_GT(openCount, 5);
    // The corner must be at least 0.05 darker on average than the open floor, and not merely
    // darker.
    EXPECT_LT(corner / static_cast<float>(cornerCount), open / static_cast<float>(openCount) - 0.05f);
    EXPECT_GT(open / static_cast<float>(openCount), 0.85f) << "open floor stays nearly unoccluded";
    for (RenderTargetSlot half : {RenderTargetSlot::HalfScreen, RenderTargetSlot::HalfScreen2})
    {
        const std::vector<Float4> texels = ReadFloats(*Engine().GetRenderTarget(half));
        EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](const Float4& aTexel) { return aTexel.x == 0.0f; }))
            << "the half buffers are cleared after the chain";
    }
}
} // namespace
