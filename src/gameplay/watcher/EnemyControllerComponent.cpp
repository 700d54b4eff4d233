/*
 * Drives one watcher. OnStart loads its tuning, builds its route from the spawn point and its
 * patrol targets, creates the light cone and then the behaviour tree. Each Update ticks that tree
 * with this component as its agent, then turns the body toward the facing target, snaps its height
 * to the nav mesh and drops reached path points. The nav-mesh island is resolved lazily from the
 * triangle under the watcher and bounds patrol targets, goal clamping and height lookups. SetState
 * is where state changes start and stop sounds and footstep dust.
 */
#include "gameplay/watcher/EnemyControllerComponent.h"

#include "assets/AssetRegistry.h"
#include "assets/CodeAssetNames.h"
#include "assets/EnemySettingsAsset.h"
#include "audio/components/SoundComponent.h"
#include "foundation/Assert.h"
#include "foundation/GameLogCategories.h"
#include "foundation/StringHash.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/watcher/BT_ActionNode.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "gameplay/watcher/WatcherBehaviourTree.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using Logger::LogLevel;

namespace
{
constexpr const char* SettingsName = CodeAssetNames::EnemySettings.myName;
constexpr float DegreesToRadians = 0.017453292f;
// Facing within this cosine counts as aligned.
constexpr float AlignedCosine = 0.95f;
// A path point closer than 10 cm (squared) is reached.
constexpr float PathPointReachedSqr = 100.0f;
// A clamped goal stays this far inside the island's edge, cm.
constexpr float InsideEdge = 5.0f;
const Vector3f ConeOffset(0.0f, 280.0f, 20.0f); // cm, in the neck joint's frame
const Vector3f Up(0.0f, 1.0f, 0.0f);

// Tests the signs of the three edge cross products: all positive or all negative means inside,
// whichever way the corners wind. A point on an edge or a degenerate triangle gives a zero and
// counts as outside. With corners (0,0), (10,0), (0,10) and point (2,2) the three values share one
// sign (magnitudes 20, 60, 20), so the point is inside.
bool StrictlyInside(const std::array<Vector2f, 3>& someCorners, const Vector2f& aPoint)
{
    const float d0 = (someCorners[1] - someCorners[0]).Cross(aPoint - someCorners[0]);
    const float d1 = (someCorners[2] - someCorners[1]).Cross(aPoint - someCorners[1]);
    const float d2 = (someCorners[0] - someCorners[2]).Cross(aPoint - someCorners[2]);
    return (d0 > 0.0f && d1 > 0.0f && d2 > 0.0f) || (d0 < 0.0f && d1 < 0.0f && d2 < 0.0f);
}

bool StartsWith(const char* aText, std::string_view aPrefix)
{
    return aText && std::string_view(aText).substr(0, aPrefix.size()) == aPrefix;
}
} // namespace

EnemyControllerComponent::EnemyControllerComponent()
{
    myCurrentState = EntityStateType::Walking;
}

EnemyControllerComponent::~EnemyControllerComponent() = default;

NavMesh* EnemyControllerComponent::GetNavMesh()
{
    NavMeshComponent* active = NavMeshComponent::GetActive();
    return active ? active->GetNavMesh() : nullptr;
}

Vector3f EnemyControllerComponent::GetPosition() const
{
    return GetOwner()->GetTransform().GetPosition();
}

void EnemyControllerComponent::SetPosition(const Vector3f& aPosition)
{
    GetOwner()->GetTransform().SetPosition(aPosition);
}

Vector3f EnemyControllerComponent::GetForward() const
{
    return GetOwner()->GetTransform().GetForward();
}

bool EnemyControllerComponent::IsClipFinished() const
{
    const AnimatorComponent* animator = GetOwner()->GetComponent<AnimatorComponent>();
    // With no animator there is no clip to wait for, so it reports finished and nodes waiting on a
    // clip go on.
    return !animator || animator->IsClipFinished();
}

const Scene* EnemyControllerComponent::GetScene() const
{
    return GetOwner()->GetScene();
}

GameObject* EnemyControllerComponent::CreateObject(const char* aName)
{
    return GetOwner()->GetManager()->CreateGameObject(aName);
}

