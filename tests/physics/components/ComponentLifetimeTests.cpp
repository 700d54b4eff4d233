// Actor components and colliders going in every order, and bodies built on a worker.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PhysicsComponentsTestSupport.h"
#include "foundation/ThreadPool.h"
#include "physics/CapsuleController.h"
#include "physics/RigidDynamic.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/ControllerCapsuleColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/SceneQueryHit.h"

using PhysicsComponentsTest::Fixture;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
struct ComponentLifetimeTest : Fixture
{
    // Spawns a player whose controller component also adds a ControllerCapsuleColliderComponent,
    // which the tests then fetch.
    CapsuleControllerComponent* Player()
    {
        GameObject* player = Create("Player");
        player->GetTransform().SetPosition(0.0f, 100.0f, 0.0f);
        auto* controller = player->AddComponent<CapsuleControllerComponent>();
        controller->SetOffset({0.0f, 87.5f, 0.0f});
        // Zero gravity keeps the controller from falling, so SomethingAt(0) keeps finding it while
        // it exists.
        controller->SetGravityScale(0.0f);
        return controller;
    }
    // Whether a ray straight down at x finds anything.
    bool SomethingAt(float aX)
    {
        SceneQueryHit hit;
        // The ray spans y from 1000 down to -1000, and a mask of -1 sets every layer bit.
        return myScene->Raycast({aX, 1000.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 2000.0f, hit, -1, nullptr);
    }
};
} // namespace

TEST_F(ComponentLifetimeTest, AControllerAndItsColliderMayGoInOneUpdateInEitherOrder)
{
    // Both destruction orders run in one test, and each pass ends by destroying the player and
    // running a short frame so the next pass does not see it.
    for (bool controllerFirst : {true, false})
    {
        SCOPED_TRACE(controllerFirst ? "controller first" : "collider first");
        CapsuleControllerComponent* controller = Player();
        GameObject* player = controller->GetOwner();
        auto* collider = player->GetComponent<ControllerCapsuleColliderComponent>();
        Frames(2);
        ASSERT_TRUE(SomethingAt(0.0f));
        // As the final pickup does: both in one update.
        if (controllerFirst)
        {
            controller->Destroy();
            collider->Destroy();
        }
        else
        {
            collider->Destroy();
            controller->Destroy();
        }
        Frames(2);
        // Both components must be gone two frames later, whichever was destroyed first.
        EXPECT_TRUE(player->GetComponents().empty());
        EXPECT_FALSE(SomethingAt(0.0f)); // the controller left the world with its last reference
        player->Destroy();
        Frame(0.01);
    }
}

TEST_F(ComponentLifetimeTest, AColliderOutlivingItsActorComponentForgetsIt)
{
    CapsuleControllerComponent* controller = Player();
    GameObject* player = controller->GetOwner();
    auto* capsule = player->GetComponent<ControllerCapsuleColliderComponent>();
    GameObject* crate = Create("Crate");
    crate->GetTransform().SetPosition(500.0f, 0.0f, 0.0f);
    auto* body = crate->AddComponent<RigidDynamicComponent>();
    body->SetKinematic(true);
    GameObject* lid = Create("Lid");
    lid->GetTransform().SetParent(&crate->GetTransform());
    auto* box = lid->AddComponent<BoxColliderComponent>();
    Frames(2);
    ASSERT_EQ(box->GetPhysicsActorComponent(), body);
    ASSERT_TRUE(SomethingAt(500.0f));

    controller->Destroy();
    body->Destroy();
    Frames(3); // the colliders are placed every step after their actor components were deleted
    // Each collider clears its link once the actor component it pointed to is deleted.
    EXPECT_EQ(capsule->GetPhysicsActorComponent(), nullptr);
    EXPECT_EQ(box->GetPhysicsActorComponent(), nullptr);
    EXPECT_FALSE(SomethingAt(500.0f));
    // After the deleted body let go, the collider holds the box shape's only reference.
    EXPECT_EQ(box->GetShape()->GetReferenceCount(), 1);

    // The miss is not stored: a later actor component on the crate is found.
    auto* second = crate->AddComponent<RigidStaticComponent>();
    Frame();
    EXPECT_EQ(box->GetPhysicsActorComponent(), second);
    box->Destroy();
    capsule->Destroy();
    EXPECT_NO_FATAL_FAILURE(Frames(2));
}

