// What the physics wrapper writes to the log, and the values it refuses.

#include "PhysicsTestSupport.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/ErrorCallbackManager.h"

#include <btBulletDynamicsCommon.h>

#include <limits>

using namespace PhysicsTest;

class PhysicsMessages : public PhysicsScenario
{
};

TEST_F(PhysicsMessages, AStepRateOfZeroIsRefusedWithTheWarning)
{
    physics::RigidDynamic* box = DropBox({0.0f, 500.0f, 0.0f});
    myScene->SetStepRate(0.0f);
    TestSupport::LogCapture log;
    EXPECT_FALSE(myScene->Step());
    EXPECT_TRUE(
        log.Contains("[ Scene.cpp->Scene::Step ] Failed to Step Scene! StepRate '0.000' was less or equal to zero."));
    EXPECT_FLOAT_EQ(box->GetPosition().y, 500.0f) << "nothing simulated";
}

TEST_F(PhysicsMessages, ANonFiniteOrNegativeStepRateIsRefused)
{
    physics::RigidDynamic* box = DropBox({0.0f, 500.0f, 0.0f});
    for (const float rate : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f})
    {
        myScene->SetStepRate(rate);
        TestSupport::LogCapture log;
        EXPECT_FALSE(myScene->Step());
        EXPECT_TRUE(log.Contains("was less or equal to zero."));
    }
    EXPECT_FLOAT_EQ(box->GetPosition().y, 500.0f);

    myScene->SetStepRate(1.0f / 30.0f);
    EXPECT_TRUE(myScene->Step()) << "the scene stays usable";
    EXPECT_LT(box->GetPosition().y, 500.0f);
}

TEST_F(PhysicsMessages, TheStepWarningHonoursTheCategoryVerbosity)
{
    myScene->SetStepRate(0.0f);
    TestSupport::ScopedVerbosity quiet(LogPhysicsEngine, 2);
    TestSupport::LogCapture log;
    EXPECT_FALSE(myScene->Step());
    EXPECT_FALSE(log.Contains("StepRate"));
}

TEST_F(PhysicsMessages, TheErrorCallbackWritesOneErrorLine)
{
    ErrorCallbackManager& errors = myEngine.GetErrorCallbackManager();
    {
        TestSupport::LogCapture log;
        errors.reportError(2, "shape has no actor", "PairTracker.cpp", 42);
        EXPECT_TRUE(log.Contains(
            "[ ErrorCallbackManager.cpp->ErrorCallbackManager ] PairTracker.cpp[l:42] -> shape has no actor"));
    }
    {
        TestSupport::ScopedVerbosity quiet(LogPhysicsEngine, 1);
        TestSupport::LogCapture log;
        errors.reportError(2, "shape has no actor", "PairTracker.cpp", 42);
        EXPECT_FALSE(log.Contains("shape has no actor"));
    }
}

TEST_F(PhysicsMessages, NonFinitePosesAndTargetsAreRefused)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    physics::RigidDynamic* box = DropBox({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, physics::RigidBodyFlags::Kinematic);
    TestSupport::LogCapture log;
    box->SetPosition({nan, 0.0f, 0.0f});
    box->SetRotation(Quaternion(nan, 0.0f, 0.0f, 0.0f));
    box->SetRotation(Quaternion(0.0f, 0.0f, 0.0f, 0.0f));
    box->SetKinematicTarget({0.0f, nan, 0.0f});
    StepN(1);
    EXPECT_EQ(box->GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(box->GetRotation(), Quaternion());
    EXPECT_EQ(log.Count("that is not finite."), 4u);

    physics::RigidDynamicDesc desc;
    desc.position = {0.0f, std::numeric_limits<float>::infinity(), 0.0f};
    physics::RigidDynamic* refused = nullptr;
    EXPECT_FALSE(myScene->CreateRigidDynamic(refused, desc));
    EXPECT_EQ(refused, nullptr);
}

TEST_F(PhysicsMessages, AKinematicTargetOnASimulatedBodyIsRefused)
{
    physics::RigidDynamic* box =
        DropBox({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, 0, physics::ActorFlags::DisableGravity);
    TestSupport::LogCapture log;
    box->SetKinematicTarget({100.0f, 0.0f, 0.0f});
    StepN(1);
    EXPECT_TRUE(log.Contains("is not kinematic"));
    EXPECT_FLOAT_EQ(box->GetPosition().x, 0.0f);
}

TEST_F(PhysicsMessages, AnObjectNoWrapperOwnsIsReportedOnceAsABrokenInvariant)
{
    physics::RigidDynamic* box =
        DropBox({0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, 0, physics::ActorFlags::DisableGravity);
    btBoxShape foreignShape(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionObject foreign;
    foreign.setCollisionShape(&foreignShape);
    myScene->GetWorld()->addCollisionObject(&foreign);
    EventRecorder heard(*box);
    TestSupport::LogCapture log;
    StepN(3);
    EXPECT_EQ(log.Count("[ ErrorCallbackManager.cpp->ErrorCallbackManager ] PairTracker.cpp[l:"), 1u);
    EXPECT_TRUE(log.Contains("A collision object without a physics wrapper"));
    EXPECT_EQ(CountOf(heard.Take(), physics::EventIds::CollisionEnter), 0u);
    myScene->GetWorld()->removeCollisionObject(&foreign);
}
