#include "scene/Component.h"

#include "foundation/SceneLogCategories.h"

void Component::OnAttach(GameObject*) {}
void Component::OnStart() {}
void Component::Update(float) {}
void Component::LateUpdate(float) {}
void Component::OnDestroy() {}
void Component::FixedUpdate() {}
void Component::PostPhysicsUpdate() {}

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
}