TEST_F(ComponentLifetimeTest, WholeObjectsAndDeleteAllReleaseEverything)
{
    for (bool deleteAll : {false, true})
    {
        SCOPED_TRACE(deleteAll ? "DeleteAll" : "objects destroyed");
        CapsuleControllerComponent* controller = Player();
        physics::Shape* capsule = controller->GetController()->GetCapsuleShape();
        capsule->AddReference(); // kept to watch the others let go
        // A parent body with its collider on a child, the child made first so that it goes first.
        GameObject* lid = Create("Lid");
        GameObject* crate = Create("Crate");
        lid->GetTransform().SetParent(&crate->GetTransform());
        crate->GetTransform().SetPosition(500.0f, 0.0f, 0.0f);
        crate->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
        auto* box = lid->AddComponent<BoxColliderComponent>();
        physics::Shape* shape = box->GetShape();
        // The box shape gets the same extra reference, so the expected count after teardown is 1
        // in both passes.
        shape->AddReference();
        Frames(2);
        ASSERT_TRUE(SomethingAt(500.0f));

        // DeleteAll removes every object with no frame run, while the other pass destroys the two
        // root objects and runs a short frame.
        if (deleteAll)
            myScene->GetGameObjectManager()->DeleteAll();
        else
        {
            crate->Destroy(); // with its child
            controller->GetOwner()->Destroy();
            Frame(0.01);
        }
        EXPECT_FALSE(SomethingAt(0.0f));
        EXPECT_FALSE(SomethingAt(500.0f));
        EXPECT_EQ(capsule->GetReferenceCount(), 1);
        EXPECT_EQ(shape->GetReferenceCount(), 1);
        physics::Object::Release(&capsule);
        physics::Object::Release(&shape);
        EXPECT_NO_FATAL_FAILURE(Frames(2));
    }
}

TEST_F(ComponentLifetimeTest, FiveHundredBodiesBuiltOnAWorkerWhileASceneSteps)
{
    GameObject* faller = Create("Faller");
    faller->GetTransform().SetPosition(0.0f, 5000.0f, 0.0f);
    faller->AddComponent<RigidDynamicComponent>();
    faller->AddComponent<BoxColliderComponent>();
    Player();

    constexpr int Count = 500;
    // The worker builds a separate Scene while this thread keeps stepping the fixture's scene, so
    // body creation off the main thread runs alongside a live simulation.
    CommonUtilities::ThreadPool pool(2);
    auto task = pool.AddTask<Scene*>([]() -> Scene* {
        auto scene = std::make_unique<Scene>();
        for (int i = 0; i < Count; ++i)
        {
            GameObject* object = scene->GetGameObjectManager()->CreateGameObject("Body");
            // Objects are laid out in rows of 25, spaced 120 apart; for example, i = 30 sits at x
            // = 5·120 = 600 and y = 100 + 1·120 = 220. With half extents of 40, neighbours keep a
            // 40-unit gap.
            object->GetTransform().SetPosition((i % 25) * 120.0f, 100.0f + (i / 25) * 120.0f, 0.0f);
            auto* body = object->AddComponent<RigidDynamicComponent>();
            // Even indices are kinematic and must stay at their start height, while odd indices
            // are dynamic and must fall.
            if (i % 2 == 0)
                body->SetKinematic(true);
            object->AddComponent<BoxColliderComponent>()->SetHalfExtents({40.0f, 40.0f, 40.0f});
        }
        // Ownership passes to the main thread through the raw pointer, which it wraps again in a
        // unique_ptr.
        return scene.release();
    });
    int frames = 0;
    // At least 20 frames run, and more until the task is ready, so the faller has time to drop
    // below its start.
    for (; frames < 20 || !task.IsReady(); ++frames)
        Frame();
    std::unique_ptr<Scene> built(task.GetResult());
    ASSERT_NE(built, nullptr);
    EXPECT_LT(faller->GetTransform().GetPosition().y, 5000.0f);

    // Replacing the fixture's scene destroys the old one. The built scene's bodies must then
    // belong to its physics scene once it steps.
    myScene = std::move(built);
    Frames(3);
    const auto& objects = myScene->GetGameObjectManager()->GetGameObjects();
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i)
    {
        GameObject* object = objects[static_cast<std::size_t>(i)];
        auto* body = object->GetComponent<RigidDynamicComponent>();
        ASSERT_NE(body, nullptr);
        auto* actor = static_cast<physics::RigidDynamic*>(body->GetActor());
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->GetScene(), myScene->GetPhysicsScene());
        EXPECT_TRUE(actor->HasShape(object->GetComponent<BoxColliderComponent>()->GetShape()));
        // The start height is recomputed exactly as on the worker, so each body is compared with
        // its own spawn height.
        const float start = 100.0f + (i / 25) * 120.0f;
        if (i % 2 == 0)
            EXPECT_FLOAT_EQ(object->GetTransform().GetPosition().y, start);
        else
            EXPECT_LT(object->GetTransform().GetPosition().y, start);
    }
}
