#pragma once
// Base of every behaviour attached to a game object. The owning object calls the slots below at
// fixed points of the frame; the base versions do nothing.

class GameObject;

class Component
{
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The slot order is relied on by subclasses that add their own virtual operations after it.
    virtual ~Component() = default;
    virtual void OnAttach(GameObject* aOwner);
    virtual void OnStart();
    virtual void Update(float aDeltaTime);
    virtual void LateUpdate(float aDeltaTime);
    virtual void OnDestroy();
    virtual void FixedUpdate();
    virtual void PostPhysicsUpdate();

    // Stores the owner, then runs OnAttach. Only the owner's add operations call it, once.
    void Attach(GameObject* aOwner);
    GameObject* GetOwner() const { return myOwner; }

    // Runs OnDestroy once, then flags the component; the owner deletes it in its next late update.
    void Destroy();
    bool IsDestroyed() const { return myIsDestroyed; }

private:
    GameObject* myOwner = nullptr;
    bool myIsDestroyed = false;
    // Set while OnDestroy runs: an OnDestroy that destroys its owner reaches this component again.
    bool myIsDestroying = false;
};
