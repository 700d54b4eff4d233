#pragma once
// Base of every behaviour attached to a game object. The owning object calls the slots below at
// fixed points of the frame; the base versions do nothing.

#include <cstdint>
#include <type_traits>

class GameObject;

class Component
{
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // No code depends on the order of these slots: the owner (GameObject) calls each by name, and
    // subclasses add their own virtual operations after them.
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

    // The per-frame slots a component is called in. A level holds thousands of objects whose
    // components have nothing to do in most slots; their owners then skip them without touching them.
    enum Pass : std::uint8_t
    {
        PassUpdate = 1,
        PassLateUpdate = 2,
        PassFixedUpdate = 4,
        PassPostPhysicsUpdate = 8,
        AllPasses = 15,
        FixedStepPasses = PassFixedUpdate | PassPostPhysicsUpdate,
    };
    std::uint8_t GetPasses() const { return myPasses; }
    // A component that leaves overridden slots out on purpose (a recorder that shows which slots
    // are skipped) says so by declaring this true; the owner then does not assert on it.
    static constexpr bool ourLeavesOverriddenPassesOut = false;
    // The pass slots that T, or a class between it and Component, overrides. The owner asserts
    // that these are among the component's passes: an override left out would silently never run.
    template <typename T>
    static constexpr std::uint8_t OverriddenPasses()
    {
        return (std::is_same_v<decltype(&T::Update), void (Component::*)(float)> ? 0 : PassUpdate) |
               (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)(float)> ? 0 : PassLateUpdate) |
               (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()> ? 0 : PassFixedUpdate) |
               (std::is_same_v<decltype(&T::PostPhysicsUpdate), void (Component::*)()> ? 0 : PassPostPhysicsUpdate);
    }
    bool TakesPass(Pass aPass) const { return (myPasses & aPass) != 0; }

    // Resting: the component has nothing to do in the fixed-step slots until its object's transform
    // or an ancestor's changes, or until it is woken. An object whose fixed-step components all rest
    // is left out of those slots; while any of them is awake, all of them are called.
    bool IsResting() const { return myIsResting; }
    void WakeFixedStep();

protected:
    // Only from the constructor: the owner counts the passes when the component is added. A subclass
    // that overrides a slot its base left out must add it back.
    void SetPasses(std::uint8_t aPasses);
    // Brings the owner's transform up to date first, so that its next change wakes the component.
    void RestFixedStep();

private:
    GameObject* myOwner = nullptr;
    std::uint8_t myPasses = AllPasses;
    bool myIsResting = false;
    bool myIsDestroyed = false;
    // Set while OnDestroy runs: an OnDestroy that destroys its owner reaches this component again.
    bool myIsDestroying = false;
};
