#pragma once
// What the watcher's behaviour tree sees of the watcher it steers: what its nodes read and what
// they ask of it. The nodes never see the component behind it, so the component may build and own
// its tree without the two including each other.

#include "foundation/EntityStateType.h"
#include "foundation/Vector.h"

#include <vector>

class BT_ActionNode;
class GameObject;
class Scene;

// The questions of the engage branch, each a condition node of its own.
enum class WatcherQuestion
{
    PlayerWithinRange, // within the sight range
    PlayerWithinView,  // inside the view cone, or very close
    PlayerWithinShootRange,
};

class WatcherAgent
{
public:
    using Vector2f = CommonUtilities::Vector2f;
    using Vector3f = CommonUtilities::Vector3f;

    virtual ~WatcherAgent() = default;

    virtual bool Answer(WatcherQuestion aQuestion) const = 0;

    // Body.
    virtual Vector3f GetPosition() const = 0;
    virtual void SetPosition(const Vector3f& aPosition) = 0;
    virtual Vector3f GetForward() const = 0;
    // The direction it turns towards over the next frames (XZ); nothing for a zero one.
    virtual void SetFacingTarget(const Vector3f& aTarget) = 0;
    virtual const Vector3f& GetStartFacing() const = 0;
    virtual EntityStateType GetCurrentState() const = 0;
    virtual void SetState(EntityStateType aState) = 0;
    // The animator's clip has played once; true without an animator, so nothing waits forever.
    virtual bool IsClipFinished() const = 0;
    // The action that ran last, which decides the state a finished turn returns to.
    virtual void SetCurrentAction(BT_ActionNode* anAction) = 0;

    // Mood: aggressive turns the light cone red and widens the sight range.
    virtual bool IsAggressive() const = 0;
    virtual void SetAggressive(bool anAggressive) = 0;
    // A "FIRE_SOURCE" event of the shooting clip that no shot has used yet.
    virtual bool IsFirePending() const = 0;
    virtual void SetFirePending(bool aPending) = 0;

    // Tuning.
    virtual float GetWalkSpeed() const = 0;       // cm/s
    virtual float GetRunSpeed() const = 0;        // cm/s
    virtual float GetSightRange() const = 0;      // cm, wider while aggressive
    virtual float GetCloseRange() const = 0;      // cm
    virtual float GetHalfViewAngle() const = 0;   // rad
    virtual float GetShootRange() const = 0;      // cm
    virtual float GetProjectileSpeed() const = 0; // cm/s
    virtual float GetIdleTime() const = 0;        // s

    // The route: the start point first, then its patrol targets in queue order.
    virtual const std::vector<Vector3f>& GetPatrolPoints() const = 0;
    virtual int GetPatrolIndex() const = 0;
    virtual void SetPatrolIndex(int anIndex) = 0;

    // Navigation over the watcher's own nav-mesh island.
    virtual bool IsOnOwnIsland(const Vector3f& aPoint) const = 0;
    virtual void SetGoal(const Vector2f& aXZ) = 0;
    virtual void ComputePath() = 0;
    virtual Vector2f GetNextPathPoint() const = 0;

    // The world around: the player as found when the watcher started, the one tagged "Player"
    // now (null when there is none), the scene to look through and new objects (its shots).
    virtual GameObject* GetPlayer() const = 0;
    virtual GameObject* FindPlayer() const = 0;
    virtual const Scene* GetScene() const = 0;
    virtual GameObject* CreateObject(const char* aName) = 0;
};
