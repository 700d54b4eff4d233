#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ObjectNodeSupport.h"
#include "physics/components/PhysicsComponentsTestSupport.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scripting/nodes/SGNode_MoveRigidbody.h"
#include "scripting/nodes/SGNode_MoveToPosition.h"

using namespace NodesTest;

namespace
{
using Vector3f = CommonUtilities::Vector3<float>;

void ExpectNear(const Vector3f& aActual, const Vector3f& aExpected, float aTolerance = 1e-3f)
{
    EXPECT_NEAR(aActual.x, aExpected.x, aTolerance);
    EXPECT_NEAR(aActual.y, aExpected.y, aTolerance);
    EXPECT_NEAR(aActual.z, aExpected.z, aTolerance);
}

// A kinematic platform in a physics scene, moved by a node of a graph owned in the same scene;
// frames of 1/30 s advance only the timer, so nothing but the node moves the platform.
struct MovementNodeTest : PhysicsComponentsTest::Fixture
{
    MovementNodeTest()
    {
        Schema();
        myPlatform = Create("MovingPlatform_1");
        myBody = myPlatform->AddComponent<RigidDynamicComponent>();
        myBody->SetKinematic(true);
        myGraph.SetOwner(Create("Owner"));
        Frame();
        myNode = static_cast<SGNode_MoveRigidbody*>(myGraph.CreateNode(typeid(SGNode_MoveRigidbody)));
        Set<GameObject*>(*myNode, "Object", myPlatform);
        Set<bool>(*myNode, "Absolute", true);
        Set<float>(*myNode, "Duration", 1.0f);
        Set<bool>(*myNode, "Inactive after arrival", true);
        // A frame's delta is a hair under 1/30 s: a move of whole frames ends within this.
        Set<float>(*myNode, "Tolerance", 0.01f);
    }
    // The next frame's delta, then one tick.
    Outcome Tick(ScriptGraphNode& aNode)
    {
        myNow += static_cast<std::int64_t>(1e9 / 30.0 + 0.5);
        myTimer.UpdateAt(myNow);
        return RunNode(aNode, "Tick");
    }
    Vector3f Position() const { return myPlatform->GetTransform().GetPosition(); }
    Vector3f Current() { return Get<Vector3f>(*myNode, "Current"); }

    ScriptGraph myGraph;
    GameObject* myPlatform = nullptr;
    RigidDynamicComponent* myBody = nullptr;
    SGNode_MoveRigidbody* myNode = nullptr;
};
} // namespace

TEST_F(MovementNodeTest, ATickBeforeBeginWritesZeroAndIsInactive)
{
    myPlatform->GetTransform().SetPosition(Vector3f(5.0f, 5.0f, 5.0f));
    Set<Vector3f>(*myNode, "Current", Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Tick(*myNode).myPin, "When inactive");
    EXPECT_EQ(Current(), Vector3f());
    ExpectNear(Position(), {5.0f, 5.0f, 5.0f});
}

TEST_F(MovementNodeTest, ARelativeMoveReachesItsOffsetInItsDuration)
{
    myPlatform->GetTransform().SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Set<bool>(*myNode, "Absolute", false);
    Set<Vector3f>(*myNode, "To", Vector3f(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
    ExpectNear(Current(), {10.0f, 0.0f, 0.0f});
    std::vector<std::string> exits;
    float covered = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        exits.push_back(Tick(*myNode).myPin);
        covered += myTimer.GetDeltaTime();
        if (i == 14)
            ExpectNear(Position(), {10.0f, 100.0f * covered, 0.0f});
    }
    EXPECT_EQ(exits.back(), "Arrived");
    EXPECT_EQ(std::count(exits.begin(), exits.end(), "While moving"), 29);
    ExpectNear(Position(), {10.0f, 100.0f, 0.0f});
    // Inactive after arrival: further ticks change nothing.
    EXPECT_EQ(Tick(*myNode).myPin, "When inactive");
    ExpectNear(Position(), {10.0f, 100.0f, 0.0f});
}

TEST_F(MovementNodeTest, ZeroDurationArrivesOnTheFirstTick)
{
    Set<float>(*myNode, "Duration", 0.0f);
    Set<Vector3f>(*myNode, "To", Vector3f(0.0f, 0.0f, 400.0f));
    ASSERT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
    EXPECT_EQ(Tick(*myNode).myPin, "Arrived");
    ExpectNear(Position(), {0.0f, 0.0f, 400.0f});
}

TEST_F(MovementNodeTest, BeginBackToTheStartReversesWhereItStands)
{
    Set<Vector3f>(*myNode, "To", Vector3f(300.0f, 0.0f, 0.0f));
    ASSERT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
    std::vector<float> path;
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_EQ(Tick(*myNode).myPin, "While moving");
        path.push_back(Position().x);
    }
    Set<Vector3f>(*myNode, "To", Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
    // It goes back over the points it passed, the newest first.
    for (int i = 8; i >= 0; --i)
    {
        ASSERT_EQ(Tick(*myNode).myPin, "While moving");
        EXPECT_NEAR(Position().x, path[static_cast<std::size_t>(i)], 0.05f);
    }
}

TEST_F(MovementNodeTest, AbortStopsTheBodyAndLaterTicksAreInactive)
{
    Set<Vector3f>(*myNode, "To", Vector3f(300.0f, 0.0f, 0.0f));
    ASSERT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
    Tick(*myNode);
    Tick(*myNode);
    const Vector3f stopped = Position();
    EXPECT_EQ(RunNode(*myNode, "Abort").myPin, "When inactive");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Tick(*myNode).myPin, "When inactive");
    EXPECT_EQ(Position(), stopped);
    // "Current" shows the point one frame past the abort, the elapsed time kept.
    EXPECT_NEAR(Current().x, stopped.x + 300.0f * myTimer.GetDeltaTime(), 0.05f);
}

