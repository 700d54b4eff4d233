#include "scene/GameObject.h"

#include <algorithm>

#include "foundation/SceneLogCategories.h"
#include "scene/GameObjectManager.h"

GameObject::GameObject(const char* aName, GameObjectManager* aManager)
    : myName(aName != nullptr ? aName : ""), myManager(aManager)
{
}

GameObject::~GameObject()
{
    myPendingStart.clear();
    myTransform.DetachChildren();
    // Each component leaves the list before it is deleted, so a destructor that looks at its
    // owner's components never meets a freed sibling.
    while (!myComponents.empty())
    {
        Component* component = myComponents.front();
        myComponents.erase(myComponents.begin());
        delete component;
    }
}

void GameObject::SetName(const char* aName)
{
    myName = aName != nullptr ? aName : "";
}

Scene* GameObject::GetScene() const
{
    return myManager != nullptr ? myManager->GetScene() : nullptr;
}

void GameObject::AddTag(const char* aTag)
{
    if (myManager != nullptr)
        myManager->AddTag(this, aTag);
    else
        InsertTag(aTag);
}

void GameObject::InsertTag(const char* aTag)
{
    if (aTag == nullptr || aTag[0] == '\0')
        return;
    if (myTags.emplace(aTag).second)
        myTagOrder.emplace_back(aTag);
}

bool GameObject::HasTag(const char* aTag) const
{
    if (aTag == nullptr)
        return false;
    return myTags.find(aTag) != myTags.end();
}

void GameObject::Destroy()
{
    if (myIsDestroyed)
        return;
    myIsDestroyed = true;
    if (myManager != nullptr)
        ++myManager->myDestroyedCount;

    // Walked by index and re-read each step: an OnDestroy may re-parent children or add
    // components, and those are destroyed too. A child that left the list during its own destroy
    // (re-parented away) must not make the walk skip the sibling that moved into its place.
    const std::vector<Transform*>& children = myTransform.GetChildren();
    for (std::size_t i = 0; i < children.size();)
    {
        Transform* child = children[i];
        if (GameObject* object = child->GetGameObject())
            object->Destroy();
        if (i < children.size() && children[i] == child)
            ++i;
    }
    for (std::size_t i = 0; i < myComponents.size(); ++i)
        myComponents[i]->Destroy();
}

bool GameObject::AttachComponent(Component* aComponent)
{
    if (aComponent == nullptr)
        return false;
    if (aComponent->GetOwner() != nullptr)
    {
        LogScene.Log(Logger::LogLevel::Error,
                     "Failed to add Component to GameObject '{}'! It already belongs to GameObject '{}'.", myName,
                     aComponent->GetOwner()->GetName());
        return false;
    }
    myComponents.push_back(aComponent);
    myPendingStart.push_back(aComponent);
    CountPasses(*aComponent, 1);
    NotePassWork();
    aComponent->Attach(this);
    return true;
}

void GameObject::NotePassWork()
{
    if (!myIsWalked && myManager != nullptr)
        myManager->AddWalked(this);
}

void GameObject::CountPasses(const Component& aComponent, std::uint32_t aStep)
{
    // Unsigned wrap-around makes a step of -1 a decrement.
    myUpdateCount += aComponent.TakesPass(Component::PassUpdate) ? aStep : 0;
    myLateUpdateCount += aComponent.TakesPass(Component::PassLateUpdate) ? aStep : 0;
    myFixedStepCount += (aComponent.GetPasses() & Component::FixedStepPasses) != 0 ? aStep : 0;
    myRestingCount += aComponent.IsResting() ? aStep : 0;
}

void GameObject::WakeRestingComponents()
{
    for (std::size_t i = 0; myRestingCount != 0 && i < myComponents.size(); ++i)
        myComponents[i]->WakeFixedStep();
}

void GameObject::Update(float aDeltaTime)
{
    // Every pass walks by index and reads the length again: components added during a call are
    // visited by the same pass, and a reallocation does not disturb the walk.
    for (std::size_t i = 0; i < myPendingStart.size(); ++i)
        myPendingStart[i]->OnStart();
    myPendingStart.clear();

    // The count is read again as components are added during the pass.
    for (std::size_t i = 0; myUpdateCount != 0 && i < myComponents.size(); ++i)
    {
        Component* component = myComponents[i];
        if (component->TakesPass(Component::PassUpdate))
            component->Update(aDeltaTime);
    }
}

void GameObject::LateUpdate(float aDeltaTime)
{
    for (std::size_t i = 0; myLateUpdateCount != 0 && i < myComponents.size(); ++i)
    {
        Component* component = myComponents[i];
        if (component->TakesPass(Component::PassLateUpdate))
            component->LateUpdate(aDeltaTime);
    }

    if (!myHasDestroyedComponents)
        return;
    // Cleared first: a destructor below may destroy a component this walk has passed.
    myHasDestroyedComponents = false;
    for (std::size_t i = 0; i < myComponents.size();)
    {
        Component* component = myComponents[i];
        if (!component->IsDestroyed())
        {
            ++i;
            continue;
        }
        std::erase(myPendingStart, component);
        // Out of the list before the destructor runs, so a destructor that adds or destroys
        // components cannot invalidate this walk or reach the freed component.
        myComponents.erase(myComponents.begin() + static_cast<std::ptrdiff_t>(i));
        CountPasses(*component, static_cast<std::uint32_t>(-1));
        delete component;
    }
}

void GameObject::FixedUpdate()
{
    for (std::size_t i = 0; IsFixedStepAwake() && i < myComponents.size(); ++i)
    {
        Component* component = myComponents[i];
        if (component->TakesPass(Component::PassFixedUpdate))
            component->FixedUpdate();
    }
}

void GameObject::PostPhysicsUpdate()
{
    for (std::size_t i = 0; IsFixedStepAwake() && i < myComponents.size(); ++i)
    {
        Component* component = myComponents[i];
        if (component->TakesPass(Component::PassPostPhysicsUpdate))
            component->PostPhysicsUpdate();
    }
}