BT_Node* EnemyControllerComponent::GetRoot() const
{
    return myTree ? myTree->GetRoot() : nullptr;
}

GameObject* EnemyControllerComponent::FindPlayer() const
{
    GameObjectManager* manager = GetOwner() ? GetOwner()->GetManager() : nullptr;
    return manager ? manager->FindGameObjectWithTag(OneObjectTags::Player) : nullptr;
}

void EnemyControllerComponent::LoadSettings()
{
    AssetRegistry* registry = AssetRegistry::Get();
    // Any missing link (registry, asset or its data) lands in the error branch below and leaves
    // every tuning value at its zero default.
    std::shared_ptr<EnemySettingsAsset> asset =
        registry ? registry->GetAsset<EnemySettingsAsset>(SettingsName) : nullptr;
    const EnemySettingsData* data = asset ? asset->GetData() : nullptr;
    if (!data)
    {
        // Zero settings: the watcher never sees anyone and stays where it is.
        LogGame.Log(LogLevel::Error,
                    "[EnemyControllerComponent]: Failed to load '{}' for '{}'! The watcher runs without settings.",
                    SettingsName, GetOwner()->GetName());
        return;
    }
    ApplySettings(*data);
}

void EnemyControllerComponent::ApplySettings(const EnemySettingsData& someSettings)
{
    myWalkSpeed = someSettings.myWalkSpeed;
    myRunSpeed = someSettings.myRunSpeed;
    myRotatingSpeed = someSettings.myRotatingSpeed;
    myDetectionRange = someSettings.myDetectionRange;
    // Stored as half the whole angle in radians, the form IsPlayerWithinView compares acos
    // against: a 90° setting gives 45°, about 0.785 rad.
    myHalfViewAngle = someSettings.myDetectionAngle * 0.5f * DegreesToRadians;
    myCloseRange = someSettings.myBehindDetectionRange;
    myDeAggroRange = someSettings.myDeAggroRange;
    myShootRange = someSettings.myShootRange;
    myShootInterval = someSettings.myShootInterval;
    myProjectileSpeed = someSettings.myProjectileSpeed;
    myIdleTime = someSettings.myIdleTime;
}

// Appends this watcher's targets after the spawn point OnStart already pushed. The island is
// resolved from the triangle under the watcher when still unknown; with no triangle there nothing
// is added and the route stays the spawn alone. Only targets with a matching enemy index that lie
// strictly inside a triangle of the own island count.
void EnemyControllerComponent::CollectPatrolTargets(const NavMesh& aNavMesh)
{
    if (myIsland == -1)
    {
        const NavMeshTriangle* triangle = aNavMesh.FindTriangleAt(GetPosition());
        if (!triangle)
            return;
        myIsland = triangle->Island;
    }
    std::vector<std::pair<int, Vector3f>> targets;
    for (GameObject* object : GetOwner()->GetManager()->FindGameObjectsWithTag("PatrolTarget"))
    {
        const PatrolTargetDataComponent* data = object->GetComponent<PatrolTargetDataComponent>();
        if (!data || data->GetEnemyIndex() != myEnemyIndex)
            continue;
        const Vector3f position = object->GetTransform().GetPosition();
        if (IsOnOwnIsland(position))
            targets.emplace_back(data->GetQueueIndex(), position);
    }
    // stable_sort orders by queue index and keeps tag-list order among equal indices; queue
    // indices 2, 0, 1 give the route spawn, q0, q1, q2.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const auto& aLeft, const auto& aRight) { return aLeft.first < aRight.first; });
    for (const auto& target : targets)
        myPatrolPoints.push_back(target.second);
}

void EnemyControllerComponent::CreateLightCone()
{
    // The cone is a separate object parented to the watcher; without an asset registry it gets no
    // model and both material pointers stay empty.
    myLightCone = GetOwner()->GetManager()->CreateGameObject("EnemyLightCone");
    myLightCone->AddTag("EnemyLightCone");
    StaticMeshComponent* mesh = myLightCone->AddComponent<StaticMeshComponent>();
    if (AssetRegistry* registry = AssetRegistry::Get())
    {
        mesh->SetModel(registry->GetAsset<StaticModelAsset>("SM_LightCone"));
        myCalmMaterial = registry->GetAsset<MaterialAsset>("M_GreenLightCone");
        myAggressiveMaterial = registry->GetAsset<MaterialAsset>("M_RedLightCone");
    }
    SetConeMaterial(myCalmMaterial);
    myLightCone->GetTransform().SetParent(&GetOwner()->GetTransform());
}