TEST_F(MovementNodeTest, StayingActiveAfterArrivalArrivesOnEveryTick)
{
    Set<bool>(*myNode, "Inactive after arrival", false);
    Set<float>(*myNode, "Duration", 0.1f);
    Set<Vector3f>(*myNode, "To", Vector3f(0.0f, 50.0f, 0.0f));
    ASSERT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
    std::vector<std::string> exits;
    for (int i = 0; i < 6; ++i)
        exits.push_back(Tick(*myNode).myPin);
    EXPECT_EQ(exits,
              (std::vector<std::string>{"While moving", "While moving", "Arrived", "Arrived", "Arrived", "Arrived"}));
    ExpectNear(Position(), {0.0f, 50.0f, 0.0f});
}

TEST_F(MovementNodeTest, TheToleranceTestIsStrictAndSquared)
{
    struct Case
    {
        float myScale; // of the distance left after one tick
        float mySign;
        const char* myExit;
    };
    for (const Case& row : std::vector<Case>{{1.0f, 1.0f, "Arrived"},
                                             {1.0f, -1.0f, "Arrived"},
                                             {0.999f, 1.0f, "While moving"},
                                             {0.0f, 1.0f, "While moving"}})
    {
        SCOPED_TRACE(row.myScale * row.mySign);
        RunNode(*myNode, "Abort");
        // Every frame has the same length, so this one's delta is the next one's.
        Tick(*myNode);
        const float dt = myTimer.GetDeltaTime();
        // The distance the node will find after the next frame, computed as it does.
        const float t = (dt + 0.0f) / 1.0f;
        const float left = std::fabs(100.0f * t - 100.0f);
        myPlatform->GetTransform().SetPosition(Vector3f());
        Set<Vector3f>(*myNode, "To", Vector3f(100.0f, 0.0f, 0.0f));
        Set<float>(*myNode, "Tolerance", row.mySign * row.myScale * left);
        ASSERT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
        EXPECT_EQ(Tick(*myNode).myPin, row.myExit);
        EXPECT_EQ(myTimer.GetDeltaTime(), dt);
    }
}

TEST_F(MovementNodeTest, AnObjectDeletedDuringTheMoveEndsIt)
{
    Set<Vector3f>(*myNode, "To", Vector3f(300.0f, 0.0f, 0.0f));
    ASSERT_EQ(RunNode(*myNode, "Begin").myPin, "On begin");
    ASSERT_EQ(Tick(*myNode).myPin, "While moving");
    myPlatform->Destroy();
    myScene->GetGameObjectManager()->Update(0.0f);
    EXPECT_EQ(Tick(*myNode).myPin, "When inactive");
    EXPECT_EQ(Tick(*myNode).myPin, "When inactive");
    // A Begin on the deleted object finds nothing.
    EXPECT_EQ(RunNode(*myNode, "Begin").myError, ErrorOf(*myNode, "Unable to access valid object!"));
}

TEST_F(MovementNodeTest, BeginWithoutABodyReportsIt)
{
    Set<GameObject*>(*myNode, "Object", myGraph.GetOwner());
    EXPECT_EQ(RunNode(*myNode, "Begin").myError, ErrorOf(*myNode, "Unable to access viable rigidbody component!"));
    Set<GameObject*>(*myNode, "Object", nullptr);
    EXPECT_EQ(RunNode(*myNode, "Begin").myError, ErrorOf(*myNode, "Unable to access valid object!"));
}

