/*
 * Moves a platform's dynamic rigid body in a straight line toward either its start or its end
 * position. The start is the owner's position at attach time, and the end defaults to the same
 * point until set. OnStart caches the rigid body and runs the "Begin" entry point of the owner's
 * script graph. Each Update advances the body by speed times delta time, never past the target.
 * Without a rigid body the platform never moves.
 */
#include "gameplay/interactables/MovingPlatformComponent.h"

#include "physics/components/RigidDynamicComponent.h"
#include "scene/GameObject.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"

#include <algorithm>

using CommonUtilities::Vector3f;

namespace
{
// Closer than this (cm) the platform is there.
constexpr float ArrivedDistance = 0.01f;
} // namespace

MovingPlatformComponent::MovingPlatformComponent()
{
    SetPasses(PassUpdate);
}

void MovingPlatformComponent::OnAttach(GameObject* aOwner)
{
    myStartPosition = aOwner->GetTransform().GetPosition();
    myEndPosition = myStartPosition;
}

void MovingPlatformComponent::OnStart()
{
    myRigidBody = GetOwner()->GetComponent<RigidDynamicComponent>();
    if (ScriptGraphComponent* script = GetOwner()->GetComponent<ScriptGraphComponent>())
    {
        if (const std::shared_ptr<ScriptGraph> graph = script->GetMainGraph())
            graph->RunEntryPoint("Begin");
    }
}

void MovingPlatformComponent::Update(float aDeltaTime)
{
    if (!myRigidBody)
        return;
    const Vector3f position = GetOwner()->GetTransform().GetPosition();
    const Vector3f offset = (myMoveToStart ? myStartPosition : myEndPosition) - position;
    const float distance = offset.Length();
    if (distance <= ArrivedDistance)
        return;
    // The step is clamped to the remaining distance so the platform cannot overshoot. At 100 cm/s
    // and 0.016 s the step is 1.6 cm; with 1 cm left it lands exactly on the target.
    const float step = std::min(mySpeed * aDeltaTime, distance);
    myRigidBody->SetPosition(position + offset / distance * step);
}
