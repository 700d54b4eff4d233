#pragma once
// The patrolling watcher's body: it owns its behaviour tree (WatcherBehaviourTree), ticks it every
// frame as the tree's agent, and does what the tree asks: navigation over its own nav-mesh island,
// turning, and the sounds and dust that go with its states. The light cone at its neck turns red
// while it hunts the player.

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "gameplay/BaseControllerComponent.h"
#include "gameplay/watcher/WatcherAgent.h"

#include <memory>
#include <vector>

class BT_Node;
class BT_ActionNode;
class WatcherBehaviourTree;
struct EnemySettingsData;
class MaterialAsset;
class NavMesh;

class EnemyControllerComponent : public BaseControllerComponent, public WatcherAgent
{
public:
    using Vector2f = CommonUtilities::Vector2f;
    using Vector3f = CommonUtilities::Vector3f;

    EnemyControllerComponent();
    ~EnemyControllerComponent() override;

    void OnStart() override;
    void Update(float aDeltaTime) override;
    void SetState(EntityStateType aState) override;
    void Reset() override;
    EntityStateType GetCurrentState() const override { return myCurrentState; }

    // The tuning values as "ESET_EnemySettings" gives them (the view angle whole, in degrees).
    void ApplySettings(const EnemySettingsData& someSettings);
    void InitializeBehaviourTree();
    void SetAggressive(bool anAggressive) override;
    void SetPatrolIndex(int anIndex) override;
    bool IsOnOwnIsland(const Vector3f& aPoint) const override;
    void SetGoal(const Vector2f& aXZ) override;
    Vector2f ClampToIsland(const Vector3f& aPoint, float aMaxLength);
    void ComputePath() override;
    Vector2f GetNextPathPoint() const override;
    bool ResolveIsland();
    void RotateTowards(const Vector2f& aDirection, float aDeltaTime);

    // The questions of the engage branch.
    bool Answer(WatcherQuestion aQuestion) const override;
    bool IsPlayerWithinRange() const;
    bool IsPlayerWithinView() const;
    bool IsPlayerWithinShootRange() const;

    // Tuning, from "ESET_EnemySettings".
    float GetWalkSpeed() const override { return myWalkSpeed; }             // cm/s
    float GetRunSpeed() const override { return myRunSpeed; }               // cm/s
    float GetRotatingSpeed() const { return myRotatingSpeed; }              // rad/s
    float GetDetectionRange() const { return myDetectionRange; }            // cm
    float GetHalfViewAngle() const override { return myHalfViewAngle; }     // rad
    float GetCloseRange() const override { return myCloseRange; }           // cm
    float GetDeAggroRange() const { return myDeAggroRange; }                // cm
    float GetShootRange() const override { return myShootRange; }           // cm
    float GetProjectileSpeed() const override { return myProjectileSpeed; } // cm/s
    float GetIdleTime() const override { return myIdleTime; }               // s
    // The sight range now: the de-aggro range while aggressive.
    float GetSightRange() const override { return myIsAggressive ? myDeAggroRange : myDetectionRange; }

    const std::vector<Vector3f>& GetPatrolPoints() const override { return myPatrolPoints; }
    int GetPatrolIndex() const override { return myPatrolIndex; }
    int GetPatrolMode() const { return myPatrolMode; }
    void SetPatrolMode(int aMode) { myPatrolMode = aMode; }
    int GetEnemyIndex() const { return myEnemyIndex; }
    void SetEnemyIndex(int anIndex) { myEnemyIndex = anIndex; }
    int GetIsland() const { return myIsland; }
    const Vector2f& GetPathGoal() const { return myPathGoal; }
    const std::vector<Vector2f>& GetPathPoints() const { return myPathPoints; }
    const Vector3f& GetFacingTarget() const { return myFacingTarget; }
    void SetFacingTarget(const Vector3f& aTarget) override { myFacingTarget = aTarget; }
    const Vector3f& GetStartFacing() const override { return myStartFacing; }
    GameObject* GetPlayer() const override { return myPlayer; }
    // The object tagged "Player" now; null when there is none.
    GameObject* FindPlayer() const override;
    const Scene* GetScene() const override;
    GameObject* CreateObject(const char* aName) override;
    EntityStateType GetEnemyPreviousState() const { return myEnemyPreviousState; }
    // Null before the watcher has started.
    BT_Node* GetRoot() const;
    BT_ActionNode* GetCurrentAction() const { return myCurrentAction; }
    void SetCurrentAction(BT_ActionNode* anAction) override { myCurrentAction = anAction; }
    GameObject* GetLightCone() const { return myLightCone; }
    const std::shared_ptr<MaterialAsset>& GetCalmMaterial() const { return myCalmMaterial; }
    const std::shared_ptr<MaterialAsset>& GetAggressiveMaterial() const { return myAggressiveMaterial; }
    bool IsFirePending() const override { return myFirePending; }
    void SetFirePending(bool aPending) override { myFirePending = aPending; }
    bool IsAggressive() const override { return myIsAggressive; }
    bool AreLoopSoundsOn() const { return myLoopSoundsOn; }
    bool IsClipFinished() const override;

    Vector3f GetPosition() const override;
    void SetPosition(const Vector3f& aPosition) override;
    Vector3f GetForward() const override;

private:
    // The active nav mesh; null without one.
    static NavMesh* GetNavMesh();
    void LoadSettings();
    void CollectPatrolTargets(const NavMesh& aNavMesh);
    void CreateLightCone();
    void SetConeMaterial(const std::shared_ptr<MaterialAsset>& aMaterial);
    void KeepOnNavMesh();
    void PlaySound(const char* aName);
    void StopSound(const char* aName);
    void SetDust(bool aRunning);

    CommonUtilities::TEventListener myListener;
    float myWalkSpeed = 0.0f;       // cm/s
    float myRunSpeed = 0.0f;        // cm/s
    float myRotatingSpeed = 0.0f;   // rad/s
    float myDetectionRange = 0.0f;  // cm
    float myHalfViewAngle = 0.0f;   // rad
    float myCloseRange = 0.0f;      // cm
    float myDeAggroRange = 0.0f;    // cm
    float myShootRange = 0.0f;      // cm
    float myShootInterval = 0.0f;   // s, kept from the settings; nothing paces by it
    float myProjectileSpeed = 0.0f; // cm/s
    float myIdleTime = 0.0f;        // s
    std::vector<Vector3f> myPatrolPoints;
    int myPatrolIndex = 0;
    int myPatrolMode = 2; // 0 cyclic, 1 back and forth, 2 not set
    int myEnemyIndex = -1;
    Vector2f myPathGoal;
    Vector3f myFacingTarget;
    Vector3f myStartFacing;
    std::vector<Vector2f> myPathPoints;
    GameObject* myPlayer = nullptr;
    int myIsland = -1;
    EntityStateType myEnemyPreviousState = EntityStateType::EMPTY;
    std::unique_ptr<WatcherBehaviourTree> myTree;
    BT_ActionNode* myCurrentAction = nullptr;
    GameObject* myLightCone = nullptr;
    std::shared_ptr<MaterialAsset> myCalmMaterial;
    std::shared_ptr<MaterialAsset> myAggressiveMaterial;
    bool myFirePending = false;
    bool myIsAggressive = false;
    bool myLoopSoundsOn = false;
};