TEST_F(MovementNodeTest, MoveToPositionReadsItsSettingsEachTickAndMovesNothing)
{
    auto* node = static_cast<SGNode_MoveToPosition*>(myGraph.CreateNode(typeid(SGNode_MoveToPosition)));
    Set<Vector3f>(*node, "From", Vector3f(0.0f, 0.0f, 0.0f));
    Set<Vector3f>(*node, "To", Vector3f(60.0f, 0.0f, 0.0f));
    Set<bool>(*node, "Absolute", true);
    Set<float>(*node, "Duration", 0.1f);
    Set<bool>(*node, "Inactive after arrival", true);
    Set<float>(*node, "Tolerance", 0.01f);
    EXPECT_EQ(Tick(*node).myPin, "When inactive");
    EXPECT_EQ(RunNode(*node, "Begin").myPin, "On begin");
    EXPECT_EQ(Tick(*node).myPin, "While moving");
    const float first = Get<Vector3f>(*node, "Current").x;
    EXPECT_NEAR(first, 60.0f * myTimer.GetDeltaTime() / 0.1f, 0.01f);
    // A target changed during the move is taken at the next tick.
    Set<Vector3f>(*node, "To", Vector3f(0.0f, 60.0f, 0.0f));
    EXPECT_EQ(Tick(*node).myPin, "While moving");
    EXPECT_GT(Get<Vector3f>(*node, "Current").y, 0.0f);
    EXPECT_EQ(Tick(*node).myPin, "Arrived");
    ExpectNear(Get<Vector3f>(*node, "Current"), {0.0f, 60.0f, 0.0f});
    EXPECT_EQ(Tick(*node).myPin, "When inactive");
    ExpectNear(Position(), {0.0f, 0.0f, 0.0f});
    // Begin starts over from "From".
    Set<Vector3f>(*node, "From", Vector3f(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(RunNode(*node, "Begin").myPin, "On begin");
    ExpectNear(Get<Vector3f>(*node, "Current"), {0.0f, 0.0f, 30.0f});
}

// 0 / 0 and inf / inf give NaN; a NaN share of the way is no way at all, never the whole way.
TEST_F(MovementNodeTest, ANaNShareOfTheWayLeavesThePositionAtTheStart)
{
    auto* toPosition = static_cast<SGNode_MoveToPosition*>(myGraph.CreateNode(typeid(SGNode_MoveToPosition)));
    Set<Vector3f>(*toPosition, "From", Vector3f(0.0f, 0.0f, 30.0f));
    Set<Vector3f>(*toPosition, "To", Vector3f(60.0f, 0.0f, 30.0f));
    Set<bool>(*toPosition, "Absolute", true);
    Set<bool>(*toPosition, "Inactive after arrival", true);
    Set<float>(*toPosition, "Tolerance", 0.01f);
    const float infinity = std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* myCase;
        ScriptGraphNode* myNode;
        float myDuration;
        bool myReverse;      // a second Begin back to where the first started, after one tick
        bool myZeroDelta;    // the checked tick comes in a frame of no time
        Vector3f myExpected; // "Current" after the checked tick
        const char* myExit;
    };
    const Row rows[] = {
        {"to position, duration 0, frame of no time",
         toPosition,
         0.0f,
         false,
         true,
         {0.0f, 0.0f, 30.0f},
         "While moving"},
        {"to position, duration 0, a frame of time", toPosition, 0.0f, false, false, {60.0f, 0.0f, 30.0f}, "Arrived"},
        {"to position, duration 0 again, frame of no time",
         toPosition,
         0.0f,
         false,
         true,
         {0.0f, 0.0f, 30.0f},
         "While moving"},
        // The reversed move starts at the first one's target and, at no share of its way, stays there.
        {"rigid body reversed, endless duration", myNode, infinity, true, false, {300.0f, 0.0f, 0.0f}, "While moving"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.myCase);
        myPlatform->GetTransform().SetPosition(Vector3f());
        RunNode(*myNode, "Abort");
        Set<float>(*row.myNode, "Duration", row.myDuration);
        Set<Vector3f>(*myNode, "To", Vector3f(300.0f, 0.0f, 0.0f));
        ASSERT_EQ(RunNode(*row.myNode, "Begin").myPin, "On begin");
        if (row.myReverse)
        {
            // inf - 0 s covered makes the reversed move's elapsed time infinite too.
            ASSERT_EQ(Tick(*row.myNode).myPin, "While moving");
            myPlatform->GetTransform().SetPosition(Vector3f());
            Set<Vector3f>(*myNode, "To", Vector3f(0.0f, 0.0f, 0.0f));
            ASSERT_EQ(RunNode(*row.myNode, "Begin").myPin, "On begin");
        }
        if (row.myZeroDelta)
        {
            myTimer.UpdateAt(myNow);
            ASSERT_EQ(myTimer.GetDeltaTime(), 0.0f);
        }
        const Outcome outcome = row.myZeroDelta ? RunNode(*row.myNode, "Tick") : Tick(*row.myNode);
        EXPECT_EQ(outcome.myPin, row.myExit);
        const Vector3f current = Get<Vector3f>(*row.myNode, "Current");
        EXPECT_FALSE(std::isnan(current.x) || std::isnan(current.y) || std::isnan(current.z));
        ExpectNear(current, row.myExpected);
    }
}
