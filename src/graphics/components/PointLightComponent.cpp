/*
 * Sets up a point light at the owner's position when attached; SetRange only forwards to the
 * record.
 */
#include "graphics/components/PointLightComponent.h"

#include "scene/GameObject.h"

PointLightComponent::~PointLightComponent() = default;

void PointLightComponent::OnAttach(GameObject* aOwner)
{
    myLightInstance.InitPoint(aOwner->GetTransform().GetPosition(), {1.0f, 0.0f, 1.0f}, 1000.0f, 1000.0f);
}

void PointLightComponent::SetRange(float aRange)
{
    myLightInstance.SetRange(aRange);
}
