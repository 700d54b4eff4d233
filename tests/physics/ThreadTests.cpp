// Actors made on a pool worker for one scene while the main thread steps another.

#include "PhysicsTestSupport.h"

#include "foundation/ThreadPool.h"

using namespace PhysicsTest;

// Passes only if the worker's task returns true and both scenes still step afterwards. The running
// scene's box starts 500 cm up with nothing under it, so a lower y proves that scene really
// advanced while the other was being filled.
TEST(PhysicsThreads, AWorkerPopulatesOneSceneWhileTheMainThreadStepsAnother)
{
    PhysicsEngine engine;
    ASSERT_TRUE(engine.Initialize());
    physics::Scene* running = nullptr;
    physics::Scene* loading = nullptr;
    // Only the running scene exists here; `loading` stays null until the worker's task makes it.
    ASSERT_TRUE(engine.CreateScene(running, EngineSceneDesc()));

    physics::RigidDynamic* faller = nullptr;
    physics::RigidDynamicDesc fallerDesc;
    fallerDesc.position = {0.0f, 500.0f, 0.0f};
    ASSERT_TRUE(running->CreateRigidDynamic(faller, fallerDesc));
    physics::ShapeDesc boxDesc;
    boxDesc.material = engine.GetDefaultMaterial();
    boxDesc.geometry = physics::Geometry::Box({10.0f, 10.0f, 10.0f});
    physics::Shape* fallerShape = nullptr;
    ASSERT_TRUE(engine.CreateShape(fallerShape, boxDesc));
    ASSERT_TRUE(faller->AttachShape(fallerShape));

    // Filled only inside the task and read only after its result has been taken, so the two
    // threads never touch these vectors at once.
    std::vector<physics::RigidActor*> built;
    std::vector<physics::Shape*> shapes;
    {
        // The pool lives in this block, so it is gone before the vectors and `loading` are read
        // below.
        CommonUtilities::ThreadPool pool(2);
        auto task = pool.AddTask([&] {
            if (!engine.CreateScene(loading, EngineSceneDesc()))
                return false;
            for (int i = 0; i < 50; ++i)
            {
                physics::Shape* shape = nullptr;
                if (!engine.CreateShape(shape, boxDesc))
                    return false;
                shapes.push_back(shape);
                physics::RigidDynamicDesc desc;
                desc.position = {i * 30.0f, 100.0f, 0.0f};
                physics::RigidDynamic* body = nullptr;
                if (!loading->CreateRigidDynamic(body, desc) || !body->AttachShape(shape))
                    return false;
                built.push_back(body);
                // Set after the shape is attached, alternating (even i a trigger), so the new
                // scene holds both trigger and solid shapes.
                shape->SetTrigger(i % 2 == 0);
            }
            return true;
        });
        // Runs at least 20 steps and keeps stepping until the task is ready: if the worker needs
        // the time of 35 steps, the running scene steps about 35 times.
        for (int step = 0; step < 20 || !task.IsReady(); ++step)
            ASSERT_TRUE(running->Step());
        ASSERT_TRUE(task.GetResult());
    }
    ASSERT_EQ(built.size(), 50u);
    EXPECT_TRUE(loading->Step()) << "the populated scene runs once pushed";
    EXPECT_LT(faller->GetPosition().y, 500.0f);

    // Actors go before their shapes, and scenes go last.
    for (auto*& actor : built)
        physics::Object::Release(&actor);
    for (auto*& shape : shapes)
        physics::Object::Release(&shape);
    physics::Object::Release(&faller);
    physics::Object::Release(&fallerShape);
    physics::Object::Release(&loading);
    physics::Object::Release(&running);
}
