#pragma once
// The entity of a scene: a named node of the transform hierarchy with tags and components. Only
// its scene's GameObjectManager creates and deletes one.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Assert.h"
#include "scene/Component.h"
#include "scene/Transform.h"

class GameObjectManager;
class Scene;

class GameObject
{
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Transform& GetTransform() { return myTransform; }
    const Transform& GetTransform() const { return myTransform; }

    const std::string& GetName() const { return myName; }
    void SetName(const char* aName);

    GameObjectManager* GetManager() const { return myManager; }
    Scene* GetScene() const;

    // Lists the object under the tag in the scene's tag index as well as in its own set.
    void AddTag(const char* aTag);
    // The object's own set only; the manager calls it after indexing.
    void InsertTag(const char* aTag);
    bool HasTag(const char* aTag) const;
    const std::set<std::string>& GetTags() const { return myTags; }
    // The same tags in the order they were first added (a level's own order).
    const std::vector<std::string>& GetTagsInOrder() const { return myTagOrder; }

    bool IsDestroyed() const { return myIsDestroyed; }
    // Flags this object, its descendants and its components; nothing is freed until the manager's
    // next update.
    void Destroy();

    // A new T made with the given constructor arguments (none: value-initialised), owned by
    // this object and started in its next update.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... someArgs)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component subclass.");
        T* component = new T(std::forward<Args>(someArgs)...);
        AssertPassesCovered<T>(*component);
        AttachComponent(component);
        return component;
    }

    // For components built elsewhere: takes ownership and does what AddComponent does.
    template <typename T>
    T* AdoptComponent(std::unique_ptr<T> aComponent)
    {
        static_assert(std::is_base_of_v<Component, T>, "AdoptComponent needs a Component subclass.");
        T* component = aComponent.get();
        if (component != nullptr)
            AssertPassesCovered<T>(*component);
        if (component == nullptr || !AttachComponent(component))
            return nullptr;
        aComponent.release();
        return component;
    }

    // The first component, in order of addition, that is a T or derives from T.
    template <typename T>
    T* GetComponent() const
    {
        static_assert(std::is_base_of_v<Component, T>, "GetComponent needs a Component subclass.");
        for (Component* component : myComponents)
        {
            if (T* match = dynamic_cast<T*>(component))
                return match;
        }
        return nullptr;
    }

    const std::vector<Component*>& GetComponents() const { return myComponents; }
    const std::vector<Component*>& GetPendingStart() const { return myPendingStart; }

    // Start pass, then update pass.
    void Update(float aDeltaTime);
    // Late-update pass, then deletion of the components destroyed so far.
    void LateUpdate(float aDeltaTime);
    void FixedUpdate();
    void PostPhysicsUpdate();

    // True when the fixed-step slots have a component to call: not every fixed-step component rests.
    bool IsFixedStepAwake() const { return myFixedStepCount != myRestingCount; }

private:
    template <typename T>
    static void AssertPassesCovered(const Component& aComponent)
    {
        VIMO_ASSERT(T::ourLeavesOverriddenPassesOut ||
                        (Component::OverriddenPasses<T>() & ~aComponent.GetPasses()) == 0,
                    "A component overrides a pass slot its passes leave out; add the pass with SetPasses.");
    }

    friend class GameObjectManager;
    friend class Component;
    friend class Transform;

    GameObject(const char* aName, GameObjectManager* aManager);
    ~GameObject();

    // Appends to the component and pending-start lists, then attaches. Refuses a null
    // component or one that already has an owner (it would be deleted twice).
    bool AttachComponent(Component* aComponent);
    // The transform changed: every resting component has work again.
    void WakeRestingComponents();
    // The counts below follow a component that joins (1) or leaves (-1) the list.
    void CountPasses(const Component& aComponent, std::uint32_t aStep);
    // Whether any pass has work here: a start to run, an update slot, components to delete, an
    // awake fixed step.
    bool HasPassWork() const
    {
        return myUpdateCount != 0 || myLateUpdateCount != 0 || !myPendingStart.empty() || myHasDestroyedComponents ||
               IsFixedStepAwake();
    }
    // Something gave this object pass work: it joins its manager's walked objects.
    void NotePassWork();

    // Must stay the first member: a GameObject* and its Transform* are the same address.
    Transform myTransform;
    std::vector<Component*> myComponents;
    std::vector<Component*> myPendingStart;
    // Next to the lists every pass reads: a pass over an object with nothing to do reads no further.
    std::uint32_t myUpdateCount = 0;
    std::uint32_t myLateUpdateCount = 0;
    std::uint32_t myFixedStepCount = 0;
    std::uint32_t myRestingCount = 0;
    bool myHasDestroyedComponents = false;
    std::string myName;
    GameObjectManager* myManager = nullptr;
    std::set<std::string> myTags;
    std::vector<std::string> myTagOrder;
    bool myIsDestroyed = false;
    // Listed among the manager's objects with pass work, and where it was made among them.
    bool myIsWalked = false;
    std::uint64_t myCreationNumber = 0;
};
