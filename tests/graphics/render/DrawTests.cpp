// The single-item draws on the engine's own shaders: what reaches the geometry buffer, how the
// per-thread instance buffer, batches and the joint block behave, and which material a submesh
// falls back to, and draws skipped when their instance buffer cannot be made.

#include "graphics/render/RenderTestSupport.h"

#include "graphics/Material.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/records/InstanceBatch.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using namespace RenderTest;

class DrawTest : public RenderSuite
{
protected:
    // A camera straight down the z axis at the origin, so x and y map plainly to the screen.
    DrawTest() : myCamera(90.0f, 10.0f, 5000.0f, static_cast<float>(Height) / static_cast<float>(Width))
    {
        myCamera.SetTransform(Matrix4x4<float>::CreateLookAt({0.0f, 0.0f, -300.0f}, {0.0f, 0.0f, 0.0f}));
    }

    // Draws into the geometry buffer with the depth buffer, after the frame's clears.
    std::vector<RhiCommand> DrawIntoGBuffer(const std::function<void(GraphicsCommandList&)>& aDraw)
    {
        return RecordAndRun([&](GraphicsCommandList& aList) {
            Engine().UploadFrameBuffer(aList, Engine().MakeFrameBufferData(myCamera, 0.0f, 0.0f), 0x26);
            aList.SetGBufferRenderTargets(Engine().GetGBuffer(), Engine().GetDepthBuffer());
            aDraw(aList);
        });
    }

    // The albedo channel at a pixel, as floats.
    static Float4 Albedo(const std::vector<Float4>& someTexels, unsigned anX, unsigned aY)
    {
        return someTexels[static_cast<std::size_t>(aY) * Width + anX];
    }

    // Pixels with something drawn (the position channel's w is 1 there, 0 where cleared).
    static int CoveredPixels(unsigned aFromX, unsigned aToX)
    {
        const std::vector<Float4> positions = ReadGBufferFloats(5);
        int count = 0;
        for (unsigned y = 0; y < Height; ++y)
            for (unsigned x = aFromX; x < aToX; ++x)
                count += positions[static_cast<std::size_t>(y) * Width + x].w > 0.5f ? 1 : 0;
        return count;
    }

    Camera myCamera;
};

// Instance buffers the RHI refuses: the draw is left out and said, nothing is written.
class InstanceBufferFailure : public DrawTest
{
protected:
    void TearDown() override { Rhi().SimulateDynamicVertexBufferFailures(0); }

    // The buffer writes of a record with no draw in it: the frame block's.
    std::size_t WritesWithoutDraws()
    {
        return CountCommands(DrawIntoGBuffer([](GraphicsCommandList&) {}), RhiCommandType::UpdateBuffer);
    }

    static constexpr const char* RhiLine = "Failed to create Dynamic Vertex Buffer 'InstanceBuffer_VX'!";
};

TEST_F(InstanceBufferFailure, StaticDrawsOfAThreadWithoutItsBufferAreSkippedWithOneErrorPerThread)
{
    const auto red = MakeMaterial("M_DrawRed", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    const MeshInstance left = MakeCube(red, Place({-100.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f}));
    const MeshInstance right = MakeCube(red, Place({100.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f}));
    const std::size_t noWrites = WritesWithoutDraws();
    TestSupport::LogCapture log;
    // Fresh threads, so neither has its buffer yet; each retries on every draw and fails.
    const auto commands = DrawIntoGBuffer([&](GraphicsCommandList& aList) {
        Rhi().SimulateDynamicVertexBufferFailures(100);
        for (int thread = 0; thread < 2; ++thread)
        {
            std::thread recorder([&] {
                Engine().DrawStaticMesh(left, aList);
                Engine().DrawStaticMesh(right, aList);
            });
            recorder.join();
        }
        Rhi().SimulateDynamicVertexBufferFailures(0);
    });
    EXPECT_EQ(log.Count("Could not create 'InstanceBuffer_VX' for this thread! Its static meshes are not drawn."), 2u)
        << log.Text();
    EXPECT_EQ(log.Count(RhiLine), 4u) << "every draw tried again";
    EXPECT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 0u);
    EXPECT_EQ(CountCommands(commands, RhiCommandType::UpdateBuffer), noWrites) << "no draw writes anything";
    EXPECT_EQ(CountCommands(commands, RhiCommandType::SetVertexBuffers), 0u);
    EXPECT_EQ(CoveredPixels(0, Width), 0);

    // A thread whose first draw fails makes its buffer on the next one and draws that.
    TestSupport::LogCapture after;
    DrawIntoGBuffer([&](GraphicsCommandList& aList) {
        std::thread recorder([&] {
            Rhi().SimulateDynamicVertexBufferFailures(1);
            Engine().DrawStaticMesh(left, aList);
            Engine().DrawStaticMesh(right, aList);
        });
        recorder.join();
    });
    EXPECT_EQ(after.Count("Could not create 'InstanceBuffer_VX' for this thread!"), 1u) << after.Text();
    EXPECT_EQ(CoveredPixels(0, Width / 2), 0);
    EXPECT_GT(CoveredPixels(Width / 2, Width), 200);
}