void EnemyControllerComponent::SetConeMaterial(const std::shared_ptr<MaterialAsset>& aMaterial)
{
    StaticMeshComponent* mesh = myLightCone ? myLightCone->GetComponent<StaticMeshComponent>() : nullptr;
    if (!mesh)
        return;
    mesh->SetMaterial(0, aMaterial);
    mesh->SetMaterial(1, aMaterial);
}

// Order matters: the spawn position goes in first so the route's front is where Reset returns to,
// patrol targets follow it, and the tree is built last because whether it patrols depends on how
// many points the route holds.
void EnemyControllerComponent::OnStart()
{
    if (AnimatedMeshComponent* animated = GetOwner()->GetComponent<AnimatedMeshComponent>())
    {
        myListener.SetEventManager(&animated->GetAnimationPlayer().GetEventManager());
        // Update turns each FIRE_SOURCE event into a pending shot, but only while shooting.
        myListener.Subscribe(CommonUtilities::StringId("FIRE_SOURCE"));
    }
    LoadSettings();

    myPatrolPoints.push_back(GetPosition());
    myStartFacing = GetOwner()->GetTransform().GetForward();
    myFacingTarget = myStartFacing;

    if (const NavMesh* navMesh = GetNavMesh())
        CollectPatrolTargets(*navMesh);
    else
        LogGame.Log(LogLevel::Warning, "Navmesh missing for enemies. Can't calculate path");

    CreateLightCone();
    myPlayer = FindPlayer();
    InitializeBehaviourTree();
    SpawnParticleEffect("PES_RobotFootstepDustLeft");
    SpawnParticleEffect("PES_RobotFootstepDustRight");
}

void EnemyControllerComponent::InitializeBehaviourTree()
{
    const bool hasRoute = myPatrolPoints.size() >= 2;
    // Only the cyclic mode loops; back and forth and the unset mode walk back and forth.
    myTree = std::make_unique<WatcherBehaviourTree>(hasRoute, myPatrolMode == 0 ? BT_PatrolNode::Mode::Loop
                                                                                : BT_PatrolNode::Mode::BackAndForth);
    if (hasRoute)
        myPatrolIndex = 0;
}

void EnemyControllerComponent::Update(float aDeltaTime)
{
    // Read before the tick, so an event counts against the state left by the previous frame. Every
    // queued event is drained; only FIRE_SOURCE while shooting has an effect.
    const bool shooting = myCurrentState == EntityStateType::Shooting;
    CommonUtilities::Event event;
    while (myListener.PollEvent(event))
    {
        if (event.myId == CommonUtilities::StringId("FIRE_SOURCE") && shooting)
        {
            myFirePending = true;
            PlaySound("Attack");
        }
    }

    // Started once while calm; entering PlayerSpotted stops them and clears the flag, so they
    // start again once the watcher is no longer aggressive.
    if (!myIsAggressive && !myLoopSoundsOn)
    {
        PlaySound("Patrolling");
        PlaySound("PatrollingLines");
        PlaySound("Engine");
        myLoopSoundsOn = true;
    }

    if (!GetNavMesh() || !myTree)
        return;

    myTree->Tick(*this);

    // Only the XZ part of the target counts; a target with no horizontal part is skipped, so a
    // zero vector is never normalized.
    if (myFacingTarget.x != 0.0f || myFacingTarget.z != 0.0f)
        RotateTowards(Vector2f(myFacingTarget.x, myFacingTarget.z).GetNormalized(), aDeltaTime);

    KeepOnNavMesh();

    if (!myPathPoints.empty())
    {
        const Vector3f position = GetPosition();
        // At most one point is dropped per frame, once the watcher is within 10 cm of it in XZ.
        if ((Vector2f(position.x, position.z) - myPathPoints.front()).LengthSqr() < PathPointReachedSqr)
            myPathPoints.erase(myPathPoints.begin());
    }

    if (myLightCone)
    {
        Transform& cone = myLightCone->GetTransform();
        if (AnimatedMeshComponent* animated = GetOwner()->GetComponent<AnimatedMeshComponent>())
            cone.SetLocalMatrix(animated->GetJointMatrix("neck_02_exp"));
        else
            cone.SetLocalMatrix(CommonUtilities::Matrix4x4f());
        cone.TranslateLocal(ConeOffset);
    }
}

