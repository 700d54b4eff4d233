/*
 * Checks that a particle system component submits its system on every frame and keeps the system's
 * transform at its owner's position. It also checks that the submitted list keeps the system alive
 * until the render data is cleared. The tests run on the fixture without a GPU, and each Frame
 * clears the list before updating the objects.
 */
#include "ComponentTestSupport.h"

#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleSystem.h"

namespace
{
using ParticleSystemComponentTest = ComponentTest::FrameTest;
}

TEST_F(ParticleSystemComponentTest, SubmittedEveryFrameWithoutEmittersAndFollowsTheOwner)
{
    GameObject* object = Create("Sparks");
    object->GetTransform().SetPosition(7.0f, 0.0f, 0.0f);
    auto* component = object->AddComponent<ParticleSystemComponent>();
    // The transform is taken from the owner when the component is added, before any frame.
    EXPECT_FLOAT_EQ(component->GetParticleSystem()->GetTransform()(3, 0), 7.0f);
    // Each frame submits the same system exactly once even with no emitters, because Frame clears
    // the list first.
    for (int frame = 0; frame < 3; ++frame)
    {
        object->GetTransform().SetPosition(static_cast<float>(frame), 0.0f, 0.0f);
        Frame();
        ASSERT_EQ(myRenderData.GetParticleSystems().myItems.size(), 1u);
        EXPECT_EQ(myRenderData.GetParticleSystems().myItems[0].get(), component->GetParticleSystem());
        EXPECT_FLOAT_EQ(component->GetParticleSystem()->GetTransform()(3, 0), static_cast<float>(frame));
    }
    // An unknown name and a null asset change nothing.
    component->StopEmitter("NoSuchEmitter");
    component->RestartEmitter("NoSuchEmitter");
    component->AddEmitter(nullptr);
    EXPECT_TRUE(component->GetParticleSystem()->GetEmitters().empty());
}

TEST_F(ParticleSystemComponentTest, TheSystemOutlivesItsComponentForTheFrame)
{
    GameObject* object = Create("Sparks");
    object->AddComponent<ParticleSystemComponent>();
    Frame();
    // The list holds the system by shared pointer, so a weak pointer can watch when the last owner
    // lets go.
    std::weak_ptr<ParticleSystem> watch = myRenderData.GetParticleSystems().myItems[0];
    object->Destroy();
    myScene.GetGameObjectManager()->Update(0.0f); // deletes the object; the list still holds the system
    EXPECT_FALSE(watch.expired());
    // Clearing the render data drops the last owner, so the system is freed only at this point.
    myRenderData.Clear();
    EXPECT_TRUE(watch.expired());
}
