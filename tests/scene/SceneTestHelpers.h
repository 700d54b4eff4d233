#pragma once
// A component that writes every call it receives into a shared journal, with hooks that let a
// test act from inside a pass ("during its update, destroy X").

#include <functional>
#include <string>
#include <vector>

#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

namespace SceneTest
{
using Journal = std::vector<std::string>;

class Recorder : public Component
{
public:
    Recorder() = default;
    Recorder(Journal* aJournal, std::string aName) : myJournal(aJournal), myName(std::move(aName)) {}
    ~Recorder() override { Write("delete"); }

    void OnAttach(GameObject*) override { Write("attach"); }
    void OnStart() override
    {
        Write("start");
        Run(myOnStart);
    }
    void Update(float) override
    {
        Write("update");
        Run(myOnUpdate);
    }
    void LateUpdate(float) override
    {
        Write("late");
        Run(myOnLateUpdate);
    }
    void OnDestroy() override
    {
        Write(IsDestroyed() ? "destroy(flagged)" : "destroy");
        Run(myOnDestroy);
    }
    void FixedUpdate() override
    {
        Write("fixed");
        Run(myOnFixedUpdate);
    }
    void PostPhysicsUpdate() override { Write("post"); }

    // Each hook runs once, the first time its slot is called, so that a test describes a single event.
    std::function<void()> myOnStart;
    std::function<void()> myOnUpdate;
    std::function<void()> myOnLateUpdate;
    std::function<void()> myOnDestroy;
    std::function<void()> myOnFixedUpdate;

private:
    void Write(const char* aWhat)
    {
        if (myJournal != nullptr)
            myJournal->push_back(myName + "." + aWhat);
    }
    static void Run(std::function<void()>& aHook)
    {
        if (!aHook)
            return;
        std::function<void()> hook = std::move(aHook);
        aHook = nullptr;
        hook();
    }

    Journal* myJournal = nullptr;
    std::string myName;
};

// A scene's worth of objects without a Scene.
struct ManagerFixture
{
    Journal myJournal;
    GameObjectManager myManager;

    GameObject* Make(const char* aName) { return myManager.CreateGameObject(aName); }
    Recorder* Record(GameObject* aObject, const std::string& aName)
    {
        return aObject->AddComponent<Recorder>(&myJournal, aName);
    }
    // The journal so far, emptied.
    Journal Take()
    {
        Journal taken;
        taken.swap(myJournal);
        return taken;
    }
};
} // namespace SceneTest