// Snaps only the height: XZ stays as it is, and off the mesh (no triangle found) nothing changes.
// The island filter applies once the island is known.
void EnemyControllerComponent::KeepOnNavMesh()
{
    const NavMesh* navMesh = GetNavMesh();
    if (!navMesh)
        return;
    if (myIsland == -1)
        ResolveIsland();
    const Vector3f position = GetPosition();
    const NavMeshTriangle* triangle =
        myIsland != -1 ? navMesh->FindTriangleAtInIsland(position, myIsland) : navMesh->FindTriangleAt(position);
    if (!triangle)
        return;
    const auto corners = navMesh->GetTriangleCorners(*triangle);
    // The check below is written as a negation so that a NaN normal also returns early.
    const Vector3f normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]).GetNormalized();
    // A vertical or degenerate triangle has no height at a point: keep the one we have.
    if (!(std::abs(normal.y) > 1e-6f))
        return;
    // Solves the triangle's plane n·(p − c0) = 0 for y. Example: c0 at the origin, normal (−0.6,
    // 0.8, 0), point at x = 100 gives y = −(−0.6·100)/0.8 = 75.
    const float height =
        corners[0].y - (normal.x * (position.x - corners[0].x) + normal.z * (position.z - corners[0].z)) / normal.y;
    if (std::isfinite(height))
        SetPosition(Vector3f(position.x, height, position.z));
}

bool EnemyControllerComponent::Answer(WatcherQuestion aQuestion) const
{
    switch (aQuestion)
    {
    case WatcherQuestion::PlayerWithinRange:
        return IsPlayerWithinRange();
    case WatcherQuestion::PlayerWithinView:
        return IsPlayerWithinView();
    case WatcherQuestion::PlayerWithinShootRange:
        return IsPlayerWithinShootRange();
    }
    VIMO_ASSERT(false, "A watcher is asked only the questions WatcherQuestion names.");
    return false;
}

bool EnemyControllerComponent::IsPlayerWithinRange() const
{
    const GameObject* player = FindPlayer();
    if (!player)
        return false;
    // Inclusive squared compare, with the range switching to the de-aggro range while aggressive.
    // Example: sight range 1000 cm, player 900 cm away: 810000 ≤ 1000000, so within range.
    const float range = GetSightRange();
    return CommonUtilities::DistanceSqr(player->GetTransform().GetPosition(), GetPosition()) <= range * range;
}

bool EnemyControllerComponent::IsPlayerWithinView() const
{
    const GameObject* player = FindPlayer();
    // The angle uses the myPlayer cached in OnStart, the close test the player found now; both
    // must exist.
    if (!player || !myPlayer)
        return false;
    const Vector3f position = GetPosition();
    const Vector3f toPlayer = myPlayer->GetTransform().GetPosition() - position;
    const float length = toPlayer.Length();
    // The angle is measured in 3D, so a height difference widens it. A player at the watcher's
    // exact position gives a zero direction, dot 0 and acos π/2: seen only if the half angle
    // reaches 90°.
    const Vector3f direction = length > 0.0f ? toPlayer / length : Vector3f();
    // Clamped: rounding can push the dot of a player dead ahead past 1, and acos of that is NaN.
    const float dot = std::clamp(GetOwner()->GetTransform().GetForward().Dot(direction), -1.0f, 1.0f);
    if (std::acos(dot) <= myHalfViewAngle)
        return true;
    // Outside the cone the player is still seen within a fifth of the sight range all around: 200
    // cm for a 1000 cm range.
    const float range = GetSightRange() * 0.2f;
    return CommonUtilities::DistanceSqr(player->GetTransform().GetPosition(), position) <= range * range;
}

bool EnemyControllerComponent::IsPlayerWithinShootRange() const
{
    const GameObject* player = FindPlayer();
    if (!player)
        return false;
    return CommonUtilities::DistanceSqr(player->GetTransform().GetPosition(), GetPosition()) <=
           myShootRange * myShootRange;
}

