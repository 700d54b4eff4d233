/*
 * Drives scenes through frames of a chosen real-time length by moving the fixture's timer by hand,
 * then checks how each scene turns that time into fixed physics steps. A StepProbe component
 * records every FixedUpdate and PostPhysicsUpdate hook, the world's step rate when it runs and,
 * when given a body, the body's height. Frame always passes 0.016 to Scene::Update, so the steps
 * taken follow the timer's ticks and not that argument. The tests cover steps per frame, the
 * carried remainder, hook order around a step, a failing step, scenes with no world, and the
 * world's reference count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScenePhysicsFixture.h"
#include "SceneRecording.h"
#include "physics/Object.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidDynamic.h"
#include "physics/Scene.h"
#include "physics/Shape.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

using SceneTest::RecordingScene;

namespace
{
// The world's default step of 1/30 s; the probe compares rates with it and with twice it using
// exact equality, so it must equal the scene's value bit for bit.
constexpr float kStep = 1.0f / 30.0f;

// Counts the fixed hooks of its scene and reads the step rate inside them; with a body, also where
// the body is on each side of the step.
class StepProbe : public Component
{
public:
    void FixedUpdate() override
    {
        // The rate is read inside the hook, before its step runs, so "fixed(double)" means the
        // coming step covers two steps of time; any other rate is recorded as "fixed(?)" and shows
        // up in a failed comparison.
        const float rate = GetOwner()->GetScene()->GetPhysicsScene()->GetStepRate();
        myHooks.push_back(rate == 2.0f * kStep ? "fixed(double)" : rate == kStep ? "fixed" : "fixed(?)");
        if (myBody != nullptr)
            myHeights.push_back(myBody->GetPosition().y);
        // The flag is cleared before the rate is set to 0, so only the step right after this hook
        // is broken.
        if (myBreakStepOnce)
        {
            myBreakStepOnce = false;
            GetOwner()->GetScene()->GetPhysicsScene()->SetStepRate(0.0f);
        }
    }
    // Runs after each step, so with a body each step adds two heights: one before it and one after
    // it.
    void PostPhysicsUpdate() override
    {
        myHooks.push_back("post");
        if (myBody != nullptr)
            myHeights.push_back(myBody->GetPosition().y);
    }

    // Counts exact matches only, so "fixed" does not count "fixed(double)" hooks.
    int Count(const std::string& aHook) const
    {
        int count = 0;
        for (const std::string& hook : myHooks)
            count += hook == aHook ? 1 : 0;
        return count;
    }

    std::vector<std::string> myHooks;
    std::vector<float> myHeights;
    // Not owned by the probe; the test that sets it creates and releases the body.
    physics::RigidDynamic* myBody = nullptr;
    bool myBreakStepOnce = false;
};

// Scenes with physics whose frames last as long as the test says.
struct FixedStepTest : SceneTest::PhysicsEngineFixture
{
    // Starting the clock at the timer's start ticks makes the first Frame last exactly aSeconds.
    FixedStepTest() { myNow = myTimer.GetStartTicks(); }

    // The next frame lasts aSeconds of real time.
    void Frame(Scene& aScene, double aSeconds)
    {
        // Turns seconds into whole ticks at 1e9 per second, rounded to nearest: 0.05 s adds
        // 50,000,000.
        myNow += static_cast<std::int64_t>(aSeconds * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
        // The 0.016 passed here is the same every frame; in the cases below 0.016 s gives no step
        // and 2.0 s gives nine, so the timer decides.
        aScene.Update(0.016f);
    }
    StepProbe* Probe(Scene& aScene)
    {
        // The probe's object is made in the scene's own object manager, so the scene runs its
        // hooks.
        return aScene.GetGameObjectManager()->CreateGameObject("Probe")->AddComponent<StepProbe>();
    }

    std::int64_t myNow = 0;
};

struct StepCase
{
    double mySeconds;
    std::vector<std::string> myHooks;
};
} // namespace

TEST_F(FixedStepTest, ASceneWithPhysicsOwnsAWorldStepping30TimesASecondUnderGravity)
{
    Scene scene;
    ASSERT_TRUE(scene.HasPhysics());
    physics::Scene* world = scene.GetPhysicsScene();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetDesc().name, "Physics Scene");
    EXPECT_EQ(world->GetDesc().StepRate, kStep);
    EXPECT_EQ(world->GetDesc().gravity.y, -1964.0f);
    EXPECT_EQ(world->GetReferenceCount(), 1);
}

TEST_F(FixedStepTest, SubstepsPerFrameFromAnEmptyAccumulator)
{
    // 0.5 s and 2.0 s both produce these same nine hooks, so time beyond this amount makes no
    // further steps in that frame.
    const std::vector<std::string> nine = {"fixed(double)", "post", "fixed(double)", "post", "fixed(double)", "post",
                                           "fixed(double)", "post", "fixed(double)", "post", "fixed(double)", "post",
                                           "fixed",         "post", "fixed",         "post", "fixed",         "post"};
    const StepCase cases[] = {
        {0.016, {}},
        {0.05, {"fixed", "post"}},
        {0.1, {"fixed", "post", "fixed", "post"}},
        {0.2, {"fixed(double)", "post", "fixed", "post", "fixed", "post", "fixed", "post"}},
        {0.5, nine},
        {2.0, nine},
    };
    for (const StepCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.mySeconds);
        Scene scene;
        StepProbe* probe = Probe(scene);
        Frame(scene, testCase.mySeconds);
        EXPECT_EQ(probe->myHooks, testCase.myHooks);
        // Checked after every case: even after doubled steps the world's rate is back at kStep
        // when the frame ends.
        EXPECT_EQ(scene.GetPhysicsScene()->GetStepRate(), kStep) << "a doubled step is restored";
    }
}

TEST_F(FixedStepTest, TheRemainderCarriesOverToTheNextFrame)
{
    Scene scene;
    StepProbe* probe = Probe(scene);
    Frame(scene, 0.016);
    // Less than one step, so all 0.016 s stays in the accumulator; adding 0.02 makes 0.036 s,
    // enough for one step of 0.0333 s.
    EXPECT_FLOAT_EQ(scene.GetFixedStepAccumulator(), 0.016f);
    Frame(scene, 0.02);
    EXPECT_EQ(probe->Count("fixed"), 1) << "0.036 s is one step";

    Scene other;
    StepProbe* otherProbe = Probe(other);
    Frame(other, 0.1);
    // 0.1 s is three steps on paper, but only two run (as in the 0.1 case above), leaving just
    // under one step; 0.0001 s more completes the third, for three in all.
    EXPECT_LT(other.GetFixedStepAccumulator(), kStep);
    EXPECT_GT(other.GetFixedStepAccumulator(), kStep - 1e-5f) << "just under one step is left";
    Frame(other, 0.0001);
    EXPECT_EQ(otherProbe->Count("fixed"), 3);
}

TEST_F(FixedStepTest, FixedUpdateRunsBeforeTheStepAndPostPhysicsUpdateAfterIt)
{
    Scene scene;
    physics::RigidDynamic* body = nullptr;
    physics::RigidDynamicDesc desc;
    desc.name = "Ball";
    desc.position = {0.0f, 1000.0f, 0.0f};
    ASSERT_TRUE(scene.GetPhysicsScene()->CreateRigidDynamic(body, desc));
    physics::Shape* shape = nullptr;
    physics::ShapeDesc shapeDesc;
    shapeDesc.material = myPhysics.GetDefaultMaterial();
    shapeDesc.geometry = physics::Geometry::Sphere(10.0f);
    ASSERT_TRUE(myPhysics.CreateShape(shape, shapeDesc));
    ASSERT_TRUE(body->AttachShape(shape));

    StepProbe* probe = Probe(scene);
    probe->myBody = body;
    // 0.1 s runs two steps, giving four heights: before step one, after it, before step two, after
    // it; the ball starts at 1000 and falls under negative gravity.
    Frame(scene, 0.1);
    ASSERT_EQ(probe->myHeights.size(), 4u);
    EXPECT_GT(probe->myHeights[0], probe->myHeights[1]) << "the body falls during the first step";
    EXPECT_EQ(probe->myHeights[1], probe->myHeights[2]) << "nothing moves between a step's post hook and the next";
    EXPECT_GT(probe->myHeights[2], probe->myHeights[3]);

    // The test made the shape and body directly in the world, so it releases them itself.
    physics::Object::Release(&shape);
    physics::Object::Release(&body);
}

TEST_F(FixedStepTest, AFailedStepIsLoggedAndThePostHookStillRuns)
{
    Scene scene;
    StepProbe* probe = Probe(scene);
    probe->myBreakStepOnce = true;
    {
        TestSupport::LogCapture log;
        // 0.05 s is one step, and the probe sets the rate to 0 inside its FixedUpdate, so that
        // step fails.
        Frame(scene, 0.05);
        EXPECT_EQ(log.Count("[Scene] Failed to step PhysicsScene!"), 1u) << log.Text();
    }
    EXPECT_EQ(probe->myHooks, (std::vector<std::string>{"fixed", "post"}));

    // The world's step is now 0: the next frames step nothing and say so once, instead of looping
    // for ever.
    TestSupport::LogCapture log;
    // With the rate left at 0, two frames of 0.1 s run no hooks at all, and the complaint is
    // logged once across both.
    Frame(scene, 0.1);
    Frame(scene, 0.1);
    EXPECT_EQ(log.Count("StepRate '0' is not a positive number"), 1u) << log.Text();
    EXPECT_EQ(probe->myHooks.size(), 2u);
}

TEST_F(FixedStepTest, ASceneWithoutPhysicsIgnoresTheRealTimeAndGetsNoFixedHooks)
{
    // Made without physics, this scene has no world, keeps its accumulator at 0 and runs no fixed
    // hooks however long the frame.
    RecordingScene scene("Menu", false);
    StepProbe* probe = Probe(scene);
    Frame(scene, 2.0);
    EXPECT_TRUE(probe->myHooks.empty());
    EXPECT_EQ(scene.GetFixedStepAccumulator(), 0.0f);
    EXPECT_EQ(scene.GetPhysicsScene(), nullptr);
}

// Bullet makes a world whenever asked; an engine without physics is how a world goes missing.
TEST_F(FixedStepTest, ASceneWhoseWorldCouldNotBeMadeSaysSoAndRunsNoSteps)
{
    // With the engine's physics removed the scene still reports HasPhysics, but has no world to
    // step, so a 0.5 s frame runs nothing.
    EngineTestAccess::SetPhysicsEngine(myEngine.Get(), nullptr);
    TestSupport::LogCapture log;
    Scene scene;
    EXPECT_EQ(log.Count("[Scene] Failed to create physics scene!"), 1u) << log.Text();
    EXPECT_TRUE(scene.HasPhysics());
    EXPECT_EQ(scene.GetPhysicsScene(), nullptr);

    StepProbe* probe = Probe(scene);
    Frame(scene, 0.5);
    EXPECT_TRUE(probe->myHooks.empty());
    EXPECT_EQ(scene.GetFixedStepAccumulator(), 0.0f);
}

TEST_F(FixedStepTest, TheWorldOutlivesTheSceneWhileAnActorHoldsIt)
{
    physics::RigidDynamic* body = nullptr;
    physics::Scene* world = nullptr;
    {
        Scene scene;
        world = scene.GetPhysicsScene();
        physics::RigidDynamicDesc desc;
        ASSERT_TRUE(world->CreateRigidDynamic(body, desc));
        // The world starts with one reference, the scene's; creating an actor in it adds a second.
        EXPECT_EQ(world->GetReferenceCount(), 2);
    }
    EXPECT_EQ(world->GetReferenceCount(), 1) << "the scene dropped its reference; the actor keeps the world";
    physics::Object::Release(&body);
}