// A recording thread keeps its batch and animated-mesh buffers, one per size, from draw to draw;
// a draw that needs one the RHI refuses is skipped and said, and the next draw asks again.
TEST_F(InstanceBufferFailure, BatchAndAnimatedDrawsAreSkippedAndSaidPerDraw)
{
    const auto red = MakeMaterial("M_DrawRed", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    auto batchAt = [&](float anX) {
        InstanceBatch batch;
        batch.myModelAsset = CubeModel();
        batch.myMaterials = {red};
        batch.myTransforms = {Place({anX, 30.0f, 0.0f}, {60.0f, 60.0f, 60.0f}),
                              Place({anX, -60.0f, 0.0f}, {60.0f, 60.0f, 60.0f})};
        return batch;
    };
    auto dummyAt = [&](float anX) {
        AnimatedMeshInstance dummy;
        dummy.SetModel(DummyModel(), std::make_shared<AnimationBuffer>(),
                       Place({anX, -75.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
        dummy.SetMaterial(0, red);
        return dummy;
    };
    const InstanceBatch leftBatch = batchAt(-100.0f);
    const InstanceBatch rightBatch = batchAt(100.0f);
    const AnimatedMeshInstance leftDummy = dummyAt(-100.0f);
    const AnimatedMeshInstance rightDummy = dummyAt(100.0f);
    const struct
    {
        const char* myLine;
        std::function<void(GraphicsCommandList&)> myLeft;
        std::function<void(GraphicsCommandList&)> myRight;
    } cases[] = {
        {"Could not create 'InstanceBuffer_VX' for a batch of 'SM_Cube'! Not drawn.",
         [&](GraphicsCommandList& aList) { Engine().DrawInstanceBatch(leftBatch, aList); },
         [&](GraphicsCommandList& aList) { Engine().DrawInstanceBatch(rightBatch, aList); }},
        {"Could not create 'InstanceBuffer_VX' for Animated Mesh 'SK_TestDummy'! Not drawn.",
         [&](GraphicsCommandList& aList) { Engine().DrawAnimatedMesh(leftDummy, aList); },
         [&](GraphicsCommandList& aList) { Engine().DrawAnimatedMesh(rightDummy, aList); }},
    };
    const std::size_t noWrites = WritesWithoutDraws();
    // Each case on threads of its own, which hold no buffers yet.
    auto onFreshThread = [](const std::function<void()>& aRecord) {
        std::thread recorder(aRecord);
        recorder.join();
    };
    for (const auto& testCase : cases)
    {
        // Every draw fails: each one is said, none is recorded.
        TestSupport::LogCapture all;
        auto commands = DrawIntoGBuffer([&](GraphicsCommandList& aList) {
            onFreshThread([&] {
                Rhi().SimulateDynamicVertexBufferFailures(2);
                testCase.myLeft(aList);
                testCase.myRight(aList);
            });
        });
        EXPECT_EQ(all.Count(testCase.myLine), 2u) << all.Text();
        EXPECT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 0u) << testCase.myLine;
        EXPECT_EQ(CountCommands(commands, RhiCommandType::UpdateBuffer), noWrites) << "no draw writes anything";
        EXPECT_EQ(CoveredPixels(0, Width), 0) << testCase.myLine;

        // Only the first fails: the second draws as usual.
        TestSupport::LogCapture first;
        commands = DrawIntoGBuffer([&](GraphicsCommandList& aList) {
            onFreshThread([&] {
                Rhi().SimulateDynamicVertexBufferFailures(1);
                testCase.myLeft(aList);
                testCase.myRight(aList);
            });
        });
        EXPECT_EQ(first.Count(testCase.myLine), 1u) << first.Text();
        EXPECT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 1u) << testCase.myLine;
        EXPECT_EQ(CoveredPixels(0, Width / 2), 0) << testCase.myLine;
        EXPECT_GT(CoveredPixels(Width / 2, Width), 50) << testCase.myLine;
    }
}

TEST_F(DrawTest, StaticMeshFillsTheGeometryBufferWithItsMaterialAndPlacement)
{
    const auto red = MakeMaterial("M_DrawRed", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    const MeshInstance cube = MakeCube(red, Place({-100.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f}));
    const auto commands = DrawIntoGBuffer([&](GraphicsCommandList& aList) { Engine().DrawStaticMesh(cube, aList); });
    EXPECT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 1u);

    const std::vector<Float4> albedo = ReadGBufferFloats(0);
    const std::vector<Float4> position = ReadGBufferFloats(5);
    // The cube is left of centre: a third of the way in from the left edge is red, the right half empty.
    const Float4 left = Albedo(albedo, Width / 4, Height / 2);
    EXPECT_GT(left.x, 0.5f);
    EXPECT_LT(left.y, 0.05f);
    EXPECT_LT(left.z, 0.05f);
    EXPECT_NEAR(position[(Height / 2) * Width + Width / 4].z, -40.0f, 1.0f) << "the front face at z = -40";
    EXPECT_EQ(CoveredPixels(Width / 2, Width), 0);
    EXPECT_GT(CoveredPixels(0, Width / 2), 200);
}

TEST_F(DrawTest, EachStaticDrawKeepsItsOwnMatrixThoughTheThreadBufferIsReused)
{
    const auto red = MakeMaterial("M_DrawRed", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    const MeshInstance left = MakeCube(red, Place({-100.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f}));
    const MeshInstance right = MakeCube(red, Place({100.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f}));
    DrawIntoGBuffer([&](GraphicsCommandList& aList) {
        Engine().DrawStaticMesh(left, aList);
        Engine().DrawStaticMesh(right, aList);
    });
    EXPECT_GT(CoveredPixels(0, Width / 2), 200);
    EXPECT_GT(CoveredPixels(Width / 2, Width), 200);
}

TEST_F(DrawTest, AMissingOrEmptyMaterialDrawsWithTheDeferredDefault)
{
    const auto red = MakeMaterial("M_DrawRed", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    const Matrix4x4<float> world = Place({0.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f});
    auto centre = [&](const std::function<void(GraphicsCommandList&)>& aDraw) {
        DrawIntoGBuffer(aDraw);
        return Albedo(ReadGBufferFloats(0), Width / 2, Height / 2);
    };
    const MeshInstance explicitDefault = MakeCube(Engine().GetDeferredDefaultMaterial(), world);
    const Float4 expected =
        centre([&](GraphicsCommandList& aList) { Engine().DrawStaticMesh(explicitDefault, aList); });
    const Float4 redColour =
        centre([&](GraphicsCommandList& aList) { Engine().DrawStaticMesh(MakeCube(red, world), aList); });
    ASSERT_GT(std::fabs(expected.y - redColour.y) + std::fabs(expected.x - redColour.x), 0.1f)
        << "the default material must look different from the red one";

    const MeshInstance emptyEntry = MakeCube(nullptr, world);
    InstanceBatch outsideTheList;
    outsideTheList.myModelAsset = CubeModel();
    outsideTheList.myTransforms.push_back(world);
    const struct
    {
        const char* myCase;
        std::function<void(GraphicsCommandList&)> myDraw;
    } cases[] = {
        {"empty entry", [&](GraphicsCommandList& aList) { Engine().DrawStaticMesh(emptyEntry, aList); }},
        {"index outside the list",
         [&](GraphicsCommandList& aList) { Engine().DrawInstanceBatch(outsideTheList, aList); }},
    };
    for (const auto& testCase : cases)
    {
        const Float4 actual = centre(testCase.myDraw);
        EXPECT_NEAR(actual.x, expected.x, 0.01f) << testCase.myCase;
        EXPECT_NEAR(actual.y, expected.y, 0.01f) << testCase.myCase;
        EXPECT_NEAR(actual.z, expected.z, 0.01f) << testCase.myCase;
    }
}

TEST_F(DrawTest, InstanceBatchDrawsEveryMatrixInOneInstancedDrawPerSubmesh)
{
    InstanceBatch batch;
    batch.myModelAsset = CubeModel();
    batch.myMaterials = {MakeMaterial("M_DrawRed", 1, {1.0f, 0.0f, 0.0f, 1.0f})};
    batch.myTransforms = {Place({-100.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f}),
                          Place({100.0f, 0.0f, 0.0f}, {80.0f, 80.0f, 80.0f})};
    const auto commands =
        DrawIntoGBuffer([&](GraphicsCommandList& aList) { Engine().DrawInstanceBatch(batch, aList); });
    ASSERT_EQ(CountCommands(commands, RhiCommandType::DrawIndexedInstanced), 1u);
    for (const RhiCommand& command : commands)
    {
        if (command.myType == RhiCommandType::DrawIndexedInstanced)
        {
            EXPECT_EQ(command.myArgs[2], 2u) << "one instance per matrix";
        }
    }
    // No object block at b1: the instance stream alone places the cubes.
    for (const RhiCommand& command : commands)
    {
        if (command.myType == RhiCommandType::SetConstantBuffer)
        {
            EXPECT_NE(command.myArgs[0], 1u) << "a batch binds no object block";
        }
    }
    EXPECT_GT(CoveredPixels(0, Width / 2), 200);
    EXPECT_GT(CoveredPixels(Width / 2, Width), 200);

    InstanceBatch empty = batch;
    empty.myTransforms.clear();
    EXPECT_EQ(
        CountCommands(DrawIntoGBuffer([&](GraphicsCommandList& aList) { Engine().DrawInstanceBatch(empty, aList); }),
                      RhiCommandType::DrawIndexedInstanced),
        0u);
}

TEST_F(DrawTest, AnimatedMeshIsSkinnedByItsJointBlock)
{
    const auto red = MakeMaterial("M_DrawRed", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    // The dummy stands 150 cm tall from its feet: put its middle at the screen's centre.
    AnimatedMeshInstance dummy;
    auto pose = std::make_shared<AnimationBuffer>();
    dummy.SetModel(DummyModel(), pose, Place({0.0f, -75.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    dummy.SetMaterial(0, red);
    auto covered = [&]() {
        DrawIntoGBuffer([&](GraphicsCommandList& aList) { Engine().DrawAnimatedMesh(dummy, aList); });
        return std::pair{CoveredPixels(0, Width / 2), CoveredPixels(Width / 2, Width)};
    };
    const auto [bindLeft, bindRight] = covered();
    EXPECT_GT(bindLeft, 50);
    EXPECT_NEAR(bindLeft, bindRight, bindLeft / 5) << "the bind pose stands upright in the middle";

    // Every joint moved 100 cm to the right: the whole mesh follows, as only skinning can move it.
    for (Matrix4x4<float>& joint : pose->myJointTransforms)
        joint = Matrix4x4<float>::CreateTranslation({100.0f, 0.0f, 0.0f});
    const auto [movedLeft, movedRight] = covered();
    EXPECT_EQ(movedLeft, 0);
    EXPECT_GT(movedRight, 50);
}
} // namespace
