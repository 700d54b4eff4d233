/*
 * Checks the conventions that node classes share. Typed pin reads and writes fail without touching
 * their target. A pure node is pulled afresh on every read, and only the reading node's error is
 * printed. Outputs written before a later failed write keep their values. The last tests cover the
 * Euler angles RotationMatrixToEuler gives for quaternions, including the quarter turn about x
 * where y and z fold together. The pull tests load one json graph in which a single Source feeds
 * two inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "NodeTestSupport.h"
#include "foundation/Quaternion.h"
#include "scripting/nodes/RotationMatrixToEuler.h"
#include "scripting/nodes/SGNode_FloatToString.h"
#include "scripting/nodes/SGNode_IntToFloat.h"
#include "scripting/nodes/SGNode_Vector3fBreak.h"
#include "scripting/nodes/SGNode_Vector3fToString.h"

using NodesTest::Find;

TEST(NodeConventionTest, ReadAndWriteNeedTheExactTypeAndLeaveTheOutputOnFailure)
{
    // Schema is called first so the library is registered before a node is built.
    NodesTest::Schema();
    SGNode_IntToFloat node;
    *node.GetPinByName("Int").GetValue().Get<std::int32_t>() = 5;

    float asFloat = 7.0f;
    // The pin holds an int32_t, so a float read is refused rather than converted, and asFloat
    // keeps its 7.
    EXPECT_FALSE(node.ReadPinValue("Int", asFloat));
    EXPECT_EQ(asFloat, 7.0f);
    EXPECT_FALSE(node.ReadPinValue("No such pin", asFloat));
    EXPECT_EQ(asFloat, 7.0f);
    std::int32_t asInt = 0;
    EXPECT_TRUE(node.ReadPinValue("Int", asInt));
    EXPECT_EQ(asInt, 5);

    // Writes are checked the same way: an int32_t into the float pin, or any value into a missing
    // pin, leaves the pin at its default 0.
    EXPECT_FALSE(node.WritePinValue("Float", std::int32_t{3}));
    EXPECT_FALSE(node.WritePinValue("No such pin", 3.0f));
    EXPECT_EQ(*node.GetPinByName("Float").GetValue().Get<float>(), 0.0f);
    EXPECT_TRUE(node.WritePinValue("Float", 3.0f));
    EXPECT_EQ(*node.GetPinByName("Float").GetValue().Get<float>(), 3.0f);
}

namespace
{
// TestEvent → Reader, whose "Text" comes from Vector3f to String ← Floats to Vector3f, with "X"
// and "Y" both from one Source.
constexpr const char* PullGraph = R"({
  "nodes": [
    {"id": 1, "type": "TestEventNode", "pos": {"x": 0, "y": 0}},
    {"id": 2, "type": "Test_Reader", "pos": {"x": 0, "y": 0}},
    {"id": 3, "type": "Vector3fToString", "pos": {"x": 0, "y": 0}},
    {"id": 4, "type": "SGNode_Vector3fMake", "pos": {"x": 0, "y": 0}, "pins": [{"name": "Z", "value": -3}]},
    {"id": 5, "type": "Test_Source", "pos": {"x": 0, "y": 0}}
  ],
  "edges": [
    {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2},
    {"fromPin": "String", "fromNode": 3, "toPin": "Text", "toNode": 2},
    {"fromPin": "Vector3f", "fromNode": 4, "toPin": "Vector3f", "toNode": 3},
    {"fromPin": "Value", "fromNode": 5, "toPin": "X", "toNode": 4},
    {"fromPin": "Value", "fromNode": 5, "toPin": "Y", "toNode": 4}
  ]
})";
} // namespace

TEST(NodeConventionTest, APureNodeReadByTwoInputsRunsTwiceOnEveryRun)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, PullGraph));
    // Both runs happen while the capture is alive, so any error line printed would land in
    // myLines.
    NodesTest::OutputCapture output;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    auto* reader = Find<NodesTest::ReaderNode>(graph);
    // Each read of X and Y evaluates Source again, and Source writes its own evaluation count: run
    // one gives 1 then 2, run two gives 3 then 4, while Z keeps the -3 set in the json.
    EXPECT_EQ(reader->myTexts, (std::vector<std::string>{"X: 1, Y: 2, Z: -3", "X: 3, Y: 4, Z: -3"}));
    EXPECT_EQ(Find<NodesTest::SourceNode>(graph)->myEvaluations, 4);
    EXPECT_TRUE(output.myLines.empty());
}

TEST(NodeConventionTest, AnUpstreamErrorPrintsOnlyTheReadersMessage)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, PullGraph));
    // A failing Source makes Floats to Vector3f fail, then Vector3f to String, then Reader, one
    // after another up the pull chain.
    Find<NodesTest::SourceNode>(graph)->myFail = true;
    NodesTest::OutputCapture output;
    graph.RunEntryPoint("TestEvent");
    // Only Reader's error is printed, prefixed with ERROR: and ending in its display name; Reader
    // returns before pushing to myTexts.
    EXPECT_EQ(output.myLines, (std::vector<std::string>{"ERROR: Could not read text! Node: Reader"}));
    EXPECT_TRUE(Find<NodesTest::ReaderNode>(graph)->myTexts.empty());
    // The intermediate nodes failed with their own texts, which nobody printed.
    EXPECT_EQ(Find<SGNode_Vector3fToString>(graph)->GetLastError(), "Could not read value! Node: Vector3f to String");
}

TEST(NodeConventionTest, OutputsWrittenBeforeALaterFailureKeepTheirValues)
{
    NodesTest::Schema();
    SGNode_Vector3fBreak node;
    *node.GetPinByName("Vector3f").GetValue().Get<CommonUtilities::Vector3<float>>() = {1.0f, 2.0f, 3.0f};
    // Retyping Z to int32_t makes the node's float write to Z fail after X and Y were already
    // written.
    node.GetPinByName("Z").SetValueType(typeid(std::int32_t));
    NodeResult result;
    node.Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    EXPECT_EQ(node.GetLastError(), "Could not set result! Node: Vector3f to Floats");
    EXPECT_EQ(*node.GetPinByName("X").GetValue().Get<float>(), 1.0f);
    EXPECT_EQ(*node.GetPinByName("Y").GetValue().Get<float>(), 2.0f);
}

TEST(NodeConventionTest, EulerOfTheIdentityIsNegativeZeroThenZeros)
{
    const CommonUtilities::Vector3<float> angles = RotationMatrixToEuler(Quaternion());
    EXPECT_EQ(angles.x, 0.0f);
    // The x angle is a negative zero: EXPECT_EQ counts it equal to 0.0f, so only signbit can tell
    // it apart.
    EXPECT_TRUE(std::signbit(angles.x));
    EXPECT_FALSE(std::signbit(angles.y));
    EXPECT_FALSE(std::signbit(angles.z));
    EXPECT_EQ(angles.y, 0.0f);
    EXPECT_EQ(angles.z, 0.0f);
}

TEST(NodeConventionTest, AQuarterTurnAboutXFoldsZIntoY)
{
    constexpr float Quarter = std::numbers::pi_v<float> / 2.0f;
    // Pitch up a quarter turn with a z turn: only the sum of y and z survives, all in y.
    const Quaternion rotation = Quaternion::CreateFromEuler({Quarter, 0.25f, 0.5f});
    const CommonUtilities::Vector3<float> angles = RotationMatrixToEuler(rotation);
    // At this pitch z is forced to exactly 0; converting the result back gives the same y, so the
    // folded angle is a fixed point of the round trip.
    EXPECT_NEAR(angles.x, Quarter, 1e-3f);
    EXPECT_EQ(angles.z, 0.0f);
    EXPECT_NE(angles.y, 0.0f);
    const CommonUtilities::Vector3<float> back = RotationMatrixToEuler(Quaternion::CreateFromEuler(angles));
    EXPECT_NEAR(back.y, angles.y, 1e-3f);

    // A quarter turn built from an axis and an angle, not from Euler angles, must also land at x =
    // pi/2 with z = 0 and no NaN.
    const CommonUtilities::Vector3<float> plain =
        RotationMatrixToEuler(Quaternion::CreateFromAxisAngle({1.0f, 0.0f, 0.0f}, Quarter));
    EXPECT_NEAR(plain.x, Quarter, 1e-3f);
    EXPECT_EQ(plain.z, 0.0f);
    EXPECT_FALSE(std::isnan(plain.x));
}

TEST(NodeConventionTest, EulerAnglesRoundTrip)
{
    const CommonUtilities::Vector3<float> cases[] = {
        {0.3f, -1.2f, 2.0f}, {-1.5f, 3.0f, -3.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 3.14159f, 0.0f}, {-0.7f, 0.1f, -0.2f}};
    // Every case keeps |x| below pi/2, so each should round-trip through a quaternion within 1e-5.
    for (const auto& angles : cases)
    {
        // The trace prints the three input angles so that a failing case can be identified.
        SCOPED_TRACE(testing::Message() << angles.x << ", " << angles.y << ", " << angles.z);
        const CommonUtilities::Vector3<float> back = RotationMatrixToEuler(Quaternion::CreateFromEuler(angles));
        EXPECT_NEAR(back.x, angles.x, 1e-5f);
        EXPECT_NEAR(back.y, angles.y, 1e-5f);
        EXPECT_NEAR(back.z, angles.z, 1e-5f);
    }
}