void EnemyControllerComponent::SetAggressive(bool anAggressive)
{
    // Only a real change acts, so the chase lines and cone material switch once per transition.
    if (anAggressive == myIsAggressive)
        return;
    myIsAggressive = anAggressive;
    if (anAggressive)
    {
        PlaySound("ChasingLines");
        SetConeMaterial(myAggressiveMaterial);
    }
    else
    {
        StopSound("ChasingLines");
        SetConeMaterial(myCalmMaterial);
    }
}

void EnemyControllerComponent::SetPatrolIndex(int anIndex)
{
    // Only the patrol node sets it, after OnStart put the watcher's start on the route; on an empty
    // route count - 1 would wrap and let any index through.
    VIMO_ASSERT(!myPatrolPoints.empty(), "A watcher's patrol index is set once its route holds its start.");
    // Casting to unsigned turns a negative index into a huge one, so it fails the bound and wraps
    // to 0. With four points, cyclic mode keeps 0 to 2 and sends 3 to 0, back-and-forth keeps 0 to
    // 3, and any other mode leaves the index as it was.
    const auto count = static_cast<unsigned>(myPatrolPoints.size());
    const auto index = static_cast<unsigned>(anIndex);
    if (myPatrolMode == 0)
        myPatrolIndex = index < count - 1u ? anIndex : 0;
    else if (myPatrolMode == 1)
        myPatrolIndex = index < count ? anIndex : 0;
}

bool EnemyControllerComponent::IsOnOwnIsland(const Vector3f& aPoint) const
{
    const NavMesh* navMesh = GetNavMesh();
    if (!navMesh)
        return false;
    // A point on a triangle edge is not strictly inside and so counts as off the island.
    const NavMeshTriangle* triangle = navMesh->FindClosestTriangleInIsland(aPoint, myIsland);
    if (!triangle)
        return false;
    return StrictlyInside(navMesh->GetTriangleCornersXZ(*triangle), Vector2f(aPoint.x, aPoint.z));
}

void EnemyControllerComponent::SetGoal(const Vector2f& aXZ)
{
    const NavMesh* navMesh = GetNavMesh();
    if (!navMesh)
        return;
    // The raw point stands unless the closest triangle of any island fails to contain it strictly;
    // then it is clamped along the watcher's ray, capped at 10000 cm. With no triangle found at
    // all the raw point is kept.
    myPathGoal = aXZ;
    const NavMeshTriangle* triangle = navMesh->FindClosestTriangleXZ(aXZ);
    if (triangle && !StrictlyInside(navMesh->GetTriangleCornersXZ(*triangle), aXZ))
        myPathGoal = ClampToIsland(Vector3f(aXZ.x, 0.0f, aXZ.y), 10000.0f);
}

// Casts the XZ ray from the watcher toward the point, shortened to aMaxLength: a point 50000 cm
// away with cap 10000 ends a fifth of the way. Each boundary hit holds its XZ position in x, y and
// its outward edge normal in z, w.
Vector2f EnemyControllerComponent::ClampToIsland(const Vector3f& aPoint, float aMaxLength)
{
    const Vector3f position = GetPosition();
    const Vector2f origin(position.x, position.z);
    Vector2f ray(aPoint.x - origin.x, aPoint.z - origin.y);
    const float length = ray.Length();
    if (length > aMaxLength)
        ray = ray * (aMaxLength / length);
    const Vector2f clamped = origin + ray;

    const NavMesh* navMesh = GetNavMesh();
    if (!navMesh)
        return clamped;
    // An unresolvable island returns the raw point, not even length-capped.
    if (myIsland == -1 && !ResolveIsland())
        return Vector2f(aPoint.x, aPoint.z);

    std::vector<CommonUtilities::Vector4f> hits;
    navMesh->RaycastIslandBoundary(origin, ray, static_cast<std::uint32_t>(myIsland), hits);
    const float limitSqr = ray.LengthSqr();
    const CommonUtilities::Vector4f* nearest = nullptr;
    // Starting at the ray's own length ignores edges beyond the capped end; the nearest leaving
    // edge wins.
    float nearestSqr = limitSqr;
    // The nav mesh's edge normals point out of the island; the edge the ray leaves through is the
    // one whose inward normal points against it.
    for (const CommonUtilities::Vector4f& hit : hits)
    {
        const Vector2f inward(-hit.z, -hit.w);
        // Example: ray (1, 0) and outward normal (1, 0) give inward (−1, 0) and dot −1, so the
        // edge is kept as one the ray leaves through.
        if (ray.Dot(inward) >= 0.0f)
            continue;
        const float distanceSqr = (Vector2f(hit.x, hit.y) - origin).LengthSqr();
        if (distanceSqr < nearestSqr)
        {
            nearestSqr = distanceSqr;
            nearest = &hit;
        }
    }
    // No edge is left within the ray: the capped end lies inside, or the ray never crosses the
    // boundary.
    if (!nearest)
        return clamped;
    return Vector2f(nearest->x - InsideEdge * nearest->z, nearest->y - InsideEdge * nearest->w);
}

