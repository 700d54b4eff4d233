#pragma once
// Base of every screen of the game: menus, loading and video screens, playable levels. A scene
// owns its game objects, optionally a physics world that it steps at a fixed rate, and its UI.
// The SceneManager keeps scenes on its stack, calls the hooks and updates them once a frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "physics/QueryHit.h"
#include "scene/SceneQueryHit.h"

class GameObject;
class GameObjectManager;
class SceneUIManager;
struct LevelData;

namespace physics
{
class Scene;
struct Geometry;
} // namespace physics

class Scene
{
public:
    using PopulateHook = bool (*)(GameObject* aObject, void* aUser);
    // Builds a scene's objects from a level. Its components come from libraries above this one,
    // so the application (or a test) installs it once.
    using LevelPopulator = void (*)(Scene& aScene, const LevelData& aLevel, PopulateHook aHook, void* aUser);

    // Posted on the global event manager while a level populates: the share of its objects done.
    static constexpr std::uint32_t EventPopulateProgressId = 0xd850b0c6u;
    struct EventPopulateProgress
    {
        float myFraction = 0.0f;
    };

    // Read on the workers that populate scenes, so it may be installed while they run.
    static void SetLevelPopulator(LevelPopulator aPopulator);
    static LevelPopulator GetLevelPopulator();

    // With physics: the scene asks the engine's physics engine for a world of its own.
    Scene();
    explicit Scene(bool aWithPhysics);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The virtual slots, in this order; subclasses add theirs after them.
    virtual ~Scene();
    // Runs the installed level populator; without one, logs an error and adds nothing.
    virtual void Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser);
    // Once, right after the scene was moved onto the stack.
    virtual void OnPushed() {}
    // With true after a push and whenever the scene is the top again.
    virtual void OnActivate(bool) {}
    // Whether the scene below may update in this frame too. The base hides every scene below.
    virtual bool OnUpdate(float) { return false; }
    // With false when a scene is pushed over this one and just before it is popped.
    virtual void OnDeactivate(bool) {}
    // Objects, UI, the fixed physics steps, then OnUpdate, whose result it returns. Main thread.
    virtual bool Update(float aDeltaTime);

    void SetName(const char* aName);
    const std::string& GetName() const { return myName; }

    GameObjectManager* GetGameObjectManager() const { return myGameObjectManager.get(); }
    // Null without physics or when the world could not be made.
    physics::Scene* GetPhysicsScene() const { return myPhysicsScene; }
    SceneUIManager& GetUIManager() const { return *myUIManager; }
    bool HasPhysics() const { return myHasPhysics; }
    // Real time not yet simulated, in seconds; below one step after each update.
    float GetFixedStepAccumulator() const { return myAccumulator; }

    // Queries of the physics world, in cm; the mask and the filter go to it unchanged (a null
    // filter is the layer filter). Nothing found, or no world to ask: false or 0, and the output
    // is left as it was.
    bool Raycast(const CommonUtilities::Vector3f& aOrigin, const CommonUtilities::Vector3f& aDirection,
                 float aMaxDistance, SceneQueryHit& aOut, int aMask, physics::QueryFilterFunction aFilter) const;
    // Any overlapping shape, not necessarily the nearest.
    bool Overlap(const physics::Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                 const Quaternion& aRotation, SceneOverlapHit& aOut, int aMask,
                 physics::QueryFilterFunction aFilter) const;
    // The nearest shape the swept geometry meets.
    bool SweepSingle(const physics::Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                     const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                     SceneQueryHit& aOut, int aMask, bool aPrecise, physics::QueryFilterFunction aFilter) const;
    // Up to aMaxHits shapes the swept geometry meets, into aOutHits[0 ...]; the number written.
    // Entries past it are left as they were. A null array only counts.
    std::size_t Sweep(const physics::Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                      const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                      SceneQueryHit* aOutHits, std::size_t aMaxHits, int aMask, bool aPrecise,
                      physics::QueryFilterFunction aFilter) const;

    // Builds the UI from the layout asset "UI_" + aName + ".json"; the scene goes on without UI
    // when that fails.
    void LoadUILayout(const std::string& aName);

private:
    void CreatePhysicsScene();
    void ReleasePhysicsScene();
    void RunFixedSteps();

    bool myHasPhysics;
    // Real time not yet simulated, in seconds.
    float myAccumulator = 0.0f;
    std::string myName;
    std::unique_ptr<GameObjectManager> myGameObjectManager;
    // One counted reference, dropped by the destructor.
    physics::Scene* myPhysicsScene = nullptr;
    std::unique_ptr<SceneUIManager> myUIManager;
    bool myHasReportedBadStepRate = false;
};
