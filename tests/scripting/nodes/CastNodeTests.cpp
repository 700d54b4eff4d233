/*
 * Checks cast and vector nodes one at a time, without a graph. One helper fills an input pin,
 * calls Evaluate and reads the "String" output. Another retypes a pin to std::string so the node's
 * typed read or write fails, then returns its error text. Every helper and test calls
 * NodesTest::Schema() before building a node. The expected error texts are the node's message,
 * then " Node: " and its display name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "NodeTestSupport.h"
#include "foundation/Vector.h"
#include "scripting/nodes/SGNode_BoolToString.h"
#include "scripting/nodes/SGNode_FloatToString.h"
#include "scripting/nodes/SGNode_IntToFloat.h"
#include "scripting/nodes/SGNode_IntToString.h"
#include "scripting/nodes/SGNode_Vector3fBreak.h"
#include "scripting/nodes/SGNode_Vector3fMake.h"
#include "scripting/nodes/SGNode_Vector3fToString.h"

namespace
{
using Vector3f = CommonUtilities::Vector3<float>;

// A successful evaluation finishes through pin 0; the node's error text is printed only when it
// does not.
template <typename Node, typename In>
std::string Cast(const char* aInput, const In& aValue)
{
    NodesTest::Schema();
    Node node;
    *node.GetPinByName(aInput).GetValue().template Get<In>() = aValue;
    NodeResult result;
    node.Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished) << node.GetLastError();
    EXPECT_EQ(result.myPin, 0);
    return *node.GetPinByName("String").GetValue().template Get<std::string>();
}

// Evaluates after retyping one pin, so that its read or write fails.
template <typename Node>
std::string FailureOf(const char* aRetypedPin)
{
    NodesTest::Schema();
    Node node;
    // After retyping, the pin's value is a std::string, so the node's typed access to that pin
    // fails.
    node.GetPinByName(aRetypedPin).SetValueType(typeid(std::string));
    NodeResult result;
    node.Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    return std::string(node.GetLastError());
}
} // namespace

TEST(CastNodeTest, FloatTextIsTheShortestThatReadsBack)
{
    // The shorter of plain and exponent notation is used: "1e+07" beats "10000000", "16777216"
    // beats "1.6777216e+07", and 0.1f prints as "0.1" though the float is not exactly 0.1;
    // exponents have at least two digits.
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},     {0.5f, "0.5"},      {-2.25f, "-2.25"},
        {1e7f, "1e+07"}, {0.0001f, "1e-04"}, {16777216.0f, "16777216"},
        {0.1f, "0.1"},   {-0.0f, "-0"},      {std::numeric_limits<float>::infinity(), "inf"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Cast<SGNode_FloatToString>("Float", value), text) << value;
}

TEST(CastNodeTest, BoolIntAndVectorTexts)
{
    EXPECT_EQ(Cast<SGNode_BoolToString>("Bool", true), "True");
    EXPECT_EQ(Cast<SGNode_BoolToString>("Bool", false), "False");
    // The smallest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in an int.
    EXPECT_EQ(Cast<SGNode_IntToString>("Int", std::int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(Cast<SGNode_IntToString>("Int", std::int32_t{42}), "42");
    EXPECT_EQ(Cast<SGNode_Vector3fToString>("Vector3f", Vector3f{1.0f, 2.5f, -3.0f}), "X: 1, Y: 2.5, Z: -3");
}

TEST(CastNodeTest, IntToFloatRoundsToTheNearestFloat)
{
    NodesTest::Schema();
    SGNode_IntToFloat node;
    *node.GetPinByName("Int").GetValue().Get<std::int32_t>() = 16777217;
    NodeResult result;
    node.Evaluate(result);
    EXPECT_EQ(*node.GetPinByName("Float").GetValue().Get<float>(), 16777216.0f);
}

TEST(CastNodeTest, BreakAndMakeCarryTheComponents)
{
    NodesTest::Schema();
    SGNode_Vector3fBreak split;
    *split.GetPinByName("Vector3f").GetValue().Get<Vector3f>() = {1.0f, -2.0f, 3.5f};
    NodeResult result;
    split.Evaluate(result);
    EXPECT_EQ(*split.GetPinByName("Z").GetValue().Get<float>(), 3.5f);
    EXPECT_EQ(*split.GetPinByName("Y").GetValue().Get<float>(), -2.0f);

    SGNode_Vector3fMake make;
    *make.GetPinByName("X").GetValue().Get<float>() = 4.0f;
    *make.GetPinByName("Z").GetValue().Get<float>() = -1.0f;
    // Y is never set, so it reads its default 0.
    make.Evaluate(result);
    const Vector3f made = *make.GetPinByName("Vector3f").GetValue().Get<Vector3f>();
    EXPECT_EQ(made.x, 4.0f);
    EXPECT_EQ(made.y, 0.0f);
    EXPECT_EQ(made.z, -1.0f);
}

TEST(CastNodeTest, ReadAndWriteFailuresUseEachNodesMessage)
{
    // Retyping an input gives the node's read message; retyping an output gives "Could not set
    // result!".
    EXPECT_EQ(FailureOf<SGNode_BoolToString>("Bool"), "Could not read value! Node: Bool to String");
    EXPECT_EQ(FailureOf<SGNode_FloatToString>("Float"), "Could not read value! Node: Float to String");
    EXPECT_EQ(FailureOf<SGNode_IntToFloat>("Int"), "Could not read value! Node: Int to Float");
    EXPECT_EQ(FailureOf<SGNode_IntToFloat>("Float"), "Could not set result! Node: Int to Float");
    EXPECT_EQ(FailureOf<SGNode_IntToString>("Int"), "Could not read value! Node: Int to String");
    EXPECT_EQ(FailureOf<SGNode_Vector3fToString>("Vector3f"), "Could not read value! Node: Vector3f to String");
    EXPECT_EQ(FailureOf<SGNode_Vector3fBreak>("Vector3f"), "Could not read vector! Node: Vector3f to Floats");
    EXPECT_EQ(FailureOf<SGNode_Vector3fMake>("Z"), "Could not read input! Node: Floats to Vector3f");
    EXPECT_EQ(FailureOf<SGNode_Vector3fMake>("Vector3f"), "Could not set result! Node: Floats to Vector3f");
}