void EnemyControllerComponent::ComputePath()
{
    const NavMesh* navMesh = GetNavMesh();
    if (!navMesh)
        return;
    const Vector3f start = GetPosition();
    const Vector3f goal = navMesh->ProjectPointXZ(myPathGoal);
    std::vector<std::uint32_t> triangles;
    // A failed search or string-pull leaves the previous path in place.
    if (!navMesh->FindPath(triangles, start, goal, std::numeric_limits<float>::infinity()))
        return;
    std::vector<Vector3f> points;
    if (!navMesh->StringPullPath(triangles.data(), triangles.size(), start, goal, points))
        return;
    myPathPoints.clear();
    // Point 0 is the start itself, so storage begins at 1 and keeps only XZ.
    for (std::size_t i = 1; i < points.size(); ++i)
        myPathPoints.emplace_back(points[i].x, points[i].z);
}

Vector2f EnemyControllerComponent::GetNextPathPoint() const
{
    return myPathPoints.empty() ? myPathGoal : myPathPoints.front();
}

bool EnemyControllerComponent::ResolveIsland()
{
    const NavMesh* navMesh = GetNavMesh();
    const NavMeshTriangle* triangle = navMesh ? navMesh->FindTriangleAt(GetPosition()) : nullptr;
    if (!triangle)
        return false;
    myIsland = triangle->Island;
    return true;
}

void EnemyControllerComponent::RotateTowards(const Vector2f& aDirection, float aDeltaTime)
{
    Transform& transform = GetOwner()->GetTransform();
    const Vector3f look(aDirection.x, 0.0f, aDirection.y);
    const Vector3f forward = transform.GetForward();
    // aDirection is unit length (Update normalizes it) and forward's height is ignored; a dot of
    // at least 0.95 means within about 18°.
    if (aDirection.x * forward.x + aDirection.y * forward.z >= AlignedCosine)
    {
        transform.LookInDirection(look, Up);
        // Once aligned, a turning watcher goes back by the running action's name: a name starting
        // with Idle gives Idle, NonCyclic or Cyclic gives Walking, any other keeps the turn state.
        if (myCurrentState == EntityStateType::TurnLeft || myCurrentState == EntityStateType::TurnRight)
        {
            const char* action = myCurrentAction ? myCurrentAction->GetName() : nullptr;
            if (StartsWith(action, "Idle"))
                SetState(EntityStateType::Idle);
            else if (StartsWith(action, "NonCyclic") || StartsWith(action, "Cyclic"))
                SetState(EntityStateType::Walking);
        }
        return;
    }

    const Vector3f right = transform.GetRight();
    const bool idleOrWalking = myCurrentState == EntityStateType::Idle || myCurrentState == EntityStateType::Walking;
    float yaw = 0.0f;
    // A zero dot with right counts as the right side and gets a positive yaw; the left side gets a
    // negative one.
    if (aDirection.x * right.x + aDirection.y * right.z >= 0.0f)
    {
        if (idleOrWalking)
            SetState(EntityStateType::TurnLeft);
        SetState(EntityStateType::TurnRight);
        // One frame's turn is the rotating speed times the frame time: 3 rad/s at 1/60 s gives
        // 0.05.
        yaw = myRotatingSpeed * aDeltaTime;
    }
    else
    {
        if (idleOrWalking)
            SetState(EntityStateType::TurnLeft);
        yaw = -myRotatingSpeed * aDeltaTime;
    }
    transform.Rotate(Vector3f(0.0f, yaw, 0.0f));

    const Vector3f turned = transform.GetForward();
    // Aligned after this frame's turn: snap exactly and return to the state held before the last
    // change.
    if (aDirection.x * turned.x + aDirection.y * turned.z >= AlignedCosine)
    {
        transform.LookInDirection(look, Up);
        SetState(myEnemyPreviousState);
    }
}

