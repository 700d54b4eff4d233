#include "scene/Component.h"

#include "foundation/SceneLogCategories.h"
#include "scene/GameObject.h"

void Component::OnAttach(GameObject*)
{
}
void Component::OnStart()
{
}
void Component::Update(float)
{
}
void Component::LateUpdate(float)
{
}
void Component::OnDestroy()
{
}
void Component::FixedUpdate()
{
}
void Component::PostPhysicsUpdate()
{
}

void Component::Attach(GameObject* aOwner)
{
    if (myOwner != nullptr)
    {
        // Two owners would both delete it.
        LogScene.Log(Logger::LogLevel::Error, "Failed to attach Component! It already has an owner.");
        return;
    }
    myOwner = aOwner;
    OnAttach(aOwner);
}

void Component::Destroy()
{
    if (myIsDestroyed || myIsDestroying)
        return;
    // OnDestroy still sees the component as alive.
    myIsDestroying = true;
    OnDestroy();
    myIsDestroying = false;
    myIsDestroyed = true;
    if (myOwner != nullptr)
    {
        myOwner->myHasDestroyedComponents = true;
        myOwner->NotePassWork();
    }
}

void Component::SetPasses(std::uint8_t aPasses)
{
    if (myOwner != nullptr)
    {
        // The owner's counts were taken when it was added.
        LogScene.Log(Logger::LogLevel::Error, "Failed to set a Component's passes! It already has an owner.");
        return;
    }
    myPasses = aPasses & AllPasses;
}

void Component::RestFixedStep()
{
    if (myIsResting || myOwner == nullptr || (myPasses & FixedStepPasses) == 0)
        return;
    // A dirty transform would take a later change without telling anyone: only a clean one wakes.
    Transform& transform = myOwner->GetTransform();
    if (transform.IsDirty())
        transform.UpdateMatrices();
    myIsResting = true;
    ++myOwner->myRestingCount;
}

void Component::WakeFixedStep()
{
    if (!myIsResting)
        return;
    myIsResting = false;
    if (myOwner != nullptr)
    {
        --myOwner->myRestingCount;
        myOwner->NotePassWork();
    }
}