void EnemyControllerComponent::PlaySound(const char* aName)
{
    if (SoundComponent* sound = GetOwner() ? GetOwner()->GetComponent<SoundComponent>() : nullptr)
        sound->PlaySound(aName);
}

void EnemyControllerComponent::StopSound(const char* aName)
{
    if (SoundComponent* sound = GetOwner() ? GetOwner()->GetComponent<SoundComponent>() : nullptr)
        sound->StopSound(aName);
}

void EnemyControllerComponent::SetDust(bool aRunning)
{
    ParticleSystemComponent* particles = GetOwner() ? GetOwner()->GetComponent<ParticleSystemComponent>() : nullptr;
    if (!particles)
        return;
    for (const std::string_view name : {CodeAssetNames::RobotDustLeft.myName, CodeAssetNames::RobotDustRight.myName})
    {
        if (aRunning)
            particles->RestartEmitter(name);
        else
            particles->StopEmitter(name);
    }
}

void EnemyControllerComponent::SetState(EntityStateType aState)
{
    // A repeat of the current state does nothing, so sounds are not replayed every frame.
    if (aState == myCurrentState)
        return;
    switch (aState)
    {
    // These states are ignored outright: no sound and no state change.
    case EntityStateType::EMPTY:
    case EntityStateType::Airborne:
    case EntityStateType::Sliding:
    case EntityStateType::SlideJump:
    case EntityStateType::PlungeChannel:
        return;
    case EntityStateType::Idle:
        PlaySound("Idle");
        PlaySound("Stop");
        StopSound("Walk");
        StopSound("Chase");
        StopSound("ChasingLines");
        SetDust(false);
        break;
    case EntityStateType::Walking:
        PlaySound("Stop");
        PlaySound("Walk");
        StopSound("Chase");
        StopSound("ChasingLines");
        SetDust(true);
        break;
    case EntityStateType::Running:
        PlaySound("Chase");
        PlaySound("StopChase");
        StopSound("Walk");
        SetDust(true);
        break;
    case EntityStateType::TurnLeft:
    case EntityStateType::TurnRight:
        SetDust(true);
        break;
    case EntityStateType::PlayerSpotted:
        PlaySound("PlayerDetected");
        for (const char* name : {"Walk", "Chase", "Patrolling", "PatrollingLines", "Engine"})
            StopSound(name);
        myLoopSoundsOn = false;
        SetDust(false);
        break;
    case EntityStateType::ShootingWindup:
        PlaySound("AttackWindup");
        StopSound("Chase");
        SetDust(false);
        break;
    case EntityStateType::Shooting:
        PlaySound("Reload");
        SetDust(false);
        break;
    default:
        break;
    }
    // The previous state is recorded only on a real change; RotateTowards returns to it after a
    // turn.
    myEnemyPreviousState = myCurrentState;
    myCurrentState = aState;
    myStateChanged = true;
}

void EnemyControllerComponent::Reset()
{
    SetState(EntityStateType::Idle);
    SetAggressive(false);
    // A chase or burst still running would go on from the start: the burst's remaining shots
    // home in on the player at the spawn point and kill it again. The engaging branch starts
    // afresh instead, so the next tick asks its conditions again; a patrol goes on as it was.
    if (myTree)
        myTree->RestartEngagement();
    myFirePending = false;
    if (!myPatrolPoints.empty())
        SetPosition(myPatrolPoints.front());
    // Only the target is reset, so Update turns the body back over the following frames.
    myFacingTarget = myStartFacing;
    // A copy: destroying may change the tag's list.
    std::vector<GameObject*> projectiles = GetOwner()->GetManager()->FindGameObjectsWithTag("EnemyProjectile");
    for (auto it = projectiles.rbegin(); it != projectiles.rend(); ++it)
        (*it)->Destroy();
}
